#pragma once
// The sweep buttons over the measurement controller: 开始分析, 开始校准,
// 取消分析 and 自动分析. Before a sweep, the boxes of a frequency beyond the
// instrument, an uncalibrated slot and the standard to connect; through it,
// the control states and the cancel button's one-second wait (Timer4); after
// it, the controls, the plot and the cursor readout, or one box per failure.

#include "control/measurementcontroller.h"
#include "engine/measurement.h"
#include "ui/controlstates.h"

#include <QObject>
#include <QString>

#include <optional>

class QLineEdit;
class QTimer;

namespace na::engine {
class Calibration;
}
namespace na::control {
class Instrument;
}
namespace na::platform {
class BoxService;
}
namespace na::plot {
class PlotView;
}

namespace na::ui {

class CursorPanel;
class StatusBarPresenter;
class SweepControls;

class SweepFlow : public QObject {
    Q_OBJECT
public:
    struct Targets {
        SweepControls *controls = nullptr;
        ControlStates *states = nullptr;
        plot::PlotView *plot = nullptr;
        QLineEdit *repeatInterval = nullptr;
        StatusBarPresenter *status = nullptr;
        CursorPanel *cursor = nullptr;
    };
    SweepFlow(control::MeasurementController &controller, control::Instrument &instrument,
              const engine::Calibration &calibration, platform::BoxService &boxes, const Targets &targets,
              QObject *parent = nullptr);

    // 开始分析 (or the calibration's sweep once its box was answered).
    void start();
    // 开始校准: the box naming the standard, then the calibration's sweep.
    void calibrate();
    void cancel();
    // Ticked, the controller repeats measurements with the interval entry's
    // value; an interval too large for a timer gives the box "数值太大。".
    void setRepeat(bool ticked);
    // The cancel button's second is over.
    void enableCancel();
    void applyControlState(ControlState state);
    // The controls as after a cancel, the plot's grid alone.
    void returnToIdle();
    // At unload: nothing waits to open the cancel button.
    void stopTimers();

    static QString uncalibratedTitle();
    static QString uncalibratedText();
    static QString calibrationTitle();
    static QString calibrationText(const QString &range);
    // The "status" panel from the loss of the port mid-sweep until a
    // connection test or a sweep succeeds: "设备已断开".
    static QString disconnectedText();

private:
    // The request the selectors and entries stand for, after the box of an
    // uncalibrated slot; nullopt when another box took its place. Also the
    // request of each repeated measurement.
    std::optional<engine::SweepRequest> requestToSweep();
    void onActivity(control::MeasurementController::Activity activity);
    void onFinished(engine::SweepKind kind);
    void onFailure(engine::SweepFailure reason);
    // After a sweep that completed, the port's line replaces "设备已断开"
    // (before the sweep's notes take the panel).
    void restorePortLine();

    control::MeasurementController &m_controller;
    control::Instrument &m_instrument;
    const engine::Calibration &m_calibration;
    platform::BoxService &m_boxes;
    Targets m_targets;
    QTimer *m_cancelEnableTimer;
    bool m_calibrating = false;
};

}  // namespace na::ui
