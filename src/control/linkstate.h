#pragma once
// What start-up discovery leaves behind for the rest of the program, and what
// the Instrument tells about its link.

#include <QString>

#include <cstdint>
#include <optional>

namespace na::control {

struct LinkState {
    // 0 no instrument found, 1 found on COM1, 2 found on COM2.
    std::uint8_t DiscoveredPort = 0;
    // 1: opening COM1 failed at start-up; 2: opening COM2 failed; 3: both.
    std::uint8_t BusyPorts = 0;
};

// A serial step that failed: the serial control's error number and text.
struct LinkError {
    int number = 0;  // a platform::SerialErrorNumber
    QString text;
};

// One thing that happened to the link, as Instrument::linkChanged tells it.
struct LinkStatus {
    enum class State {
        Connected,  // the instrument answered on `port`
        NotFound,   // `port` opened, but no answer came in time
        // `port` cannot be used: a serial step failed (`error` says which),
        // or, without an error, start-up found it busy and selection refuses it.
        Busy,
    };
    // What the Instrument was doing.
    enum class Action {
        Discovery,  // discover()
        Selection,  // selectPort()
        TestStart,  // the start of testConnection()
        TestEnd,    // the answer or the time-out of testConnection()
    };
    State state = State::NotFound;
    Action action = Action::Discovery;
    int port = 0;             // 1 for COM1, 2 for COM2
    QString device;           // the device the port stood for
    std::optional<LinkError> error;
};

}  // namespace na::control
