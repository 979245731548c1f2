#pragma once
// Number-to-text and text-to-number rules shared by every window.

#include <QString>

#include <optional>
#include <stdexcept>

namespace na::numeric {

// Raised when a value does not fit the integer type it is converted to.
class OverflowError : public std::runtime_error {
public:
    OverflowError() : std::runtime_error("overflow") {}
};

// The number a text begins with: optional blanks, an optional sign, digits,
// an optional point and digits, an optional exponent ("1e-3" is 0.001).
// 0 for a text that does not begin with a number ("abc", "", "-", ".").
// "100uH" reads 100. A number too large for a double reads as +/-infinity.
double NumericValue(const QString &text);

// A number written with an optional SI prefix and unit: the number as
// NumericValue reads it, optional blanks, then at most one prefix (p n u µ m k M,
// the Greek mu too) and at most one of the letters in `units` in either case,
// then optional blanks: with units "HF", "100uH", "100 u", "20nF", "0.02uF" and
// "1e-4" all read as they are meant. nullopt for any other text ("abc", "",
// "100x", "1,5"). Like NumericValue, a number too large for a double reads as
// +/-infinity.
std::optional<double> PrefixedValue(const QString &text, const QString &units);

// Nearest integer, an exact half to the even neighbour; OverflowError when the
// result lies outside [lo, hi] or the value is not finite.
long long RoundHalfEven(double value, long long lo, long long hi);
int ToInt32(double value);       // -2147483648 .. 2147483647
int ToInt16(double value);       // -32768 .. 32767
unsigned char ToByte(double value);  // 0 .. 255

// value with exactly `decimals` decimals, digit grouping and negative form of
// the default QLocale (so tests can fix it with QLocale::setDefault).
QString FixedText(double value, int decimals);

// Plain decimal text that other code reads back: at most 15 significant
// digits, "." as point, no grouping, no leading blank ("5012.5", "5000", "0.5").
QString PlainNumberText(double value);

// General number text: a leading blank for non-negative values (minus sign
// otherwise), at most 15 significant digits, no zero before the point of a
// value below 1, exponent form for very small or large values:
// 2.5330338701809954e-07 -> " 2.533033870181E-07", 15000 -> " 15000", 0.5 -> " .5".
QString GeneralNumberText(double value);

}  // namespace na::numeric
