#include "parameterentry.h"

#include "engine/calibration.h"
#include "numeric/numtext.h"
#include "platform/boxes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace na::ui {

using numeric::NumericValue;
using numeric::PlainNumberText;

QValidator::State DigitFilter::validate(QString &input, int &pos) const
{
    QString digits;
    digits.reserve(input.size());
    int newPos = pos;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
        else if (i < pos)
            --newPos;
    }
    input = digits;
    pos = newPos;
    return Acceptable;
}

QString ParameterEntry::TooLargeText() { return QStringLiteral("数值太大。"); }
QString ParameterEntry::TooSmallText() { return QStringLiteral("数值太小。"); }

bool ParameterEntry::AcceptsGeometry(double startHz, double stepHz)
{
    if (!std::isfinite(startHz) || !std::isfinite(stepHz) || startHz < 0 || startHz != std::floor(startHz))
        return false;
    if (NumericValue(PlainNumberText(stepHz)) != stepHz)
        return false;
    return !(startHz + stepHz * 100.0 > kHighestEndHz);
}

ParameterEntry::ParameterEntry(QLineEdit *text1, QLineEdit *text2, QLineEdit *text3,
                               QLineEdit *text8, QLabel *label17, QLabel *label18,
                               engine::Calibration &calibration, platform::BoxService &boxes,
                               QObject *parent)
    : QObject(parent), m_text1(text1), m_text2(text2), m_text3(text3), m_text8(text8),
      m_label17(label17), m_label18(label18), m_calibration(calibration), m_boxes(boxes)
{
    m_text2->installEventFilter(this);
    m_text2->setValidator(new DigitFilter(m_text2));  // pasted text
    // textChanged also fires when the program writes a different text: the
    // rewritten text is checked again by the nested run, as typing would.
    connect(m_text1, &QLineEdit::textChanged, this, &ParameterEntry::Text1_Change);
    connect(m_text2, &QLineEdit::textChanged, this, &ParameterEntry::Text2_Change);
    connect(m_text3, &QLineEdit::textChanged, this, &ParameterEntry::Text3_Change);
    connect(m_text8, &QLineEdit::textChanged, this, &ParameterEntry::Text8_Change);
}

bool ParameterEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text2 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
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
    const double start = NumericValue(m_text2->text());
    const double step = NumericValue(m_text3->text());
    m_label18->setText(numeric::GeneralNumberText(step * 100.0 + start) + QStringLiteral("Hz"));
}

void ParameterEntry::Text1_Change()
{
    // Halves to even; values beyond any integer type stay as large as they are.
    const double n = std::nearbyint(NumericValue(m_text1->text()));
    m_text1->setText(PlainNumberText(n));
    if (n > 255) {
        say(TooLargeText());
        m_text1->setText(QStringLiteral("30"));
    }
    if (n < 1) {
        say(TooSmallText());
        m_text1->setText(QStringLiteral("30"));
    }
}

void ParameterEntry::Text2_Change()
{
    m_calibration.invalidate();
    if (m_text2->text().isEmpty()) {
        m_text2->setText(QStringLiteral("0"));
        m_text2->setCursorPosition(1);
    }
    const int caret = m_text2->cursorPosition();
    // The box holds digits only, so its value is a whole number; written in
    // full (never "1E+20"), the text stays digits and passes the filter.
    m_text2->setText(QString::number(NumericValue(m_text2->text()), 'f', 0));
    m_text2->setCursorPosition(caret);
    const double start = NumericValue(m_text2->text());
    const double step = NumericValue(m_text3->text());
    if (start + step * 100.0 > kHighestEndHz) {
        say(TooLargeText());
        m_text2->setText(QStringLiteral("5000"));
    } else {
        m_label17->setText(m_text2->text() + QStringLiteral("Hz"));
        updateEndLabel();
    }
}

void ParameterEntry::Text3_Change()
{
    m_calibration.invalidate();
    if (m_text3->text().isEmpty()) {
        m_text3->setText(QStringLiteral("1"));
        m_text3->setCursorPosition(1);
    }
    m_text3->setText(PlainNumberText(NumericValue(m_text3->text())));
    m_text3->setCursorPosition(int(m_text3->text().size()));
    const double start = NumericValue(m_text2->text());
    const double step = NumericValue(m_text3->text());
    if (start + step * 100.0 > kHighestEndHz) {
        say(TooLargeText());
        m_text3->setText(QStringLiteral("100"));
    } else {
        updateEndLabel();
    }
}

void ParameterEntry::Text8_Change()
{
    if (NumericValue(m_text8->text()) < 0)
        m_text8->setText(QStringLiteral("30"));
}

}  // namespace na::ui
