#pragma once
// What each sweep leaves in the main window: the note in the status panel
// "status" and, per calibrated slot, the drift seen in the last measurement
// sweep on it. Of the notes that apply (the drift, which this object judges
// itself, and those other judges offer) the panel shows the one
// analysis::ChooseStatusNote takes; when none applies any more it puts back
// the text the first note replaced.
//
// A measurement sweep starts the notes afresh. A calibration keeps those of
// the last measurement but the ones it answers: the drift note of the slot it
// renewed, and an earlier doubtful calibration.

#include "analysis/statusnote.h"
#include "engine/calibration.h"
#include "engine/measurement.h"
#include "ui/statusbarpresenter.h"

#include <QDateTime>
#include <QObject>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace na::engine {
class SweepSession;
}

namespace na::ui {

class SweepNotes : public QObject {
    Q_OBJECT
public:
    // Listens to the session's sweeps and calibrations from now on.
    SweepNotes(engine::SweepSession &session, StatusBarPresenter &status, QObject *parent = nullptr);

    // The last measurement sweep on a slot since the slot's calibration: when
    // it ended and its drift (nullopt when a temperature was unknown).
    struct LastSweep {
        QDateTime time;
        std::optional<double> driftC;
    };
    // nullopt when no measurement sweep ran on the slot since it was calibrated.
    std::optional<LastSweep> lastSweep(const engine::SlotKey &slot) const;

    // Another judge's note on the sweep that just ended (a reading out of
    // range, a doubtful calibration, the part test's verdict), from a slot of
    // the session's phaseChanged(Finished) connected after this object was
    // made: it joins the notes, and the panel shows the one of highest priority.
    void offer(const analysis::StatusNote &note);

    // A slot's calibration was replaced: by its calibration sweep (the
    // session's calibrationDone), or from a calibration file. Its last sweep
    // is forgotten, and the notes the calibration answers go.
    void calibrationReplaced(const engine::SlotKey &slot);

    // The note the panel shows now; nullopt when it shows none.
    std::optional<analysis::StatusNote> shownNote() const { return m_shown; }

signals:
    // A measurement sweep or a calibration was taken in: lastSweep says so
    // already.
    void updated();

private:
    void afterMeasurement(const engine::MeasuredSweep &sweep);
    void show(const std::optional<analysis::StatusNote> &note);

    engine::SweepSession &m_session;
    StatusBarPresenter &m_status;
    std::array<std::optional<LastSweep>, engine::kSlots> m_lastSweeps{};
    std::vector<analysis::StatusNote> m_notes;      // those that apply now
    std::optional<engine::SlotKey> m_measuredSlot;  // of the last measurement sweep
    std::optional<analysis::StatusNote> m_shown;
    std::uint64_t m_shownAt = 0;  // the presenter's show count just after m_shown went up
    StatusBarPresenter::Line m_replaced;  // the panel's line before the first note
};

}  // namespace na::ui
