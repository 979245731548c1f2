/*
 * Checks and rewrites the four sweep entries each time their text changes, and keeps the start and
 * end labels in step with the start and step boxes. The constructor connects each box to its own
 * slot. A slot turns the text into a number, writes it back in normal form and replaces a value
 * out of range with a default. Such a write runs the same slot again, nested in the first, until
 * the text no longer changes. The boxes themselves hold the current values, so the slots read them
 * afresh where a nested run may have changed them.
 */
#include "parameterentry.h"

#include "engine/calibration.h"
#include "engine/measurement.h"
#include "numeric/numtext.h"
#include "platform/boxes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace na::ui {

using engine::SweepRequest;
using numeric::NumericValue;
using numeric::PlainNumberText;

// Strips the text instead of refusing it, so the digits of a mixed paste survive. Each character
// removed before the cursor moves it one to the left: "1a2" with pos 3 becomes "12" with pos 2.
QValidator::State DigitFilter::validate(QString &input, int &pos) const
{
    QString digits;
    digits.reserve(input.size());
    int newPos = pos;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        // Compared with the ASCII range because QChar::isDigit would also let digits of other
        // scripts through.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
        else if (i < pos)
            --newPos;
    }
    input = digits;
    pos = newPos;
    return Acceptable;
}

QString ParameterEntry::tooLargeText() { return tr("数值太大。"); }
QString ParameterEntry::tooSmallText() { return tr("数值太小。"); }

bool ParameterEntry::acceptsGeometry(double startHz, double stepHz)
{
    if (!SweepRequest::startWithinBound(startHz) || !std::isfinite(stepHz))
        return false;
    // onStepChanged passes the step through these same two conversions, so a value they alter
    // would not stay in the box as given.
    if (NumericValue(PlainNumberText(stepHz)) != stepHz)
        return false;
    return !SweepRequest::endPassesBound(startHz, stepHz);
}

ParameterEntry::ParameterEntry(QLineEdit *cycles, QLineEdit *start, QLineEdit *step,
                               QLineEdit *repeatInterval, QLabel *startLabel, QLabel *endLabel,
                               engine::Calibration &calibration, platform::BoxService &boxes,
                               QObject *parent)
    : QObject(parent), m_cycles(cycles), m_start(start), m_step(step), m_repeatInterval(repeatInterval),
      m_startLabel(startLabel), m_endLabel(endLabel), m_calibration(calibration), m_boxes(boxes)
{
    // Stopping the key here also saves a selection: the validator alone would drop the typed
    // letter only after it had replaced the selected text.
    m_start->installEventFilter(this);
    m_start->setValidator(new DigitFilter(m_start));  // pasted text
    // textChanged also fires when the program writes a different text: the
    // rewritten text is checked again by the nested run, as typing would.
    connect(m_cycles, &QLineEdit::textChanged, this, &ParameterEntry::onCyclesChanged);
    connect(m_start, &QLineEdit::textChanged, this, &ParameterEntry::onStartChanged);
    connect(m_step, &QLineEdit::textChanged, this, &ParameterEntry::onStepChanged);
    connect(m_repeatInterval, &QLineEdit::textChanged, this, &ParameterEntry::onRepeatIntervalChanged);
}

bool ParameterEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_start && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        // Ctrl and Alt combinations pass, so shortcuts such as copy and paste still reach the box.
        // Backspace and the arrow keys pass as well, having no printable text.
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        if (!shortcut && typed.size() == 1 && typed.at(0).isPrint()
            && !(typed.at(0) >= QLatin1Char('0') && typed.at(0) <= QLatin1Char('9')))
            return true;  // discarded
    }
    return QObject::eventFilter(watched, event);
}

void ParameterEntry::say(const QString &text)
{
    platform::ShowMessage(m_boxes, text, platform::ApplicationTitle());
}

void ParameterEntry::updateEndLabel()
{
    const double start = NumericValue(m_start->text());
    const double step = NumericValue(m_step->text());
    m_endLabel->setText(numeric::GeneralNumberText(SweepRequest::endHz(start, step)) + QStringLiteral("Hz"));
}

void ParameterEntry::onCyclesChanged()
{
    // Halves to even; values beyond any integer type stay as large as they are.
    const double n = std::nearbyint(NumericValue(m_cycles->text()));
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. Writing an unchanged text sends
    // no signal, which ends the nesting.
    m_cycles->setText(PlainNumberText(n));
    if (n > SweepRequest::kMostCycles) {
        say(tooLargeText());
        m_cycles->setText(QStringLiteral("30"));
    }
    if (n < SweepRequest::kFewestCycles) {
        say(tooSmallText());
        m_cycles->setText(QStringLiteral("30"));
    }
}

void ParameterEntry::onStartChanged()
{
    // Comes before any check, so even an entry that is then replaced invalidates the calibration.
    m_calibration.invalidate();
    if (m_start->text().isEmpty()) {
        m_start->setText(QStringLiteral("0"));
        m_start->setCursorPosition(1);
    }
    // setText moves the cursor to the end, so its place is kept for editing in the middle of the
    // number.
    const int caret = m_start->cursorPosition();
    // The box holds digits only, so its value is a whole number; written in
    // full (never "1E+20"), the text stays digits and passes the filter.
    m_start->setText(QString::number(NumericValue(m_start->text()), 'f', 0));
    m_start->setCursorPosition(caret);
    // Read again from the box, since the nested run may have put 5000 there.
    const double start = NumericValue(m_start->text());
    const double step = NumericValue(m_step->text());
    if (SweepRequest::endPassesBound(start, step)) {
        say(tooLargeText());
        // The labels are left to the nested run that this write starts.
        m_start->setText(QStringLiteral("5000"));
    } else {
        m_startLabel->setText(m_start->text() + QStringLiteral("Hz"));
        updateEndLabel();
    }
}

void ParameterEntry::onStepChanged()
{
    m_calibration.invalidate();
    if (m_step->text().isEmpty()) {
        m_step->setText(QStringLiteral("1"));
        m_step->setCursorPosition(1);
    }
    m_step->setText(PlainNumberText(NumericValue(m_step->text())));
    // Unlike in the start box, the cursor goes to the end after each change.
    m_step->setCursorPosition(int(m_step->text().size()));
    const double start = NumericValue(m_start->text());
    const double step = NumericValue(m_step->text());
    if (SweepRequest::endPassesBound(start, step)) {
        say(tooLargeText());
        m_step->setText(QStringLiteral("100"));
    } else {
        updateEndLabel();
    }
}

void ParameterEntry::onRepeatIntervalChanged()
{
    // Zero is accepted, and a value that is not negative stays exactly as typed. A negative one is
    // replaced without a message.
    if (NumericValue(m_repeatInterval->text()) < 0)
        m_repeatInterval->setText(QStringLiteral("30"));
}

}  // namespace na::ui
