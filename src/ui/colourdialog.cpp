/*
 * Lays out a fixed-size tool window with one swatch per scheme colour and carries colours between
 * the swatches and a scheme held by reference. The constructor builds the controls and ends in
 * load(), which copies the scheme into the swatches; from then on, picked colours live in the
 * swatches alone. applyColours() writes them back and redraws, while discardColours() only closes.
 */
#include "ui/colourdialog.h"

#include "platform/windoworder.h"
#include "ui/appicon.h"
#include "ui/colourswatch.h"
#include "plot/twips.h"

#include <QLabel>
#include <QPushButton>

namespace na::ui {

using plot::Twips;
using plot::TwipsRect;

// The scheme and the window order are kept as references, and each swatch keeps one to `boxes`, so
// all three must outlive the dialog.
ColourDialog::ColourDialog(plot::ColourScheme &scheme, std::function<void()> redrawPlot, platform::WindowOrder &order,
                         platform::BoxService &boxes, QWidget *parent)
    : QDialog(parent), m_scheme(scheme), m_redrawPlot(std::move(redrawPlot)), m_order(order)
{
    setObjectName(QStringLiteral("Color_Form1"));
    // A tool window stays out of the taskbar; title and close box only.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("颜色设置"));
    setWindowIcon(AppIcon());
    setGeometry(TwipsRect(6885, 4980, 3480, 2850));
    setFixedSize(Twips(3480), Twips(2850));

    // In the order of SwatchMembers().
    const struct {
        int left, top;
        // QT_TRANSLATE_NOOP only marks the text for extraction; tr() in the loop below translates
        // it, so the context given here must stay this class's full name.
        const char *caption;
        int labelLeft, labelTop;
    } rows[kSwatchCount] = {
        {1200, 120, QT_TRANSLATE_NOOP("na::ui::ColourDialog", "背景"), 720, 240},
        {1200, 600, QT_TRANSLATE_NOOP("na::ui::ColourDialog", "方格"), 720, 720},
        {1200, 1080, QT_TRANSLATE_NOOP("na::ui::ColourDialog", "阻抗水平线"), 120, 1200},
        {1200, 1560, QT_TRANSLATE_NOOP("na::ui::ColourDialog", "阻抗线"), 480, 1680},
        {2880, 120, QT_TRANSLATE_NOOP("na::ui::ColourDialog", "指针线"), 2160, 240},
        {2880, 1080, QT_TRANSLATE_NOOP("na::ui::ColourDialog", "相位水平线"), 1800, 1200},
        {2880, 1560, QT_TRANSLATE_NOOP("na::ui::ColourDialog", "相位线"), 2160, 1680},
    };
    // The index ties a row to its scheme member: i = 4 makes Label5 and Picture5, which shows
    // Point_Color, with a label 2880 - 2160 = 720 twips wide. Reordering the rows alone would put
    // captions beside the wrong colours.
    for (int i = 0; i < kSwatchCount; ++i) {
        const auto &row = rows[i];
        QLabel *label = new QLabel(tr(row.caption), this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        // A label ends where its swatch begins.
        label->setGeometry(TwipsRect(row.labelLeft, row.labelTop, row.left - row.labelLeft, 255));
        swatchLabels[std::size_t(i)] = label;
        ColourSwatch *swatch = new ColourSwatch(boxes, this);
        swatch->setObjectName(QStringLiteral("Picture%1").arg(i + 1));
        swatch->setGeometry(TwipsRect(row.left, row.top, 375, 375));
        swatches[std::size_t(i)] = swatch;
    }

    okButton = new QPushButton(tr("确定"), this);
    okButton->setObjectName(QStringLiteral("Command1"));
    okButton->setGeometry(TwipsRect(960, 2280, 735, 375));
    okButton->setDefault(true);
    cancelButton = new QPushButton(tr("取消"), this);
    cancelButton->setObjectName(QStringLiteral("Command2"));
    cancelButton->setGeometry(TwipsRect(1800, 2280, 735, 375));
    // Escape and the close box reach reject(), which closes the dialog as
    // the cancel button does.
    // The focus starts on OK, not on the first swatch.
    okButton->setFocus();
    connect(okButton, &QPushButton::clicked, this, &ColourDialog::applyColours);
    connect(cancelButton, &QPushButton::clicked, this, &ColourDialog::discardColours);

    // Has to come after the loop: ShowScheme() dereferences every swatch pointer, and they are
    // null until then.
    load();
}

void ColourDialog::load()
{
    m_order.setTopmost(this, true);
    ShowScheme(swatches, m_scheme);
}

void ColourDialog::applyColours()
{
    // The scheme is written before the callback runs, because the redraw takes its colours from
    // there.
    TakeScheme(swatches, m_scheme);
    // Calling an empty std::function throws, so a dialog made without a callback just skips the
    // redraw.
    if (m_redrawPlot)
        m_redrawPlot();
    QDialog::accept();
}

void ColourDialog::discardColours()
{
    // There is nothing to restore, as the scheme was never touched. The swatches keep the
    // discarded picks until load() runs again.
    QDialog::reject();
}

}  // namespace na::ui
