#include "ui/sweepnotes.h"

#include "analysis/drift.h"
#include "engine/sweepsession.h"

namespace na::ui {

SweepNotes::SweepNotes(engine::SweepSession &session, StatusBarPresenter &status, QObject *parent)
    : QObject(parent), m_session(session), m_status(status)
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
    show(analysis::ChooseStatusNote(m_notes));
    emit updated();
}

void SweepNotes::offer(const analysis::StatusNote &note)
{
    m_notes.push_back(note);
    show(analysis::ChooseStatusNote(m_notes));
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
    show(analysis::ChooseStatusNote(m_notes));
    emit updated();
}

void SweepNotes::show(const std::optional<analysis::StatusNote> &note)
{
    // Someone else wrote the panel since (a port change, a connection test):
    // that line stays, and is the one a later note replaces.
    if (m_shown && m_status.showCount() != m_shownAt)
        m_shown.reset();
    if (!note) {
        if (m_shown)
            m_status.show(m_replaced);
        m_shown.reset();
        return;
    }
    if (!m_shown)
        m_replaced = m_status.line();
    m_shown = note;
    m_status.show(StatusBarPresenter::Note::SweepNote, note->text);
    m_shownAt = m_status.showCount();
}

}  // namespace na::ui
