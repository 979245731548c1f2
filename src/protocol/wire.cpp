/*
 * Converts frequencies to and from 24-bit synthesiser words, and packs and unpacks the sweep
 * request that carries two of them with the drive code and settling cycles. The builder and the
 * parser share the byte helpers and the same fixed offsets, so a layout change must be made in
 * both.
 */
#include "wire.h"

#include <cmath>

namespace na::protocol {

std::int64_t FrequencyWordFull(double hertz)
{
    // nearbyint follows the default rounding mode: to nearest, halves to even.
    const double f = std::nearbyint(hertz);
    return static_cast<std::int64_t>(std::nearbyint(f * kWordUnitsPerHz));
}

std::uint32_t FrequencyWord(double hertz)
{
    // Going through uint64 keeps the two's-complement bits of a negative word. 1000 Hz gives 48545
    // (00 BD A1 on the wire); 345600 Hz is exactly 2^24 units and wraps to 0.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(FrequencyWordFull(hertz)) & 0xFFFFFFu);
}

double FrequencyOfWord(std::uint32_t word24)
{
    return static_cast<double>(word24 & 0xFFFFFFu) / kWordUnitsPerHz;
}

void PutWord24(std::uint8_t *out, std::uint32_t word24)
{
    out[0] = static_cast<std::uint8_t>((word24 >> 16) & 0xFF);
    out[1] = static_cast<std::uint8_t>((word24 >> 8) & 0xFF);
    out[2] = static_cast<std::uint8_t>(word24 & 0xFF);
}

std::uint32_t GetWord24(const std::uint8_t *in)
{
    return (std::uint32_t(in[0]) << 16) | (std::uint32_t(in[1]) << 8) | std::uint32_t(in[2]);
}

RequestBytes SweepCommand(double startHz, double stepHz, std::uint8_t driveCode,
                          std::uint8_t settlingCycles)
{
    RequestBytes r{};
    r[0] = kHeader0;
    r[1] = kHeader1;
    PutWord24(&r[2], FrequencyWord(startHz));
    PutWord24(&r[5], FrequencyWord(stepHz));
    r[8] = driveCode;
    r[9] = settlingCycles;
    r[10] = 0x00;
    r[11] = 0x00;
    r[12] = kTrailer;
    return r;
}

bool ParseSweepCommand(const std::uint8_t *b, DecodedRequest &out)
{
    // Checked before any write, so a rejected request leaves out unchanged.
    if (b[0] != kHeader0 || b[1] != kHeader1 || b[12] != kTrailer)
        return false;
    out.startWord = GetWord24(&b[2]);
    out.stepWord = GetWord24(&b[5]);
    out.driveCode = b[8];
    out.settlingCycles = b[9];
    return true;
}

double DriveVoltsPeakToPeak(std::uint8_t driveCode)
{
    // Bits 1 and 2 hold the voltage code, bit 0 the gain: drive code 5 is 0.4 V at gain 1.
    switch ((driveCode >> 1) & 0x3) {
    case 0: return 2.0;
    case 1: return 0.2;
    case 2: return 0.4;
    default: return 1.0;
    }
}

int DriveGainFactor(std::uint8_t driveCode)
{
    return (driveCode & 1) ? 1 : 5;
}

}  // namespace na::protocol
