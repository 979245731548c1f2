/*
 * Turns a typed component description into a network of R, L and C elements and computes its
 * complex impedance at a frequency. parse() splits the text into parallel branches and each branch
 * into series elements, whose values go through parseValue(), also used for single resistances and
 * capacitances. impedance() sums each branch, adds the branch admittances and inverts the total.
 * Open circuits are represented by the finite kOpenOhms, so callers get a usable number even at 0
 * Hz or at resonance.
 */
#include "loadmodel.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <numbers>

namespace na::sim {

namespace {

using Complex = std::complex<double>;

// A number, an optional SI prefix and an optional unit.
const QRegularExpression &valuePattern()
{
    // Group 1 is the number, 2 the prefix and 3 the unit, with no spaces between them. Case
    // matters for m and M: 10m is 0.01 and 10M is 1e7. Both Unicode micro signs and both omega
    // signs are accepted, since they look alike when typed or pasted.
    static const QRegularExpression re(QStringLiteral(
        "^([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?)"
        "([pnu\u00B5\u03BCmkKMG]?)"
        "(\u03A9|\u2126|[oO][hH][mM][sS]?|H|F)?$"));
    return re;
}

double prefixFactor(QChar p)
{
    switch (p.unicode()) {
    case 'p': return 1e-12;
    case 'n': return 1e-9;
    case 'u':
    case 0x00B5:
    case 0x03BC: return 1e-6;
    case 'm': return 1e-3;
    case 'k':
    case 'K': return 1e3;
    case 'M': return 1e6;
    case 'G': return 1e9;
    default: return 1.0;
    }
}

QString kindName(LoadModel::Kind kind)
{
    switch (kind) {
    case LoadModel::Kind::Resistor: return QStringLiteral("电阻");
    case LoadModel::Kind::Inductor: return QStringLiteral("电感");
    case LoadModel::Kind::Capacitor: return QStringLiteral("电容");
    }
    return {};
}

bool unitFits(LoadModel::Kind kind, const QString &unit)
{
    if (unit.isEmpty())
        return true;
    switch (kind) {
    // Tested by exclusion: the pattern lets through only H, F and the spellings of ohm, so
    // whatever is left is ohm.
    case LoadModel::Kind::Resistor: return unit != QLatin1String("H") && unit != QLatin1String("F");
    case LoadModel::Kind::Inductor: return unit == QLatin1String("H");
    case LoadModel::Kind::Capacitor: return unit == QLatin1String("F");
    }
    return false;
}

// The value of one element (zero included); an empty optional sets *why.
std::optional<double> parseValue(const QString &text, LoadModel::Kind kind, QString *why)
{
    // For a capacitor, 4.7uF splits into 4.7, u and F and yields 4.7e-6; the same text for a
    // resistor matches the pattern but fails on its unit.
    const QRegularExpressionMatch m = valuePattern().match(text.trimmed());
    if (!m.hasMatch()) {
        *why = QStringLiteral("“%1”不是%2值").arg(text.trimmed(), kindName(kind));
        return std::nullopt;
    }
    const QString unit = m.captured(3);
    if (!unitFits(kind, unit)) {
        *why = QStringLiteral("单位 %1 不能用于%2").arg(unit, kindName(kind));
        return std::nullopt;
    }
    const QString prefix = m.captured(2);
    const double v = m.captured(1).toDouble() * (prefix.isEmpty() ? 1.0 : prefixFactor(prefix.at(0)));
    // The pattern accepts a minus sign, so negative values are turned down here with their own
    // message. A value such as 1e308G overflows to infinity and is refused as well.
    if (!std::isfinite(v) || v < 0) {
        *why = QStringLiteral("%1不能是 %2").arg(kindName(kind), text.trimmed());
        return std::nullopt;
    }
    return v;
}

// Brings an impedance back to at most kOpenOhms, keeping its angle.
Complex capped(Complex z)
{
    const double mag = std::abs(z);
    if (mag <= LoadModel::kOpenOhms)
        return z;
    // An infinite magnitude has no dependable angle, so the result is then taken as purely real.
    return std::polar(LoadModel::kOpenOhms, std::isfinite(mag) ? std::arg(z) : 0.0);
}

}  // namespace

LoadModel::LoadModel()
    : m_text(QStringLiteral("10k")), m_branches{{Element{Kind::Resistor, 10e3}}}
{
}

LoadModel LoadModel::resistor(double ohms)
{
    LoadModel l;
    // The text is rounded to 12 significant digits, while the element keeps the exact value. The
    // value is not checked here, unlike in parse().
    l.m_text = QString::number(ohms, 'g', 12);
    l.m_branches = {{Element{Kind::Resistor, ohms}}};
    return l;
}

std::optional<double> LoadModel::parseResistance(const QString &text, QString *error)
{
    QString why;
    const auto v = parseValue(text, Kind::Resistor, &why);
    // The error text is written only on failure, and the pointer may be null. Zero is a valid
    // resistance.
    if (!v && error)
        *error = why;
    return v;
}

std::optional<double> LoadModel::parseCapacitance(const QString &text, QString *error)
{
    QString why;
    const auto v = parseValue(text, Kind::Capacitor, &why);
    if (!v && error)
        *error = why;
    return v;
}

bool LoadModel::sameNetwork(const LoadModel &other) const
{
    // Open and short have no branches to compare, so their flags alone decide.
    if (m_open || other.m_open || m_short || other.m_short)
        return m_open == other.m_open && m_short == other.m_short;
    if (m_branches.size() != other.m_branches.size())
        return false;
    // Compares structure, not electrical behaviour: order counts, so 1k,2k differs from 2k,1k and
    // from 3k. The source text is ignored, so 10k equals 10000.
    for (std::size_t i = 0; i < m_branches.size(); ++i) {
        const Branch &a = m_branches[i];
        const Branch &b = other.m_branches[i];
        if (a.size() != b.size())
            return false;
        for (std::size_t k = 0; k < a.size(); ++k) {
            if (a[k].kind != b[k].kind || a[k].value != b[k].value)
                return false;
        }
    }
    return true;
}

std::optional<LoadModel> LoadModel::parse(const QString &text, QString *error)
{
    const QString t = text.trimmed();
    auto fail = [&](const QString &why) -> std::optional<LoadModel> {
        if (error)
            *error = QStringLiteral("无法识别的元件“%1”：%2").arg(t, why);
        return std::nullopt;
    };
    if (t.isEmpty())
        return fail(QStringLiteral("没有填写元件"));

    LoadModel load;
    load.m_text = t;
    // A new LoadModel starts with a 10k resistor, which would otherwise stay in parallel with
    // everything parsed.
    load.m_branches.clear();
    if (t.compare(QLatin1String("open"), Qt::CaseInsensitive) == 0) {
        load.m_open = true;
        return load;
    }
    if (t.compare(QLatin1String("short"), Qt::CaseInsensitive) == 0) {
        load.m_short = true;
        return load;
    }

    // In 100,C=1u||10k the double bar separates two parallel branches, and the comma puts 100 ohms
    // in series with 1 µF. split() keeps empty parts, so a trailing || is reported as an empty
    // branch.
    for (const QString &branchText : t.split(QStringLiteral("||"))) {
        if (branchText.trimmed().isEmpty())
            return fail(QStringLiteral("有一条并联支路是空的"));
        Branch branch;
        for (const QString &termText : branchText.split(QLatin1Char(','))) {
            const QString term = termText.trimmed();
            if (term.isEmpty())
                return fail(QStringLiteral("有一个串联元件是空的"));
            Kind kind = Kind::Resistor;
            QString valueText = term;
            // Without an equals sign the term is a resistor, so a bare 1uF fails on its unit.
            // Names are compared in upper case, so c=1u works.
            const int eq = int(term.indexOf(QLatin1Char('=')));
            if (eq >= 0) {
                const QString name = term.left(eq).trimmed().toUpper();
                if (name == QLatin1String("R"))
                    kind = Kind::Resistor;
                else if (name == QLatin1String("L"))
                    kind = Kind::Inductor;
                else if (name == QLatin1String("C"))
                    kind = Kind::Capacitor;
                else
                    return fail(QStringLiteral("没有元件“%1”（只有 R、L、C）").arg(term.left(eq).trimmed()));
                valueText = term.mid(eq + 1);
            }
            QString why;
            const auto v = parseValue(valueText, kind, &why);
            if (!v)
                return fail(why);
            // A zero capacitor would have infinite reactance. Zero resistors and inductors pass
            // and act as a short in their branch.
            if (kind == Kind::Capacitor && *v == 0)
                return fail(QStringLiteral("零电容就是开路，请写 open"));
            branch.push_back(Element{kind, *v});
        }
        load.m_branches.push_back(branch);
    }
    return load;
}

std::complex<double> LoadModel::impedance(double hertz) const
{
    if (m_open)
        return {kOpenOhms, 0.0};
    // A network without branches counts as a short.
    if (m_short || m_branches.empty())
        return {0.0, 0.0};
    const double w = 2.0 * std::numbers::pi * std::fabs(hertz);
    Complex admittance{0.0, 0.0};
    for (const Branch &branch : m_branches) {
        Complex z{0.0, 0.0};
        for (const Element &e : branch) {
            switch (e.kind) {
            case Kind::Resistor: z += e.value; break;
            case Kind::Inductor: z += Complex(0.0, w * e.value); break;
            case Kind::Capacitor: {
                const double wc = w * e.value;
                // The product is tested before dividing, so 0 Hz gives kOpenOhms instead of a
                // division by zero. When the cap does not apply, 1 µF at 1 kHz has wc = 0.00628
                // and a reactance of about 159 ohms.
                const double x = wc * kOpenOhms > 1.0 ? 1.0 / wc : kOpenOhms;
                z += Complex(0.0, -x);
                break;
            }
            }
        }
        // Capped before inverting, so a sum that overflowed still contributes a finite admittance.
        z = capped(z);
        if (z == Complex(0.0, 0.0))
            return z;  // a shorted branch shorts them all
        admittance += 1.0 / z;
    }
    // An inductor and a capacitor in parallel can nearly cancel at resonance, so the total is
    // tested before it is inverted. An impedance has the opposite angle to its admittance, hence
    // the minus sign; a zero admittance has no angle and gives a real result.
    if (std::abs(admittance) * kOpenOhms <= 1.0)
        return std::polar(kOpenOhms, admittance == Complex(0.0, 0.0) ? 0.0 : -std::arg(admittance));
    return capped(1.0 / admittance);
}

}  // namespace na::sim
