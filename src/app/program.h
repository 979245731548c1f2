#pragma once
// The program as one object: the Instrument (the port map, the serial
// factory, the ports and what discovery found), the real services (or a test's stand-ins), the built-in simulated instrument and its
// window, the discovery window and the hand-over to the main window. main(),
// the end-to-end tests and the benchmarks all run this wiring.

#include "engine/calibration.h"
#include "ui/preferences.h"

#include <QObject>
#include <QString>
#include <QTime>

#include <functional>
#include <memory>

namespace na::control {
class Instrument;
}
namespace na::platform {
class BoxService;
class DeviceCatalogue;
class DeviceResolver;
class SettingsStore;
class WindowOrder;
}
namespace na::sim {
class PtyInstrument;
}
namespace na::ui {
class DiscoveryWindow;
class MainWindow;
}

namespace na::app {

class SimulatorWindow;

struct ProgramOptions {
    QString com1;          // device behind COM1 (empty: the stored or automatic choice)
    QString com2;
    bool simulate = false; // the built-in simulated instrument on COM1
    QString setupFile;     // a setup file to open once the main window is loaded (empty: none)
};

// What a test hands in instead of the real thing; a null member is made real.
struct ProgramServices {
    platform::BoxService *boxes = nullptr;
    platform::SettingsStore *settings = nullptr;
    platform::WindowOrder *windowOrder = nullptr;
    platform::DeviceCatalogue *devices = nullptr;
    std::function<QTime()> clock;
};

class Program : public QObject {
    Q_OBJECT
public:
    explicit Program(const ProgramOptions &options, const ProgramServices &services = {},
                     QObject *parent = nullptr);
    ~Program() override;

    // Starts the simulated instrument when asked and loads the discovery
    // window, which hands over to the main window. False (with a message on
    // stderr) when the simulator's pseudo-terminal could not be opened.
    bool start();

    // The calibration and the preferences, from start to end.
    engine::Calibration &calibration() { return m_calibration; }
    ui::Preferences &preferences() { return m_preferences; }
    // Made by start().
    control::Instrument *instrumentControl() const { return m_instrumentControl.get(); }
    ui::DiscoveryWindow *discoveryWindow() const { return m_discovery.get(); }
    ui::MainWindow *mainWindow() const { return m_main.get(); }
    SimulatorWindow *simulatorWindow() const { return m_simWindow.get(); }
    sim::PtyInstrument *instrument() const { return m_instrument.get(); }

    // Closes the main window as 退出 does (settings saved, ports closed), or
    // the discovery window when the main window is not open yet.
    void quit();

signals:
    // The main window is loaded and shown. With the simulator, its window
    // follows in the next pass of the event loop.
    void mainWindowShown();
    // The program has nothing left open: the event loop may end.
    void finished();

private:
    void openMainWindow();
    void openSimulatorWindow();

    ProgramOptions m_options;
    engine::Calibration m_calibration;
    ui::Preferences m_preferences;
    std::unique_ptr<platform::BoxService> m_ownBoxes;
    std::unique_ptr<platform::SettingsStore> m_ownSettings;
    std::unique_ptr<platform::WindowOrder> m_ownOrder;
    std::unique_ptr<platform::DeviceCatalogue> m_ownDevices;
    platform::BoxService *m_boxes = nullptr;
    platform::SettingsStore *m_settings = nullptr;
    platform::WindowOrder *m_order = nullptr;
    platform::DeviceCatalogue *m_devices = nullptr;
    std::function<QTime()> m_clock;
    std::shared_ptr<const platform::DeviceResolver> m_resolver;
    std::unique_ptr<sim::PtyInstrument> m_instrument;
    std::unique_ptr<control::Instrument> m_instrumentControl;
    // Declared before the windows that use them, so they go after them.
    std::unique_ptr<ui::MainWindow> m_main;
    std::unique_ptr<ui::DiscoveryWindow> m_discovery;
    std::unique_ptr<SimulatorWindow> m_simWindow;
    bool m_finished = false;
};

}  // namespace na::app
