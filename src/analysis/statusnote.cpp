/*
 * Picks the note with the smallest kind, which works because StatusNoteKind is declared from
 * highest priority to lowest; reordering the enumerators changes the winner.
 */
#include "analysis/statusnote.h"

#include <algorithm>

namespace na::analysis {

std::optional<StatusNote> ChooseStatusNote(const std::vector<StatusNote> &candidates)
{
    // min_element keeps the first of equals.
    const auto best = std::min_element(candidates.begin(), candidates.end(),
                                       [](const StatusNote &a, const StatusNote &b) { return a.kind < b.kind; });
    if (best == candidates.end())
        return std::nullopt;
    return *best;
}

}  // namespace na::analysis
