#pragma once
// The page object of the main window: its widgets, menu items and timers by
// their objectName, so that tests and benchmarks drive the window as a user
// does without reaching into it. MainWindowFixture builds the window over the
// test doubles: fake ports, scripted boxes, settings in memory and a
// recording window order.

#include "control/instrument.h"
#include "platform/services.h"
#include "support/fakeserialcontrol.h"
#include "support/fakeserialfactory.h"
#include "support/memorysettingsstore.h"
#include "support/recordingwindoworder.h"
#include "support/scriptedboxservice.h"
#include "ui/mainwindow.h"
#include "engine/calibration.h"
#include "ui/preferences.h"

#include <QList>
#include <QString>
#include <QTime>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;
class QTimer;

namespace na::plot {
class PlotView;
}

namespace na::ui {

class KeyedStatusBar;

class MainWindowDriver {
public:
    explicit MainWindowDriver(MainWindow &window) : m_window(&window) {}
    virtual ~MainWindowDriver() = default;

    MainWindow &f() const { return *m_window; }

    // The client area's controls.
    QComboBox *scaleCombo() const;             // Combo1
    QComboBox *rangeCombo() const;             // Combo2
    QComboBox *voltageCombo() const;           // Combo3
    QComboBox *gainCombo() const;              // Combo4
    QLineEdit *cyclesEdit() const;             // Text1
    QLineEdit *startFrequencyEdit() const;     // Text2
    QLineEdit *stepEdit() const;               // Text3
    QLineEdit *cursorFrequencyEdit() const;    // Text4
    QLineEdit *cursorMagnitudeEdit() const;    // Text5
    QLineEdit *cursorPhaseEdit() const;        // Text6
    QLineEdit *cursorReactanceEdit() const;    // Text7
    QLineEdit *repeatIntervalEdit() const;     // Text8
    QCheckBox *repeatCheck() const;            // Check1
    QLabel *startFrequencyLabel() const;       // Label17
    QLabel *endFrequencyLabel() const;         // Label18
    QLabel *reactanceCaption() const;          // Label28
    QLabel *complexImpedanceLabel() const;     // Label29
    QGroupBox *cursorFrame() const;            // Frame1
    QPushButton *calibrateButton() const;      // Calibration
    QPushButton *startButton() const;          // Command1
    QPushButton *cancelButton() const;         // Command2
    QPushButton *captureButton() const;        // Command3
    QPushButton *saveImageButton() const;      // Command4
    QPushButton *resonanceButton() const;      // Command5
    QSlider *cursorSlider() const;             // Slider1
    plot::PlotView *plotView() const;          // Display
    KeyedStatusBar *statusPanels() const;      // StatusBar1
    // A status panel's text by key ("status", "temperature", "time").
    QString status(const QString &key = QStringLiteral("status")) const;

    // The menu items.
    QAction *openAction() const;
    QAction *exportAction() const;
    QAction *saveCalibrationAction() const;
    QAction *loadCalibrationAction() const;
    QAction *rememberCalibrationAction() const;
    QAction *openSetupAction() const;
    QAction *saveSetupAction() const;
    QAction *exitAction() const;
    QAction *coloursAction() const;
    QAction *com1Action() const;
    QAction *com2Action() const;
    QAction *selectDeviceAction() const;
    QAction *standardsAction() const;
    QMenu *averagesMenu() const;
    // "1", "2", ... "64", in the menu's order.
    QList<QAction *> averagesActions() const;
    QAction *optionsAction() const;
    QAction *connectionTestAction() const;
    QAction *calibrationInfoAction() const;
    QAction *testResultsAction() const;
    QAction *openCompensationAction() const;
    QAction *useCompensationAction() const;
    QAction *clearCompensationAction() const;
    QAction *maxPeakAction() const;
    QAction *minPeakAction() const;
    QAction *circuitAnalysisAction() const;
    QAction *setReferenceAction() const;
    QAction *clearReferenceAction() const;
    QAction *aboutAction() const;
    QAction *supportAction() const;

    // The timers: automatic analysis (the controller's repetition), the
    // cancel button's delay (Timer4), the clock (Timer5).
    const QTimer *repeatTimer() const;
    // The automatic analysis' timer fires now, as at the end of its delay.
    void fireRepeatTimer() const;
    QTimer *cancelEnableTimer() const;
    QTimer *clockTimer() const;

protected:
    MainWindowDriver() = default;
    void setWindow(MainWindow &window) { m_window = &window; }

private:
    MainWindow *m_window = nullptr;
};

// The main window over the test doubles, after its load, with the
// instrument found on `discovered` (0: none) and the clock at 14:05:09. A
// fixture that needs the doubles set otherwise first (a seeded store, a port
// map, a responder) changes them and then calls open().
class MainWindowFixture : public MainWindowDriver {
public:
    explicit MainWindowFixture(int discovered = 1, bool openNow = true);
    ~MainWindowFixture() override;

    // Builds the window over `services` and runs its load.
    void open();
    platform::FakeSerialControl &dataPort() { return static_cast<platform::FakeSerialControl &>(f().dataPort()); }
    // The instrument's bytes on the data port a few at a time, as the wire
    // delivers them.
    void stream(const QByteArray &bytes);

    engine::Calibration calibration;
    Preferences preferences;
    platform::FakeSerialFactory serial;
    platform::ScriptedBoxService boxes;
    platform::MemorySettingsStore settings;
    platform::RecordingWindowOrder order;
    // Boxes, settings, window order and clock point at the doubles (the
    // serial factory is the instrument's).
    platform::Services services;
    QTime now = QTime(14, 5, 9);
    control::Instrument instrument{serial};
    std::unique_ptr<MainWindow> form;
};

}  // namespace na::ui
