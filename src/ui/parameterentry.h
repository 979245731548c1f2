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
    // The settling cycles, start frequency, step and repeat interval boxes,
    // and the start and end frequency labels under the plot.
    ParameterEntry(QLineEdit *cycles, QLineEdit *start, QLineEdit *step, QLineEdit *repeatInterval,
                   QLabel *startLabel, QLabel *endLabel, engine::Calibration &calibration,
                   platform::BoxService &boxes, QObject *parent = nullptr);

    void onCyclesChanged();
    void onStartChanged();
    void onStepChanged();
    void onRepeatIntervalChanged();

    static QString tooLargeText();  // "数值太大。"

    // True when the start and step entries take these values as they are:
    // a whole start of 0 or more, a step that its text reads back exactly,
    // and an end within the request's bound.
    static bool acceptsGeometry(double startHz, double stepHz);
protected:
    // The start frequency box: a typed character other than 0-9 never reaches the box.
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    static QString tooSmallText();  // "数值太小。"

private:
    void say(const QString &text);
    void updateEndLabel();

    QLineEdit *m_cycles;
    QLineEdit *m_start;
    QLineEdit *m_step;
    QLineEdit *m_repeatInterval;
    QLabel *m_startLabel;
    QLabel *m_endLabel;
    engine::Calibration &m_calibration;
    platform::BoxService &m_boxes;
};

}  // namespace na::ui
