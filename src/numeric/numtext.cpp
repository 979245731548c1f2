/*
 * Turns text into doubles, doubles into range-checked integers, and doubles into text, keeping no
 * state between calls. NumericValue finds the numeric prefix by its own scan and hands just that
 * part to strtod. The narrower integer conversions differ only in the limits they give
 * RoundHalfEven, and the two general text forms start from the same G15 digits, while FixedText
 * leaves its format to QLocale.
 */
#include "numtext.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace na::numeric {

double NumericValue(const QString &text)
{
    const QByteArray bytes = text.toLatin1();  // non-Latin characters end the number anyway
    const char *s = bytes.constData();
    const int n = bytes.size();
    int i = 0;
    while (i < n && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    const int begin = i;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    int digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    // An exponent counts only when at least one digit follows it.
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        // j looks ahead while i stays at the end of the mantissa, so "5e+" and "5em" both read 5.
        int j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < n && s[j] >= '0' && s[j] <= '9') {
            while (j < n && s[j] >= '0' && s[j] <= '9')
                ++j;
            i = j;
        }
    }
    // Only the scanned part is copied, because strtod accepts more than the scan does: given
    // "0x10" whole it would read 16, here it gets "0".
    const std::string number(s + begin, s + i);
    return std::strtod(number.c_str(), nullptr);
}

long long RoundHalfEven(double value, long long lo, long long hi)
{
    // NaN needs this test, since both range comparisons below are false for it.
    if (!std::isfinite(value))
        throw OverflowError();
    const double r = std::nearbyint(value);  // default rounding mode: halves to even
    // The limits apply to the rounded value: for ToByte 254.5 becomes 254 and passes, 255.5
    // becomes 256 and throws.
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi))
        throw OverflowError();
    return static_cast<long long>(r);
}

int ToInt32(double value) { return static_cast<int>(RoundHalfEven(value, -2147483648LL, 2147483647LL)); }
int ToInt16(double value) { return static_cast<int>(RoundHalfEven(value, -32768, 32767)); }
unsigned char ToByte(double value) { return static_cast<unsigned char>(RoundHalfEven(value, 0, 255)); }

QString FixedText(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}

namespace {

// "%.15G" without the zero that C puts before the point of a value below 1
// when `dropLeadingZero` is set.
std::string G15(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    return buf;
}

}  // namespace

QString PlainNumberText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");  // also for -0
    return QString::fromLatin1(G15(value).c_str());
}

QString GeneralNumberText(double value)
{
    if (value == 0.0)
        return QStringLiteral(" 0");
    // The zero goes first, then the blank: 0.5 runs "0.5", ".5", " .5", and -0.25 becomes "-.25"
    // with its sign kept.
    std::string s = G15(value);
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    if (s[0] != '-')
        s.insert(s.begin(), ' ');
    return QString::fromLatin1(s.c_str());
}

}  // namespace na::numeric
