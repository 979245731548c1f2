/*
 * Builds the application's objects in order and passes control from one window to the next.
 * start() sets up the optional simulated instrument, then the port map, then the discovery window,
 * whose callback runs openMainWindow(); that queues openSimulatorWindow() when there is a
 * simulated instrument. A run ends through the windows' unloaded signals, whose handlers share
 * m_finished so that finished() is queued once.
 */
#include "program.h"

#include "app/simulatorwindow.h"
#include "control/instrument.h"
#include "platform/devicecatalogue.h"
#include "platform/deviceresolver.h"
#include "platform/qsettingsstore.h"
#include "platform/qtboxservice.h"
#include "platform/qtwindoworder.h"
#include "sim/ptyinstrument.h"
#include "ui/discoverywindow.h"
#include "ui/fileactions.h"
#include "ui/mainwindow.h"
#include "ui/settings.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <cstdio>

namespace na::app {

Program::Program(const ProgramOptions &options, const ProgramServices &services, QObject *parent)
    : QObject(parent), m_options(options), m_clock(services.clock)
{
    // Each raw pointer ends up at the caller's service or at one owned here, so later code uses it
    // without a null check. A service handed in stays the caller's and must outlive its use here.
    m_boxes = services.boxes;
    if (!m_boxes) {
        m_ownBoxes = std::make_unique<platform::QtBoxService>();
        m_boxes = m_ownBoxes.get();
    }
    m_settings = services.settings;
    if (!m_settings) {
        m_ownSettings = std::make_unique<platform::QSettingsStore>();
        m_settings = m_ownSettings.get();
    }
    m_order = services.windowOrder;
    if (!m_order) {
        m_ownOrder = std::make_unique<platform::QtWindowOrder>();
        m_order = m_ownOrder.get();
    }
    m_devices = services.devices;
    if (!m_devices) {
        m_ownDevices = std::make_unique<platform::QtDeviceCatalogue>();
        m_devices = m_ownDevices.get();
    }
    if (!m_clock)
        m_clock = [] { return QTime::currentTime(); };

    // Comes after the fallbacks above because it dereferences both pointers.
    m_resolver = std::make_shared<platform::DeviceResolver>(*m_devices, *m_settings, ui::SettingsApplication());
}

// Defined here, where the included headers complete the types that program.h only
// forward-declares; unique_ptr needs them complete to delete them.
Program::~Program() = default;

bool Program::start()
{
    if (m_options.simulate) {
        // Started before the port map is built, because devicePath() below supplies the device for
        // COM1 in place of the com1 option.
        m_instrument = std::make_unique<sim::PtyInstrument>();
        if (!m_instrument->start()) {
            std::fprintf(stderr, "%s\n", qPrintable(tr("网络分析仪：无法为模拟仪器打开伪终端。")));
            return false;
        }
    }
    // Which device a slot stands for: the command line (or the simulator),
    // else the stored choice, else the USB adapters present; asked afresh at
    // every open.
    m_instrumentControl = std::make_unique<control::Instrument>(control::Instrument::portsFor(
        m_instrument ? m_instrument->devicePath() : m_options.com1, m_options.com2, m_resolver));

    m_discovery = std::make_unique<ui::DiscoveryWindow>(*m_instrumentControl, *m_boxes, [this] { openMainWindow(); });
    m_boxes->setParentWidget(m_discovery.get());
    connect(m_discovery.get(), &ui::DiscoveryWindow::unloaded, this, [this] {
        // Closed before it handed over: nothing is left open.
        if (!m_main && !m_finished) {
            // Set before the signal is queued, so a second unloaded cannot queue another. The zero
            // timer lets the window's own closing code return before finished() is heard.
            m_finished = true;
            QTimer::singleShot(0, this, &Program::finished);
        }
    });
    // Loaded after the connection above, so an unloaded raised during loading is not missed.
    m_discovery->load();
    return true;
}

void Program::openMainWindow()
{
    platform::Services services;
    services.boxes = m_boxes;
    services.settings = m_settings;
    services.windowOrder = m_order;
    services.devices = m_devices;
    services.clock = m_clock;
    m_main = std::make_unique<ui::MainWindow>(m_calibration, m_preferences, services, *m_instrumentControl);
    m_main->setStartupWindow(m_discovery.get());
    // Message boxes move from the discovery window to this one before load(), so a box raised
    // while loading already has the new parent.
    m_boxes->setParentWidget(m_main.get());
    connect(m_main.get(), &ui::MainWindow::unloaded, this, [this] {
        // Still null when the main window closes before the queued openSimulatorWindow() has run.
        if (m_simWindow)
            m_simWindow->close();
        if (!m_finished) {
            m_finished = true;
            QTimer::singleShot(0, this, &Program::finished);
        }
    });
    m_main->load();
    m_main->show();
    // As 打开配置 would, with the window on the screen for its boxes.
    if (!m_options.setupFile.isEmpty())
        m_main->fileActions().openSetupFile(m_options.setupFile);
    emit mainWindowShown();
    // The simulator's window a pass of the event loop later: the main window
    // goes on the screen first.
    if (m_instrument)
        QTimer::singleShot(0, this, &Program::openSimulatorWindow);
}

void Program::openSimulatorWindow()
{
    // The main window may have closed between the queuing and this call; without the check a
    // simulator window would open after the end.
    if (!m_main || m_finished || m_simWindow)
        return;
    m_simWindow = std::make_unique<SimulatorWindow>(*m_instrument);
    // rangeIndexChanged reports only later changes, so the current range is handed over once by
    // hand.
    m_simWindow->followRange(m_main->rangeIndex());
    connect(m_main.get(), &ui::MainWindow::rangeIndexChanged, m_simWindow.get(), &SimulatorWindow::followRange);
    m_simWindow->placeBeside(m_main.get());
    m_simWindow->show();
    // Closed, it comes back from the tools menu (only with the simulator).
    if (auto *tools = m_main->findChild<QMenu *>(QStringLiteral("Tools"))) {
        tools->addSeparator();
        QAction *show = tools->addAction(tr("模拟仪器(&M)"));
        show->setObjectName(QStringLiteral("Show_Simulator"));
        // The simulator window is the connection's context object, so the connection goes with it
        // and the lambda cannot run on a destroyed window.
        connect(show, &QAction::triggered, m_simWindow.get(), [this] {
            m_simWindow->show();
            m_simWindow->raise();
            m_simWindow->activateWindow();
        });
    }
}

void Program::quit()
{
    // The main window is asked first because the discovery window object still exists after the
    // hand-over. Before start() both are null and nothing happens.
    if (m_main)
        m_main->close();
    else if (m_discovery)
        m_discovery->unload();
}

}  // namespace na::app
