/*
 * Puts the current sweep note in the status panel and later restores the line it covered. The
 * presenter's show count tells whether the panel is still this object's to change.
 */
#include "ui/sweepnoteview.h"

#include "control/sweepnotes.h"

namespace na::ui {

SweepNoteView::SweepNoteView(const control::SweepNotes &notes, StatusBarPresenter &status, QObject *parent)
    : QObject(parent), m_status(status)
{
    connect(&notes, &control::SweepNotes::noteChanged, this, &SweepNoteView::show);
}

void SweepNoteView::show(const std::optional<analysis::StatusNote> &note)
{
    // Someone else wrote the panel since: that line stays.
    if (m_shown && m_status.showCount() != m_shownAt)
        m_shown.reset();
    if (!note) {
        if (m_shown)
            m_status.show(m_replaced);
        m_shown.reset();
        return;
    }
    // While a note is up, the panel's line is that note and must not be saved as the one to
    // restore.
    if (!m_shown)
        m_replaced = m_status.line();
    m_shown = note;
    m_status.show(StatusBarPresenter::Note::SweepNote, note->text);
    // Read after show(), which itself changes the count.
    m_shownAt = m_status.showCount();
}

}  // namespace na::ui
