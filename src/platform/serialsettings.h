#pragma once
// The line settings text of a serial control, "57600,n,8,1": baud rate,
// parity letter, data bits and stop bits.

#include <QString>

#include <optional>

namespace na::platform {

struct SerialSettings {
    enum class Parity { None, Even, Odd, Mark, Space };
    enum class StopBits { One, OneAndHalf, Two };

    int baudRate = 9600;
    Parity parity = Parity::None;
    int dataBits = 8;
    StopBits stopBits = StopBits::One;

    // Reads "baud,parity,data,stop": baud a positive whole number, parity one
    // of n e o m s in either case, data bits 5 to 8, stop bits 1, 1.5 or 2.
    // Blanks around a field are allowed. nullopt for any other text.
    static std::optional<SerialSettings> parse(const QString &text);

    bool operator==(const SerialSettings &) const = default;
};

}  // namespace na::platform
