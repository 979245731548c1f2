#pragma once
// The platform services a window needs, handed in so tests can fake each one.

#include <QTime>

#include <functional>
#include <memory>

namespace na::platform {

class BoxService;
class SettingsStore;
class WindowOrder;
class SerialControl;
class DeviceCatalogue;

// Makes the serial controls of a window (real ones over QSerialPort, or fakes).
class SerialFactory {
public:
    virtual ~SerialFactory() = default;
    // A new control with no QObject parent: the returned pointer is its only owner.
    virtual std::unique_ptr<SerialControl> create() = 0;
};

struct Services {
    BoxService *boxes = nullptr;
    SettingsStore *settings = nullptr;
    WindowOrder *windowOrder = nullptr;
    DeviceCatalogue *devices = nullptr;   // the serial devices present
    std::function<QTime()> clock;   // current time of day
};

}  // namespace na::platform
