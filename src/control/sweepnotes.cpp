/*
 * Turns the end of a measurement sweep, a replaced calibration or an offered note into the one
 * note to show. Each of these edits m_notes and then calls judge(), which chooses among the list
 * and signals the result. Two arrays indexed by SlotKey::index() hold what outlives a single
 * sweep: the last sweep on a slot and its doubtful mark. Order matters: afterMeasurement() empties
 * the list, so a note offered before it ran would be lost.
 */
#include "control/sweepnotes.h"

#include "analysis/drift.h"
#include "control/sweepmodel.h"
#include "engine/sweepsession.h"

namespace na::control {

SweepNotes::SweepNotes(engine::SweepSession &session, const SweepModel &model, QObject *parent)
    : QObject(parent), m_session(session), m_model(model)
{
    // The sweep is read from the model, so the model must have taken it in before Finished
    // arrives; otherwise the previous measurement would be judged.
    connect(&session, &engine::SweepSession::phaseChanged, this, [this](engine::SweepPhase phase) {
        // A calibration sweep ends in Finished too; its slot comes with calibrationDone.
        if (phase == engine::SweepPhase::Finished && m_session.kind() == engine::SweepKind::Measurement
            && m_model.lastComplete())
            afterMeasurement(*m_model.lastComplete());
    });
    connect(&session, &engine::SweepSession::calibrationDone, this, &SweepNotes::calibrationReplaced);
}

std::optional<SweepNotes::LastSweep> SweepNotes::lastSweep(const engine::SlotKey &slot) const
{
    return m_lastSweeps.at(std::size_t(slot.index()));
}

void SweepNotes::afterMeasurement(const engine::MeasuredSweep &sweep)
{
    const engine::SlotKey slot = sweep.request.slot();
    const std::optional<double> drift = analysis::SweepDrift(m_session.calibration(), sweep);
    // A sweep on an uncalibrated slot leaves the entry untouched, because lastSweep() speaks of
    // sweeps made since a calibration.
    if (m_session.calibration().isCalibrated(slot))
        m_lastSweeps.at(std::size_t(slot.index())) = LastSweep{sweep.time, drift};

    m_notes.clear();
    if (const std::optional<QString> text = analysis::DriftNote(drift))
        m_notes.push_back({analysis::StatusNoteKind::Drift, *text});
    if (const DoubtfulMark *doubtful = doubtfulMark(slot))
        m_notes.push_back(doubtful->note);
    // Remembered so that calibrationReplaced() can tell whether the drift note in the list belongs
    // to the slot being renewed.
    m_measuredSlot = slot;
    judge();
    emit updated();
}

void SweepNotes::offer(const analysis::StatusNote &note)
{
    m_notes.push_back(note);
    const bool marks = note.kind == analysis::StatusNoteKind::DoubtfulCalibration
                       && m_session.kind() == engine::SweepKind::Calibration;
    if (marks) {
        const engine::SlotKey slot = m_session.request().slot();
        const engine::Calibration &calibration = m_session.calibration();
        const int range = int(slot.range);
        const int drive = engine::DriveCode(slot.voltage, slot.gain);
        // The time and factors are copied to recognise this calibration later. The offer must come
        // after calibrationReplaced() has run for the sweep, since that resets the mark.
        DoubtfulMark mark{note, calibration.slotTime(range, drive), {}};
        for (int n = 0; n < engine::kSweepPointCount; ++n)
            mark.magnitudeFactor.at(std::size_t(n)) = calibration.magnitudeFactor(range, drive, n);
        m_doubtfulMarks.at(std::size_t(slot.index())) = mark;
    }
    judge();
    // An ordinary note changes no per-slot answer, so it emits noteChanged alone.
    if (marks)
        emit updated();
}

// The pointer leads into m_doubtfulMarks and holds until the slot's mark is replaced or reset.
const SweepNotes::DoubtfulMark *SweepNotes::doubtfulMark(const engine::SlotKey &slot) const
{
    const std::optional<DoubtfulMark> &mark = m_doubtfulMarks.at(std::size_t(slot.index()));
    const engine::Calibration &calibration = m_session.calibration();
    if (!mark || !calibration.isCalibrated(slot))
        return nullptr;
    const int range = int(slot.range);
    const int drive = engine::DriveCode(slot.voltage, slot.gain);
    if (calibration.slotTime(range, drive) != mark->time)
        return nullptr;
    // A rewritten factor can leave the time as it was, so the factors are compared too; untouched
    // copies match exactly.
    for (int n = 0; n < engine::kSweepPointCount; ++n)
        if (calibration.magnitudeFactor(range, drive, n) != mark->magnitudeFactor.at(std::size_t(n)))
            return nullptr;
    return &*mark;
}

bool SweepNotes::calibratedOnDoubtfulStandard(const engine::SlotKey &slot) const
{
    return doubtfulMark(slot) != nullptr;
}

void SweepNotes::calibrationReplaced(const engine::SlotKey &slot)
{
    m_lastSweeps.at(std::size_t(slot.index())).reset();
    m_doubtfulMarks.at(std::size_t(slot.index())).reset();
    // The advice to calibrate again has been followed; a new calibration
    // stands in for a doubtful one.
    const bool renewed = m_measuredSlot == slot;
    // Before the first measurement m_measuredSlot is empty and equals no slot, so `renewed` is
    // false. Notes of other kinds stay.
    std::erase_if(m_notes, [renewed](const analysis::StatusNote &note) {
        return (renewed && note.kind == analysis::StatusNoteKind::Drift)
               || note.kind == analysis::StatusNoteKind::DoubtfulCalibration;
    });
    judge();
    emit updated();
}

void SweepNotes::judge()
{
    m_note = analysis::ChooseStatusNote(m_notes);
    emit noteChanged(m_note);
}

}  // namespace na::control
