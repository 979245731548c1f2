#pragma once
// What each sweep leaves to say: the note for the status panel "status" and,
// per calibrated slot, the drift seen in the last measurement sweep on it.
// Of the notes that apply (the drift, which this object judges itself, and
// those other judges offer) the one analysis::ChooseStatusNote takes is the
// note; a front end shows it where it shows such things (the window's
// status panel, which puts back its earlier text once no note applies).
//
// A measurement sweep starts the notes afresh. A calibration keeps those of
// the last measurement but the ones it answers: the drift note of the slot it
// renewed, and an earlier doubtful calibration.
//
// A slot whose calibration sweep was offered a doubtful-calibration note
// keeps that mark while its calibration is the one that sweep made (not
// calibrated anew, read from a file or rewritten), and every measurement
// sweep on it carries the note again.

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

namespace na::control {

class SweepModel;

class SweepNotes : public QObject {
    Q_OBJECT
public:
    // Listens to the session's sweeps and calibrations from now on; a
    // finished measurement is the model's last complete one.
    SweepNotes(engine::SweepSession &session, const SweepModel &model, QObject *parent = nullptr);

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
    // made: it joins the notes, and the one of highest priority is the note.
    void offer(const analysis::StatusNote &note);

    // A slot's calibration was replaced: by its calibration sweep (the
    // session's calibrationDone), or from a calibration file. Its last sweep
    // is forgotten, and the notes the calibration answers go.
    void calibrationReplaced(const engine::SlotKey &slot);

    // True when the slot's calibration in use was made on a doubtful standard.
    bool calibratedOnDoubtfulStandard(const engine::SlotKey &slot) const;

    // The note that applies now; nullopt when none does.
    const std::optional<analysis::StatusNote> &note() const { return m_note; }

signals:
    // The notes were judged again (a measurement sweep ended, a note was
    // offered, a calibration replaced one): `note` applies now, nullopt for
    // none. Emitted every time, also when the same note still applies, so
    // that a front end shows it again over a text written since.
    void noteChanged(const std::optional<na::analysis::StatusNote> &note);
    // A measurement sweep or a calibration was taken in: lastSweep says so
    // already.
    void updated();

private:
    void afterMeasurement(const engine::MeasuredSweep &sweep);
    void judge();

    engine::SweepSession &m_session;
    const SweepModel &m_model;
    std::array<std::optional<LastSweep>, engine::kSlots> m_lastSweeps{};
    // The doubtful-calibration note a slot's calibration sweep was given,
    // with what that sweep made: the mark holds while the slot still holds it.
    struct DoubtfulMark {
        analysis::StatusNote note;
        QDateTime time;
        std::array<double, engine::kSweepPointCount> magnitudeFactor{};
    };
    const DoubtfulMark *doubtfulMark(const engine::SlotKey &slot) const;
    std::array<std::optional<DoubtfulMark>, engine::kSlots> m_doubtfulMarks{};
    std::vector<analysis::StatusNote> m_notes;      // those that apply now
    std::optional<engine::SlotKey> m_measuredSlot;  // of the last measurement sweep
    std::optional<analysis::StatusNote> m_note;
};

}  // namespace na::control
