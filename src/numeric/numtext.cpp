#include "numtext.h"

#include <QLocale>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace na::numeric {

namespace {

// The number at the start of s[0, n) after blanks, as NumericValue reads it:
// [begin, mantissaEnd) is sign, digits and point, [mantissaEnd, end) the
// exponent ("" when there is none). False when no digit stands there.
struct NumberSpan {
    int begin = 0;
    int mantissaEnd = 0;
    int end = 0;
};

bool ScanNumber(const char *s, int n, NumberSpan &span)
{
    int i = 0;
    while (i < n && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    span.begin = i;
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
        return false;
    span.mantissaEnd = i;
    // An exponent counts only when at least one digit follows it.
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        int j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < n && s[j] >= '0' && s[j] <= '9') {
            while (j < n && s[j] >= '0' && s[j] <= '9')
                ++j;
            i = j;
        }
    }
    span.end = i;
    return true;
}

// The power of ten an SI prefix stands for; 0 with `known` false for any other character.
int PrefixExponent(QChar c, bool &known)
{
    known = true;
    switch (c.unicode()) {
    case u'p': return -12;
    case u'n': return -9;
    case u'u':
    case u'\u00B5':  // micro sign
    case u'\u03BC':  // Greek small mu
        return -6;
    case u'm': return -3;
    case u'k': return 3;
    case u'M': return 6;
    default: known = false; return 0;
    }
}

}  // namespace

double NumericValue(const QString &text)
{
    const QByteArray bytes = text.toLatin1();  // non-Latin characters end the number anyway
    NumberSpan span;
    if (!ScanNumber(bytes.constData(), bytes.size(), span))
        return 0.0;
    const std::string number(bytes.constData() + span.begin, bytes.constData() + span.end);
    return std::strtod(number.c_str(), nullptr);
}

std::optional<double> PrefixedValue(const QString &text, const QString &units)
{
    // Latin-1 keeps the micro sign; a Greek mu becomes '?', so the suffix is read from `text`.
    const QByteArray bytes = text.toLatin1();
    NumberSpan span;
    if (!ScanNumber(bytes.constData(), bytes.size(), span))
        return std::nullopt;
    int i = span.end;
    const int n = int(text.size());
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool known = false;
    const int prefixExponent = i < n ? PrefixExponent(text[i], known) : 0;
    if (known)
        ++i;
    if (i < n && units.contains(text[i], Qt::CaseInsensitive))
        ++i;
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i != n)
        return std::nullopt;

    // The prefix joins the exponent, so "100u" reads exactly as "100e-6" would.
    long long exponent = 0;
    if (span.end > span.mantissaEnd) {
        const char *e = bytes.constData() + span.mantissaEnd + 1;
        const bool negative = *e == '-';
        if (*e == '+' || *e == '-')
            ++e;
        for (; e < bytes.constData() + span.end; ++e)
            exponent = std::min(exponent * 10 + (*e - '0'), 1000000LL);  // beyond any double either way
        if (negative)
            exponent = -exponent;
    }
    exponent += prefixExponent;
    const std::string number = std::string(bytes.constData() + span.begin, bytes.constData() + span.mantissaEnd)
                               + 'e' + std::to_string(exponent);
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
