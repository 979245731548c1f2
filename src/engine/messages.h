#pragma once
// The texts a front end shows when a sweep goes wrong, shared by the main
// window's boxes and the command line's standard error, so both say the same.
// QtCore only. Each in the language installed (Chinese its source text).

#include "numeric/numtext.h"

#include <QCoreApplication>
#include <QString>

namespace na::engine {

enum class SweepFailure;  // engine/sweepsession.h

// A byte of the stream could not be decoded: "串口通信错误   " (three blanks).
inline QString CommErrorText() { return QCoreApplication::translate("EngineMessages", "串口通信错误   "); }
// The data port could not be opened or written.
inline QString OpenErrorText() { return QCoreApplication::translate("EngineMessages", "打开串口遇到一个错误。"); }
// The port went away during a sweep.
inline QString PortLostText() { return QCoreApplication::translate("EngineMessages", "串口连接已断开，本次分析已停止。请检查设备连接。"); }
// The request's words do not fit the wire.
inline QString ParameterErrorText() { return QCoreApplication::translate("EngineMessages", "扫描参数超出范围，无法发送给设备。"); }
// A point of the sweep lies where the instrument cannot synthesise it
// (SweepRequest::firstPointBeyondInstrument): "频率超出仪器范围：第 N 点为 F Hz，
// 仪器可用 0 至 345599 Hz。", N counted from 1, F the point's nominal frequency.
inline QString FrequencyBeyondInstrumentText(int pointNumber, double hertz)
{
    return QCoreApplication::translate("EngineMessages", "频率超出仪器范围：第 %1 点为 %2 Hz，仪器可用 0 至 345599 Hz。")
        .arg(pointNumber)
        .arg(numeric::PlainNumberText(hertz));
}
// An open measurement that does not look like an open fixture (openRefused):
// the window's box and the command line's standard error.
inline QString NotAnOpenText() { return QCoreApplication::translate("EngineMessages", "这不像开路，请取下元件后再补偿"); }
// The instrument sent nothing for longer than a point can take (SweepWatchdog).
inline QString NoResponseText() { return QCoreApplication::translate("EngineMessages", "仪器没有响应，本次分析已停止。请检查设备连接。"); }
// What went wrong, in the words of the four texts above: the window's box
// and the command line's standard error say it so.
QString SweepFailureText(SweepFailure reason);
// The port failed (could not be opened or written, or vanished), rather than
// the request or the stream: a box titled SerialErrorTitle() in the window.
bool IsPortFailure(SweepFailure reason);
// The title of the boxes about the port and the instrument.
inline QString SerialErrorTitle() { return QCoreApplication::translate("EngineMessages", "串口错误"); }
// No instrument answered the probe on either port.
inline QString NoInstrumentText() { return QCoreApplication::translate("EngineMessages", "在COM1和COM2口未发现设备。"); }
// The chip temperature as the temperature panel shows it: "芯片温度: 25.00℃"
// (two decimals in the default locale's format).
inline QString TemperatureText(double celsius)
{
    return QCoreApplication::translate("EngineMessages", "芯片温度: %1℃").arg(numeric::FixedText(celsius, 2));
}

}  // namespace na::engine
