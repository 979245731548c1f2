#pragma once
// Modal boxes: message, input, colour picker, save-file and open-file dialogs.

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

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

// What a file dialog offers.
struct FileBox {
    QString fileName;           // where it starts: a folder and a name (a folder alone to open)
    QStringList filters;        // "CSV 文件 (*.csv)" ...; the first is chosen at the start
    bool confirmOverwrite = false;  // saving: ask before an existing file is replaced
    bool addExtension = false;      // saving: a name without extension gets the chosen filter's
};

// The answer of a save or open dialog.
struct SaveFileResult {
    SaveFileResult() = default;
    SaveFileResult(SaveOutcome outcome, QString fileName, QString error = {}, QString filter = {})
        : outcome(outcome), fileName(std::move(fileName)), error(std::move(error)), filter(std::move(filter))
    {
    }

    SaveOutcome outcome = SaveOutcome::Cancelled;
    QString fileName;   // the name exactly as the dialog returned it
    QString error;      // why the dialog failed, for Failed
    QString filter;     // the filter entry chosen, for Accepted
};

// The application title that a message box without a title shows.
QString ApplicationTitle();

// The extension that the first pattern of a filter entry names, without the
// point: "csv" for "CSV 文件 (*.csv)", "bmp" for "位图(*.bmp)"; empty when the
// entry names none ("所有文件 (*)").
QString FilterExtension(const QString &filter);
// The entry of `filters` that a typed name's extension names, in either case
// ("plot.PNG" picks "PNG 图像(*.png)"); `chosen` (the entry the dialog's type
// list showed) when the name has no extension or one no entry names.
qsizetype FilterOfName(const QString &fileName, const QStringList &filters, qsizetype chosen);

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
    // Save-file dialog as `box` says; the answer names the filter chosen.
    virtual SaveFileResult saveFile(const FileBox &box) = 0;
    // Open-file dialog for an existing file, starting in the folder of
    // `box.fileName` (or that folder itself); the save-only fields are ignored.
    virtual SaveFileResult openFile(const FileBox &box) = 0;
    // Save-file dialog starting on `fileName` with one filter entry: no
    // question before a file is replaced, no extension added.
    SaveFileResult saveFile(const QString &fileName, const QString &filter)
    {
        return saveFile(FileBox{fileName, {filter}, false, false});
    }

    // Parent for the boxes (the active window); may be null.
    void setParentWidget(QWidget *parent) { m_parent = parent; }
    QWidget *parentWidget() const { return m_parent; }

private:
    QWidget *m_parent = nullptr;
};

}  // namespace na::platform
