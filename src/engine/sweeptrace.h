#pragma once
// Magnitude (ohms) and phase (degrees) of the points of the last sweep. The
// store keeps points 0..110 (a stream may carry more than the 104 points of a
// sweep); an index outside raises IndexError, which the caller reports.

#include "protocol/wire.h"

#include <array>
#include <cstddef>
#include <stdexcept>

namespace na::engine {

class IndexError : public std::out_of_range {
public:
    IndexError() : std::out_of_range("index out of range") {}
};

inline constexpr int kPoints = protocol::kStoredPoints;  // 0..110

class SweepTrace {
public:
    double magnitude(int n) const { return m_magnitude[check(n)]; }
    double phase(int n) const { return m_phase[check(n)]; }
    void setMagnitude(int n, double v) { m_magnitude[check(n)] = v; }
    void setPhase(int n, double v) { m_phase[check(n)] = v; }

    static std::size_t check(int n)
    {
        if (n < 0 || n >= kPoints)
            throw IndexError();
        return std::size_t(n);
    }

private:
    std::array<double, kPoints> m_magnitude{};
    std::array<double, kPoints> m_phase{};
};

}  // namespace na::engine
