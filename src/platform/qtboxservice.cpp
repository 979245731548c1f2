#include "platform/qtboxservice.h"

#include "platform/boxbuttons.h"

#include <QCoreApplication>
#include <QColorDialog>
#include <QDir>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace na::platform {

namespace {

// BoxIcon::None, and a value outside the enumeration, leave the switch and give NoIcon.
QMessageBox::Icon toQt(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Critical:
        return QMessageBox::Critical;
    case BoxIcon::Question:
        return QMessageBox::Question;
    case BoxIcon::Exclamation:
        return QMessageBox::Warning;
    case BoxIcon::Information:
        return QMessageBox::Information;
    case BoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QString titleOr(const QString &title)
{
    return title.isEmpty() ? ApplicationTitle() : title;
}

// Qt's own dialogs are not translated here: give their OK and Cancel buttons
// the program's captions.
void captionButtons(QWidget *dialog)
{
    // The search goes through nested children too, and button() returns null for a standard button
    // that the box lacks, hence the two checks.
    for (QDialogButtonBox *box : dialog->findChildren<QDialogButtonBox *>()) {
        if (QPushButton *ok = box->button(QDialogButtonBox::Ok))
            ok->setText(buttonText(BoxButton::Ok));
        if (QPushButton *cancel = box->button(QDialogButtonBox::Cancel))
            cancel->setText(buttonText(BoxButton::Cancel));
    }
}

// A box sizes itself to its text and buttons; a window manager elides a
// title wider than the box's title bar ("网络… 态" for the connection
// test's "网络分析仪连接状态"). Room for the whole title, drawn bold in the
// box's font, beside the title bar's icon and buttons: a box that is wide
// enough already keeps its size.
void makeRoomForTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The icon and three buttons of a title bar take about a line height each, with margins.
    constexpr int kTitleBarLines = 6;
    const int width = metrics.horizontalAdvance(box.windowTitle()) + kTitleBarLines * metrics.height();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

BoxButton QtBoxService::message(const MessageBox &box)
{
    QMessageBox mb(parentWidget());
    mb.setWindowTitle(titleOr(box.title));
    mb.setTextFormat(Qt::PlainText);
    mb.setText(box.text);
    mb.setIcon(toQt(box.icon));

    const QList<BoxButton> answers = buttonsOf(box.buttons);
    QList<QPushButton *> buttons;
    for (BoxButton b : answers) {
        // One role for all keeps the buttons in the set's order on every
        // platform (the button box orders by role otherwise).
        buttons.append(mb.addButton(buttonText(b), QMessageBox::ActionRole));
    }
    const BoxButton chosenDefault = defaultButtonOf(box);
    mb.setDefaultButton(buttons[answers.indexOf(chosenDefault)]);
    const std::optional<BoxButton> escape = escapeButtonOf(box.buttons);
    if (escape)
        mb.setEscapeButton(buttons[answers.indexOf(*escape)]);
    makeRoomForTitle(mb);

    mb.exec();

    const int clicked = buttons.indexOf(qobject_cast<QPushButton *>(mb.clickedButton()));
    if (clicked >= 0)
        return answers[clicked];
    // Closed without a button (its parent went away, say).
    return escape ? *escape : chosenDefault;
}

QString QtBoxService::input(const QString &prompt, const QString &title, const QString &defaultText)
{
    QInputDialog dialog(parentWidget());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(titleOr(title));
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(buttonText(BoxButton::Ok));
    dialog.setCancelButtonText(buttonText(BoxButton::Cancel));
    // Cancelling returns a null string; isEmpty() is also true for an accepted empty text, so it
    // cannot tell the two apart.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

std::optional<QColor> QtBoxService::pickColour()
{
    QColorDialog dialog(parentWidget());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QCoreApplication::translate("QtBoxService", "颜色"));
    captionButtons(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

namespace {

// The parts both file dialogs share: Qt's own dialog, the filters, the start.
void prepareFileDialog(QFileDialog &dialog, const FileBox &box)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::FileName, QCoreApplication::translate("QtBoxService", "文件名："));
    dialog.setLabelText(QFileDialog::Reject, buttonText(BoxButton::Cancel));
    QStringList filters;
    for (const QString &f : box.filters) {
        if (!f.isEmpty())
            filters.append(f);
    }
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
}

SaveFileResult runFileDialog(QFileDialog &dialog)
{
    SaveFileResult result;
    if (dialog.exec() != QDialog::Accepted) {
        result.outcome = SaveOutcome::Cancelled;
        return result;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) {
        result.outcome = SaveOutcome::Failed;
        result.error = QCoreApplication::translate("QtBoxService", "没有选择文件");
        return result;
    }
    result.outcome = SaveOutcome::Accepted;
    result.fileName = chosen.first();
    result.filter = dialog.selectedNameFilter();
    return result;
}

}  // namespace

SaveFileResult QtBoxService::saveFile(const FileBox &box)
{
    QFileDialog dialog(parentWidget());
    prepareFileDialog(dialog, box);
    if (!box.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowTitle(QCoreApplication::translate("QtBoxService", "另存为"));
    dialog.setLabelText(QFileDialog::LookIn, QCoreApplication::translate("QtBoxService", "保存在："));
    dialog.setLabelText(QFileDialog::FileType, QCoreApplication::translate("QtBoxService", "保存类型："));
    dialog.setLabelText(QFileDialog::Accept, QCoreApplication::translate("QtBoxService", "保存"));
    if (box.addExtension) {
        // The dialog adds the suffix before it asks about replacing a file,
        // so the question is about the name that will be written.
        dialog.setDefaultSuffix(FilterExtension(dialog.selectedNameFilter()));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString &filter) { dialog.setDefaultSuffix(FilterExtension(filter)); });
    }
    if (!box.fileName.isEmpty()) {
        const QFileInfo info(QDir::fromNativeSeparators(box.fileName));
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    return runFileDialog(dialog);
}

SaveFileResult QtBoxService::openFile(const FileBox &box)
{
    QFileDialog dialog(parentWidget());
    prepareFileDialog(dialog, box);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setWindowTitle(QCoreApplication::translate("QtBoxService", "打开"));
    dialog.setLabelText(QFileDialog::LookIn, QCoreApplication::translate("QtBoxService", "查找范围："));
    dialog.setLabelText(QFileDialog::FileType, QCoreApplication::translate("QtBoxService", "文件类型："));
    dialog.setLabelText(QFileDialog::Accept, QCoreApplication::translate("QtBoxService", "打开"));
    if (!box.fileName.isEmpty()) {
        const QFileInfo info(QDir::fromNativeSeparators(box.fileName));
        if (info.isDir()) {
            dialog.setDirectory(info.absoluteFilePath());
        } else {
            dialog.setDirectory(info.absolutePath());
            if (info.exists())
                dialog.selectFile(info.fileName());
        }
    }
    return runFileDialog(dialog);
}

}  // namespace na::platform
