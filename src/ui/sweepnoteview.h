#pragma once
// The sweep's note in the main window's status panel "status": shows the
// note control::SweepNotes says applies, and puts back the text the first
// note replaced once none applies, unless someone else wrote the panel
// meanwhile (a port change, a connection test): that text stays, and is the
// one a later note replaces.

#include "analysis/statusnote.h"

#include <QObject>
#include <QString>

#include <optional>

namespace na::control {
class SweepNotes;
}

namespace na::ui {

class KeyedStatusBar;

class SweepNoteView : public QObject {
    Q_OBJECT
public:
    // Follows `notes` from now on; `panels` outlives it.
    SweepNoteView(const control::SweepNotes &notes, KeyedStatusBar &panels, QObject *parent = nullptr);

private:
    void show(const std::optional<analysis::StatusNote> &note);

    KeyedStatusBar &m_panels;
    std::optional<analysis::StatusNote> m_shown;
    QString m_replaced;  // the panel's text before the first note
};

}  // namespace na::ui
