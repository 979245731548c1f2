#pragma once
// Boxes for tests: every box is recorded, and answered from a queue the test
// fills. Without a queued answer a message box answers its default button, an
// input box an empty text, the colour picker and the file dialogs Cancel.
//
// A test may act while "inside" a box, as a user would wait while the program
// goes on behind a modal box: a callback runs when the box opens, before it
// answers (run the event loop, inject serial bytes, tick a timer ...).

#include "platform/boxes.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <variant>

namespace na::platform {

struct BoxRecord {
    enum class Kind { Message, Input, Colour, SaveFile, OpenFile };
    Kind kind = Kind::Message;

    // Message: the box as asked for. Input: text is the prompt, title the
    // title as given (empty stays empty here).
    MessageBox box;
    QString defaultText;   // Input
    QString fileName;      // SaveFile, OpenFile: the name it starts on
    QString filter;        // SaveFile, OpenFile: the first filter entry
    FileBox file;          // SaveFile, OpenFile: the dialog as asked for

    // The answer given.
    BoxButton button = BoxButton::Ok;
    QString inputText;
    std::optional<QColor> colour;
    SaveFileResult save;
    bool scripted = false;  // the answer came from the queue
    bool answered = false;  // false while the box is still open
};

class ScriptedBoxService : public BoxService {
public:
    using WhileOpen = std::function<void(const BoxRecord &)>;

    BoxButton message(const MessageBox &box) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText) override;
    std::optional<QColor> pickColour() override;
    using BoxService::saveFile;
    SaveFileResult saveFile(const FileBox &box) override;
    SaveFileResult openFile(const FileBox &box) override;

    // Queue the answer of the next box; `whileOpen` runs inside that box.
    void answerMessage(BoxButton button, WhileOpen whileOpen = {});
    // The next message box is closed with Escape (or the close box).
    void answerMessageEscape(WhileOpen whileOpen = {});
    void answerInput(const QString &text, WhileOpen whileOpen = {});
    void answerInputCancel(WhileOpen whileOpen = {});
    void answerColour(const QColor &colour, WhileOpen whileOpen = {});
    void answerColourCancel(WhileOpen whileOpen = {});
    // An accepted answer without a filter takes the dialog's first, as the
    // real dialog always has one chosen; a filter the dialog does not offer
    // is a problem.
    void answerSave(const SaveFileResult &result, WhileOpen whileOpen = {});
    void answerOpen(const SaveFileResult &result, WhileOpen whileOpen = {});
    // Runs inside every box, after the answer's own callback.
    void setWhileOpen(WhileOpen whileOpen) { m_everyBox = std::move(whileOpen); }

    // Every box opened so far, in the order they opened (a box opened from
    // inside another comes after it).
    const QList<BoxRecord> &boxes() const { return m_records; }
    QList<BoxRecord> messages() const;
    // The texts of the message boxes, in order.
    QStringList messageTexts() const;
    // How many boxes are open now (boxes opened inside one another nest).
    int openCount() const { return m_open; }
    int pendingAnswers() const { return int(m_queue.size()); }
    // Answers that could not be given as queued: a queued answer meant for
    // another kind of box (left in the queue), or a button the box does not
    // have. Empty when the script matched the boxes.
    const QStringList &problems() const { return m_problems; }
    // Forgets the records, the queue and the problems (not from inside a box).
    void clear();

private:
    struct Escape {};
    struct InputAnswer {
        std::optional<QString> text;  // nullopt: cancelled
    };
    struct ColourAnswer {
        std::optional<QColor> colour;
    };
    struct OpenAnswer {
        SaveFileResult result;
    };
    using Answer = std::variant<BoxButton, Escape, InputAnswer, ColourAnswer, SaveFileResult, OpenAnswer>;
    struct Scripted {
        Answer answer;
        WhileOpen whileOpen;
    };

    // Opens a record, runs the callbacks, and returns the record's index with
    // the queued answer if one of the right kind was first in the queue.
    int open(BoxRecord record, std::optional<Scripted> &taken, bool (*fits)(const Answer &));
    void close(int index);
    SaveFileResult fileDialog(BoxRecord::Kind kind, const FileBox &box);

    QList<BoxRecord> m_records;
    QList<Scripted> m_queue;
    QStringList m_problems;
    WhileOpen m_everyBox;
    int m_open = 0;
};

}  // namespace na::platform
