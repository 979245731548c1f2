#pragma once
// The window "校准信息": one row per calibrated slot with its range, voltage
// and gain, the chip temperature and time of its calibration, how long ago
// that was, and the drift seen in the last measurement sweep on it. Modeless;
// it refreshes after every sweep and calibration, and every two seconds while
// shown (for the age, and for a calibration that a change of the entries
// cleared).

#include "engine/measurement.h"

#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QTableWidget;

namespace na::engine {
class Calibration;
}
namespace na::control {
class SweepNotes;
}

namespace na::ui {

class CalibrationInfoWindow : public QWidget {
    Q_OBJECT
public:
    enum Column { RangeColumn, VoltageColumn, GainColumn, TemperatureColumn, TimeColumn, AgeColumn, DriftColumn, ColumnCount };

    CalibrationInfoWindow(const engine::Calibration &calibration, const control::SweepNotes &notes,
                          QWidget *parent = nullptr);

    // Reads the calibration and the notes again.
    void refresh();
    // The time the ages count to (the system clock unless set); refreshes.
    void setClock(std::function<QDateTime()> clock);

    // Cell texts. A temperature: "25.0℃", "未知" when none.
    static QString temperatureCell(std::optional<double> celsius);
    // A time in local time, "2026-03-01 09:00"; "未知" when invalid.
    static QString timeCell(const QDateTime &time);
    // An age in seconds: "不到 1 分钟", "12 分钟", "3 小时 5 分钟", "2 天";
    // a negative age (a clock set back) reads as none.
    static QString ageCell(qint64 seconds);
    // A drift: "+8.0℃", "-6.3℃" (the locale's signs); "未知" when a
    // temperature was unknown.
    static QString driftCell(std::optional<double> driftC);
    // The range cell of a slot calibrated on a doubtful standard: "1KΩ（可疑）".
    static QString doubtfulRangeCell(const QString &range);

    QTableWidget *table = nullptr;
    QLabel *summaryLabel = nullptr;
    QTimer refreshTimer;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void fitColumns();

    const engine::Calibration &m_calibration;
    const control::SweepNotes &m_notes;
    std::function<QDateTime()> m_clock;
};

}  // namespace na::ui
