#pragma once
// The main window: plot, selectors, entries, cursor readouts, buttons,
// slider, menus and the keyed status bar.

#include "control/measurementcontroller.h"
#include "control/sweepmodel.h"
#include "engine/sweepsession.h"
#include "platform/services.h"
#include "ui/controlstates.h"
#include "ui/mainwindowform.h"
#include "ui/programstate.h"
#include "ui/secondarywindows.h"
#include "ui/statusbarpresenter.h"
#include "plot/twips.h"

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>


namespace na::platform {
class SerialControl;
}
namespace na::control {
class Instrument;
}
namespace na::plot {
class PlotView;
}

namespace na::ui {

using plot::Twips;
using plot::TwipsRect;

class CircuitWindow;
class CursorPanel;
class PlotSnapshot;
class SweepControls;
class FileActions;
class PortMenu;
class ParameterEntry;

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
    void setStartupWindow(QWidget *form3) { m_windows.setDiscoveryWindow(form3); }

    // Handlers.
    void onClockTick();
    // The plot with the cursor at the slider's thumb and the six readout
    // texts for that point (a text is set only when it changed).
    void updateCursorReadout();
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
    const std::optional<engine::MeasuredSweep> &referenceSweep() const { return m_controller->model().reference(); }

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
    // 开路补偿: after the box of openCompensationText, one open of the
    // current slot (averaged as a measurement is). A slot not calibrated
    // gives the box of openUncalibratedText instead.
    void startOpenCompensation();
    // 使用开路补偿 and 清除开路补偿 (every slot's open).
    void setUseCompensation(bool on);
    void clearCompensation();
    static QString openCompensationTitle();
    static QString openCompensationText();
    static QString openUncalibratedText();
    // The status panel while N sweeps run: "平均 k/N".
    static QString averagingText(int sweep, int total);
    // The box when the new 平均次数 could not be stored (it holds for this
    // run only), naming the store's file.
    static QString averagesNotSavedText(const QString &storeFile);
    // The status panel after an open: "开路补偿已存储", with how many points
    // were left out when any were.
    static QString openStoredText(int leftOut);
    static QString openClearedText();

    // Production testing.
    // 工具 → 测试结果: the one TestResultsWindow.
    void showTestResults();
    // The part test in force: its limits, last verdict and counters.
    control::ProductionTest &productionTest() { return m_controller->productionTest(); }
    // The status panel's texts after an evaluated sweep: "合格", "不合格".
    static QString passNoteText();
    static QString failNoteText();

    // The sweep: the "开始分析", "取消分析" and "开始校准" buttons, the
    // automatic analysis box (the controller's repetition), the range and
    // scale selectors, and the cancel button's timer.
    void startSweep();
    void cancelSweep();
    void startCalibration();
    // Ticked, the controller repeats measurements with the interval entry's
    // value; an interval too large for a timer gives the box "数值太大。".
    void setRepeat(bool ticked);
    void onCancelEnableTick();

    // The request the selectors and entries stand for now.
    engine::SweepRequest currentRequest();

    // The control states of a sweep, one row of data each (ControlStates).
    using ControlState = ui::ControlState;
    void applyControlState(ControlState state);

    // Texts of the boxes the sweep shows.
    static QString uncalibratedTitle();
    static QString uncalibratedText();
    static QString calibrationTitle();
    static QString calibrationText(const QString &range);
    static QString commErrorText();        // "串口通信错误   "
    static QString openErrorText();        // "打开串口遇到一个错误。"
    // The box of a failed 保存图片: "保存文件时发生错误", the file and the cause.
    static QString saveImageFailedText(const QString &path, const QString &reason);
    static QString portLostText();
    // The box (titled "串口错误") when the instrument stops sending mid-sweep:
    // "仪器没有响应，本次分析已停止。请检查设备连接。"
    static QString noResponseText();
    // The "status" panel from the loss of the port mid-sweep until a
    // connection test or a sweep succeeds: "设备已断开".
    static QString disconnectedText();
    static QString parameterErrorText();
    // The "status" panel after a measurement the range cannot read, and
    // after a calibration whose standard is doubtful.
    static QString outOfRangeText();        // "超出量程，请选择合适的量程"
    static QString doubtfulCalibrationText();  // "校准结果可疑，请检查标准电阻"
    // The temperature panel text for t degrees: "芯片温度: 25.00℃".
    static QString temperatureText(double celsius);
    // The status note on a screen too small for the whole window.
    static QString screenTooSmallText();

    // The status bar's only writer.
    StatusBarPresenter &status() { return *m_status; }

    // The plot as the capture button took it (null before the first capture).
    const QImage &capturedImage() const;
    // The range selector's item (0: 100Ω ... as RangeItems lists them).
    int rangeIndex() const;
    // The plot's grid again (its colours or font changed).
    void drawPlotGrid();

    platform::SerialControl &dataPort();
    // The connection test's port (the Instrument's probe port).
    platform::SerialControl &testPort();
    control::Instrument &instrument() { return m_instrument; }
    // The measurement the window drives: its session, watchdog, notes, part
    // test, repetition and model.
    control::MeasurementController &controller() { return *m_controller; }
    engine::SweepSession &sweep() { return m_controller->session(); }
    // The points the plot, the readout and the checks show.
    control::SweepModel &sweepModel() { return m_controller->model(); }
    ProgramState &state() { return m_state; }

    // The secondary windows, while loaded.
    QWidget *optionsDialog() const { return m_windows.window(SecondaryWindows::Window::Options); }
    QWidget *colourDialog() const { return m_windows.window(SecondaryWindows::Window::Colours); }
    QWidget *aboutWindow() const { return m_windows.window(SecondaryWindows::Window::About); }
    QWidget *supportWindow() const { return m_windows.window(SecondaryWindows::Window::Support); }
    QWidget *calibrationInfoWindow() const { return m_windows.window(SecondaryWindows::Window::CalibrationInfo); }
    QWidget *testResultsWindow() const { return m_windows.window(SecondaryWindows::Window::TestResults); }
    CircuitWindow *circuitWindow() const;

    // The folder the save dialog starts in (the program's folder, or the
    // user's pictures folder when the program's folder cannot be written).
    static QString snapshotFolder();

signals:
    void unloaded();
    // The range selector's item changed (after the scale followed it).
    void rangeIndexChanged(int index);
    // updateCursorReadout has drawn the plot and the readout for point n.
    void cursorReadoutUpdated(int n);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The controls and menus in their places.
    MainWindowForm m_form;
    StatusBarPresenter *m_status = nullptr;
    SweepControls *m_controls = nullptr;
    CursorPanel *m_cursor = nullptr;
    PlotSnapshot *m_snapshot = nullptr;
    std::unique_ptr<ControlStates> m_controlStates;
    QTimer *m_clockTimer = new QTimer(this);
    QTimer *m_cancelEnableTimer = new QTimer(this);  // the cancel button opens a second after a request
    // The menu items' own handlers (the file items are FileActions').
    void connectMenus();
    // The tools menu's analysis items after the peak searches.
    void connectAnalysisItems();
    // The plot again after its reference or overlay changed: the whole
    // picture when the plot shows a complete sweep, the grid after a cancel;
    // a running sweep redraws at its end.
    void redrawPlot();

    // 标准电阻, 平均次数 and the three compensation items: their handlers,
    // their wiring to the sweep, the stored choices at load.
    void connectAccuracyItems();
    void wireAccuracyItems();
    void loadAccuracyChoices();
    // The items that wait for the end of a sweep or need an open.
    void updateAccuracyItems();
    void onAccuracyCancel(bool meanKept);
    void onAveragingSweep(int sweep, int total);
    // The status panel as it was before the first "平均 k/N".
    std::optional<StatusBarPresenter::Line> m_statusBeforeAveraging;

    ProgramState &m_state;
    platform::Services m_services;
    control::Instrument &m_instrument;
    // Made first: the plot observes its model.
    control::MeasurementController *m_controller = nullptr;
    // The controller's activity and outcomes on the controls and the plot.
    void connectController();
    void onActivity(control::MeasurementController::Activity activity);
    void onFinished(engine::SweepKind kind);
    // After a sweep that completed, the port's line replaces "设备已断开"
    // (before the sweep's notes take the panel).
    void restorePortLine();
    // The request of the sweep the selectors and entries stand for, after
    // the box of an uncalibrated slot; nullopt when the calibration's boxes
    // took its place. Also the request of each repeated measurement.
    std::optional<engine::SweepRequest> requestToSweep();
    void onFailure(engine::SweepFailure reason);
    // The answers to a sweep that goes wrong (mainwindowfaults.cpp).
    void connectFaultHandling();
    // At unload: a running sweep gets the cancel byte, nothing starts again,
    // and both ports close.
    void stopSweepAndClosePorts();
    void onTemperature(double celsius);
    void returnToIdle();
    bool m_calibrating = false;
    ParameterEntry *m_entry = nullptr;
    PortMenu *m_portMenu = nullptr;
    SecondaryWindows m_windows;
    FileActions *m_fileActions = nullptr;
    bool m_unloaded = false;
    bool m_screenWatch = false;
};

}  // namespace na::ui
