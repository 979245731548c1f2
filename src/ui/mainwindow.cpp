/*
 * Builds the main window's parts, joins them by signals, and then mostly hands clicks, keys and
 * menu items to the part that does the work. The controller is made first, because the plot, the
 * cursor panel and the sweep flow all take it or its model. The sweep buttons go straight to the
 * flow, while the port, search and window menu items pass through short handlers here. load()
 * fills and places the finished window. Closing leads to unload(), which stops the sweep and
 * closes the data port before it saves the settings and closes the other windows.
 */
#include "mainwindow.h"

#include "engine/sweepsession.h"
#include "engine/messages.h"
#include "control/instrument.h"
#include "numeric/numtext.h"
#include "platform/boxes.h"
#include "platform/portdiagnosis.h"
#include "platform/serialcontrol.h"
#include "platform/settingsstore.h"
#include "platform/windoworder.h"
#include "plot/plotview.h"
#include "ui/resonancecalculator.h"
#include "ui/appicon.h"
#include "ui/controlstates.h"
#include "ui/cursorpanel.h"
#include "ui/devicedialog.h"
#include "ui/fileactions.h"
#include "ui/parameterentry.h"
#include "ui/portmenu.h"
#include "ui/secondarywindows.h"
#include "ui/keyedstatusbar.h"
#include "ui/settings.h"
#include "ui/sweepnoteview.h"
#include "ui/plotsnapshot.h"
#include "ui/statusbarpresenter.h"
#include "ui/sweepcontrols.h"
#include "ui/sweepflow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace na::ui {


// The instrument is kept by reference and must outlive the window. Most parts made below get this
// window as their QObject parent and are deleted with it; the control states are held by a
// unique_ptr instead. The order of the steps matters, since each part is given pointers to parts
// made before it.
MainWindow::MainWindow(engine::Calibration &calibration, Preferences &preferences, const platform::Services &services, control::Instrument &instrument,
                       QWidget *parent)
    : QMainWindow(parent), m_calibration(calibration), m_preferences(preferences), m_services(services), m_instrument(instrument),
      m_controller(new control::MeasurementController(instrument, calibration, this)),
      m_windows(*this, preferences, m_services)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(tr("网络分析仪 —— 阻抗分析与谐振测量"));
    setWindowIcon(AppIcon());
    // Fixed border, close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    m_form.setupControls(this, [this](QWidget *client) {
        return new plot::PlotView(m_controller->model(), m_preferences.colours, client);
    });
    m_status = new StatusBarPresenter(this, this);
    setStatusBar(m_status->bar());
    // The layout holds the window at its size hint, so the user cannot drag it to another size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The file actions are made inside this callback because they need the file menu, which the
    // form hands over while it builds the menus. m_fileActions has to be set by the time the
    // control states below ask it for the export action.
    m_form.setupMenus(this, [this](QMenu *file) {
        FileActions::Window window;
        window.range = m_form.rangeCombo;
        window.voltage = m_form.voltageCombo;
        window.gain = m_form.gainCombo;
        window.cycles = m_form.cyclesEdit;
        window.start = m_form.startFrequencyEdit;
        window.step = m_form.stepEdit;
        // m_controls is still null at this point. The lambda reads it when called, not now, so it
        // must not be called before the selectors' part has been made further down.
        window.currentRequest = [this] { return currentRequest(); };
        window.showStatus = [this](const QString &text) { m_status->show(StatusBarPresenter::Note::FileResult, text); };
        window.showTestResults = [this] { showTestResults(); };
        m_fileActions = new FileActions(file, window, m_calibration, m_services, this);
    });
    connectMenus();
    connectAccuracyItems();
    connectAnalysisItems();

    m_controls = new SweepControls({m_form.scaleCombo, m_form.rangeCombo, m_form.voltageCombo, m_form.gainCombo,
                                    m_form.startFrequencyEdit, m_form.stepEdit, m_form.cyclesEdit, m_form.plotView},
                                   this);
    // A new scale changes the cursor readout only if there is a complete trace to read from.
    // During a sweep, or before the first one, the signal is ignored here.
    connect(m_controls, &SweepControls::scaleChanged, this, [this] {
        if (sweep().traceComplete())
            updateCursorReadout();
    });
    connect(m_controls, &SweepControls::rangeIndexChanged, this, &MainWindow::rangeIndexChanged);
    // The groups are matched to the fields of Targets by position, so a control moved to another
    // group follows another group's rule. The calibration files are switched through a function
    // because FileActions decides what that means for its own items.
    m_controlStates = std::make_unique<ControlStates>(ControlStates::Targets{
        {m_form.scaleCombo, m_form.rangeCombo, m_form.voltageCombo, m_form.gainCombo},
        {m_form.startButton},
        {m_form.cancelButton},
        {m_form.cursorSlider},
        {m_form.com1Action, m_form.com2Action, m_form.selectDeviceAction, m_form.connectionTestAction},
        {m_form.maxPeakAction, m_form.minPeakAction},
        {m_form.calibrateButton},
        {m_fileActions->exportAction()},
        {m_form.setReferenceAction},
        [this](bool allowed) { m_fileActions->setCalibrationFilesAllowed(allowed); },
        m_form.calibrateButton});
    m_cursor = new CursorPanel(m_controller->model(),
                               {m_form.cursorSlider, m_form.plotView, m_form.cursorFrequencyEdit, m_form.cursorMagnitudeEdit,
                                m_form.cursorPhaseEdit, m_form.complexImpedanceLabel, m_form.reactanceCaption,
                                m_form.cursorReactanceEdit, m_form.startFrequencyEdit, m_form.stepEdit},
                               this);
    // The flow takes the control states as a plain pointer and the unique_ptr stays the owner.
    // Controls, control states, status and cursor panel must all exist by now, or the flow would
    // be given null pointers.
    m_flow = new SweepFlow(*m_controller, m_instrument, m_calibration, *m_services.boxes,
                           {m_controls, m_controlStates.get(), m_form.plotView, m_form.repeatIntervalEdit, m_status, m_cursor},
                           this);
    connect(m_form.repeatCheck, &QCheckBox::toggled, m_flow, &SweepFlow::setRepeat);
    new SweepNoteView(m_controller->notes(), *m_status, this);
    m_clockTimer->setObjectName(QStringLiteral("Timer5"));
    m_entry = new ParameterEntry(m_form.cyclesEdit, m_form.startFrequencyEdit, m_form.stepEdit, m_form.repeatIntervalEdit, m_form.startFrequencyLabel, m_form.endFrequencyLabel,
                                 m_calibration, *m_services.boxes, this);
    m_portMenu = new PortMenu(m_instrument, {m_form.com1Action, m_form.com2Action, m_form.selectDeviceAction, m_status, m_form.startButton},
                              *m_services.boxes, this);

    // These clicks bypass startSweep(), cancelSweep() and startCalibration(), which are the same
    // calls for use from code. A step added to those wrappers would therefore not run on a click.
    connect(m_form.calibrateButton, &QPushButton::clicked, m_flow, &SweepFlow::calibrate);
    connect(m_form.startButton, &QPushButton::clicked, m_flow, &SweepFlow::start);
    connect(m_form.cancelButton, &QPushButton::clicked, m_flow, &SweepFlow::cancel);
    m_snapshot = new PlotSnapshot(*m_form.plotView, *m_form.saveImageButton, *m_services.boxes, *m_services.settings, this);
    connect(m_form.captureButton, &QPushButton::clicked, m_snapshot, &PlotSnapshot::capture);
    connect(m_form.saveImageButton, &QPushButton::clicked, m_snapshot, &PlotSnapshot::save);
    connect(m_form.resonanceButton, &QPushButton::clicked, this, &MainWindow::calculateResonance);
    // One signal is passed on as another, so listeners need to know only the window and not the
    // cursor panel.
    connect(m_cursor, &CursorPanel::refreshed, this, &MainWindow::cursorReadoutUpdated);
    connect(m_clockTimer, &QTimer::timeout, this, &MainWindow::onClockTick);
    m_fileActions->wire(sweep(), m_controller->model(), m_controller->notes(), m_controller->productionTest());
    wireAccuracyItems();
}

// The body of a destructor runs before the members and the QObject children are destroyed, so the
// model, the controller and the status bar still exist while the opened windows go.
MainWindow::~MainWindow()
{
    // The windows opened from this one hold references to its parts and to
    // the state: destroyed without a close (which closes them), it takes them
    // along instead of leaving them open on what is gone.
    m_windows.deleteOpen();
}

// The actions must exist already, so this runs after the form has set up the menus. Calling it a
// second time would connect each item twice and run its handler twice per click.
void MainWindow::connectMenus()
{
    connect(m_form.exitAction, &QAction::triggered, this, &MainWindow::exitProgram);
    connect(m_form.coloursAction, &QAction::triggered, this, &MainWindow::showColours);
    connect(m_form.com1Action, &QAction::triggered, this, &MainWindow::selectCom1);
    connect(m_form.com2Action, &QAction::triggered, this, &MainWindow::selectCom2);
    connect(m_form.selectDeviceAction, &QAction::triggered, this, &MainWindow::selectDevice);
    connect(m_form.optionsAction, &QAction::triggered, this, &MainWindow::showOptions);
    connect(m_form.connectionTestAction, &QAction::triggered, this, &MainWindow::testConnection);
    connect(m_form.calibrationInfoAction, &QAction::triggered, this, &MainWindow::showCalibrationInfo);
    connect(m_form.testResultsAction, &QAction::triggered, this, &MainWindow::showTestResults);
    connect(m_form.maxPeakAction, &QAction::triggered, this, &MainWindow::searchMaxPeak);
    connect(m_form.minPeakAction, &QAction::triggered, this, &MainWindow::searchMinPeak);
    connect(m_form.aboutAction, &QAction::triggered, this, &MainWindow::showAbout);
    connect(m_form.supportAction, &QAction::triggered, this, &MainWindow::showSupport);
}

void MainWindow::load()
{
    m_clockTimer->setInterval(1000);
    m_clockTimer->start();

    m_form.placeOnScreen(this);

    // The preferences must be read before Always_Top is tested below; otherwise the value from
    // before loading would decide the window order.
    LoadSettings(*m_services.settings, m_preferences);

    // No trace exists yet, so there is nothing for the slider or the peak searches to work on.
    m_form.cursorSlider->setEnabled(false);
    m_form.maxPeakAction->setEnabled(false);
    m_form.minPeakAction->setEnabled(false);
    // The port menu also holds the start button. It is disabled before showDiscovered() so that
    // whatever the port menu sets on it is not overwritten here.
    m_form.startButton->setEnabled(false);
    m_portMenu->showDiscovered(m_instrument.linkState().DiscoveredPort);

    m_controls->fill();

    // Only the true case acts; with the flag off, the window keeps the order it was created with.
    if (m_preferences.Always_Top)
        m_services.windowOrder->setTopmost(this, true);

    // A damaged or read-only settings store is named once, after the port's status.
    const QString storeNote = platform::startupNote(m_services.settings->state(SettingsApplication()));
    if (!storeNote.isEmpty())
        m_status->show(StatusBarPresenter::Note::StartupProblem, storeNote);

    // A window larger than the screen cannot be shown whole: say so.
    if (!MainWindowForm::fitsOnScreen(this))
        m_status->show(StatusBarPresenter::Note::StartupProblem, screenTooSmallText());

    m_fileActions->loadChoices();
    loadAccuracyChoices();
}

void MainWindow::unload()
{
    if (m_unloaded)
        return;
    // Set before any of the work, so that a close arriving while the steps below run returns at
    // once instead of saving and closing again.
    m_unloaded = true;
    // Comes first so that no sweep is left running while the settings are written and the windows
    // that may show its results are closed.
    stopSweepAndClosePorts();
    // The preferences are written as they stand now; a change made while the windows close further
    // down would miss this save. A failure goes to stderr instead of a box, and the unload carries
    // on.
    if (!SaveSettings(*m_services.settings, m_preferences))
        std::fprintf(stderr, "%s\n",
                     qPrintable(platform::saveFailedNote(m_services.settings->state(SettingsApplication()))));
    m_fileActions->rememberCalibrationAtExit();
    m_windows.closeAll();
    m_clockTimer->stop();
    // Sent last, so receivers find the data port closed and the clock stopped.
    emit unloaded();
}

// The close is accepted whatever happens in unload(), so a failed save does not keep the window
// open.
void MainWindow::closeEvent(QCloseEvent *event)
{
    unload();
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_form.plotView->drawGrid();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Moved to a screen of another pixel ratio, the plot's image starts
    // afresh: draw the grid again, as after a resize.
    if (windowHandle() && !m_screenWatch) {
        // A window can be shown many times, for example after being hidden. Without this flag each
        // show would add one more connection, and a single change of screen would redraw the grid
        // that many times. The connection is made here and not in the constructor because
        // windowHandle() is null until the native window exists.
        m_screenWatch = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this] { m_form.plotView->drawGrid(); });
    }
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the default button (calibrate), Esc the cancel button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (m_form.calibrateButton->isEnabled())
            m_form.calibrateButton->click();
        // Enter ends here even when the calibrate button is disabled, so it is not passed on to
        // the base class. Esc is treated the same way below.
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (m_form.cancelButton->isEnabled())
            m_form.cancelButton->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::onClockTick()
{
    // Restarting counts the next second from now, not from when this tick was due. A tick due at
    // 1000 ms but handled at 1300 ms is followed by one at about 2300 ms, not 2000 ms.
    m_clockTimer->stop();
    m_clockTimer->setInterval(1000);
    m_clockTimer->start();
    // A clock given in the services replaces the system time, which lets a caller decide what the
    // panel shows.
    const QTime now = m_services.clock ? m_services.clock() : QTime::currentTime();
    m_status->showTime(now);
}

void MainWindow::updateCursorReadout() { m_cursor->refresh(); }
void MainWindow::searchMaxPeak() { m_cursor->searchMaxPeak(); }
void MainWindow::searchMinPeak() { m_cursor->searchMinPeak(); }
engine::SweepRequest MainWindow::currentRequest() { return m_controls->currentRequest(); }

const QImage &MainWindow::capturedImage() const { return m_snapshot->image(); }

// The calculator receives the text just as the cursor entry shows it, which may be empty; nothing
// is parsed or checked here.
void MainWindow::calculateResonance()
{
    RunResonanceCalculator(*m_services.boxes, m_form.cursorFrequencyEdit->text());
}

void MainWindow::selectCom1() { m_instrument.selectPort(1); }
void MainWindow::selectCom2() { m_instrument.selectPort(2); }
void MainWindow::testConnection() { m_instrument.testConnection(); }

platform::SerialControl &MainWindow::dataPort() { return m_instrument.dataPort(); }
platform::SerialControl &MainWindow::testPort() { return m_instrument.probePort(); }

// Without a device service or a settings store the item does nothing, and no dialog opens.
void MainWindow::selectDevice()
{
    // The port map asks the store at every open, so storing is all it takes.
    if (m_services.devices && m_services.settings)
        DeviceDialog::choose(this, *m_services.devices, *m_services.settings);
}

void MainWindow::showOptions() { m_windows.showOptions(); }
void MainWindow::showAbout() { m_windows.showAbout(); }
void MainWindow::showSupport() { m_windows.showSupport(); }
void MainWindow::showTestResults() { m_windows.showTestResults(productionTest()); }
void MainWindow::showCalibrationInfo() { m_windows.showCalibrationInfo(m_calibration, m_controller->notes()); }

// The plot is drawn again once the call returns, whether or not a colour was changed.
void MainWindow::showColours()
{
    m_windows.showColours();
    redrawPlotInColours();
}

QString MainWindow::screenTooSmallText() { return tr("屏幕太小，窗口无法完整显示"); }

// Goes through closeEvent(), so the menu item and the close box run the same unload steps.
void MainWindow::exitProgram()
{
    close();
}



// --- The sweep: SweepFlow's ------------------------------------------------

void MainWindow::startSweep() { m_flow->start(); }
void MainWindow::cancelSweep() { m_flow->cancel(); }
void MainWindow::startCalibration() { m_flow->calibrate(); }
void MainWindow::setRepeat(bool ticked) { m_flow->setRepeat(ticked); }
void MainWindow::onCancelEnableTick() { m_flow->enableCancel(); }
void MainWindow::applyControlState(ControlState state) { m_flow->applyControlState(state); }

int MainWindow::rangeIndex() const { return m_controls->rangeIndex(); }

void MainWindow::redrawPlotInColours()
{
    // The test asks whether a cursor is shown, not whether its index is nonzero: a cursor at point
    // 0 still redraws the trace, and only an empty optional falls back to the bare grid.
    if (const std::optional<int> cursor = m_form.plotView->shownCursor())
        m_form.plotView->drawTraceWithCursor(*cursor);  // the readouts stay as they are
    else
        m_form.plotView->drawGrid();
}

void MainWindow::stopSweepAndClosePorts()
{
    // Else the instrument goes on streaming to nobody.
    if (m_controller->isRunning())
        m_controller->cancel();
    // With repetition on, the next measurement may be waiting even when no sweep is running, so
    // this is done in both cases. Left pending, it could start a sweep after the unload.
    m_controller->dropPendingRepeat();
    m_flow->stopTimers();
    // A connection test would reopen the data port at its answer or time-out.
    m_instrument.stopTest();
    // Closed last, because the cancel above needs the port open to reach the instrument.
    m_instrument.dataPort().close();
}

}  // namespace na::ui
