#pragma once
// Ways the simulated instrument can be told to go wrong, so that the host's
// error paths can be exercised. The default value behaves.

#include "protocol/wire.h"

#include <cstdint>

namespace na::sim {

enum class GarbageMode {
    None,
    Random,  // one to three random bytes that are no marker, after "S" and after every field
    Fixed,   // Misbehaviour::garbageByte after "S" and after every field
};

struct Misbehaviour {
    bool noAnswer = false;                                  // the probe goes unanswered
    std::uint8_t answerByte = protocol::kProbeAnswer;       // the byte sent in answer
    int answerDelayMs = 0;                                  // real time, not shortened by the time scale
    GarbageMode garbage = GarbageMode::None;
    std::uint8_t garbageByte = 0x99;                        // for Fixed; meant to be no marker, sent as it is
    int extraPoints = 0;                                    // points sent beyond the 104
    int truncateAfter = -1;                                 // >= 0: stop after that many points, no padding
    int hangUpAfter = -1;                                   // >= 0: close the line after that many points
    int longFieldAt = -1;                                   // >= 0: that point's R field carries nibbles too many
    int longFieldNibbles = 8;                               // how many too many (1..8): 8 cannot be folded, 1..3
                                                            // make a damaged point (a byte inserted on the line)
    bool noSweep = false;                                   // requests are read, but no sweep is ever sent

    bool operator==(const Misbehaviour &) const = default;
};

}  // namespace na::sim
