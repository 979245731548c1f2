#pragma once
// The points of the sweep the front ends show, as values: what the session's
// pipeline hands on, one write per point, and the last complete measurement
// and the reference sweep kept beside it. Views observe it (pointsChanged,
// completed) and read it; only the session writes its points.
//
// It holds points 0..110 (a stream may carry more than the 104 of a sweep);
// a point keeps its value until a later sweep reaches it, so mid-sweep the
// points not reached yet are the earlier sweep's. An index outside raises
// engine::IndexError.

#include "engine/calibration.h"
#include "engine/measurement.h"
#include "engine/sweeppoint.h"

#include <QObject>

#include <array>
#include <optional>
#include <span>

namespace na::control {

class SweepModel : public QObject, public engine::SweepPointSink {
    Q_OBJECT
public:
    explicit SweepModel(QObject *parent = nullptr);

    // Point n as a value.
    engine::SweepPoint point(int n) const;
    double magnitude(int n) const { return m_magnitude[engine::CheckedPoint(n)]; }
    double phase(int n) const { return m_phase[engine::CheckedPoint(n)]; }
    std::complex<double> impedance(int n) const { return m_z[engine::CheckedPoint(n)]; }
    const engine::RawParts &rawParts(int n) const { return m_raw[engine::CheckedPoint(n)]; }
    const engine::PointQuality &quality(int n) const { return m_quality[engine::CheckedPoint(n)]; }
    engine::PointValidity validity(int n) const { return quality(n).validity; }
    // |Z| of points 0..110.
    std::span<const double, engine::kPoints> magnitudes() const { return m_magnitude; }

    // A point's |Z| or phase set directly (a picture put together by hand),
    // with nothing signalled.
    void setMagnitude(int n, double ohms) { m_magnitude[engine::CheckedPoint(n)] = ohms; }
    void setPhase(int n, double degrees) { m_phase[engine::CheckedPoint(n)] = degrees; }

    // The last complete measurement (nullopt before the first).
    const std::optional<engine::MeasuredSweep> &lastComplete() const { return m_lastComplete; }

    // The sweep kept to compare with (the 设为参考 item), nullopt for none.
    const std::optional<engine::MeasuredSweep> &reference() const { return m_reference; }
    void setReference(std::optional<engine::MeasuredSweep> sweep) { m_reference = std::move(sweep); }

    // The session's side. Live and Mean updates signal pointsChanged over the
    // points they cover; a calibration's recorded points are stored without
    // it (the plot does not follow a calibration sweep).
    void updatePoints(std::span<const engine::SweepPoint> points, engine::PointUpdate update) override;
    void sweepCompleted(const engine::MeasuredSweep &sweep) override;

signals:
    // Points first..last (first <= last) took new values.
    void pointsChanged(int first, int last);
    void completed(const na::engine::MeasuredSweep &sweep);

private:
    std::array<double, engine::kPoints> m_magnitude{};
    std::array<double, engine::kPoints> m_phase{};
    std::array<std::complex<double>, engine::kPoints> m_z{};
    std::array<engine::RawParts, engine::kPoints> m_raw{};
    std::array<double, engine::kPoints> m_frequency{};
    std::array<engine::PointQuality, engine::kPoints> m_quality{};
    std::optional<engine::MeasuredSweep> m_lastComplete;
    std::optional<engine::MeasuredSweep> m_reference;
};

}  // namespace na::control
