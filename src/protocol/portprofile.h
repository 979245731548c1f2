#pragma once
// How each of the program's serial ports is set up before it is opened: the
// line settings, the block that one read takes, the bytes that make a receive
// notification, the receive buffer and whether bytes are read as they are.

#include "protocol/wire.h"

namespace na::protocol {

// How a read hands over the received bytes.
enum class InputMode { Text, Binary };

struct PortProfile {
    const char *settings;  // line settings text, such as "57600,n,8,1"
    int inputLength;       // bytes taken by one read
    int threshold;         // bytes waiting that make a receive notification
    int bufferSize;        // receive buffer in bytes; 0 leaves the port's own size
    InputMode inputMode;
};

// The data port as a sweep opens it: blocks of 20 bytes, one notification for
// each block, room for 512 bytes.
inline constexpr PortProfile kDataPort{kDataPortSettings, kBlockSize, kBlockSize, 512, InputMode::Binary};
// The data port as a choice in the port menu opens it: as a sweep does, but the
// buffer keeps its size until the next sweep sets it.
inline constexpr PortProfile kMenuDataPort{kDataPortSettings, kBlockSize, kBlockSize, 0, InputMode::Binary};
// The connection test's port: the one-byte answer to the probe.
inline constexpr PortProfile kTestPort{kDataPortSettings, 1, 1, 0, InputMode::Binary};
// The start-up probe port: the one-byte answer to the probe, read as text.
inline constexpr PortProfile kProbePort{kProbePortSettings, 1, 1, 0, InputMode::Text};

}  // namespace na::protocol
