/*
 * Looks up the window's widgets, menu actions and timers by objectName at each call, and builds
 * the window that fixtures run over their doubles. Most accessors go through one of three helpers,
 * which differ in the part of the object tree they search; a failed lookup ends the process with
 * qFatal, so callers can use the pointer unchecked. No pointer is cached, so an accessor called
 * after a new open() finds the new window's object. The fixture's constructor wires the doubles
 * into the services first, then open() creates the window, points the driver at it and loads it.
 * Until open() has run the driver has no window, and no accessor may be called.
 */
#include "support/mainwindowdriver.h"

#include "plot/plotview.h"
#include "ui/keyedstatusbar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace na::ui {

namespace {

// A control of the client area; the secondary windows (children of the main
// window) use some of the same names, so the search stays inside it.
template <class T>
T *clientControl(const MainWindow &window, const char *name)
{
    // The search is recursive, and both the type and the name must match: a control that keeps its
    // name but changes to a class not derived from T counts as absent.
    auto *found = window.centralWidget()->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("MainWindowDriver: the main window has no %s", name);
    return found;
}

QAction *menuItem(const MainWindow &window, const char *name)
{
    // Finds actions by QObject parentage below the menu bar, not by where they are shown: an
    // action listed in a menu but owned by the window itself would not be found.
    auto *found = window.menuBar()->findChild<QAction *>(QString::fromLatin1(name));
    if (!found)
        qFatal("MainWindowDriver: the main window has no %s", name);
    return found;
}

// The window's timers by objectName, wherever the part that owns them sits.
QTimer *windowTimer(const MainWindow &window, const char *name)
{
    // Searches the whole window recursively, because a timer may belong to a helper object outside
    // the central widget and the menu bar.
    auto *found = window.findChild<QTimer *>(QString::fromLatin1(name));
    if (!found)
        qFatal("MainWindowDriver: the main window has no %s", name);
    return found;
}

}  // namespace

QComboBox *MainWindowDriver::scaleCombo() const { return clientControl<QComboBox>(f(), "Combo1"); }
QComboBox *MainWindowDriver::rangeCombo() const { return clientControl<QComboBox>(f(), "Combo2"); }
QComboBox *MainWindowDriver::voltageCombo() const { return clientControl<QComboBox>(f(), "Combo3"); }
QComboBox *MainWindowDriver::gainCombo() const { return clientControl<QComboBox>(f(), "Combo4"); }
QLineEdit *MainWindowDriver::cyclesEdit() const { return clientControl<QLineEdit>(f(), "Text1"); }
QLineEdit *MainWindowDriver::startFrequencyEdit() const { return clientControl<QLineEdit>(f(), "Text2"); }
QLineEdit *MainWindowDriver::stepEdit() const { return clientControl<QLineEdit>(f(), "Text3"); }
QLineEdit *MainWindowDriver::cursorFrequencyEdit() const { return clientControl<QLineEdit>(f(), "Text4"); }
QLineEdit *MainWindowDriver::cursorMagnitudeEdit() const { return clientControl<QLineEdit>(f(), "Text5"); }
QLineEdit *MainWindowDriver::cursorPhaseEdit() const { return clientControl<QLineEdit>(f(), "Text6"); }
QLineEdit *MainWindowDriver::cursorReactanceEdit() const { return clientControl<QLineEdit>(f(), "Text7"); }
QLineEdit *MainWindowDriver::repeatIntervalEdit() const { return clientControl<QLineEdit>(f(), "Text8"); }
QCheckBox *MainWindowDriver::repeatCheck() const { return clientControl<QCheckBox>(f(), "Check1"); }
QLabel *MainWindowDriver::startFrequencyLabel() const { return clientControl<QLabel>(f(), "Label17"); }
QLabel *MainWindowDriver::endFrequencyLabel() const { return clientControl<QLabel>(f(), "Label18"); }
QLabel *MainWindowDriver::reactanceCaption() const { return clientControl<QLabel>(f(), "Label28"); }
QLabel *MainWindowDriver::complexImpedanceLabel() const { return clientControl<QLabel>(f(), "Label29"); }
QGroupBox *MainWindowDriver::cursorFrame() const { return clientControl<QGroupBox>(f(), "Frame1"); }
QPushButton *MainWindowDriver::calibrateButton() const { return clientControl<QPushButton>(f(), "Calibration"); }
QPushButton *MainWindowDriver::startButton() const { return clientControl<QPushButton>(f(), "Command1"); }
QPushButton *MainWindowDriver::cancelButton() const { return clientControl<QPushButton>(f(), "Command2"); }
QPushButton *MainWindowDriver::captureButton() const { return clientControl<QPushButton>(f(), "Command3"); }
QPushButton *MainWindowDriver::saveImageButton() const { return clientControl<QPushButton>(f(), "Command4"); }
QPushButton *MainWindowDriver::resonanceButton() const { return clientControl<QPushButton>(f(), "Command5"); }
QSlider *MainWindowDriver::cursorSlider() const { return clientControl<QSlider>(f(), "Slider1"); }
plot::PlotView *MainWindowDriver::plotView() const { return clientControl<plot::PlotView>(f(), "Display"); }

KeyedStatusBar *MainWindowDriver::statusPanels() const
{
    // The cast gives null for a bar of another class, such as a plain QStatusBar, so the check
    // below covers a wrong type as well as a wrong name.
    auto *bar = qobject_cast<KeyedStatusBar *>(f().statusBar());
    if (!bar || bar->objectName() != QLatin1String("StatusBar1"))
        qFatal("MainWindowDriver: the main window has no StatusBar1");
    return bar;
}

QString MainWindowDriver::status(const QString &key) const { return statusPanels()->panelText(key); }

QAction *MainWindowDriver::openAction() const { return menuItem(f(), "Open_File"); }
QAction *MainWindowDriver::exportAction() const { return menuItem(f(), "Export_Data"); }
QAction *MainWindowDriver::saveCalibrationAction() const { return menuItem(f(), "Save_Calibration"); }
QAction *MainWindowDriver::loadCalibrationAction() const { return menuItem(f(), "Load_Calibration"); }
QAction *MainWindowDriver::rememberCalibrationAction() const { return menuItem(f(), "Remember_Calibration"); }
QAction *MainWindowDriver::openSetupAction() const { return menuItem(f(), "Open_Setup"); }
QAction *MainWindowDriver::saveSetupAction() const { return menuItem(f(), "Save_Setup"); }
QAction *MainWindowDriver::exitAction() const { return menuItem(f(), "Exit"); }
// The text must equal the action's objectName letter for letter, so this spelling can only change
// together with the window's.
QAction *MainWindowDriver::coloursAction() const { return menuItem(f(), "Settins_Color"); }
QAction *MainWindowDriver::com1Action() const { return menuItem(f(), "COM1"); }
QAction *MainWindowDriver::com2Action() const { return menuItem(f(), "COM2"); }
QAction *MainWindowDriver::selectDeviceAction() const { return menuItem(f(), "Select_Device"); }
QAction *MainWindowDriver::standardsAction() const { return menuItem(f(), "Standards"); }

QMenu *MainWindowDriver::averagesMenu() const
{
    // Asks for a QMenu, so an action of the same name would not match.
    auto *menu = f().menuBar()->findChild<QMenu *>(QStringLiteral("Averages"));
    if (!menu)
        qFatal("MainWindowDriver: the main window has no Averages menu");
    return menu;
}

QList<QAction *> MainWindowDriver::averagesActions() const
{
    QList<QAction *> items;
    // actions() gives the entries in display order, which the result keeps.
    for (QAction *a : averagesMenu()->actions()) {
        // Entries without the prefix, such as an unnamed separator, are skipped. If none carries
        // it the list is empty and there is no qFatal, so a test should check the size before
        // indexing.
        if (a->objectName().startsWith(QLatin1String("Averages_")))
            items << a;
    }
    return items;
}

QAction *MainWindowDriver::optionsAction() const { return menuItem(f(), "Options"); }
QAction *MainWindowDriver::connectionTestAction() const { return menuItem(f(), "con_test"); }
QAction *MainWindowDriver::calibrationInfoAction() const { return menuItem(f(), "CalibrationInfo"); }
QAction *MainWindowDriver::testResultsAction() const { return menuItem(f(), "Test_Results"); }
QAction *MainWindowDriver::openCompensationAction() const { return menuItem(f(), "Open_Compensation"); }
QAction *MainWindowDriver::useCompensationAction() const { return menuItem(f(), "Use_Compensation"); }
QAction *MainWindowDriver::clearCompensationAction() const { return menuItem(f(), "Clear_Compensation"); }
QAction *MainWindowDriver::maxPeakAction() const { return menuItem(f(), "MaxPeakSearch"); }
QAction *MainWindowDriver::minPeakAction() const { return menuItem(f(), "MinPeakSearch"); }
QAction *MainWindowDriver::circuitAnalysisAction() const { return menuItem(f(), "CircuitAnalysis"); }
QAction *MainWindowDriver::setReferenceAction() const { return menuItem(f(), "SetReference"); }
QAction *MainWindowDriver::clearReferenceAction() const { return menuItem(f(), "ClearReference"); }
QAction *MainWindowDriver::aboutAction() const { return menuItem(f(), "About"); }
QAction *MainWindowDriver::supportAction() const { return menuItem(f(), "Technology_Support"); }

// Taken from the controller rather than searched by name, so the timer needs no objectName; it
// comes back const, for looking at only.
const QTimer *MainWindowDriver::repeatTimer() const { return &f().controller().repeatTimer(); }
void MainWindowDriver::fireRepeatTimer() const
{
    // Stopped, then its own signal: a single-shot timer that fires is no
    // longer active when the controller's tick runs.
    auto *timer = const_cast<QTimer *>(repeatTimer());
    // Stopping also drops the pending timeout, so the same delay cannot run out a second time
    // later. A timer that was not running is fired all the same.
    timer->stop();
    // QTimer's timeout is a private signal that outside code cannot emit, hence the call by name.
    // With a direct connection the signal is emitted before invokeMethod returns, so directly
    // connected slots have finished by the next line of the test.
    if (!QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection))
        qFatal("MainWindowDriver: the repetition's timer did not fire");
}
QTimer *MainWindowDriver::cancelEnableTimer() const { return windowTimer(f(), "Timer4"); }
QTimer *MainWindowDriver::clockTimer() const { return windowTimer(f(), "Timer5"); }

MainWindowFixture::MainWindowFixture(int discovered, bool openNow)
{
    // The port is narrowed to 8 bits: 0 stays "none", and 256 would wrap to 0 as well.
    instrument.linkState().DiscoveredPort = std::uint8_t(discovered);
    services.boxes = &boxes;
    services.settings = &settings;
    services.windowOrder = &order;
    // Reads the member at each call, so a test that changes now moves the clock of a window
    // already open. The lambda holds this, so the fixture has to stay at its address.
    services.clock = [this] { return now; };
    if (openNow)
        open();
}

// Members are destroyed in reverse order of declaration: form is declared last, so the window goes
// first, while the instrument, services and doubles it was built on still exist. Keep it last.
MainWindowFixture::~MainWindowFixture() = default;

void MainWindowFixture::open()
{
    // On a second call the new window is built before the assignment destroys the old one, and
    // both use the same doubles, which keep their state.
    form = std::make_unique<MainWindow>(calibration, preferences, services, instrument);
    // Comes before load(), so that a callback run during the load, for instance inside a scripted
    // box, can already use the accessors.
    setWindow(*form);
    form->load();
}

void MainWindowFixture::stream(const QByteArray &bytes)
{
    // Seven does not divide the 20-byte block, so blocks and fields arrive split across pieces and
    // the receiver has to join them: the first block ends with the sixth byte of the third piece.
    // mid() shortens the last piece, so 40 bytes go in as five pieces of 7 and one of 5; empty
    // input injects nothing.
    for (int i = 0; i < bytes.size(); i += 7)
        dataPort().inject(bytes.mid(i, 7));
}

}  // namespace na::ui
