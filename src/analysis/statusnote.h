#pragma once
// The notes a sweep can leave in the main window's status panel, and which
// one is shown when several apply.

#include <QString>

#include <optional>
#include <vector>

namespace na::analysis {

// Every kind of note, highest priority first: a doubtful calibration spoils
// every sweep made with it, a value out of range makes the sweep itself
// worthless, a drift makes it doubtful, and only a sound sweep's verdict
// ("合格", "不合格") is worth the place. A new kind takes its place in this
// order.
enum class StatusNoteKind {
    DoubtfulCalibration,
    OutOfRange,
    Drift,
    Verdict,
};

struct StatusNote {
    StatusNoteKind kind = StatusNoteKind::Drift;
    QString text;
    bool operator==(const StatusNote &) const = default;
};

// The note the panel shows: the candidate of the highest priority, the first
// of several of the same kind; nullopt when there is none.
std::optional<StatusNote> ChooseStatusNote(const std::vector<StatusNote> &candidates);

}  // namespace na::analysis
