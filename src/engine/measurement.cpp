/*
 * Checks a sweep's numbers against their bounds, works out the frequency the instrument makes for
 * a point, and converts range, voltage and gain to and from texts, request codes and slot indices.
 * The code functions build on each other: voltage and gain codes add up to the drive code, which
 * with the range forms the slot index, and fromIndex takes that sum apart again. Nothing here
 * keeps state, so calls may come in any order.
 */
#include "measurement.h"

#include "protocol/wire.h"

#include <cmath>
#include <cstdint>

namespace na::engine {

bool SweepRequest::startWithinBound(double startHz)
{
    // Infinity equals its own floor, so the finite test is what turns it away.
    return std::isfinite(startHz) && startHz >= 0 && startHz == std::floor(startHz);
}

bool SweepRequest::cyclesWithinBound(double cycles)
{
    // NaN fails the comparisons and infinity the upper one, so no finite test is needed.
    return cycles >= kFewestCycles && cycles <= kMostCycles && cycles == std::floor(cycles);
}

std::optional<int> SweepRequest::firstPointBeyondInstrument() const
{
    for (int n = 0; n < kSweepPointCount; ++n) {
        const double hertz = frequencyHz(n);
        // Negated so that NaN counts as beyond. From 0 Hz in steps of 4000 Hz, point 86 (344000
        // Hz) passes and 87 (348000 Hz) is returned, though the end frequency of 400000 Hz is
        // within its own bound.
        if (!(hertz >= 0 && hertz <= kHighestSynthesisableHz))
            return n;
    }
    return std::nullopt;
}

double SweepRequest::synthesisedHz(int n) const
{
    // A frequency whose word would not fit the request has no synthesised one.
    constexpr double kLargestHz = 2147483647.0 / protocol::kWordUnitsPerHz;
    if (!(std::abs(startHz) <= kLargestHz) || !(std::abs(stepHz) <= kLargestHz))
        return std::nan("");
    // The instrument adds the 24-bit words in a 24-bit register: a falling
    // sweep's step word (its two's complement) takes its steps down, and a
    // point beyond the word wraps round to where the instrument makes it.
    const std::int64_t startWord = protocol::FrequencyWord(startHz);
    const std::int64_t stepWord = protocol::FrequencyWord(stepHz);
    // The mask also wraps a negative sum: start word 100 and step word -10 give -10 at point 11,
    // which becomes 16777206.
    const std::int64_t word = (startWord + std::int64_t(n) * stepWord) & 0xFFFFFF;
    return double(word) / protocol::kWordUnitsPerHz;
}

QString RangeName(Range range)
{
    switch (range) {
    case Range::R1K: return QStringLiteral("1K");
    case Range::R10K: return QStringLiteral("10K");
    case Range::R100K: return QStringLiteral("100K");
    case Range::R1M: return QStringLiteral("1M");
    }
    return {};
}

QString RangeText(Range range) { return RangeName(range) + QChar(0x03A9); }

QString VoltageText(Voltage voltage)
{
    switch (voltage) {
    case Voltage::V2: return QStringLiteral("2Vp-p");
    case Voltage::V1: return QStringLiteral("1Vp-p");
    case Voltage::V0_4: return QStringLiteral("0.4Vp-p");
    case Voltage::V0_2: return QStringLiteral("0.2Vp-p");
    }
    return {};
}

QString GainText(Gain gain) { return gain == Gain::X1 ? QStringLiteral("X1") : QStringLiteral("X5"); }

std::optional<Range> RangeFromText(const QString &text)
{
    QString t = text.trimmed().toUpper();
    // Greek capital omega and the separate ohm sign look alike, so either is accepted.
    if (t.endsWith(QChar(0x03A9)) || t.endsWith(QChar(0x2126)))
        t.chop(1);
    for (const Range range : kAllRanges) {
        if (t == RangeName(range) || t == QString::number(NominalStandardOhms(range), 'f', 0))
            return range;
    }
    return std::nullopt;
}

std::optional<Voltage> VoltageFromText(const QString &text)
{
    // Trimmed only before the unit is cut: "2 V" leaves "2 " and is not read.
    QString t = text.trimmed();
    if (t.endsWith(QLatin1String("Vp-p"), Qt::CaseInsensitive))
        t.chop(4);
    else if (t.endsWith(QLatin1Char('V'), Qt::CaseInsensitive))
        t.chop(1);
    if (t == QLatin1String("2"))
        return Voltage::V2;
    if (t == QLatin1String("1"))
        return Voltage::V1;
    if (t == QLatin1String("0.4") || t == QLatin1String(".4"))
        return Voltage::V0_4;
    if (t == QLatin1String("0.2") || t == QLatin1String(".2"))
        return Voltage::V0_2;
    return std::nullopt;
}

std::optional<Gain> GainFromText(const QString &text)
{
    QString t = text.trimmed().toUpper();
    if (t.startsWith(QLatin1Char('X')))
        t.remove(0, 1);
    if (t == QLatin1String("1"))
        return Gain::X1;
    if (t == QLatin1String("5"))
        return Gain::X5;
    return std::nullopt;
}

int VoltageCode(Voltage voltage)
{
    switch (voltage) {
    case Voltage::V2: return protocol::kVoltage2Vpp;
    case Voltage::V1: return protocol::kVoltage1Vpp;
    case Voltage::V0_4: return protocol::kVoltage04Vpp;
    case Voltage::V0_2: return protocol::kVoltage02Vpp;
    }
    return 0;
}

int GainCode(Gain gain) { return gain == Gain::X1 ? protocol::kGainX1 : protocol::kGainX5; }

int DriveCode(Voltage voltage, Gain gain) { return VoltageCode(voltage) + GainCode(gain); }

double NominalStandardOhms(Range range)
{
    // Indexed by the enumerator's value, so the order must follow Range.
    static constexpr double ohms[] = {1e3, 1e4, 1e5, 1e6};
    return ohms[int(range)];
}

int SlotKey::index() const { return int(range) * 8 + DriveCode(voltage, gain); }

SlotKey SlotKey::fromIndex(int index)
{
    SlotKey key;
    key.range = Range(index / 8);
    const int drive = index % 8;
    // Reading the gain from the remainder by 2 relies on even voltage codes and gain codes of 0
    // and 1. Index 13 splits into range 1 (R10K) and drive code 5.
    key.gain = (drive % 2 == protocol::kGainX1) ? Gain::X1 : Gain::X5;
    for (Voltage v : kAllVoltages)
        if (VoltageCode(v) == drive - GainCode(key.gain))
            key.voltage = v;
    return key;
}

}  // namespace na::engine
