#pragma once
// "模拟仪器": what is connected to the built-in simulated instrument.

#include <QWidget>

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace na::sim {
class PtyInstrument;
}

namespace na::app {

class SimulatorWindow : public QWidget {
    Q_OBJECT
public:
    explicit SimulatorWindow(sim::PtyInstrument &instrument, QWidget *parent = nullptr);

    // The range switch of the instrument follows the main window's range
    // selector: 0..3 for 1KΩ .. 1MΩ.
    void followRange(int rangeIndex);

    // The loads offered, as (caption, load text).
    static QList<QPair<QString, QString>> Loads();

private:
    void choose(const QString &loadText);

    sim::PtyInstrument &m_instrument;
    QButtonGroup *m_group = nullptr;
    QLineEdit *m_custom = nullptr;
    QLabel *m_state = nullptr;
};

}  // namespace na::app
