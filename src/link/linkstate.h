#pragma once
// What start-up discovery leaves behind for the rest of the program.

#include <cstdint>

namespace na::link {

struct LinkState {
    // 0 no instrument found, 1 found on COM1, 2 found on COM2.
    std::uint8_t DiscoveredPort = 0;
    // 1: opening COM1 failed at start-up; 2: opening COM2 failed; 3: both.
    std::uint8_t BusyPorts = 0;
};

}  // namespace na::link
