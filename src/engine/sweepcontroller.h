#pragma once
// Starting, feeding, cancelling and repeating sweeps, and calibration.

#include "engine/deviceframedecoder.h"
#include "engine/measurementstate.h"
#include "engine/sweepview.h"

#include <QObject>
#include <QTimer>

namespace na::platform {
class BoxService;
class SerialControl;
}

namespace na::engine {

// The program-wide measurement records the controller works on.
struct MeasurementData {
    SweepState state;
    DecoderAccumulators accumulators;
    SweepTrace trace;
    CalibrationStore calibration;
};

class SweepController : public QObject, private DecoderHost {
    Q_OBJECT
public:
    SweepController(MeasurementData &data, SweepView &view, platform::SerialControl &dataPort,
                    platform::BoxService &boxes, QObject *parent = nullptr);

    // Command1 Click ("开始分析"); also run by StartCalibration and Timer1.
    void StartSweep();
    // Command2 Click ("取消分析").
    void CancelSweep();
    // The Calibration button's Click ("开始校准").
    void StartCalibration();
    // OnComm of the data port MSComm1. Never re-entered: a notification that
    // arrives while a block is being handled (inside a modal box) is taken
    // after that block, in order.
    void ReceiveBlock();
    // Check1 Click ("自动分析(ms)").
    void Check1_Click(bool ticked);
    // Combo2 Click: range selection; moves Combo1 to the range's scale.
    void Combo2_Click();
    // Combo1 Click: new scale; redraws the stored trace when a sweep is complete.
    void Combo1_Click();

    void Timer1_Timer();
    void Timer4_Timer();

    QTimer &timer1() { return m_timer1; }
    QTimer &timer4() { return m_timer4; }
    DeviceFrameDecoder &decoder() { return m_decoder; }
    // True from a request until the end, cancel or failure of that sweep.
    bool sweepRunning() const { return m_sweepRunning; }

    // Texts of the boxes this controller shows.
    static QString UncalibratedTitle();
    static QString UncalibratedText();
    static QString CalibrationTitle();
    static QString CalibrationText(const QString &range);
    static QString CommErrorText();        // "串口通信错误   "
    static QString OpenErrorText();        // "打开串口遇到一个错误。"
    static QString PortLostText();
    static QString ParameterErrorText();

private:
    void showTemperature(const QString &panelText) override;
    void drawTraceSegment(int n) override;
    void EndSweep() override;

    void receiveOneBlock();
    void reportCommError();
    // Controls back to their state after a cancel (cancel steps 2..8).
    void returnToIdle();
    void handlePortLost();

    MeasurementData &m_data;
    SweepView &m_view;
    platform::SerialControl &m_port;
    platform::BoxService &m_boxes;
    DeviceFrameDecoder m_decoder;
    QTimer m_timer1;
    QTimer m_timer4;
    bool m_inReceive = false;
    bool m_sweepRunning = false;
};

}  // namespace na::engine
