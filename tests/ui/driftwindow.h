#pragma once
// The main window on fake ports, with sweeps whose chip temperature a test
// chooses: calibrate and measure the slot the window selects after its load
// (10KΩ, 2Vp-p, X5) and watch what the window says about the drift.

#include "../engine/decoderfixture.h"

#include "control/instrument.h"
#include "engine/sweepsession.h"
#include "support/fakeserialcontrol.h"
#include "support/fakeserialfactory.h"
#include "support/memorysettingsstore.h"
#include "support/recordingwindoworder.h"
#include "support/scriptedboxservice.h"
#include "ui/keyedstatusbar.h"
#include "ui/mainwindow.h"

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

struct DriftWindow {
    na::ui::ProgramState state;
    na::platform::FakeSerialFactory serial;
    na::platform::ScriptedBoxService boxes;
    na::platform::MemorySettingsStore settings;
    na::platform::RecordingWindowOrder order;
    na::platform::Services services;
    na::control::Instrument instrument{serial};
    std::unique_ptr<na::ui::MainWindow> form;
    // When the sweeps end, as the session stamps them.
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());

    DriftWindow()
    {
        instrument.linkState().DiscoveredPort = 1;
        services.boxes = &boxes;
        services.settings = &settings;
        services.windowOrder = &order;
        services.serial = &serial;
        services.clock = [] { return QTime(9, 0, 0); };
        form = std::make_unique<na::ui::MainWindow>(state, services, instrument);
        form->load();
        form->sweep().setClock([this] { return now; });
    }
    na::ui::MainWindow &f() { return *form; }
    na::platform::FakeSerialControl &dataPort()
    {
        return static_cast<na::platform::FakeSerialControl &>(f().dataPort());
    }
    QString status() const { return form->statusPanels->panelText(QStringLiteral("status")); }

    // A few bytes at a time, as the wire delivers them.
    void stream(const QByteArray &bytes)
    {
        for (int i = 0; i < bytes.size(); i += 7)
            dataPort().inject(bytes.mid(i, 7));
    }
    // 开始校准, confirmed, and the calibration sweep at that temperature on
    // a standard that reads as one: a resistor behind a small phase.
    void calibrate(std::optional<double> celsius)
    {
        boxes.answerMessage(na::platform::BoxButton::Ok);
        f().calibrateButton->click();
        stream(TemperatureSweep(celsius, 3000, -100));
    }
    // 开始分析 and a measurement sweep at that temperature.
    void measure(std::optional<double> celsius)
    {
        f().startButton->click();
        stream(TemperatureSweep(celsius));
    }
    bool idle() const { return !form->sweep().isRunning() && form->startButton->isEnabled(); }
};
