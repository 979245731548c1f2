/*
 * Holds the parts of the box dialogs that need no window: reading file filter entries, and the
 * buttons, captions and default of each message box set. FilterOfName relies on FilterExtension
 * for each entry, and defaultButtonOf indexes the list from buttonsOf. ShowMessage packs its
 * arguments into a MessageBox and leaves the display to the BoxService.
 */
#include "platform/boxbuttons.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace na::platform {

QString ApplicationTitle()
{
    return QCoreApplication::translate("Boxes", "网络分析仪");
}

QString FilterExtension(const QString &filter)
{
    // The patterns stand in the last parentheses, or make up the whole entry.
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    // An entry without closing parentheses, such as "*.csv", is itself taken as the pattern list.
    const QRegularExpressionMatch m = inParentheses.match(filter);
    const QString patterns = m.hasMatch() ? m.captured(1) : filter;
    static const QRegularExpression pattern(QStringLiteral("^\\*\\.([^*?\\s.]+)$"));
    const QStringList words = patterns.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QString();
    // Only the first pattern counts: "(*.png *.jpg)" gives "png". A wildcard or a second point in
    // the extension fails the match, so "*.*" and "*.tar.gz" give an empty text.
    const QRegularExpressionMatch e = pattern.match(words.first());
    return e.hasMatch() ? e.captured(1) : QString();
}

qsizetype FilterOfName(const QString &fileName, const QStringList &filters, qsizetype chosen)
{
    const QString suffix = QFileInfo(fileName).suffix();
    // Without this test a name with no extension would equal the empty extension of an entry like
    // "(*)" and select it instead of `chosen`.
    if (!suffix.isEmpty()) {
        for (qsizetype i = 0; i < filters.size(); ++i) {
            // The first matching entry wins when several name the same extension.
            if (FilterExtension(filters[i]).compare(suffix, Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    return chosen;
}

QList<BoxButton> buttonsOf(BoxButtons set)
{
    switch (set) {
    case BoxButtons::Ok:
        return {BoxButton::Ok};
    case BoxButtons::OkCancel:
        return {BoxButton::Ok, BoxButton::Cancel};
    case BoxButtons::AbortRetryIgnore:
        return {BoxButton::Abort, BoxButton::Retry, BoxButton::Ignore};
    case BoxButtons::YesNo:
        return {BoxButton::Yes, BoxButton::No};
    case BoxButtons::YesNoCancel:
        return {BoxButton::Yes, BoxButton::No, BoxButton::Cancel};
    case BoxButtons::RetryCancel:
        return {BoxButton::Retry, BoxButton::Cancel};
    }
    // A value outside the enumeration still gets one button, so the list is never empty and
    // defaultButtonOf can call first().
    return {BoxButton::Ok};
}

std::optional<BoxButton> escapeButtonOf(BoxButtons set)
{
    switch (set) {
    case BoxButtons::Ok:
        return BoxButton::Ok;
    case BoxButtons::OkCancel:
    case BoxButtons::YesNoCancel:
    case BoxButtons::RetryCancel:
        return BoxButton::Cancel;
    case BoxButtons::AbortRetryIgnore:
    case BoxButtons::YesNo:
        break;
    }
    return std::nullopt;
}

BoxButton defaultButtonOf(const MessageBox &box)
{
    const QList<BoxButton> buttons = buttonsOf(box.buttons);
    const int i = box.defaultButton;
    // For YesNoCancel, 2 gives Cancel; for YesNo, 2 is past the end and gives Yes, as -1 does.
    return i >= 0 && i < buttons.size() ? buttons[i] : buttons.first();
}

// translate() returns the text given here when no installed translator has an entry for it.
QString buttonText(BoxButton button)
{
    switch (button) {
    case BoxButton::Ok:
        return QCoreApplication::translate("Boxes", "确定");
    case BoxButton::Cancel:
        return QCoreApplication::translate("Boxes", "取消");
    case BoxButton::Abort:
        return QCoreApplication::translate("Boxes", "终止");
    case BoxButton::Retry:
        return QCoreApplication::translate("Boxes", "重试");
    case BoxButton::Ignore:
        return QCoreApplication::translate("Boxes", "忽略");
    case BoxButton::Yes:
        return QCoreApplication::translate("Boxes", "是");
    case BoxButton::No:
        return QCoreApplication::translate("Boxes", "否");
    }
    return QString();
}

BoxButton ShowMessage(BoxService &boxes, const QString &text, const QString &title, BoxIcon icon,
                      BoxButtons buttons, int defaultButton)
{
    MessageBox box;
    box.text = text;
    box.title = title;
    box.icon = icon;
    box.buttons = buttons;
    box.defaultButton = defaultButton;
    return boxes.message(box);
}

}  // namespace na::platform
