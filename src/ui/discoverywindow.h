#pragma once
// The start window: tells the user the program is connecting while the
// Instrument looks for the analyser on COM1 and then COM2, and hands over to
// the main window. The window keeps the search's clock and shows its boxes;
// the Instrument's probe port, prober and link state do the rest.

#include "control/linkstate.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace na::control {
class Instrument;
}
namespace na::platform {
class BoxService;
class SerialControl;
}  // namespace na::platform

namespace na::ui {

class DiscoveryWindow : public QWidget {
    Q_OBJECT
public:
    // `showMainWindow` loads the main window (its load reads the
    // Instrument's DiscoveredPort) and shows it.
    DiscoveryWindow(control::Instrument &instrument, platform::BoxService &boxes,
                    std::function<void()> showMainWindow, QWidget *parent = nullptr);
    ~DiscoveryWindow() override;

    // offeredLoads the window as the start window: starts the search, then shows the
    // window unless the search already unloaded it or handed over to the main
    // window.
    void load();
    // True from the start of the search until the window unloads.
    bool isLoaded() const { return m_loaded; }
    // True once the main window has been loaded and shown from here.
    bool mainWindowShown() const { return m_mainShown; }
    // Unloads the window: timers stopped, probe port closed, window hidden,
    // unloaded() emitted. Does nothing on a window that is not loaded.
    void unload();

    // Starts the search: checks that COM1 and COM2 can be opened, probes COM1
    // and starts the switch and time-out timers (run again by Retry in the
    // time-out dialog).
    void startDiscovery();
    // Opens and closes COM1 once; on failure tells why and adds 1 to BusyPorts.
    void checkCom1Free();
    // Opens and closes COM2 once; on failure adds 2 to BusyPorts, silently.
    // True when COM2 failed because it does not exist (error 8002).
    bool checkCom2Free();
    // What the Instrument tells: an answer on the probe port means found.
    void onLinkChanged(const control::LinkStatus &status);
    // The 2000 ms time-out: asks whether to quit, retry or go on.
    void onTimeOut();
    // The 1000 ms switch from COM1 to COM2.
    void onSwitchToCom2();
    // The 100 ms delayed unload.
    void onDelayedUnload();

    platform::SerialControl &probePort();

    // Texts of the boxes this window shows.
    static QString invalidPortText();          // COM1 does not exist (error 8002)
    static QString otherErrorText(int number); // any other failure to open COM1
    static QString bothBusyText();
    static QString timeOutText();
    static QString openErrorText();            // the probe of COM1 could not go out
    static QString timeOutTitle();             // "未发现设备"

    QLabel *messageLabel = nullptr;
    QTimer timeOutTimer;   // overall time-out
    QTimer switchTimer;   // switch to COM2
    QTimer unloadTimer;   // delayed unload

signals:
    // The window has unloaded; with no main window loaded the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // offeredLoads and shows the main window.
    void handOver();
    control::Instrument &m_instrument;
    control::LinkState &m_state;
    platform::BoxService &m_boxes;
    std::function<void()> m_showMain;
    bool m_loaded = false;
    bool m_mainShown = false;
};

}  // namespace na::ui
