#pragma once
// The four numeric entries of a sweep, checked as they are typed, and the two
// frequency labels under the plot that follow them.

#include <QObject>
#include <QValidator>

class QLabel;
class QLineEdit;

namespace na::engine {
class Calibration;
}
namespace na::platform {
class BoxService;
}

namespace na::ui {

// Lets only the digits 0-9 reach the start-frequency box, typed or pasted.
class DigitFilter : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

class ParameterEntry : public QObject {
    Q_OBJECT
public:
    // text1 settling cycles, text2 start frequency, text3 step, text8 repeat
    // interval; label17/label18 the start and end frequency labels.
    ParameterEntry(QLineEdit *text1, QLineEdit *text2, QLineEdit *text3, QLineEdit *text8,
                   QLabel *label17, QLabel *label18, engine::Calibration &calibration,
                   platform::BoxService &boxes, QObject *parent = nullptr);

    void Text1_Change();
    void Text2_Change();
    void Text3_Change();
    void Text8_Change();

    static QString TooLargeText();  // "数值太大。"

    // The highest end frequency (start + 100 steps) the entries accept.
    static constexpr double kHighestEndHz = 400000.0;
    // True when the start and step entries take these values as they are:
    // a whole start of 0 or more, a step that its text reads back exactly,
    // and an end within kHighestEndHz.
    static bool AcceptsGeometry(double startHz, double stepHz);
protected:
    // The start frequency box: a typed character other than 0-9 never reaches the box.
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    static QString TooSmallText();  // "数值太小。"

private:
    void say(const QString &text);
    void updateEndLabel();

    QLineEdit *m_text1;
    QLineEdit *m_text2;
    QLineEdit *m_text3;
    QLineEdit *m_text8;
    QLabel *m_label17;
    QLabel *m_label18;
    engine::Calibration &m_calibration;
    platform::BoxService &m_boxes;
};

}  // namespace na::ui
