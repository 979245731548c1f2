#pragma once
// The whole program on pseudo-terminals: the program object's own wiring,
// the simulated instrument on COM1 (and optionally a second one on COM2), real
// QSerialPort controls, the start-up window handing over to the main window.
// Only the boxes, the settings store, the window order and the device list
// are stand-ins.

#include "control/instrument.h"
#include "app/program.h"
#include "support/fakedevicecatalogue.h"
#include "support/mainwindowdriver.h"
#include "ui/discoverywindow.h"
#include "support/memorysettingsstore.h"
#include "platform/portmap.h"
#include "platform/qtserialfactory.h"
#include "support/recordingwindoworder.h"
#include "support/scriptedboxservice.h"
#include "sim/ptyinstrument.h"
#include "platform/serialcontrol.h"
#include "ui/mainwindow.h"

#include <QPushButton>

#include <QtTest>

#include <functional>
#include <memory>

struct ProgramRig {
    na::sim::PtyInstrument com1;
    std::unique_ptr<na::sim::PtyInstrument> com2;
    na::platform::ScriptedBoxService boxes;
    na::platform::MemorySettingsStore settings;
    na::platform::RecordingWindowOrder order;
    na::platform::FakeDeviceCatalogue devices;
    std::unique_ptr<na::app::Program> program;

    explicit ProgramRig(bool secondInstrument = false) : ProgramRig(secondInstrument, {}) {}

    // As above; `adjust` may change the options (COM1 through a link, or
    // none given) once the instruments run and before the program is made.
    ProgramRig(bool secondInstrument, const std::function<void(ProgramRig &, na::app::ProgramOptions &)> &adjust)
    {
        com1.setTimeScale(0);
        com1.start();
        na::app::ProgramOptions options;
        options.com1 = com1.devicePath();
        if (secondInstrument) {
            com2 = std::make_unique<na::sim::PtyInstrument>();
            com2->setTimeScale(0);
            com2->start();
            options.com2 = com2->devicePath();
        } else {
            options.com2 = QStringLiteral("/nonexistent/ttyNA2");
        }
        if (adjust)
            adjust(*this, options);
        na::app::ProgramServices services;
        services.boxes = &boxes;
        services.settings = &settings;
        services.windowOrder = &order;
        services.devices = &devices;
        services.clock = [] { return QTime(12, 0, 0); };
        program = std::make_unique<na::app::Program>(options, services);
    }

    na::engine::Calibration &calibration() { return program->calibration(); }
    na::ui::Preferences &preferences() { return program->preferences(); }
    // What discovery found (once started).
    const na::control::LinkState &link() { return program->instrumentControl()->linkState(); }

    // Start-up: discovery, then the main window. True when it opened.
    bool start()
    {
        if (!program->start())
            return false;
        return QTest::qWaitFor([this] { return program->mainWindow() != nullptr; }, 3000);
    }

    na::ui::MainWindow &f() { return *program->mainWindow(); }
    // The main window's widgets and menu items by their objectName.
    na::ui::MainWindowDriver ui() { return na::ui::MainWindowDriver(f()); }

    bool waitSweepEnd(int ms = 10000)
    {
        return QTest::qWaitFor([this] { return ui().startButton()->isEnabled() && !f().sweep().isRunning(); }, ms);
    }
};
