#pragma once
// The main window: plot, selectors, entries, cursor readouts, buttons,
// slider, menus and the keyed status bar.

#include "control/sweepmodel.h"
#include "engine/sweepsession.h"
#include "platform/services.h"
#include "ui/programstate.h"
#include "platform/twips.h"

#include <QImage>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;

namespace na::platform {
class SerialControl;
}
namespace na::engine {
class SweepWatchdog;
}
namespace na::control {
class Instrument;
}
namespace na::plot {
class PlotView;
}

namespace na::ui {

using platform::Twips;
using platform::TwipsRect;

class CircuitWindow;
class FileActions;
class KeyedStatusBar;
class PortMenu;
class ParameterEntry;
class SweepNotes;
class ProductionTest;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The data port, the port in use and what discovery found are `instrument`'s.
    MainWindow(ProgramState &state, const platform::Services &services, control::Instrument &instrument,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    // Starts the clock, places the window and the plot, reads the stored
    // preferences, fills the selectors, and sets the controls and the port
    // check marks from what discovery found. Runs once, before the window is
    // first shown.
    void load();
    // Cancels a running sweep (its cancel byte goes out before the port
    // closes), stops the timers, closes both ports, saves the preferences,
    // closes the other windows, stops the clock and emits unloaded(). Runs
    // once; later calls do nothing.
    void unload();

    // Windows that the unload closes, in this order: about, support,
    // colours, discovery, options, test results, circuit analysis, calibration
    // information. Each may be null.
    void setStartupWindow(QWidget *form3) { m_discoveryWindow = form3; }

    // Handlers.
    void onClockTick();
    // The plot with the cursor at the slider's thumb and the six readout
    // texts for that point (a text is set only when it changed).
    void UpdateCursorReadout();
    // The slider's value was set (by the program, a click, a key, the end of
    // a drag): the readout at once.
    void onCursorChanged();
    // The thumb is dragged to `position`: the readout follows, once per pass
    // of the event loop however many steps arrived in it.
    void onCursorScrolled(int position);
    void searchMaxPeak();
    void searchMinPeak();
    void capturePlot();
    void saveImage();
    void calculateResonance();
    void selectCom1();
    void selectCom2();
    // The device item: the dialog "串口设备"; what it stores counts from the
    // next open of a port (sweep, connection test, port choice).
    void selectDevice();
    void testConnection();
    void showOptions();
    void showColours();
    void showAbout();
    void showSupport();
    // 工具 → 校准信息: the one CalibrationInfoWindow.
    void showCalibrationInfo();
    void exitProgram();

    // The analysis items of the tools menu (mainwindowanalysis.cpp).
    // 电路分析: the analysis window, one copy; it follows the cursor and
    // every completed measurement sweep.
    void showCircuitAnalysis();
    // 设为参考曲线: the last complete measurement sweep becomes the
    // reference, drawn under the live curves until cleared.
    void setReferenceCurve();
    // 清除参考曲线.
    void clearReferenceCurve();
    const std::optional<engine::MeasuredSweep> &referenceSweep() const { return m_model.reference(); }

    // The 文件 menu's files: 导出数据, the calibration files and the setup files.
    FileActions &fileActions() { return *m_fileActions; }

    // Accuracy (mainwindowaccuracy.cpp).
    // 标准电阻: the StandardsDialog over this window.
    void showStandards();
    // 平均次数: sweeps per measurement, calibration and open from the next
    // start on (one of engine::kAverageChoices); stored at once in the
    // group "measurement", key "Averages".
    void setAverages(int sweeps);
    int averages() const;
    // 开路补偿: after the box of OpenCompensationText, one open of the
    // current slot (averaged as a measurement is). A slot not calibrated
    // gives the box of OpenUncalibratedText instead.
    void StartOpenCompensation();
    // 使用开路补偿 and 清除开路补偿 (every slot's open).
    void setUseCompensation(bool on);
    void clearCompensation();
    static QString OpenCompensationTitle();
    static QString OpenCompensationText();
    static QString OpenUncalibratedText();
    // The status panel while N sweeps run: "平均 k/N".
    static QString AveragingText(int sweep, int total);
    // The box when the new 平均次数 could not be stored (it holds for this
    // run only), naming the store's file.
    static QString AveragesNotSavedText(const QString &storeFile);
    // The status panel after an open: "开路补偿已存储", with how many points
    // were left out when any were.
    static QString OpenStoredText(int leftOut);
    static QString OpenClearedText();

    // Production testing (mainwindowsetup.cpp).
    // 工具 → 测试结果: the one TestResultsWindow.
    void showTestResults();
    // The part test in force: its limits, last verdict and counters.
    ProductionTest &productionTest() { return *m_productionTest; }
    // The status panel's texts after an evaluated sweep: "合格", "不合格".
    static QString PassNoteText();
    static QString FailNoteText();

    // The sweep: the "开始分析", "取消分析" and "开始校准" buttons, the
    // automatic analysis box, the range and scale selectors, and the two timers.
    void StartSweep();
    void CancelSweep();
    void StartCalibration();
    void setRepeat(bool ticked);
    void onRangeChanged();
    void onScaleChanged();
    void onRepeatTick();
    void onCancelEnableTick();

    // The request the selectors and entries stand for now.
    engine::SweepRequest currentRequest();

    // The control states of a sweep, one row each, applied by applyControlState.
    enum class ControlState { Requested, CancelEnabled, Calibrating, AfterCancel, AfterMeasurement, AfterCalibration };
    void applyControlState(ControlState state);

    // Texts of the boxes the sweep shows.
    static QString UncalibratedTitle();
    static QString UncalibratedText();
    static QString CalibrationTitle();
    static QString CalibrationText(const QString &range);
    static QString CommErrorText();        // "串口通信错误   "
    static QString OpenErrorText();        // "打开串口遇到一个错误。"
    // The box of a failed 保存图片: "保存文件时发生错误", the file and the cause.
    static QString SaveImageFailedText(const QString &path, const QString &reason);
    static QString PortLostText();
    // The box (titled "串口错误") when the instrument stops sending mid-sweep:
    // "仪器没有响应，本次分析已停止。请检查设备连接。"
    static QString NoResponseText();
    // The "status" panel from the loss of the port mid-sweep until a
    // connection test or a sweep succeeds: "设备已断开".
    static QString DisconnectedText();
    static QString ParameterErrorText();
    // The "status" panel after a measurement the range cannot read, and
    // after a calibration whose standard is doubtful.
    static QString OutOfRangeText();        // "超出量程，请选择合适的量程"
    static QString DoubtfulCalibrationText();  // "校准结果可疑，请检查标准电阻"
    // The temperature panel text for t degrees: "芯片温度: 25.00℃".
    static QString TemperatureText(double celsius);
    // The status note on a screen too small for the whole window.
    static QString ScreenTooSmallText();

    // A status-bar panel by key ("status", "temperature", "time").
    void setStatusText(const QString &key, const QString &text);
    QString statusText(const QString &key) const;

    // Controls, for the windows and tests that work on them.
    QComboBox *scaleCombo = nullptr;
    QComboBox *rangeCombo = nullptr;
    QComboBox *voltageCombo = nullptr;
    QComboBox *gainCombo = nullptr;
    QLineEdit *cyclesEdit = nullptr;
    QLineEdit *startFrequencyEdit = nullptr;
    QLineEdit *stepEdit = nullptr;
    QLineEdit *cursorFrequencyEdit = nullptr;
    QLineEdit *cursorMagnitudeEdit = nullptr;
    QLineEdit *cursorPhaseEdit = nullptr;
    QLineEdit *cursorReactanceEdit = nullptr;
    QLineEdit *repeatIntervalEdit = nullptr;
    QCheckBox *repeatCheck = nullptr;
    QLabel *startFrequencyLabel = nullptr;
    QLabel *endFrequencyLabel = nullptr;
    QLabel *reactanceCaption = nullptr;
    QLabel *complexImpedanceLabel = nullptr;
    QGroupBox *cursorFrame = nullptr;
    QPushButton *calibrateButton = nullptr;
    QPushButton *startButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *captureButton = nullptr;
    QPushButton *saveImageButton = nullptr;
    QPushButton *resonanceButton = nullptr;
    QSlider *cursorSlider = nullptr;
    plot::PlotView *plotView = nullptr;
    KeyedStatusBar *statusPanels = nullptr;
    QAction *openAction = nullptr;
    QAction *exportAction = nullptr;
    QAction *saveCalibrationAction = nullptr;
    QAction *loadCalibrationAction = nullptr;
    QAction *rememberCalibrationAction = nullptr;
    QAction *exitAction = nullptr;
    QAction *coloursAction = nullptr;
    QAction *com1Action = nullptr;
    QAction *com2Action = nullptr;
    QAction *selectDeviceAction = nullptr;
    QAction *optionsAction = nullptr;
    QAction *connectionTestAction = nullptr;
    QAction *calibrationInfoAction = nullptr;
    QAction *maxPeakAction = nullptr;
    QAction *minPeakAction = nullptr;
    QAction *circuitAnalysisAction = nullptr;
    QAction *setReferenceAction = nullptr;
    QAction *clearReferenceAction = nullptr;
    QAction *aboutAction = nullptr;
    QAction *supportAction = nullptr;
    QAction *openSetupAction = nullptr;
    QAction *saveSetupAction = nullptr;
    QAction *testResultsAction = nullptr;
    QAction *standardsAction = nullptr;
    QMenu *averagesMenu = nullptr;
    QList<QAction *> averagesActions;  // "1", "2", ... "64", checkable, one checked
    QAction *openCompensationAction = nullptr;
    QAction *useCompensationAction = nullptr;
    QAction *clearCompensationAction = nullptr;
    QTimer clockTimer;
    QTimer repeatTimer;  // automatic analysis: the next sweep
    QTimer cancelEnableTimer;  // the cancel button opens a second after a request
    // The plot as the capture button took it.
    QImage capturedImage;

    platform::SerialControl &dataPort();
    // The connection test's port (the Instrument's probe port).
    platform::SerialControl &testPort();
    control::Instrument &instrument() { return m_instrument; }
    engine::SweepSession &sweep() { return *m_sweep; }
    // The points the plot, the readout and the checks show.
    control::SweepModel &sweepModel() { return m_model; }
    // Stops a sweep whose instrument has gone silent (mainwindowfaults.cpp).
    engine::SweepWatchdog &watchdog() { return *m_watchdog; }
    ProgramState &state() { return m_state; }

    // The secondary windows, while loaded.
    QWidget *optionsDialog() const { return m_optionsDialog; }
    QWidget *colourDialog() const { return m_colourDialog; }
    QWidget *aboutWindow() const { return m_aboutWindow; }
    QWidget *supportWindow() const { return m_supportWindow; }
    QWidget *calibrationInfoWindow() const { return m_calibrationInfoWindow; }
    // The status note and per-slot drift each measurement sweep leaves.
    SweepNotes &sweepNotes() { return *m_sweepNotes; }
    QWidget *testResultsWindow() const { return m_testResultsWindow; }
    CircuitWindow *circuitWindow() const;

    // The folder the save dialog starts in (the program's folder, or the
    // user's pictures folder when the program's folder cannot be written).
    static QString SnapshotFolder();

signals:
    void unloaded();
    // UpdateCursorReadout has drawn the plot and the readout for point n.
    void cursorReadoutUpdated(int n);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    // The tools menu's analysis items after the peak searches.
    void buildAnalysisItems(QMenu *tools);
    // The plot again after its reference or overlay changed: the whole
    // picture when the plot shows a complete sweep, the grid after a cancel;
    // a running sweep redraws at its end.
    void redrawPlot();
    // 测试结果 in the tools menu; its wiring to the sweep once it exists.
    void buildTestResultsItem(QMenu *tools);
    void wireProductionTest();

    // 标准电阻 and 平均次数 at the end of 设置, the three compensation items
    // at the end of 工具's first group (before the searches); their wiring to
    // the sweep; the stored choices at load.
    void buildAccuracyItems(QMenu *settings, QMenu *tools);
    void wireAccuracyItems();
    void loadAccuracyChoices();
    // The items that wait for the end of a sweep or need an open.
    void updateAccuracyItems();
    void onAccuracyPhase(engine::SweepPhase phase);
    void onAveragingSweep(int sweep, int total);
    // The status panel as it was before the first "平均 k/N".
    std::optional<QString> m_statusBeforeAveraging;
    void onProductionPhase(engine::SweepPhase phase);
    void placeOnScreen();
    void showSecondary(QPointer<QWidget> &slot, const std::function<QWidget *()> &make);

    ProgramState &m_state;
    platform::Services m_services;
    control::Instrument &m_instrument;
    control::SweepModel m_model;
    engine::SweepSession *m_sweep = nullptr;
    SweepNotes *m_sweepNotes = nullptr;
    void onPhase(engine::SweepPhase phase);
    void onFailure(engine::SweepFailure reason);
    // The answers to a sweep that goes wrong (mainwindowfaults.cpp).
    void connectFaultHandling();
    void checkSweepResult(engine::SweepPhase phase);
    // The finished sweep, judged by analysis::MeasurementOutOfRange and
    // analysis::CalibrationDoubtful.
    bool measurementOutOfRange() const;
    bool calibrationDoubtful() const;
    // At unload: a running sweep gets the cancel byte, nothing starts again,
    // and both ports close.
    void stopSweepAndClosePorts();
    engine::SweepWatchdog *m_watchdog = nullptr;
    void onTemperature(double celsius);
    void returnToIdle();
    // What the selectors read last; a text that matches no item keeps it.
    engine::Range m_range = engine::Range::R1K;
    engine::Voltage m_voltage = engine::Voltage::V2;
    engine::Gain m_gain = engine::Gain::X5;
    double m_scale = 0;
    bool m_autoAnalysis = false;
    bool m_calibrating = false;
    double m_lastTemperature = -1e300;
    QString m_lastTemperatureText;
    QLocale m_lastLocale;
    ParameterEntry *m_entry = nullptr;
    PortMenu *m_portMenu = nullptr;
    QPointer<QWidget> m_discoveryWindow;
    QPointer<QWidget> m_optionsDialog;
    QPointer<QWidget> m_colourDialog;
    QPointer<QWidget> m_aboutWindow;
    QPointer<QWidget> m_supportWindow;
    QPointer<QWidget> m_calibrationInfoWindow;
    QPointer<QWidget> m_testResultsWindow;
    ProductionTest *m_productionTest = nullptr;
    FileActions *m_fileActions = nullptr;
    QPointer<QWidget> m_circuitWindow;
    bool m_unloaded = false;
    bool m_screenWatch = false;
    bool m_scrollRefreshPending = false;  // the readout of the drag steps of one pass
};

}  // namespace na::ui
