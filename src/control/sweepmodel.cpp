/*
 * Holds a sweep as parallel arrays, one per quantity, and assembles a point on request.
 * updatePoints() writes only the arrays its update kind covers.
 */
#include "sweepmodel.h"

#include <algorithm>

namespace na::control {

SweepModel::SweepModel(QObject *parent) : QObject(parent) {}

engine::SweepPoint SweepModel::point(int n) const
{
    const std::size_t i = engine::CheckedPoint(n);
    engine::SweepPoint p;
    p.index = n;
    p.frequencyHz = m_frequency[i];
    p.raw = m_raw[i];
    p.z = m_z[i];
    p.magnitudeOhm = m_magnitude[i];
    p.phaseDeg = m_phase[i];
    p.quality = m_quality[i];
    return p;
}

void SweepModel::updatePoints(std::span<const engine::SweepPoint> points, engine::PointUpdate update)
{
    if (points.empty())
        return;
    // Starts reversed, so the first point sets both ends: points 7, 3 and 5 give 3 to 7.
    int first = engine::kPoints;
    int last = -1;
    for (const engine::SweepPoint &p : points) {
        const std::size_t i = engine::CheckedPoint(p.index);
        first = std::min(first, p.index);
        last = std::max(last, p.index);
        m_phase[i] = p.phaseDeg;
        if (update != engine::PointUpdate::Mean) {
            m_raw[i] = p.raw;
            m_quality[i] = p.quality;
            m_frequency[i] = p.frequencyHz;
        }
        // Recorded leaves the impedance alone, hence no pointsChanged() below, although the phase
        // was written.
        if (update != engine::PointUpdate::Recorded) {
            m_magnitude[i] = p.magnitudeOhm;
            m_z[i] = p.z;
        }
    }
    if (update != engine::PointUpdate::Recorded)
        emit pointsChanged(first, last);
}

void SweepModel::sweepCompleted(const engine::MeasuredSweep &sweep)
{
    // Stored first, so slots on completed() find this sweep in lastComplete().
    m_lastComplete = sweep;
    emit completed(sweep);
}

}  // namespace na::control

