#include "control/sweepnotes.h"

#include "analysis/drift.h"
#include "engine/sweepsession.h"

namespace na::control {

SweepNotes::SweepNotes(engine::SweepSession &session, QObject *parent) : QObject(parent), m_session(session)
{
    connect(&session, &engine::SweepSession::phaseChanged, this, [this](engine::SweepPhase phase) {
        // A calibration sweep ends in Finished too; its slot comes with calibrationDone.
        if (phase == engine::SweepPhase::Finished && m_session.kind() == engine::SweepKind::Measurement
            && m_session.lastMeasurement())
            afterMeasurement(*m_session.lastMeasurement());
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
    if (m_session.calibration().isCalibrated(slot))
        m_lastSweeps.at(std::size_t(slot.index())) = LastSweep{sweep.time, drift};

    m_notes.clear();
    if (const std::optional<QString> text = analysis::DriftNote(drift))
        m_notes.push_back({analysis::StatusNoteKind::Drift, *text});
    m_measuredSlot = slot;
    judge();
    emit updated();
}

void SweepNotes::offer(const analysis::StatusNote &note)
{
    m_notes.push_back(note);
    judge();
}

void SweepNotes::calibrationReplaced(const engine::SlotKey &slot)
{
    m_lastSweeps.at(std::size_t(slot.index())).reset();
    // The advice to calibrate again has been followed; a new calibration
    // stands in for a doubtful one.
    const bool renewed = m_measuredSlot == slot;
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
