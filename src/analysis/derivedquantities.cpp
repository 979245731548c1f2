#include "derivedquantities.h"

#include "numeric/numtext.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>

namespace na::analysis {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A ratio whose divisor is 0 is +infinity whatever the sign of zero.
double RatioOrInfinity(double numerator, double divisor)
{
    return divisor == 0 ? kInfinity : numerator / divisor;
}

struct Prefix {
    int exponent;
    const char16_t *unit;
};

double PowerOfTen(int k)
{
    return std::pow(10.0, k);
}

// Four significant digits with the prefixes given in ascending order.
QString SiText(double value, std::initializer_list<Prefix> prefixes)
{
    if (std::isnan(value))
        return {};
    if (std::isinf(value))
        return QStringLiteral("∞");

    // |value| = n * 10^(e - 3) with 1000 <= n <= 9999, rounded first so a
    // carry (999.96 -> 1000) moves to the next prefix.
    const double a = std::abs(value);
    long long n = 0;
    int e = 0;
    if (a > 0) {
        e = int(std::floor(std::log10(a)));
        n = std::llround(a / PowerOfTen(e - 3));
        if (n < 1000) {  // log10 rounded up across a power of ten
            --e;
            n = std::llround(a / PowerOfTen(e - 3));
        }
        if (n >= 10000) {
            ++e;
            n = std::llround(a / PowerOfTen(e - 3));
        }
    }

    // The largest prefix not above the value; the smallest if all are.
    // Zero takes the prefix nearest to the unit itself.
    const Prefix *chosen = prefixes.begin();
    for (const Prefix &p : prefixes) {
        if (a > 0 ? p.exponent <= e : std::abs(p.exponent) < std::abs(chosen->exponent))
            chosen = &p;
    }
    if (a == 0)
        e = chosen->exponent;

    const int shift = e - chosen->exponent;  // digits before the point, minus one
    const double mantissa = shift <= 3 ? double(n) / PowerOfTen(3 - shift)
                                       : double(n) * PowerOfTen(shift - 3);
    const int decimals = shift < 3 ? 3 - shift : 0;
    QString text = numeric::FixedText(value < 0 ? -mantissa : mantissa, decimals);
    const QString unit = QString::fromUtf16(chosen->unit);
    if (!unit.isEmpty())
        text += QLatin1Char(' ') + unit;
    return text;
}

}  // namespace

DerivedQuantities DeriveQuantities(std::complex<double> z, double frequencyHz)
{
    const double omega = 2 * std::numbers::pi * frequencyHz;
    const double r = z.real();
    const double x = z.imag();

    DerivedQuantities out;
    out.rOhm = r;
    out.xOhm = x;
    out.q = RatioOrInfinity(std::abs(x), r);
    out.d = RatioOrInfinity(r, std::abs(x));

    out.series.rOhm = r;
    if (x > 0)
        out.series.lH = x / omega;
    else if (x < 0)
        out.series.cF = -1 / (omega * x);

    // Y = (R - jX) / |Z|^2: G = R/|Z|^2, B = -X/|Z|^2, so Rp = |Z|^2/R,
    // Lp = -1/(wB) = |Z|^2/(wX) and Cp = B/w = -X/(w|Z|^2).
    const double zz = std::norm(z);
    if (zz == 0) {
        out.parallel.rOhm = 0;  // a short: every parallel element is shorted
        return out;
    }
    out.parallel.rOhm = RatioOrInfinity(zz, r);
    if (x > 0)
        out.parallel.lH = zz / (omega * x);
    else if (x < 0)
        out.parallel.cF = -x / (omega * zz);
    return out;
}

QString ResistanceText(double ohm)
{
    return SiText(ohm, {{-3, u"mΩ"}, {0, u"Ω"}, {3, u"kΩ"}, {6, u"MΩ"}});
}

QString CapacitanceText(double farad)
{
    return SiText(farad, {{-12, u"pF"}, {-9, u"nF"}, {-6, u"µF"}});
}

QString InductanceText(double henry)
{
    return SiText(henry, {{-9, u"nH"}, {-6, u"µH"}, {-3, u"mH"}, {0, u"H"}});
}

QString PrefixedFrequencyText(double hertz)
{
    return SiText(hertz, {{0, u"Hz"}, {3, u"kHz"}, {6, u"MHz"}});
}

QString RatioText(double value)
{
    return SiText(value, {{0, u""}});
}

}  // namespace na::analysis
