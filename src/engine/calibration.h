#pragma once
// The calibration of every slot (range x drive code, 32 slots) and its rules:
// a calibration sweep records a factor and an offset per point, a completed
// sweep marks its slot calibrated, a change of the sweep geometry invalidates
// every slot, and a measured point is corrected with its slot's values. A
// calibrated slot may also hold the fixture measured open, which corrects
// every measured point of the slot while the compensation is on.
// Slots are addressed by range index 0..3 and drive code 0..7 (slot r*8+d);
// an index outside raises IndexError.

#include "engine/measurement.h"
#include "engine/sweeppoint.h"

#include <QDateTime>

#include <array>
#include <complex>
#include <optional>
#include <vector>

namespace na::engine {

inline constexpr int kRanges = 4;       // "1KΩ", "10KΩ", "100KΩ", "1MΩ"
inline constexpr int kDriveCodes = 8;   // voltage code + gain code
inline constexpr int kSlots = kRanges * kDriveCodes;

// One slot's open: the calibrated impedance of the fixture at each point;
// nullopt where the open could not be measured (no correction there).
using OpenPoints = std::array<std::optional<std::complex<double>>, kSweepPointCount>;

class Calibration {
public:
    // The standard resistor of each range, in ohms: 1000, 10000, 100000, 1000000.
    static std::array<double, kRanges> nominalStandards();

    explicit Calibration(const std::array<double, kRanges> &standards = nominalStandards());

    // The standard resistor in force for a range (new calibrations use it).
    double standardResistance(int range) const;
    void setStandardResistance(int range, double ohms);

    bool isCalibrated(int range, int drive) const;
    bool isCalibrated(const SlotKey &slot) const { return isCalibrated(int(slot.range), DriveCode(slot.voltage, slot.gain)); }
    // Every slot's mark and open are cleared; factors and offsets keep their values.
    void invalidate();

    // Point n of a calibration sweep on the standard: raw magnitude and phase.
    void record(int range, int drive, int n, double rawMagnitude, double rawPhaseDeg);
    // The calibration sweep of the slot completed: it is calibrated from now
    // on, with the standard in force for its range, the chip temperature of
    // that sweep (none when it reported none) and the time it was made. An
    // open the slot had is dropped: it was measured through the old values.
    void markDone(int range, int drive, std::optional<double> temperatureC, const QDateTime &time);

    // |Z| of a measured point: the slot's factor divided by the raw magnitude.
    double magnitude(int range, int drive, int n, double rawMagnitude) const;
    // Phase of a measured point: raw phase less the slot's offset, within -180..180.
    double phase(int range, int drive, int n, double rawPhaseDeg) const;

    // A slot's factors and offsets, kPoints of each, indexed by point; the
    // pointers stay valid as long as the object (for a decoder that reads a
    // whole sweep from one slot). IndexError for a slot outside.
    const double *magnitudeFactors(int range, int drive) const { return slot(range, drive).factor.data(); }
    const double *phaseOffsets(int range, int drive) const { return slot(range, drive).offset.data(); }
    // The raw phase less an offset, one turn added or taken to bring it
    // within -180..180 (the correction phase() applies).
    static double correctedPhase(double rawPhaseDeg, double offset)
    {
        double phase = rawPhaseDeg - offset;
        phase = phase < -180.0 ? phase + 360.0 : phase;
        return phase > 180.0 ? phase - 360.0 : phase;
    }

    double magnitudeFactor(int range, int drive, int n) const;
    double phaseOffset(int range, int drive, int n) const;
    void setMagnitudeFactor(int range, int drive, int n, double v);
    void setPhaseOffset(int range, int drive, int n, double v);

    // The raw parts point n of the slot's calibration sweep had (the mean
    // of its sweeps for an averaged one), as its factor and offset keep
    // them: factor / standard is their magnitude, the offset their phase.
    // nullopt for a slot that is not calibrated.
    std::optional<RawParts> recordedRaw(int range, int drive, int n) const;

    // What a calibrated slot was made with.
    double slotStandard(int range, int drive) const;
    std::optional<double> slotTemperature(int range, int drive) const;
    QDateTime slotTime(int range, int drive) const;

    // The slot's open; nullopt when it has none.
    const std::optional<OpenPoints> &open(int range, int drive) const { return slot(range, drive).open; }
    bool hasOpen(int range, int drive) const { return slot(range, drive).open.has_value(); }
    bool hasOpen(const SlotKey &key) const { return hasOpen(int(key.range), DriveCode(key.voltage, key.gain)); }
    bool hasAnyOpen() const;
    // Stores the slot's open and turns the compensation on.
    void setOpen(int range, int drive, const OpenPoints &open);
    // Every slot's open is dropped; the switch keeps its position.
    void clearOpens();
    // The points of the slot's open that were left out (0 without an open).
    int openPointsLeftOut(int range, int drive) const;

    // The compensation switch. It turns on whenever an open is stored or
    // installed, and applies to every slot that has one.
    bool compensationEnabled() const { return m_compensation; }
    void setCompensationEnabled(bool on) { m_compensation = on; }
    // The switch is on and the slot has an open.
    bool compensates(int range, int drive) const { return m_compensation && hasOpen(range, drive); }
    // Point n's calibrated impedance `measured`, corrected with the slot's
    // open and standard (CompensateOpen) when compensates() and the open has
    // the point. Unchanged otherwise, for points beyond the sweep, and where
    // the correction is not finite (a part as open as the fixture).
    std::complex<double> compensated(int range, int drive, int n, std::complex<double> measured) const;

    // Every calibrated slot as values, in slot order.
    std::vector<SlotCalibration> calibratedSlots() const;
    // Installs a slot's values and marks it calibrated; a slot with an open
    // turns the compensation on.
    void install(const SlotCalibration &slot);

private:
    struct Slot {
        std::array<double, kPoints> factor{};
        std::array<double, kPoints> offset{};
        bool calibrated = false;
        double standard = 0;
        std::optional<double> temperature;
        QDateTime time;
        std::optional<OpenPoints> open;
    };
    static std::size_t slotIndex(int range, int drive);
    Slot &slot(int range, int drive) { return m_slots[slotIndex(range, drive)]; }
    const Slot &slot(int range, int drive) const { return m_slots[slotIndex(range, drive)]; }

    std::array<Slot, kSlots> m_slots{};
    std::array<double, kRanges> m_standards{};
    bool m_compensation = true;
};

}  // namespace na::engine
