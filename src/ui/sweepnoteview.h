#pragma once
// The sweep's note in the main window's status panel "status": shows the
// note control::SweepNotes says applies, and puts back the line the first
// note replaced once none applies, unless someone else wrote the panel
// meanwhile (a port change, a connection test): that line stays, and is the
// one a later note replaces. Whether the panel still shows the note is asked
// of the presenter (its show count), never of the panel's text.

#include "analysis/statusnote.h"
#include "ui/statusbarpresenter.h"

#include <QObject>

#include <cstdint>
#include <optional>

namespace na::control {
class SweepNotes;
}

namespace na::ui {

class SweepNoteView : public QObject {
    Q_OBJECT
public:
    // Follows `notes` from now on; `status` outlives it.
    SweepNoteView(const control::SweepNotes &notes, StatusBarPresenter &status, QObject *parent = nullptr);

private:
    void show(const std::optional<analysis::StatusNote> &note);

    StatusBarPresenter &m_status;
    std::optional<analysis::StatusNote> m_shown;
    std::uint64_t m_shownAt = 0;          // the presenter's show count just after the note went up
    StatusBarPresenter::Line m_replaced;  // the panel's line before the first note
};

}  // namespace na::ui
