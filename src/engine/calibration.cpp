/*
 * Stores per slot what turns raw readings into ohms and degrees. During a calibration sweep
 * record() fills in the points and markDone() then seals the slot; from there magnitude() and
 * phase() correct readings, and compensated() takes out the fixture where an open is stored. The
 * calibrated flag is separate from the values: the correcting methods do not test it and compute
 * with whatever the slot holds, so isCalibrated() has to be asked first. calibratedSlots() and
 * install() carry slots out and in as values.
 */
#include "calibration.h"

#include "engine/compensation.h"

#include <algorithm>
#include <cmath>

namespace na::engine {

std::array<double, kRanges> Calibration::nominalStandards() { return {1000.0, 10000.0, 100000.0, 1000000.0}; }

Calibration::Calibration(const std::array<double, kRanges> &standards) : m_standards(standards) {}

std::size_t Calibration::slotIndex(int range, int drive)
{
    // Both indexes are checked on their own, since a bad drive could still give a valid sum: range
    // 0 with drive 9 would land on slot 9, which is range 1, drive 1. Range 2 with drive 3 is slot
    // 19.
    if (range < 0 || range >= kRanges || drive < 0 || drive >= kDriveCodes)
        throw IndexError();
    return std::size_t(range * kDriveCodes + drive);
}

double Calibration::standardResistance(int range) const
{
    if (range < 0 || range >= kRanges)
        throw IndexError();
    return m_standards[std::size_t(range)];
}

void Calibration::setStandardResistance(int range, double ohms)
{
    if (range < 0 || range >= kRanges)
        throw IndexError();
    // Slots already calibrated keep the standard they were made with. A change between record()
    // and markDone() would pair factors from one standard with the value of another.
    m_standards[std::size_t(range)] = ohms;
}

bool Calibration::isCalibrated(int range, int drive) const { return slot(range, drive).calibrated; }

void Calibration::invalidate()
{
    for (Slot &s : m_slots) {
        s.calibrated = false;
        s.open.reset();
    }
}

void Calibration::record(int range, int drive, int n, double rawMagnitude, double rawPhaseDeg)
{
    Slot &s = slot(range, drive);
    const std::size_t i = CheckedPoint(n);
    // The raw magnitude falls as |Z| rises, so their product is the constant kept. A raw 0.5 on a
    // 1000 ohm standard gives 500; a later raw 0.25 then reads 500 / 0.25 = 2000 ohms.
    s.factor[i] = rawMagnitude * standardResistance(range);
    s.offset[i] = rawPhaseDeg;
}

void Calibration::markDone(int range, int drive, std::optional<double> temperatureC, const QDateTime &time)
{
    Slot &s = slot(range, drive);
    s.calibrated = true;
    // Copied into the slot because recordedRaw() and compensated() need the value the factors were
    // made with, even after the range's standard changes.
    s.standard = standardResistance(range);
    s.temperature = temperatureC;
    s.time = time;
    s.open.reset();
}

double Calibration::magnitude(int range, int drive, int n, double rawMagnitude) const
{
    return slot(range, drive).factor[CheckedPoint(n)] / rawMagnitude;
}

double Calibration::phase(int range, int drive, int n, double rawPhaseDeg) const
{
    // A raw phase of -170 with an offset of 20 gives -190, which wraps to 170. One turn is enough
    // as long as both lie within -180..180.
    return correctedPhase(rawPhaseDeg, slot(range, drive).offset[CheckedPoint(n)]);
}

double Calibration::magnitudeFactor(int range, int drive, int n) const
{
    return slot(range, drive).factor[CheckedPoint(n)];
}

double Calibration::phaseOffset(int range, int drive, int n) const
{
    return slot(range, drive).offset[CheckedPoint(n)];
}

void Calibration::setMagnitudeFactor(int range, int drive, int n, double v)
{
    slot(range, drive).factor[CheckedPoint(n)] = v;
}

void Calibration::setPhaseOffset(int range, int drive, int n, double v)
{
    slot(range, drive).offset[CheckedPoint(n)] = v;
}

std::optional<RawParts> Calibration::recordedRaw(int range, int drive, int n) const
{
    const Slot &s = slot(range, drive);
    const std::size_t i = CheckedPoint(n);
    // Written as a negated comparison so that a NaN standard is refused as well as zero or a
    // negative one, before the division below.
    if (!s.calibrated || !(s.standard > 0))
        return std::nullopt;
    const std::complex<double> raw = ImpedanceOf(s.factor[i] / s.standard, s.offset[i]);
    return RawParts{raw.real(), raw.imag()};
}

double Calibration::slotStandard(int range, int drive) const { return slot(range, drive).standard; }
std::optional<double> Calibration::slotTemperature(int range, int drive) const { return slot(range, drive).temperature; }
QDateTime Calibration::slotTime(int range, int drive) const { return slot(range, drive).time; }

std::vector<SlotCalibration> Calibration::calibratedSlots() const
{
    std::vector<SlotCalibration> out;
    for (int i = 0; i < kSlots; ++i) {
        const Slot &s = m_slots[std::size_t(i)];
        if (!s.calibrated)
            continue;
        SlotCalibration c;
        c.slot = SlotKey::fromIndex(i);
        c.standardOhm = s.standard;
        c.temperatureC = s.temperature;
        c.time = s.time;
        // Only the points of a sweep are carried; values recorded beyond kSweepPointCount stay
        // behind.
        for (int n = 0; n < kSweepPointCount; ++n) {
            c.magnitudeFactor[std::size_t(n)] = s.factor[std::size_t(n)];
            c.phaseOffset[std::size_t(n)] = s.offset[std::size_t(n)];
        }
        c.open = s.open;
        out.push_back(c);
    }
    return out;
}

void Calibration::install(const SlotCalibration &c)
{
    Slot &s = m_slots[slotIndex(int(c.slot.range), DriveCode(c.slot.voltage, c.slot.gain))];
    // Starting from an empty slot drops the old open and zeroes the points beyond the sweep, so
    // nothing of the earlier calibration mixes with the new one.
    s = Slot{};
    for (int n = 0; n < kSweepPointCount; ++n) {
        s.factor[std::size_t(n)] = c.magnitudeFactor[std::size_t(n)];
        s.offset[std::size_t(n)] = c.phaseOffset[std::size_t(n)];
    }
    s.standard = c.standardOhm;
    s.temperature = c.temperatureC;
    s.time = c.time;
    s.open = c.open;
    s.calibrated = true;
    // A slot without an open leaves the switch as it is, so installing several slots never turns
    // it off.
    if (s.open)
        m_compensation = true;
}

bool Calibration::hasAnyOpen() const
{
    for (const Slot &s : m_slots) {
        if (s.open)
            return true;
    }
    return false;
}

void Calibration::setOpen(int range, int drive, const OpenPoints &open)
{
    // Must follow markDone() for the same slot, which would drop the open again.
    slot(range, drive).open = open;
    m_compensation = true;
}

void Calibration::clearOpens()
{
    for (Slot &s : m_slots)
        s.open.reset();
}

int Calibration::openPointsLeftOut(int range, int drive) const
{
    const std::optional<OpenPoints> &open = slot(range, drive).open;
    if (!open)
        return 0;
    return int(std::count(open->begin(), open->end(), std::nullopt));
}

std::complex<double> Calibration::compensated(int range, int drive, int n, std::complex<double> measured) const
{
    const Slot &s = slot(range, drive);
    // The open has only kSweepPointCount entries, so n is checked before it is used as an index. A
    // point outside comes back unchanged, while a bad range or drive still raises IndexError
    // above.
    if (!m_compensation || !s.open || n < 0 || n >= kSweepPointCount)
        return measured;
    const std::optional<std::complex<double>> &open = (*s.open)[std::size_t(n)];
    if (!open)
        return measured;
    const std::complex<double> z = CompensateOpen(measured, *open, s.standard);
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag()))
        return measured;
    return z;
}

}  // namespace na::engine
