#pragma once
// The main window on fake ports, with sweeps whose chip temperature a test
// chooses: calibrate and measure the slot the window selects after its load
// (10KΩ, 2Vp-p, X5) and watch what the window says about the drift.

#include "../engine/decoderfixture.h"

#include "engine/sweepsession.h"
#include "support/mainwindowdriver.h"

#include <QPushButton>
#include <QTimeZone>

#include <cmath>
#include <memory>
#include <optional>

// A whole sweep as the instrument streams it: one temperature field (none
// when celsius is nullopt), then 104 points of raw parts re, im, padded to
// whole 20-byte blocks. The default parts read 6 times a calibration's
// standard made on CalibrationParts.
inline QByteArray TemperatureSweep(std::optional<double> celsius, int re = 300, int im = -400)
{
    return SweepStream([=](int) { return RawPoint{re, im}; }, na::engine::kSweepPointCount, celsius);
}

struct DriftWindow : na::ui::MainWindowFixture {
    // When the sweeps end, as the session stamps them.
    QDateTime sweepEnd = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());

    DriftWindow() : MainWindowFixture(1, false)
    {
        now = QTime(9, 0, 0);
        open();
        form->sweep().setClock([this] { return sweepEnd; });
    }

    // 开始校准, confirmed, and the calibration sweep at that temperature on
    // a standard that reads as one: a resistor behind a small phase.
    void calibrate(std::optional<double> celsius)
    {
        boxes.answerMessage(na::platform::BoxButton::Ok);
        calibrateButton()->click();
        stream(TemperatureSweep(celsius, 3000, -100));
    }
    // 开始分析 and a measurement sweep at that temperature.
    void measure(std::optional<double> celsius)
    {
        startButton()->click();
        stream(TemperatureSweep(celsius));
    }
    bool idle() const { return !form->sweep().isRunning() && startButton()->isEnabled(); }
};
