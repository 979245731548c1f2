/*
 * Edits one standard resistance for each range and commits them together. The constructor builds a
 * row for each range from the calibration's present values and keeps the edit fields indexed by
 * range. accept() works in two phases: it checks every field into a local array, then writes to
 * the store and to the calibration. Both of these and the box service are held by reference and
 * must outlive the dialog.
 */
#include "ui/standardsdialog.h"

#include "engine/accuracysettings.h"
#include "numeric/numtext.h"
#include "platform/boxes.h"
#include "ui/appicon.h"
#include "ui/placebeside.h"
#include "ui/settings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace na::ui {

QString StandardsDialog::title() { return tr("标准电阻"); }

StandardsDialog::StandardsDialog(engine::Calibration &calibration, platform::SettingsStore &store,
                                 platform::BoxService &boxes, QWidget *parent)
    : QDialog(parent), m_calibration(calibration), m_store(store), m_boxes(boxes)
{
    setObjectName(QStringLiteral("StandardsDialog"));
    setWindowTitle(title());
    setWindowIcon(AppIcon());

    auto *note = new QLabel(tr("每个量程所用标准电阻的实际值。新的校准按此值进行；\n已做的校准保留校准时的值。"),
                            this);

    auto *grid = new QGridLayout;
    for (engine::Range range : engine::kAllRanges) {
        // The range's number is at once the calibration's index, the grid row and the index into
        // m_entries, so it must stay within 0 to engine::kRanges - 1.
        const int row = int(range);
        const engine::OhmSpan span = engine::StandardSpan(range);
        auto *edit = new QLineEdit(engine::StandardText(m_calibration.standardResistance(row)), this);
        edit->setObjectName(QStringLiteral("Standard_%1").arg(engine::StandardKey(range)));
        // Measured in the field's own font, with room for seven digits, a point and three
        // decimals, such as 1000000.000.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000.000")));
        edit->setToolTip(tr("标称值 %1 Ω，可填 %2 到 %3 Ω。")
                             .arg(numeric::PlainNumberText(engine::NominalStandardOhms(range)),
                                  numeric::PlainNumberText(span.low), numeric::PlainNumberText(span.high)));
        auto *caption = new QLabel(tr("%1：").arg(engine::RangeText(range)), this);
        caption->setBuddy(edit);
        auto *unit = new QLabel(tr("Ω（%1 到 %2）")
                                    .arg(numeric::PlainNumberText(span.low), numeric::PlainNumberText(span.high)),
                                this);
        grid->addWidget(caption, row, 0, Qt::AlignRight);
        grid->addWidget(edit, row, 1);
        grid->addWidget(unit, row, 2);
        m_entries[std::size_t(row)] = edit;
    }

    m_ok = new QPushButton(tr("确定"), this);
    m_cancel = new QPushButton(tr("取消"), this);
    // As the default button, it lets Enter take the same checked path as a click.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &StandardsDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &StandardsDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(grid);
    layout->addSpacing(layout->spacing());
    layout->addLayout(buttons);
    // Holds the dialog at the size its contents ask for, so it cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool StandardsDialog::edit(QWidget *parent, engine::Calibration &calibration, platform::SettingsStore &store,
                           platform::BoxService &boxes)
{
    // The dialog can live on the stack because exec() returns only once it has been closed. It is
    // placed before that, while still hidden.
    StandardsDialog dialog(calibration, store, boxes, parent);
    PlaceSecondaryWindow(dialog, parent, Side::Right);
    return dialog.exec() == QDialog::Accepted;
}

void StandardsDialog::accept()
{
    // Values are gathered here first: if the third entry is refused, the two accepted before it
    // have reached neither the store nor the calibration.
    std::array<double, engine::kRanges> ohms{};
    for (engine::Range range : engine::kAllRanges) {
        QLineEdit *edit = entry(range);
        QString error;
        const std::optional<double> value = engine::ReadStandardText(range, edit->text(), &error);
        if (!value) {
            platform::ShowMessage(m_boxes, error, title(), platform::BoxIcon::Exclamation);
            edit->setFocus();
            edit->selectAll();
            // Leaving without QDialog::accept() is what keeps the dialog open; the selected text
            // is replaced as soon as the user types.
            return;
        }
        ohms[std::size_t(range)] = *value;
    }
    engine::SaveStandards(m_store, SettingsApplication(), ohms);
    for (engine::Range range : engine::kAllRanges)
        m_calibration.setStandardResistance(int(range), ohms[std::size_t(range)]);
    // Ends exec() with Accepted, which edit() reports as true, so it comes after the values are
    // stored and applied.
    QDialog::accept();
}

}  // namespace na::ui
