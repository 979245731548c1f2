#pragma once
// "模拟仪器": what is connected to the built-in simulated instrument, and
// the chip temperature, fixture capacitance and noise it simulates.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

class QButtonGroup;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace na::sim {
class PtyInstrument;
}

namespace na::app {

class SimulatorWindow : public QWidget {
    Q_OBJECT
public:
    // Shows and changes the instrument's settings, and follows them when
    // something else changes them. Closing only hides the window: show()
    // brings it back.
    explicit SimulatorWindow(sim::PtyInstrument &instrument, QWidget *parent = nullptr);

    // The range switch of the instrument follows the main window's range
    // selector: 0..3 for 1KΩ .. 1MΩ.
    void followRange(int rangeIndex);

    // Makes this window a secondary window of the main window, placed to
    // its right where there is room (ui::PlaceSecondaryWindow); call it
    // before show().
    void placeBeside(QWidget *mainWindow);

    // The loads offered, as (caption, load text).
    static QList<QPair<QString, QString>> offeredLoads();

private:
    void choose(const QString &loadText);
    void showSettings();

    sim::PtyInstrument &m_instrument;
    QButtonGroup *m_group = nullptr;
    QLineEdit *m_custom = nullptr;
    QLabel *m_state = nullptr;
    QDoubleSpinBox *m_temperature = nullptr;
    QDoubleSpinBox *m_fixture = nullptr;
    QDoubleSpinBox *m_noise = nullptr;
};

}  // namespace na::app
