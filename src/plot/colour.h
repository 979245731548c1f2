#pragma once
// Colours of the program are 0x00BBGGRR values (red in the lowest byte).

#include <QColor>

#include <cstdint>

namespace na::plot {

inline QColor ToQColor(std::uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline std::uint32_t FromQColor(const QColor &c)
{
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

}  // namespace na::plot
