#pragma once
// Every byte that crosses the serial line between the host and the analyser.

#include <array>
#include <cstdint>

namespace na::protocol {

// Line settings texts. Both mean 57600 baud, no parity, 8 data bits, 1 stop bit.
inline constexpr const char *kDataPortSettings = "57600,n,8,1";
inline constexpr const char *kProbePortSettings = "57600,N,8,1";

// Host to instrument.
inline constexpr std::uint8_t kProbe = 0x54;        // "T": identify yourself
inline constexpr std::uint8_t kCancel = 0x43;       // "C": stop the running sweep
inline constexpr std::uint8_t kHeader0 = 0xAA;
inline constexpr std::uint8_t kHeader1 = 0x55;
inline constexpr std::uint8_t kTrailer = 0x55;

// Instrument to host.
inline constexpr std::uint8_t kProbeAnswer = 0x41;  // "A"
inline constexpr std::uint8_t kMarkStart = 0x53;    // "S": start of a sweep
inline constexpr std::uint8_t kMarkReal = 0x52;     // "R": opens a real-part field
inline constexpr std::uint8_t kMarkImag = 0x49;     // "I": opens an imaginary-part field
inline constexpr std::uint8_t kMarkTemp = 0x54;     // "T": opens a chip-temperature field
inline constexpr std::uint8_t kMarkEnd = 0x45;      // "E": closes the open field

// True for the five bytes above that mark the instrument's stream (S, R, I, T, E).
constexpr bool IsMarker(std::uint8_t b)
{
    return b == kMarkStart || b == kMarkReal || b == kMarkImag || b == kMarkTemp || b == kMarkEnd;
}

// Sweep geometry.
inline constexpr int kSweepPoints = 104;      // points 0..103 make a sweep
inline constexpr int kStoredPoints = 111;     // the host keeps points 0..110
inline constexpr int kBlockSize = 20;         // the data port reads blocks of 20 bytes
inline constexpr int kRequestSize = 13;

// Master clock of the synthesiser: a word unit is 11059200 / 2^29 Hz.
inline constexpr double kClockHz = 11059200.0;
inline constexpr double kWordUnitsPerHz = 536870912.0 / kClockHz;  // 32768 / 675

// Output voltage and input gain codes; DriveCode = VoltageCode + GainCode.
inline constexpr int kVoltage2Vpp = 0;
inline constexpr int kVoltage1Vpp = 6;
inline constexpr int kVoltage04Vpp = 4;
inline constexpr int kVoltage02Vpp = 2;
inline constexpr int kGainX1 = 1;
inline constexpr int kGainX5 = 0;

// The 24-bit frequency word of a frequency in hertz, as it goes on the wire
// (the low 24 bits of the two's-complement word; higher bits are dropped).
// The frequency is first rounded to an integer, halves to even.
std::uint32_t FrequencyWord(double hertz);

// The full (untruncated) word, which may be negative or exceed 24 bits.
std::int64_t FrequencyWordFull(double hertz);

// Inverse of the word: the frequency in hertz that a 24-bit word stands for.
double FrequencyOfWord(std::uint32_t word24);

using RequestBytes = std::array<std::uint8_t, kRequestSize>;

// The 13-byte sweep request: AA 55, start word, step word, drive code,
// settling cycles, 00 00, 55.
RequestBytes SweepCommand(double startHz, double stepHz, std::uint8_t driveCode,
                          std::uint8_t settlingCycles);

// Writes a 24-bit word most significant byte first at out[0..2].
void PutWord24(std::uint8_t *out, std::uint32_t word24);

// Reads a 24-bit word written by PutWord24.
std::uint32_t GetWord24(const std::uint8_t *in);

// A request as the instrument reads it back.
struct DecodedRequest {
    std::uint32_t startWord = 0;
    std::uint32_t stepWord = 0;
    std::uint8_t driveCode = 0;
    std::uint8_t settlingCycles = 0;
};

// Parses 13 bytes; false when the headers or the trailer are wrong.
bool ParseSweepCommand(const std::uint8_t *bytes, DecodedRequest &out);

// Output amplitude (volts peak to peak) and input gain factor of a drive code.
double DriveVoltsPeakToPeak(std::uint8_t driveCode);
int DriveGainFactor(std::uint8_t driveCode);

}  // namespace na::protocol
