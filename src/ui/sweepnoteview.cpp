#include "ui/sweepnoteview.h"

#include "control/sweepnotes.h"
#include "ui/keyedstatusbar.h"

namespace na::ui {

namespace {
const QString kPanel = QStringLiteral("status");
}

SweepNoteView::SweepNoteView(const control::SweepNotes &notes, KeyedStatusBar &panels, QObject *parent)
    : QObject(parent), m_panels(panels)
{
    connect(&notes, &control::SweepNotes::noteChanged, this, &SweepNoteView::show);
}

void SweepNoteView::show(const std::optional<analysis::StatusNote> &note)
{
    if (m_shown && m_panels.panelText(kPanel) != m_shown->text)
        m_shown.reset();
    if (!note) {
        if (m_shown)
            m_panels.setPanelText(kPanel, m_replaced);
        m_shown.reset();
        return;
    }
    if (!m_shown)
        m_replaced = m_panels.panelText(kPanel);
    m_shown = note;
    m_panels.setPanelText(kPanel, note->text);
}

}  // namespace na::ui
