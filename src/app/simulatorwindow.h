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
    // Space kept between the main window and this one where there is room.
    static constexpr int kPlacementGap = 12;

    // Shows and changes the instrument's settings, and follows them when
    // something else changes them. Closing only hides the window: show()
    // brings it back.
    explicit SimulatorWindow(sim::PtyInstrument &instrument, QWidget *parent = nullptr);

    // The range switch of the instrument follows the main window's range
    // selector: 0..3 for 1KΩ .. 1MΩ.
    void followRange(int rangeIndex);

    // Moves this window beside the main window on the main window's screen
    // (see placement); call it before show().
    void placeBeside(QWidget *mainWindow);

    // The loads offered, as (caption, load text).
    static QList<QPair<QString, QString>> offeredLoads();

    // Where a window of frame size `size` goes, as the top-left of its
    // frame: right of the main window's frame, else left, below, above,
    // inside `available` and `gap` away where there is room, never over the
    // main window when it fits beside it anywhere; otherwise inside
    // `available` where it covers the least of the main window.
    static QPoint placement(const QRect &mainFrame, const QSize &size, const QRect &available);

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
