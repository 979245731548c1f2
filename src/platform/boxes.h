#pragma once
// Modal boxes: message, input, colour picker, save-file and open-file dialogs.

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

namespace na::platform {

enum class BoxIcon { None, Critical, Question, Exclamation, Information };

// Button sets of a message box, named by the buttons they show.
enum class BoxButtons { Ok, OkCancel, AbortRetryIgnore, YesNo, YesNoCancel, RetryCancel };

enum class BoxButton { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct MessageBox {
    QString text;
    QString title;            // empty: the application title "网络分析仪"
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
    int defaultButton = 0;    // 0 the first button, 1 the second, 2 the third
};

enum class SaveOutcome { Accepted, Cancelled, Failed };

struct SaveFileResult {
    SaveOutcome outcome = SaveOutcome::Cancelled;
    QString fileName;   // the name exactly as the dialog returned it
    QString error;      // why the dialog failed, for Failed
};

// The application title that a message box without a title shows.
QString ApplicationTitle();

class BoxService;

// Shows one message box: the common case of building a MessageBox and asking.
BoxButton ShowMessage(BoxService &boxes, const QString &text, const QString &title,
                      BoxIcon icon = BoxIcon::None, BoxButtons buttons = BoxButtons::Ok,
                      int defaultButton = 0);

class BoxService {
public:
    virtual ~BoxService() = default;
    // Shows a modal message box; returns the button chosen (the Escape/close
    // answer of the set when the box is closed without a button).
    virtual BoxButton message(const MessageBox &box) = 0;
    // Modal input box; an empty text when cancelled.
    virtual QString input(const QString &prompt, const QString &title, const QString &defaultText) = 0;
    // Colour picker; nullopt when cancelled.
    virtual std::optional<QColor> pickColour() = 0;
    // Save-file dialog starting on `fileName`, with one filter entry.
    virtual SaveFileResult saveFile(const QString &fileName, const QString &filter) = 0;
    // Open-file dialog for an existing file, starting in the folder of
    // `fileName` (or that folder itself), with one filter entry.
    virtual SaveFileResult openFile(const QString &fileName, const QString &filter) = 0;

    // Parent for the boxes (the active window); may be null.
    void setParentWidget(QWidget *parent) { m_parent = parent; }
    QWidget *parentWidget() const { return m_parent; }

private:
    QWidget *m_parent = nullptr;
};

}  // namespace na::platform
