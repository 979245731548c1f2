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

const char *kindName(LoadModel::Kind kind)
{
    switch (kind) {
    case LoadModel::Kind::Resistor: return "resistance";
    case LoadModel::Kind::Inductor: return "inductance";
    case LoadModel::Kind::Capacitor: return "capacitance";
    }
    return "";
}

bool unitFits(LoadModel::Kind kind, const QString &unit)
{
    if (unit.isEmpty())
        return true;
    switch (kind) {
    case LoadModel::Kind::Resistor: return unit != QLatin1String("H") && unit != QLatin1String("F");
    case LoadModel::Kind::Inductor: return unit == QLatin1String("H");
    case LoadModel::Kind::Capacitor: return unit == QLatin1String("F");
    }
    return false;
}

// The value of one element; an empty optional sets *why.
std::optional<double> parseValue(const QString &text, LoadModel::Kind kind, QString *why)
{
    const QRegularExpressionMatch m = valuePattern().match(text.trimmed());
    if (!m.hasMatch()) {
        *why = QStringLiteral("\"%1\" is not a %2").arg(text.trimmed(), QLatin1String(kindName(kind)));
        return std::nullopt;
    }
    const QString unit = m.captured(3);
    if (!unitFits(kind, unit)) {
        *why = QStringLiteral("the unit %1 does not fit a %2").arg(unit, QLatin1String(kindName(kind)));
        return std::nullopt;
    }
    const QString prefix = m.captured(2);
    const double v = m.captured(1).toDouble() * (prefix.isEmpty() ? 1.0 : prefixFactor(prefix.at(0)));
    if (!std::isfinite(v) || v < 0) {
        *why = QStringLiteral("a %1 of %2 is not possible").arg(QLatin1String(kindName(kind)), text.trimmed());
        return std::nullopt;
    }
    if (kind == LoadModel::Kind::Capacitor && v == 0) {
        *why = QStringLiteral("a capacitance of zero is an open circuit: write \"open\"");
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
    l.m_text = QString::number(ohms, 'g', 12);
    l.m_branches = {{Element{Kind::Resistor, ohms}}};
    return l;
}

std::optional<double> LoadModel::parseResistance(const QString &text, QString *error)
{
    QString why;
    const auto v = parseValue(text, Kind::Resistor, &why);
    if (!v && error)
        *error = why;
    return v;
}

std::optional<LoadModel> LoadModel::parse(const QString &text, QString *error)
{
    const QString t = text.trimmed();
    auto fail = [&](const QString &why) -> std::optional<LoadModel> {
        if (error)
            *error = QStringLiteral("bad load \"%1\": %2").arg(t, why);
        return std::nullopt;
    };
    if (t.isEmpty())
        return fail(QStringLiteral("the text is empty"));

    LoadModel load;
    load.m_text = t;
    load.m_branches.clear();
    if (t.compare(QLatin1String("open"), Qt::CaseInsensitive) == 0) {
        load.m_open = true;
        return load;
    }
    if (t.compare(QLatin1String("short"), Qt::CaseInsensitive) == 0) {
        load.m_short = true;
        return load;
    }

    for (const QString &branchText : t.split(QStringLiteral("||"))) {
        if (branchText.trimmed().isEmpty())
            return fail(QStringLiteral("a parallel branch is empty"));
        Branch branch;
        for (const QString &termText : branchText.split(QLatin1Char(','))) {
            const QString term = termText.trimmed();
            if (term.isEmpty())
                return fail(QStringLiteral("a series element is empty"));
            Kind kind = Kind::Resistor;
            QString valueText = term;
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
                    return fail(QStringLiteral("unknown element \"%1\" (R, L or C)").arg(term.left(eq).trimmed()));
                valueText = term.mid(eq + 1);
            }
            QString why;
            const auto v = parseValue(valueText, kind, &why);
            if (!v)
                return fail(why);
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
                const double x = wc * kOpenOhms > 1.0 ? 1.0 / wc : kOpenOhms;
                z += Complex(0.0, -x);
                break;
            }
            }
        }
        z = capped(z);
        if (z == Complex(0.0, 0.0))
            return z;  // a shorted branch shorts them all
        admittance += 1.0 / z;
    }
    if (std::abs(admittance) * kOpenOhms <= 1.0)
        return std::polar(kOpenOhms, admittance == Complex(0.0, 0.0) ? 0.0 : -std::arg(admittance));
    return capped(1.0 / admittance);
}

}  // namespace na::sim
