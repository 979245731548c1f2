/*
 * Turns one measured sweep into CSV, Touchstone or JSON text held in memory; storing the bytes is
 * left to the caller. SweepFileBytes picks the writer, and each writer walks the kSweepPointCount
 * points in order, deriving resistance and reactance from magnitude and phase through
 * analysis::ImpedanceOf. Numbers become text in NumberText, called with a fixed digit count or
 * with none, and JSON takes its rounded values back from that same text so that the formats agree.
 * The functions share no mutable state, so they need no order of calls.
 */
#include "sweepfile.h"

#include "analysis/impedance.h"
#include "numeric/numtext.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <charconv>
#include <cmath>
#include <complex>

namespace na::formats {

using engine::kSweepPointCount;
using engine::MeasuredSweep;

std::optional<DataFormat> DataFormatFromName(const QString &name)
{
    // Touchstone goes by its extension alone: " S1P " is accepted, "touchstone" gives nullopt.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("csv"))
        return DataFormat::Csv;
    if (n == QLatin1String("s1p"))
        return DataFormat::Touchstone;
    if (n == QLatin1String("json"))
        return DataFormat::Json;
    return std::nullopt;
}

std::optional<DataFormat> DataFormatFromPath(const QString &path)
{
    // suffix() is what follows the last dot: "run.2.CSV" gives "CSV", which DataFormatFromName
    // lowers and accepts.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return std::nullopt;  // "csv" alone is a name, not an extension
    return DataFormatFromName(suffix);
}

QString DataFormatExtension(DataFormat format)
{
    switch (format) {
    case DataFormat::Csv: return QStringLiteral("csv");
    case DataFormat::Touchstone: return QStringLiteral("s1p");
    case DataFormat::Json: return QStringLiteral("json");
    }
    return {};
}

namespace {

// A value with `significantDigits`, or with the fewest digits that read back
// as the same double when nullopt; "nan", "inf", "-inf", and "0" for -0.
QByteArray NumberText(double value, std::optional<int> significantDigits)
{
    // The special values are settled before to_chars, which would keep the sign of -0 and may put
    // one before nan; value == 0 holds for both zeros.
    if (std::isnan(value))
        return QByteArrayLiteral("nan");  // also a NaN with its sign bit set
    if (std::isinf(value))
        return value > 0 ? QByteArrayLiteral("inf") : QByteArrayLiteral("-inf");
    if (value == 0)
        return QByteArrayLiteral("0");
    // to_chars with a precision is printf's %g without printf's locale;
    // without one it is the shortest text that reads back exactly.
    char buf[32];
    // 32 characters are enough for both forms: 15 digits need at most 22, as in
    // "-1.23456789012345e-308", and the shortest exact text at most 24. A much larger digit count
    // would need a larger buffer.
    const auto result = significantDigits
                            ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general,
                                            *significantDigits)
                            : std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating NUL, so the length has to come from result.ptr.
    return QByteArray(buf, int(result.ptr - buf));
}

}  // namespace

QByteArray DataNumberText(double value)
{
    return NumberText(value, kDataSignificantDigits);
}

QByteArray ReflectionNumberText(double value)
{
    return NumberText(value, kReflectionSignificantDigits);
}

QByteArray ExactNumberText(double value)
{
    return NumberText(value, std::nullopt);
}

QString PointProblemName(engine::PointValidity validity)
{
    // An empty name means "no problem": SweepJsonObject turns it into null. A new enumerator needs
    // a case here, or its points would look as if nothing were wrong with them.
    switch (validity) {
    case engine::PointValidity::Valid: return {};
    case engine::PointValidity::Missing: return QStringLiteral("missing");
    case engine::PointValidity::Saturated: return QStringLiteral("saturated");
    case engine::PointValidity::NoSignal: return QStringLiteral("no_signal");
    case engine::PointValidity::Weak: return QStringLiteral("weak");
    case engine::PointValidity::Damaged: return QStringLiteral("damaged");
    }
    return {};
}

int InvalidPointCount(const MeasuredSweep &sweep)
{
    int count = 0;
    for (const engine::PointQuality &q : sweep.quality)
        count += q.valid() ? 0 : 1;
    return count;
}

double LargestSynthesisOffsetHz(const engine::SweepRequest &request)
{
    double largest = 0;
    for (int n = 0; n < kSweepPointCount; ++n) {
        const double offset = std::fabs(request.synthesisedHz(n) - request.frequencyHz(n));
        if (!(offset <= largest))  // a NaN stays
            largest = offset;
    }
    return largest;
}

namespace {

// Every integer of smaller magnitude is exactly a double.
constexpr long long kExactIntegerLimit = 1LL << 53;

// Tests the range, not whether hz is whole: 5001.5 passes and is rounded later. The limit itself
// is excluded, because 2^53 + 1 is no double and would round to 2^53.
bool HasExactInteger(double hz) { return std::isfinite(hz) && std::fabs(hz) < double(kExactIntegerLimit); }

// Call it only after HasExactInteger, which keeps NaN, infinities and values beyond the two limits
// away from the conversion.
long long NearestInteger(double hz) { return numeric::RoundHalfEven(hz, -kExactIntegerLimit, kExactIntegerLimit); }

}  // namespace

QByteArray FrequencyText(double hz)
{
    if (!HasExactInteger(hz))
        return DataNumberText(hz);
    // Ten significant digits would damage a long integer: 12345678901 would come out as
    // "1.23456789e+10".
    return QByteArray::number(NearestInteger(hz));
}

QString UtcTimeText(const QDateTime &time)
{
    if (!time.isValid())
        return {};
    // Converted to UTC first, so that the ISO text ends in "Z". Rebuilding the time from whole
    // seconds cuts the fraction instead of rounding it: 10:40:40.900 becomes 10:40:40.
    QDateTime utc = time.toUTC();
    utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second()));
    return utc.toString(Qt::ISODate);
}

namespace {

// The value a reader of the CSV gets back: the 10-digit text read again.
double SignificantValue(double value)
{
    // 1234.56789012 becomes the text "1234.56789" and returns as the double nearest to that.
    // from_chars ignores the locale just as to_chars does, so the decimal point is understood
    // everywhere.
    const QByteArray text = DataNumberText(value);
    double back = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), back);
    return back;
}

QJsonValue JsonNumber(double value)
{
    // JSON has no notation for NaN or infinity, so null stands where the CSV has "nan" or "inf".
    if (!std::isfinite(value))
        return QJsonValue(QJsonValue::Null);
    return SignificantValue(value);
}

QJsonValue JsonFrequency(double hz)
{
    if (!std::isfinite(hz))
        return QJsonValue(QJsonValue::Null);
    // The same test and rounding as in FrequencyText; change both together, or JSON and CSV would
    // name different frequencies for one point.
    if (!HasExactInteger(hz))
        return SignificantValue(hz);
    return QJsonValue(qint64(NearestInteger(hz)));
}

// Appends the eight fields in the column order of CsvHeader, with no line end; a field added or
// moved here must be added or moved there too. R and X are computed from the unrounded magnitude
// and phase, so they can differ in the last digit from a calculation with the printed values.
void AppendPointFields(QByteArray &line, const MeasuredSweep &sweep, int n)
{
    const engine::ImpedancePoint p = sweep.point(n);
    const engine::PointQuality &quality = sweep.quality.at(std::size_t(n));
    const std::complex<double> z = analysis::ImpedanceOf(p.magnitudeOhm, p.phaseDeg);
    line += FrequencyText(sweep.request.frequencyHz(n));
    line += ',';
    line += DataNumberText(p.magnitudeOhm);
    line += ',';
    line += DataNumberText(p.phaseDeg);
    line += ',';
    line += DataNumberText(z.real());
    line += ',';
    line += DataNumberText(z.imag());
    // This piece carries the commas on both sides of the flag, so none is added before or after
    // it.
    line += quality.valid() ? ",1," : ",0,";
    line += DataNumberText(quality.uncertaintyPercent);
    line += ',';
    line += ExactNumberText(sweep.request.synthesisedHz(n));
}

// A comment text as printable ASCII, for RF tools that read only ASCII.
QByteArray AsciiText(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\t') {
            out += ' ';
        } else if (u >= 0x20 && u < 0x7f) {
            out += char(u);
        } else if (u == 0x03A9 || u == 0x2126) {  // Greek capital omega, ohm sign
            // Parts the unit from what precedes it, without doubling a blank: "1KΩ" becomes "1K
            // ohm", "50 Ω" becomes "50 ohm", and a leading "Ω" gets no blank.
            if (!out.isEmpty() && !out.endsWith(' '))
                out += ' ';
            out += "ohm";
        } else if (u == 0x00B5 || u == 0x03BC) {  // micro sign, Greek small mu
            out += 'u';
        } else if (u == 0x00B0) {
            out += "deg";
        } else if (c.isLowSurrogate()) {
            // the high surrogate before it already gave its '?'
        } else {
            out += '?';
        }
    }
    return out;
}

void AppendComment(QByteArray &out, const QString &text)
{
    QString unified = text;
    // "\r\n" has to go before the lone "\r"; the other way round each Windows line end would
    // become two breaks and give an extra empty comment. Every resulting line gets its own "! ",
    // so no part of a text can be read as an option or data line. An empty text still gives one "!
    // " line.
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = unified.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        out += "! ";
        out += AsciiText(line);
        out += '\n';
    }
}

}  // namespace

QByteArray CsvHeader(bool withSweepNumber)
{
    QByteArray header;
    // These two columns match the prefix that CsvRows builds when it has a sweep number.
    if (withSweepNumber)
        header += "sweep,time,";
    header += "frequency_hz,magnitude_ohm,phase_deg,resistance_ohm,reactance_ohm,valid,uncertainty_percent,"
              "synthesised_hz\n";
    return header;
}

QByteArray CsvRows(const MeasuredSweep &sweep, std::optional<int> sweepNumber)
{
    QByteArray prefix;
    if (sweepNumber) {
        prefix += QByteArray::number(*sweepNumber);
        prefix += ',';
        // An invalid time leaves its field empty but keeps both commas, as in "3,,5000,...", so
        // the later columns stay in place.
        prefix += UtcTimeText(sweep.time).toLatin1();
        prefix += ',';
    }
    QByteArray rows;
    // 96 is only an estimate of the bytes in a line beyond the prefix; longer rows make the array
    // grow.
    rows.reserve(kSweepPointCount * (prefix.size() + 96));
    for (int n = 0; n < kSweepPointCount; ++n) {
        rows += prefix;
        AppendPointFields(rows, sweep, n);
        rows += '\n';
    }
    return rows;
}

QByteArray CsvDocument(const MeasuredSweep &sweep, std::optional<int> sweepNumber)
{
    // Presence decides, not the value: sweep number 0 also gets the two extra columns, and header
    // and rows stay in step.
    return CsvHeader(sweepNumber.has_value()) + CsvRows(sweep, sweepNumber);
}

QByteArray TouchstoneDocument(const MeasuredSweep &sweep, const TouchstoneHeader &header)
{
    const engine::SweepRequest &r = sweep.request;
    const QString time = UtcTimeText(sweep.time);
    QByteArray out;
    AppendComment(out, header.programName + QLatin1Char(' ') + header.programVersion);
    AppendComment(out, QStringLiteral("time: ") + (time.isEmpty() ? QStringLiteral("unknown") : time));
    // The range text may hold "Ω"; AppendComment makes it ASCII, so "1KΩ" is written "1K ohm".
    AppendComment(out, QStringLiteral("range: ") + engine::RangeText(r.range));
    AppendComment(out, QStringLiteral("voltage: ") + engine::VoltageText(r.voltage));
    AppendComment(out, QStringLiteral("gain: ") + engine::GainText(r.gain));
    AppendComment(out, QStringLiteral("cycles: ") + QString::number(r.cycles));
    AppendComment(out, QStringLiteral("chip temperature: ")
                           + (sweep.temperatureC
                                  ? QString::fromLatin1(DataNumberText(*sweep.temperatureC)) + QStringLiteral(" C")
                                  : QStringLiteral("unknown")));
    for (const QString &comment : header.comments)
        AppendComment(out, comment);
    // What the data lines below cannot say themselves.
    const double offsetHz = LargestSynthesisOffsetHz(r);
    AppendComment(out, std::isfinite(offsetHz) ? QStringLiteral("synthesised frequencies within ")
                                                     + QString::fromLatin1(DataNumberText(offsetHz))
                                                     + QStringLiteral(" Hz of the listed ones")
                                               : QStringLiteral("synthesised frequencies unknown"));
    // The data lines have no column for validity, and invalid points are written there like the
    // others, so these comments are the only mark they get. Index 43 is reported as "point 44".
    for (int n = 0; n < kSweepPointCount; ++n) {
        const engine::PointValidity validity = sweep.quality.at(std::size_t(n)).validity;
        if (validity != engine::PointValidity::Valid)
            AppendComment(out, QStringLiteral("point %1 %2").arg(n + 1).arg(PointProblemName(validity)));
    }
    // Frequencies in Hz, S-parameters as real and imaginary parts, reference 50 ohm. The 50 must
    // equal kReferenceOhm below, or readers would compute a wrong impedance from S11.
    out += "# Hz S RI R 50\n";

    constexpr double kReferenceOhm = 50;
    for (int n = 0; n < kSweepPointCount; ++n) {
        const engine::ImpedancePoint p = sweep.point(n);
        const std::complex<double> z = analysis::ImpedanceOf(p.magnitudeOhm, p.phaseDeg);
        // Z = 100 gives 50/150, written "0.333333333333333 0"; Z = 50 gives 0 and a short circuit
        // gives -1.
        const std::complex<double> s11 = (z - kReferenceOhm) / (z + kReferenceOhm);
        out += FrequencyText(r.frequencyHz(n));
        out += ' ';
        out += ReflectionNumberText(s11.real());
        out += ' ';
        out += ReflectionNumberText(s11.imag());
        out += '\n';
    }
    return out;
}

QJsonObject SweepJsonObject(const MeasuredSweep &sweep, const QJsonObject &extra)
{
    const engine::SweepRequest &r = sweep.request;
    QJsonArray points;
    for (int n = 0; n < kSweepPointCount; ++n) {
        const engine::ImpedancePoint p = sweep.point(n);
        const engine::PointQuality &quality = sweep.quality.at(std::size_t(n));
        const std::complex<double> z = analysis::ImpedanceOf(p.magnitudeOhm, p.phaseDeg);
        const QString problem = PointProblemName(quality.validity);
        const double synthesisedHz = r.synthesisedHz(n);
        points.append(QJsonObject{
            {QStringLiteral("frequency_hz"), JsonFrequency(r.frequencyHz(n))},
            {QStringLiteral("magnitude_ohm"), JsonNumber(p.magnitudeOhm)},
            {QStringLiteral("phase_deg"), JsonNumber(p.phaseDeg)},
            {QStringLiteral("resistance_ohm"), JsonNumber(z.real())},
            {QStringLiteral("reactance_ohm"), JsonNumber(z.imag())},
            {QStringLiteral("valid"), quality.valid()},
            {QStringLiteral("problem"), problem.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(problem)},
            {QStringLiteral("uncertainty_percent"), JsonNumber(quality.uncertaintyPercent)},
            // Qt writes a double with the fewest digits that read back exactly.
            {QStringLiteral("synthesised_hz"),
             std::isfinite(synthesisedHz) ? QJsonValue(synthesisedHz) : QJsonValue(QJsonValue::Null)},
        });
    }
    const QString time = UtcTimeText(sweep.time);
    // QJsonObject keeps its members sorted by key, so the order here is not the order in the file.
    // start_hz and step_hz go in as the request holds them, without JsonNumber's ten-digit
    // rounding.
    QJsonObject object{
        {QStringLiteral("start_hz"), r.startHz},
        {QStringLiteral("step_hz"), r.stepHz},
        {QStringLiteral("cycles"), r.cycles},
        {QStringLiteral("range"), engine::RangeText(r.range)},
        {QStringLiteral("voltage"), engine::VoltageText(r.voltage)},
        {QStringLiteral("gain"), engine::GainText(r.gain)},
        {QStringLiteral("temperature_c"),
         sweep.temperatureC ? JsonNumber(*sweep.temperatureC) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("time"), time.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(time)},
        {QStringLiteral("invalid_points"), InvalidPointCount(sweep)},
        {QStringLiteral("points"), points},
    };
    // Comes after the sweep's own members are set, since insert() overwrites: this is what lets
    // `extra` win.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

QJsonObject MeasurementJsonMembers(const MeasuredSweep &sweep)
{
    // SweepJsonObject uses neither name itself, so passing these as `extra` adds members and
    // replaces none.
    return {
        {QStringLiteral("compensation"),
         sweep.openCompensated ? QJsonValue(QStringLiteral("open")) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("averages"), sweep.averages},
    };
}

QByteArray SweepJsonDocument(const MeasuredSweep &sweep, const QJsonObject &extra)
{
    return QJsonDocument(SweepJsonObject(sweep, extra)).toJson(QJsonDocument::Indented);
}

QByteArray SweepJsonLine(const MeasuredSweep &sweep, const QJsonObject &extra)
{
    // Compact output has no line break of its own and escapes those inside strings, so the object
    // stays on one line; unlike Indented, it does not end in "\n", which is therefore added.
    return QJsonDocument(SweepJsonObject(sweep, extra)).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray SweepFileBytes(DataFormat format, const MeasuredSweep &sweep, const SweepFileOptions &options)
{
    switch (format) {
    // With no sweep number there is no time column either, so this CSV does not tell when the
    // sweep was made; the other two formats do.
    case DataFormat::Csv: return CsvDocument(sweep);
    case DataFormat::Touchstone: return TouchstoneDocument(sweep, options.touchstone);
    case DataFormat::Json: return SweepJsonDocument(sweep, options.jsonExtra);
    }
    return {};
}

}  // namespace na::formats
