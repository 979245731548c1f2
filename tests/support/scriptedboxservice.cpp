/*
 * Answers modal boxes from a queue filled by the test, so no user is needed. Each box method calls
 * open(), which takes a fitting answer, appends a record and runs the test's callbacks. The method
 * then works out its result, writes it into the record and calls close(). Without a fitting answer
 * a message box gives its default button and the others act as cancelled. Answers that do not suit
 * the box are noted in m_problems and do not stop the test.
 */
#include "support/scriptedboxservice.h"

#include "platform/boxbuttons.h"

namespace na::platform {

namespace {

QString kindName(BoxRecord::Kind kind)
{
    switch (kind) {
    case BoxRecord::Kind::Message:
        return QStringLiteral("message box");
    case BoxRecord::Kind::Input:
        return QStringLiteral("input box");
    case BoxRecord::Kind::Colour:
        return QStringLiteral("colour picker");
    case BoxRecord::Kind::SaveFile:
        return QStringLiteral("save dialog");
    case BoxRecord::Kind::OpenFile:
        return QStringLiteral("open dialog");
    }
    // Reached only for a value outside the enumerators above.
    return QString();
}

}  // namespace

// Opens a box and returns the index of its record. The queued answer is moved into the caller's
// own variable, so boxes opened by the callbacks cannot overwrite it; it stays empty when no
// answer was taken.
int ScriptedBoxService::open(BoxRecord record, std::optional<Scripted> &taken, bool (*fits)(const Answer &))
{
    // Only the first answer is looked at. One of the wrong kind stays in the queue and blocks
    // those behind it until a box of its kind opens. An empty queue is not a problem: the record
    // just shows that the box was not scripted.
    if (!m_queue.isEmpty()) {
        if (fits(m_queue.first().answer)) {
            taken = m_queue.takeFirst();
        } else {
            // The record is not appended yet, so the current size is the index it will get. Kind
            // and text go in through one arg() call, so a "%1" inside the box text is left as it
            // is.
            m_problems.append(QStringLiteral("box %1 (%2 \"%3\"): the next queued answer is for another kind of box")
                                  .arg(m_records.size())
                                  .arg(kindName(record.kind), record.box.text));
        }
    }
    record.scripted = taken.has_value();
    const int index = int(m_records.size());
    m_records.append(record);
    ++m_open;
    // The callbacks may open further boxes, which append records: work with
    // a copy of this one.
    const BoxRecord snapshot = m_records[index];
    // This box's answer has already left the queue, so a box opened here takes the next one. With
    // answers A and B queued, box 0 takes A, and box 1, opened by A's callback, takes B and closes
    // before box 0 does.
    if (taken && taken->whileOpen)
        taken->whileOpen(snapshot);
    // Runs for unscripted boxes too, and after the answer's own callback.
    if (m_everyBox)
        m_everyBox(snapshot);
    // Callers keep the index and not a reference, because appending nested records can move the
    // list's storage.
    return index;
}

void ScriptedBoxService::close(int index)
{
    // Found by index, since nested boxes may have added records after this one.
    m_records[index].answered = true;
    --m_open;
}

BoxButton ScriptedBoxService::message(const MessageBox &box)
{
    BoxRecord record;
    record.kind = BoxRecord::Kind::Message;
    record.box = box;
    std::optional<Scripted> taken;
    const int index = open(record, taken, [](const Answer &a) {
        return std::holds_alternative<BoxButton>(a) || std::holds_alternative<Escape>(a);
    });

    const QList<BoxButton> buttons = buttonsOf(box.buttons);
    // The fallback when no answer was taken, when the queued button is not in the box, and when
    // Escape cannot close it.
    BoxButton answer = defaultButtonOf(box);
    if (taken) {
        if (const BoxButton *b = std::get_if<BoxButton>(&taken->answer)) {
            if (buttons.contains(*b))
                answer = *b;
            else
                m_problems.append(QStringLiteral("box %1 (\"%2\"): the queued button %3 is not in the box")
                                      .arg(index)
                                      .arg(box.text, buttonText(*b)));
        } else if (const std::optional<BoxButton> escape = escapeButtonOf(box.buttons)) {
            // Escape counts as pressing the button that escapeButtonOf() names for this set of
            // buttons.
            answer = *escape;
        } else {
            // Escape does nothing on this box; the user would have to click.
            m_problems.append(QStringLiteral("box %1 (\"%2\"): Escape cannot close it").arg(index).arg(box.text));
        }
    }
    // Set only now, so callbacks that ran while the box was open saw a record without its final
    // button.
    m_records[index].button = answer;
    close(index);
    return answer;
}

QString ScriptedBoxService::input(const QString &prompt, const QString &title, const QString &defaultText)
{
    BoxRecord record;
    record.kind = BoxRecord::Kind::Input;
    record.box.text = prompt;
    record.box.title = title;
    record.box.buttons = BoxButtons::OkCancel;
    record.defaultText = defaultText;
    std::optional<Scripted> taken;
    const int index = open(record, taken, [](const Answer &a) { return std::holds_alternative<InputAnswer>(a); });

    QString text;
    BoxButton button = BoxButton::Cancel;
    if (taken) {
        // Cannot throw, because open() only takes answers that passed the test given to it.
        const InputAnswer &a = std::get<InputAnswer>(taken->answer);
        // No text means Cancel. A queued empty text still counts as Ok, so the two cases differ in
        // the recorded button even though both return an empty string.
        if (a.text) {
            text = *a.text;
            button = BoxButton::Ok;
        }
    }
    m_records[index].inputText = text;
    m_records[index].button = button;
    close(index);
    return text;
}

std::optional<QColor> ScriptedBoxService::pickColour()
{
    BoxRecord record;
    record.kind = BoxRecord::Kind::Colour;
    record.box.buttons = BoxButtons::OkCancel;
    std::optional<Scripted> taken;
    const int index = open(record, taken, [](const Answer &a) { return std::holds_alternative<ColourAnswer>(a); });

    // Stays empty both for a queued cancel and for a box without an answer; the record's scripted
    // flag tells them apart.
    std::optional<QColor> colour;
    if (taken)
        colour = std::get<ColourAnswer>(taken->answer).colour;
    m_records[index].colour = colour;
    m_records[index].button = colour ? BoxButton::Ok : BoxButton::Cancel;
    close(index);
    return colour;
}

// Shared by the save and open dialogs, which differ only in the recorded kind and in the type of
// queued answer they accept.
SaveFileResult ScriptedBoxService::fileDialog(BoxRecord::Kind kind, const FileBox &box)
{
    BoxRecord record;
    record.kind = kind;
    record.box.buttons = BoxButtons::OkCancel;
    record.fileName = box.fileName;
    // value(0) gives an empty string when the box offers no filters, where first() would need at
    // least one.
    record.filter = box.filters.value(0);
    record.file = box;
    std::optional<Scripted> taken;
    // The unary plus turns each lambda into a plain function pointer, giving both branches of the
    // conditional the same type.
    const int index = open(record, taken, kind == BoxRecord::Kind::SaveFile
        ? +[](const Answer &a) { return std::holds_alternative<SaveFileResult>(a); }
        : +[](const Answer &a) { return std::holds_alternative<OpenAnswer>(a); });

    SaveFileResult result;  // Cancelled
    if (taken) {
        // A save answer is queued as a bare SaveFileResult and an open answer inside OpenAnswer,
        // so the variant can tell them apart although they carry the same data.
        if (const SaveFileResult *save = std::get_if<SaveFileResult>(&taken->answer))
            result = *save;
        else
            result = std::get<OpenAnswer>(taken->answer).result;
    }
    // Only an accepted result has its filter completed. With filters A and B offered and none
    // queued, the result gets A. A queued filter C is noted as a problem but still returned; a
    // cancelled result passes unchanged.
    if (result.outcome == SaveOutcome::Accepted) {
        if (result.filter.isEmpty())
            result.filter = box.filters.value(0);
        else if (!box.filters.contains(result.filter))
            m_problems.append(QStringLiteral("box %1 (%2): the queued filter \"%3\" is not offered")
                                  .arg(index)
                                  .arg(kindName(kind), result.filter));
    }
    m_records[index].save = result;
    m_records[index].button = result.outcome == SaveOutcome::Accepted ? BoxButton::Ok : BoxButton::Cancel;
    close(index);
    return result;
}

SaveFileResult ScriptedBoxService::saveFile(const FileBox &box)
{
    return fileDialog(BoxRecord::Kind::SaveFile, box);
}

SaveFileResult ScriptedBoxService::openFile(const FileBox &box)
{
    return fileDialog(BoxRecord::Kind::OpenFile, box);
}

void ScriptedBoxService::answerMessage(BoxButton button, WhileOpen whileOpen)
{
    // Appended at the back, so answers are used in the order they were queued.
    m_queue.append({button, std::move(whileOpen)});
}

void ScriptedBoxService::answerMessageEscape(WhileOpen whileOpen)
{
    // A type of its own, so the test need not know which button Escape stands for.
    m_queue.append({Escape{}, std::move(whileOpen)});
}

void ScriptedBoxService::answerInput(const QString &text, WhileOpen whileOpen)
{
    m_queue.append({InputAnswer{text}, std::move(whileOpen)});
}

void ScriptedBoxService::answerInputCancel(WhileOpen whileOpen)
{
    m_queue.append({InputAnswer{std::nullopt}, std::move(whileOpen)});
}

void ScriptedBoxService::answerColour(const QColor &colour, WhileOpen whileOpen)
{
    m_queue.append({ColourAnswer{colour}, std::move(whileOpen)});
}

void ScriptedBoxService::answerColourCancel(WhileOpen whileOpen)
{
    // An empty optional is how pickColour() recognises a cancel.
    m_queue.append({ColourAnswer{std::nullopt}, std::move(whileOpen)});
}

void ScriptedBoxService::answerSave(const SaveFileResult &result, WhileOpen whileOpen)
{
    m_queue.append({result, std::move(whileOpen)});
}

void ScriptedBoxService::answerOpen(const SaveFileResult &result, WhileOpen whileOpen)
{
    // The wrapper keeps this answer from being taken by a save dialog.
    m_queue.append({OpenAnswer{result}, std::move(whileOpen)});
}

QList<BoxRecord> ScriptedBoxService::messages() const
{
    QList<BoxRecord> out;
    // Includes boxes still open, whose records are not yet marked as answered.
    for (const BoxRecord &r : m_records) {
        if (r.kind == BoxRecord::Kind::Message)
            out.append(r);
    }
    return out;
}

QStringList ScriptedBoxService::messageTexts() const
{
    QStringList out;
    for (const BoxRecord &r : m_records) {
        if (r.kind == BoxRecord::Kind::Message)
            out.append(r.box.text);
    }
    return out;
}

void ScriptedBoxService::clear()
{
    // Methods further up the call stack still hold indexes into m_records, which would be out of
    // range after a clear.
    if (m_open > 0) {
        // The open boxes still have to record their answers.
        m_problems.append(QStringLiteral("clear() called inside a box: the records were kept"));
        // Answers not yet taken are dropped here as well, so boxes opened later in the same
        // callback find an empty queue.
        m_queue.clear();
        return;
    }
    // Record indexes start again at 0. The callback run for every box stays set.
    m_records.clear();
    m_queue.clear();
    m_problems.clear();
}

}  // namespace na::platform
