#pragma once
// What each measurement sweep leaves in the main window: the note in the
// status panel "status" and, per calibrated slot, the drift seen in the last
// sweep on it. Of the notes that apply to a sweep (its drift, and those other
// judges offer) the panel shows the one analysis::ChooseStatusNote takes; a
// sweep without a note puts back the text the first note replaced.

#include "analysis/statusnote.h"
#include "engine/calibration.h"
#include "engine/measurement.h"

#include <QDateTime>
#include <QObject>

#include <array>
#include <optional>
#include <vector>

namespace na::engine {
class SweepSession;
}

namespace na::ui {

class KeyedStatusBar;

class SweepNotes : public QObject {
    Q_OBJECT
public:
    // Listens to the session's sweeps and calibrations from now on.
    SweepNotes(engine::SweepSession &session, KeyedStatusBar &panels, QObject *parent = nullptr);

    // The last measurement sweep on a slot since the slot's calibration: when
    // it ended and its drift (nullopt when a temperature was unknown).
    struct LastSweep {
        QDateTime time;
        std::optional<double> driftC;
    };
    // nullopt when no measurement sweep ran on the slot since it was calibrated.
    std::optional<LastSweep> lastSweep(const engine::SlotKey &slot) const;

    // Another judge's note on the measurement sweep that just ended (the part
    // test's verdict), from a slot of the session's phaseChanged(Finished)
    // connected after this object was made: it joins the sweep's notes, and
    // the panel shows the one of highest priority.
    void offer(const analysis::StatusNote &note);

    // A slot's calibration was replaced other than by a calibration sweep (a
    // calibration file): as after its calibration sweep, its last sweep is
    // forgotten and a drift note it left goes.
    void calibrationReplaced(const engine::SlotKey &slot);

    // The note the panel shows now; nullopt when it shows none.
    std::optional<analysis::StatusNote> shownNote() const { return m_shown; }

signals:
    // A measurement sweep or a calibration was taken in: lastSweep and the
    // panel say so already.
    void updated();

private:
    void afterMeasurement(const engine::MeasuredSweep &sweep);
    void show(const std::optional<analysis::StatusNote> &note);

    engine::SweepSession &m_session;
    KeyedStatusBar &m_panels;
    std::array<std::optional<LastSweep>, engine::kSlots> m_lastSweeps{};
    std::vector<analysis::StatusNote> m_notes;  // those of the last measurement sweep
    std::optional<analysis::StatusNote> m_shown;
    std::optional<engine::SlotKey> m_shownSlot;  // the slot of the sweep that left the note
    QString m_replaced;                          // the panel's text before the note
};

}  // namespace na::ui
