#pragma once
// The seven plot colours the user chooses, each 0x00BBGGRR (red in the
// lowest byte), as they are stored.

#include <cstdint>

namespace na::plot {

struct ColourScheme {
    std::uint32_t Back_Color = 0;
    std::uint32_t Grid_Color = 0;
    std::uint32_t Mid_Line_Color = 0;
    std::uint32_t Wave_Color = 0;
    std::uint32_t Point_Color = 0;
    std::uint32_t Phase_Zero_Color = 0;
    std::uint32_t Phase_Color = 0;
};

}  // namespace na::plot
