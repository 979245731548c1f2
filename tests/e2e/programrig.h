#pragma once
// The whole program on pseudo-terminals: the simulated instrument on COM1
// (and optionally a second one on COM2), real QSerialPort controls, the
// start-up window handing over to the main window. Only the boxes, the
// settings store and the window order are stand-ins.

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

#include <memory>

struct ProgramRig {
    na::sim::PtyInstrument com1;
    std::unique_ptr<na::sim::PtyInstrument> com2;
    na::platform::PortMap ports;
    std::unique_ptr<na::platform::QtSerialFactory> serial;
    na::platform::ScriptedBoxService boxes;
    na::platform::MemorySettingsStore settings;
    na::platform::RecordingWindowOrder order;
    na::platform::Services services;
    na::ui::ProgramState state;
    std::unique_ptr<na::ui::MainWindow> form1;
    std::unique_ptr<na::ui::DiscoveryWindow> form3;

    explicit ProgramRig(bool secondInstrument = false)
    {
        com1.setTimeScale(0);
        com1.start();
        ports.setDevice(1, com1.devicePath());
        if (secondInstrument) {
            com2 = std::make_unique<na::sim::PtyInstrument>();
            com2->setTimeScale(0);
            com2->start();
            ports.setDevice(2, com2->devicePath());
        } else {
            ports.setDevice(2, QStringLiteral("/nonexistent/ttyNA2"));
        }
        serial = std::make_unique<na::platform::QtSerialFactory>(ports);
        services.boxes = &boxes;
        services.settings = &settings;
        services.windowOrder = &order;
        services.serial = serial.get();
        services.clock = [] { return QTime(12, 0, 0); };
    }

    // Start-up: discovery, then the main window. True when it opened.
    bool start()
    {
        form3 = std::make_unique<na::ui::DiscoveryWindow>(state.link, *serial, boxes, [this] {
            form1 = std::make_unique<na::ui::MainWindow>(state, services);
            form1->setStartupWindow(form3.get());
            form1->load();
            form1->show();
        });
        form3->load();
        return QTest::qWaitFor([this] { return form1 != nullptr; }, 3000);
    }

    na::ui::MainWindow &f() { return *form1; }

    bool waitSweepEnd(int ms = 10000)
    {
        return QTest::qWaitFor([this] { return f().startButton->isEnabled() && !f().sweep().isRunning(); }, ms);
    }
};
