/*
 * Runs one sweep at a time for a front end. StartSweep copies the view's selectors into the shared
 * SweepState, locks the controls and writes the request to the port. The port's comm signal then
 * brings blocks to ReceiveBlock, and the decoder, working on the same records, calls back
 * drawTraceSegment, showTemperature and EndSweep. A calibration is the same sweep with Calibrating
 * set beforehand. EndSweep closes a completed sweep, while returnToIdle closes one that was
 * refused, cancelled or cut off; both unlock the controls and clear m_sweepRunning.
 */
#include "sweepcontroller.h"

#include "engine/selectors.h"
#include "numeric/numtext.h"
#include "platform/boxes.h"
#include "platform/serialcontrol.h"

#include <algorithm>
#include <limits>

namespace na::engine {

using platform::BoxButton;
using platform::BoxButtons;
using platform::BoxIcon;

QString SweepController::UncalibratedTitle() { return QStringLiteral("网络分析仪——量程未校准"); }
QString SweepController::UncalibratedText()
{
    return QStringLiteral("该量程还未校准，是否进行校准？\r\n要校准请按“确定”，继续分析请按“取消”。");
}
QString SweepController::CalibrationTitle() { return QStringLiteral("网络分析仪——确认标准电阻是否连接"); }
QString SweepController::CalibrationText(const QString &range)
{
    return QStringLiteral("请接上") + range
           + QStringLiteral("标准电阻，然后按下确定键开始校准。\r\n如果取消本次校准，请按取消。");
}
QString SweepController::CommErrorText() { return QStringLiteral("串口通信错误   "); }
QString SweepController::OpenErrorText() { return QStringLiteral("打开串口遇到一个错误。"); }
QString SweepController::PortLostText()
{
    return QStringLiteral("串口连接已断开，本次分析已停止。请检查设备连接。");
}
QString SweepController::ParameterErrorText()
{
    return QStringLiteral("扫描参数超出范围，无法发送给设备。");
}

SweepController::SweepController(MeasurementData &data, SweepView &view,
                                 platform::SerialControl &dataPort, platform::BoxService &boxes,
                                 QObject *parent)
    : QObject(parent), m_data(data), m_view(view), m_port(dataPort), m_boxes(boxes),
      m_decoder(data.state, data.accumulators, data.trace, data.calibration, *this)
{
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer4.setObjectName(QStringLiteral("Timer4"));
    connect(&m_timer1, &QTimer::timeout, this, &SweepController::Timer1_Timer);
    connect(&m_timer4, &QTimer::timeout, this, &SweepController::Timer4_Timer);
    connect(&m_port, &platform::SerialControl::comm, this, &SweepController::ReceiveBlock);
}

namespace {

// A frequency entry as the request carries it; false when its word does not
// fit 32 bits.
bool frequencyFits(double hertz)
{
    // Only the exception matters; the converted values are dropped. The hertz value must fit by
    // itself and again after scaling to word units. The product is formed in double, so it cannot
    // wrap before ToInt32 checks it.
    try {
        const int f = numeric::ToInt32(hertz);
        numeric::ToInt32(double(f) * protocol::kWordUnitsPerHz);
        return true;
    } catch (const numeric::OverflowError &) {
        return false;
    }
}

}  // namespace

void SweepController::StartSweep()
{
    SweepState &s = m_data.state;
    // Stopped before any box opens: a modal box keeps timers running, and a repeat firing inside
    // it would start a second sweep within this one.
    m_timer1.stop();

    ReadRangeSelection(s, m_view.selectorText(2));
    ReadGainSelection(s, m_view.selectorText(4));
    ReadVoltageSelection(s, m_view.selectorText(3));
    ReadScaleSelection(s, m_view.selectorText(1));

    // Must follow the selector reads, since they decide which slot is asked about: RangeIndex 1
    // with drive code 5 is slot 1 * 8 + 5 = 13. A calibration skips the question because its slot
    // is allowed to be uncalibrated.
    if (!s.Calibrating && !m_data.calibration.calibrated(s.RangeIndex, s.DriveCode())) {
        if (platform::ShowMessage(m_boxes, UncalibratedText(), UncalibratedTitle(),
                                  BoxIcon::Exclamation, BoxButtons::OkCancel)
            == BoxButton::Ok) {
            // StartCalibration asks for the resistor and calls StartSweep again itself, so this
            // call has to end here. Cancel in the first box falls through and measures with the
            // slot as it stands.
            StartCalibration();
            return;
        }
    }

    // The decoder shares these fields, so clearing them makes the next byte the beginning of a new
    // stream at point 0.
    s.ReceivingImag = false;
    s.ReceivingReal = false;
    s.ReceivingTemp = false;
    s.PointIndex = 0;

    m_view.clearDisplay();
    m_view.drawGrid();
    s.TraceComplete = false;

    // Locked selectors keep RangeIndex and the drive code fixed until EndSweep uses them to mark
    // the calibrated slot. Command2 is not touched here; Timer4 enables it later.
    for (Control c : {Control::Combo1, Control::Combo2, Control::Combo3, Control::Combo4,
                      Control::Command1, Control::Slider1, Control::COM1, Control::COM2,
                      Control::con_test})
        m_view.setControlEnabled(c, false);
    m_sweepRunning = true;

    const double start = numeric::NumericValue(m_view.entryText(2));
    const double step = numeric::NumericValue(m_view.entryText(3));
    std::uint8_t cycles = 0;
    bool fits = frequencyFits(start) && frequencyFits(step);
    try {
        cycles = numeric::ToByte(numeric::NumericValue(m_view.entryText(1)));
    } catch (const numeric::OverflowError &) {
        // cycles stays 0 in this case but is not sent, because the check below returns first.
        fits = false;
    }
    if (!fits) {
        // Idle before the box opens, so the controller is already consistent while the box waits.
        // This also clears Calibrating, and a refused calibration leaves the slot's calibrated
        // flag as it was.
        returnToIdle();
        platform::ShowMessage(m_boxes, ParameterErrorText(), platform::ApplicationTitle(),
                              BoxIcon::Exclamation);
        return;
    }
    const protocol::RequestBytes request =
        protocol::SweepCommand(start, step, std::uint8_t(s.DriveCode()), cycles);
    // Bytes 0 to 11 go in now; the trailer at index 12 follows once the port is open.
    std::copy(request.begin(), request.begin() + 12, s.RequestBuffer.begin());

    try {
        // Each sweep opens the port afresh, so a changed COM choice takes effect at the next
        // start.
        if (m_port.isOpen())
            m_port.close();
        m_port.setCommPort(m_view.com1Checked() ? 1 : 2);
        m_port.setInputLen(protocol::kBlockSize);
        m_port.setInBufferSize(512);
        m_port.setInputMode(platform::InputMode::Binary);
        m_port.setSettings(QString::fromLatin1(protocol::kDataPortSettings));
        // ReceiveBlock compares the waiting byte count with this threshold, so its loop takes a
        // further block only when a full one is there.
        m_port.setRThreshold(protocol::kBlockSize);
        m_port.open();
        // Emptied once open: the driver may still hold bytes from before the open.
        m_port.clearInput();
        s.RequestBuffer[12] = protocol::kTrailer;
        m_port.write(QByteArray(reinterpret_cast<const char *>(s.RequestBuffer.data()),
                                int(s.RequestBuffer.size())));
    } catch (const platform::SerialError &) {
        returnToIdle();
        platform::ShowMessage(m_boxes, OpenErrorText(), QStringLiteral("串口错误"), BoxIcon::Critical);
        return;
    }

    // Command2 becomes available one second after the request was written. A failed open returns
    // above and does not arm this timer.
    m_timer4.setInterval(1000);
    m_timer4.start();
}

// Clears the picture but leaves the stored trace and AutoAnalysis alone. With AutoAnalysis still
// set, repeating stops now and resumes after the next measurement that completes.
void SweepController::returnToIdle()
{
    m_view.clearDisplay();
    m_view.drawGrid();
    m_view.setControlEnabled(Control::Command1, true);
    m_view.setControlEnabled(Control::Command2, false);
    for (Control c : {Control::Combo1, Control::Combo2, Control::Combo3, Control::Combo4})
        m_view.setControlEnabled(c, true);
    m_view.setControlEnabled(Control::Slider1, true);
    for (Control c : {Control::COM1, Control::COM2, Control::con_test})
        m_view.setControlEnabled(c, true);
    m_view.setCalibrationCaption(QStringLiteral("开始校准"));
    m_view.setControlEnabled(Control::Calibration, true);
    m_data.state.Calibrating = false;
    m_timer1.stop();
    m_timer4.stop();
    m_sweepRunning = false;
}

// Does not wait for the instrument to acknowledge: one cancel byte is written and the controls
// return at once.
void SweepController::CancelSweep()
{
    try {
        m_port.write(QByteArray(1, char(protocol::kCancel)));
    } catch (const platform::SerialError &) {
        // A port that is gone cannot hear the cancel; the controls still come back.
    }
    returnToIdle();
}

void SweepController::StartCalibration()
{
    if (platform::ShowMessage(m_boxes, CalibrationText(m_view.selectorText(2)), CalibrationTitle(),
                              BoxIcon::Exclamation, BoxButtons::OkCancel)
        != BoxButton::Ok)
        return;
    // Set before StartSweep, which otherwise would ask about the uncalibrated slot and could lead
    // back here.
    m_data.state.Calibrating = true;
    m_view.setControlEnabled(Control::Calibration, false);
    m_view.setCalibrationCaption(QStringLiteral("正在校准..."));
    StartSweep();
}

void SweepController::reportCommError()
{
    platform::ShowMessage(m_boxes, CommErrorText(), platform::ApplicationTitle(), BoxIcon::Exclamation);
}

void SweepController::ReceiveBlock()
{
    if (m_inReceive)
        return;  // taken by the loop below once the current block is done
    m_inReceive = true;
    receiveOneBlock();
    // Notifications that arrived during a block returned early above, leaving their bytes in the
    // input buffer, so they are fetched here. The port is tested again on each pass because
    // handling a block may close it, and a threshold of 0 is excluded because any count would
    // satisfy it and the loop would not end.
    while (m_port.isOpen() && m_port.rThreshold() > 0
           && m_port.inBufferCount() >= m_port.rThreshold())
        receiveOneBlock();
    m_inReceive = false;
}

void SweepController::receiveOneBlock()
{
    const platform::CommEvent event = m_port.commEvent();
    if (event == platform::CommEvent::PortLost) {
        handlePortLost();
        return;
    }
    if (event != platform::CommEvent::Receive)
        return;

    QByteArray block;
    try {
        block = m_port.read();
    } catch (const std::exception &) {
        reportCommError();
    }
    for (int i = 0; i < protocol::kBlockSize; ++i) {
        // A short block is reported once for each missing byte: two bytes short gives two boxes.
        // After a failed read the block is empty, so all positions count as missing.
        if (i >= block.size()) {
            reportCommError();
            continue;
        }
        // Caught per byte, so one that fails to decode does not keep the rest of the block from
        // the decoder.
        try {
            m_decoder.ProcessDeviceByte(std::uint8_t(block[i]));
        } catch (const std::exception &) {
            reportCommError();
        }
    }
}

void SweepController::handlePortLost()
{
    if (!m_sweepRunning)
        return;  // nothing runs; the next start reports a port that cannot be opened
    // Clears m_sweepRunning before the box opens, so a further loss event finds nothing running
    // and shows no second box.
    returnToIdle();
    platform::ShowMessage(m_boxes, PortLostText(), QStringLiteral("串口错误"), BoxIcon::Critical);
}

void SweepController::showTemperature(const QString &panelText)
{
    m_view.setStatusText(QStringLiteral("temperature"), panelText);
}

void SweepController::drawTraceSegment(int n)
{
    m_view.drawTraceSegment(n);
}

// Called by the decoder from inside ReceiveBlock when the sweep is complete.
void SweepController::EndSweep()
{
    SweepState &s = m_data.state;
    m_view.setControlEnabled(Control::Command2, false);
    m_view.setControlEnabled(Control::Command1, true);
    // A sweep shorter than a second would otherwise have Timer4 enable Command2 after its end.
    m_timer4.stop();
    s.TraceComplete = true;
    for (Control c : {Control::Combo1, Control::Combo2, Control::Combo3, Control::Combo4})
        m_view.setControlEnabled(c, true);
    m_sweepRunning = false;
    if (s.Calibrating) {
        s.Calibrating = false;
        m_data.calibration.setCalibrated(s.RangeIndex, s.DriveCode(), true);
        m_view.setCalibrationCaption(QStringLiteral("开始校准"));
        m_view.setControlEnabled(Control::Calibration, true);
    } else {
        m_view.setControlEnabled(Control::Slider1, true);
        m_view.setControlEnabled(Control::MaxPeakSearch, true);
        m_view.setControlEnabled(Control::MinPeakSearch, true);
        if (s.AutoAnalysis) {
            // The pause counts from the end of the sweep: an entry of 500 gives 502 ms, and -10
            // gives -8, which is raised to 0.
            const int interval = numeric::ToInt32(numeric::NumericValue(m_view.entryText(8)) + 2.0);
            m_timer1.setInterval(std::max(0, interval));
            m_timer1.start();
        } else {
            m_timer1.stop();
        }
        m_view.updateCursorReadout();
    }
    for (Control c : {Control::COM1, Control::COM2, Control::con_test})
        m_view.setControlEnabled(c, true);
}

void SweepController::Check1_Click(bool ticked)
{
    SweepState &s = m_data.state;
    if (ticked) {
        m_view.setControlEnabled(Control::Text8, true);
        s.AutoAnalysis = true;
        const double value = numeric::NumericValue(m_view.entryText(8));
        // Writes the parsed number back, so the entry shows the value that is actually used.
        m_view.setEntryText(8, numeric::PlainNumberText(value));
        try {
            // The first automatic sweep waits 100 ms longer than the entry, so 500 gives 600 ms;
            // later pauses are set by EndSweep.
            m_timer1.setInterval(std::max(0, numeric::ToInt32(value + 100.0)));
            m_timer1.start();
        } catch (const numeric::OverflowError &) {
            m_timer1.stop();
            platform::ShowMessage(m_boxes, QStringLiteral("数值太大。"), platform::ApplicationTitle());
        }
    } else {
        m_view.setControlEnabled(Control::Text8, false);
        s.AutoAnalysis = false;
        // Drops a pending repeat; a sweep already under way runs to its end.
        m_timer1.stop();
    }
}

void SweepController::Combo2_Click()
{
    const QString range = m_view.selectorText(2);
    ReadRangeSelection(m_data.state, range);
    const QString scale = ScaleItemForRange(range);
    // An unknown range text maps to no scale, and the scale selector then stays where it is.
    if (!scale.isEmpty())
        m_view.selectScaleItem(scale);
}

void SweepController::Combo1_Click()
{
    ReadScaleSelection(m_data.state, m_view.selectorText(1));
    // Without a complete trace there is nothing for the cursor to read, so only the scale is
    // stored.
    if (m_data.state.TraceComplete)
        m_view.updateCursorReadout();
}

void SweepController::Timer1_Timer()
{
    // StartSweep stops this timer, so one firing gives one sweep and EndSweep arms the next.
    StartSweep();
}

void SweepController::Timer4_Timer()
{
    m_view.setControlEnabled(Control::Command2, true);
    m_timer4.stop();
}

}  // namespace na::engine
