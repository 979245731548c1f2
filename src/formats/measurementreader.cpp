/*
 * Turns the bytes of a measurement file into traces of strictly rising frequencies with complex
 * impedances in ohms, plus what the file says of its points and settings. ParseMeasurementFile
 * drops a byte order mark, lets the first non-blank line choose the CSV, JSON or Touchstone
 * reader, and then names the traces. Readers and their helpers report a fault by throwing a
 * Refusal, which ParseMeasurementFile catches and turns into an error result, so traces read
 * before the fault are dropped. Text travels as views into one content buffer, which has to
 * outlive the readers.
 */
#include "measurementreader.h"

#include "engine/sweeppoint.h"
#include "jsonreader.h"
#include "platform/filereader.h"
#include "sweepfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string_view>

namespace na::formats {

namespace {

using Kind = MeasurementFileError::Kind;
// Stands for a value that a JSON point gives as null, so the point keeps its place among the
// others.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Carries no file name, because the readers are not given one; ParseMeasurementFile adds it where
// it catches this.
struct Refusal {
    Kind kind;
    int line;
    QString fault;
};

// Being noreturn, it lets a caller dereference an optional or index a field right after its check,
// without an else branch.
[[noreturn]] void Refuse(Kind kind, int line, const QString &fault) { throw Refusal{kind, line, fault}; }

QString Message(const QString &fileName, int line, const QString &fault)
{
    if (line > 0)
        return QCoreApplication::translate("MeasurementReader", "测量文件 %1 第 %2 行：%3").arg(fileName).arg(line).arg(fault);
    return QCoreApplication::translate("MeasurementReader", "测量文件 %1：%2").arg(fileName, fault);
}

// Leaves traces empty beside the error. ReadMeasurementFile also calls it directly, for faults met
// before there is any text to parse.
MeasurementFileResult Refused(const QString &fileName, Kind kind, int line, const QString &fault)
{
    MeasurementFileResult result;
    result.error = MeasurementFileError{kind, line, fault, Message(fileName, line, fault)};
    return result;
}

// "\n" is left out because ForEachLine has already cut there; "\r" is in, so the rest of a "\r\n"
// ending vanishes in Trimmed or as a gap between words.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The result is a view into the same buffer, not a copy; a line of blanks only becomes an empty
// view, which the readers skip.
std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Makes a copy, so a fault text or a name can outlive the file's buffer.
QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A whole token as a number: an optional sign, digits with a point and an
// exponent, or nan / inf / infinity in any case.
std::optional<double> Number(std::string_view token)
{
    // std::from_chars takes no leading plus, so one is dropped here. "+-5" keeps its plus and
    // therefore fails instead of being read as -5.
    if (token.size() > 1 && token.front() == '+' && token[1] != '-')
        token.remove_prefix(1);
    double value = 0;
    const std::from_chars_result r = std::from_chars(token.data(), token.data() + token.size(), value);
    // The conversion has to use up the whole token: "12abc" stops after 12 and is no number. A
    // value out of double's range, such as 1e999, is refused too, while nan and inf pass, so
    // callers that need a finite value check for it themselves.
    if (r.ec != std::errc() || r.ptr != token.data() + token.size() || token.empty())
        return std::nullopt;
    return value;
}

// The lines of a text, "\n" or "\r\n" ended; the line numbers from 1.
template <typename Each>
void ForEachLine(std::string_view text, Each each)
{
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a further newline end is npos and substr takes the rest, so a last line with no
        // ending is still visited. A newline at the very end adds no extra line: "a\nb\n" makes
        // two calls.
        const std::string_view line = text.substr(0, end);
        // Blank lines are counted and handed on as well, which keeps the numbers those of the
        // file; callers skip blank lines themselves.
        ++number;
        each(number, line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

// The words of a line, between blanks.
template <typename Each>
void ForEachWord(std::string_view line, Each each)
{
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        // Blanks at the end of the line leave start at the line's end; this check keeps them from
        // counting as an empty word.
        if (i > start)
            each(line.substr(start, i - start));
    }
}

// Shared by all three readers. It has to run before hz is appended to the trace, or the point
// would be compared with itself; token is only quoted in the refusal.
void CheckFrequency(double hz, std::string_view token, int line, const std::vector<double> &before)
{
    if (!std::isfinite(hz) || hz < 0)
        Refuse(Kind::BadNumber, line, QCoreApplication::translate("MeasurementReader", "频率 \"%1\" 不是不小于 0 的有限数").arg(Text(token)));
    // An equal frequency is refused as well as a lower one. The first point of a trace has nothing
    // to be compared with, so each sweep of a log may start low again.
    if (!before.empty() && !(hz > before.back()))
        Refuse(Kind::FrequencyNotRising, line,
               QCoreApplication::translate("MeasurementReader", "频率 %1 Hz 不高于上一点的 %2 Hz")
                   .arg(QString::fromLatin1(DataNumberText(hz)), QString::fromLatin1(DataNumberText(before.back()))));
}

// Finds the problem by trying PointProblemName on each candidate, so the spellings stay in that
// one function. A name that matches none gives nullopt, which callers take as "not named" and not
// as a fault.
std::optional<engine::PointValidity> ProblemFromName(const QString &name)
{
    for (engine::PointValidity v : {engine::PointValidity::Missing, engine::PointValidity::Saturated,
                                    engine::PointValidity::NoSignal, engine::PointValidity::Weak}) {
        if (PointProblemName(v) == name)
            return v;
    }
    return std::nullopt;
}

// A text that is no ISO date gives an invalid QDateTime and no refusal, so a bad time costs only
// the time and not the measurement.
QDateTime TimeFromText(const QString &text) { return QDateTime::fromString(text.trimmed(), Qt::ISODate); }

// ---- Touchstone ------------------------------------------------------------

enum class PairFormat { RI, MA, DB };
enum class Parameter { S, Z, Y };

// The initial values are what counts for a part the option line leaves out, and for a file with no
// option line at all.
struct OptionLine {
    // Hertz per unit of the frequency column: 2.5 in a GHz file becomes 2.5e9 Hz.
    double unitHz = 1e9;
    Parameter parameter = Parameter::S;
    PairFormat format = PairFormat::MA;
    double referenceOhm = 50;
};

// Takes the line after its "#", with a trailing comment already cut off. Each word overwrites its
// own field, so the order is free and the later of two units wins.
OptionLine ReadOptionLine(std::string_view text, int line)
{
    OptionLine options;
    std::vector<std::string_view> words;
    ForEachWord(text, [&](std::string_view word) { words.push_back(word); });
    for (std::size_t w = 0; w < words.size(); ++w) {
        // Upper case makes the comparison blind to case; the refusal of an unknown word still
        // quotes it as the file spells it.
        const QString word = Text(words[w]).toUpper();
        if (word == QLatin1String("HZ"))
            options.unitHz = 1;
        else if (word == QLatin1String("KHZ"))
            options.unitHz = 1e3;
        else if (word == QLatin1String("MHZ"))
            options.unitHz = 1e6;
        else if (word == QLatin1String("GHZ"))
            options.unitHz = 1e9;
        else if (word == QLatin1String("S"))
            options.parameter = Parameter::S;
        else if (word == QLatin1String("Z"))
            options.parameter = Parameter::Z;
        else if (word == QLatin1String("Y"))
            options.parameter = Parameter::Y;
        else if (word == QLatin1String("RI"))
            options.format = PairFormat::RI;
        else if (word == QLatin1String("MA"))
            options.format = PairFormat::MA;
        else if (word == QLatin1String("DB"))
            options.format = PairFormat::DB;
        else if (word == QLatin1String("R")) {
            // The ohms are the word after R. If R is the last word there is none, and the missing
            // value is refused like an unreadable one.
            const std::optional<double> r = w + 1 < words.size() ? Number(words[w + 1]) : std::nullopt;
            // Number lets nan and inf through, hence the test for finite. The reference scales
            // every impedance, so 0 would wipe out the S and Z values.
            if (!r || !std::isfinite(*r) || *r <= 0)
                Refuse(Kind::BadOptionLine, line, QCoreApplication::translate("MeasurementReader", "选项行中 R 后应为大于 0 的参考阻抗"));
            options.referenceOhm = *r;
            // Steps over the ohms just read; otherwise the loop would take them for an option and
            // refuse the line.
            ++w;
        } else if (word == QLatin1String("G") || word == QLatin1String("H")) {
            Refuse(Kind::BadOptionLine, line,
                   QCoreApplication::translate("MeasurementReader", "选项行中的参数 %1 只用于双端口文件，只能读取单端口文件（S、Z、Y）").arg(word));
        } else {
            Refuse(Kind::BadOptionLine, line, QCoreApplication::translate("MeasurementReader", "选项行中的 \"%1\" 无法识别").arg(Text(words[w])));
        }
    }
    return options;
}

// Gives the pair as one complex number. MA 0.5 90 becomes 0.5i; DB -20 0 becomes 10^(-20/20) =
// 0.1, divided by 20 because the decibels are those of a magnitude and not of a power.
std::complex<double> PairValue(PairFormat format, double a, double b)
{
    constexpr double kRadiansPerDegree = std::numbers::pi / 180;
    switch (format) {
    case PairFormat::RI: return {a, b};
    case PairFormat::MA: return std::polar(a, b * kRadiansPerDegree);
    case PairFormat::DB: return std::polar(std::pow(10.0, a / 20), b * kRadiansPerDegree);
    }
    return {kNaN, kNaN};
}

// Undoes the normalisation to R. With R = 50, S = 0.5 gives 50 * 1.5 / 0.5 = 150 ohm, Z = 2 gives
// 100 ohm and Y = 0.5 gives 100 ohm. S = 1, an ideal open, divides by zero, so its impedance is
// not finite; only the frequency is tested for that.
std::complex<double> ImpedanceOfParameter(const OptionLine &options, std::complex<double> value)
{
    const double r = options.referenceOhm;
    switch (options.parameter) {
    case Parameter::S: return r * (1.0 + value) / (1.0 - value);
    case Parameter::Z: return r * value;
    case Parameter::Y: return r / value;
    }
    return {kNaN, kNaN};
}

// This program's comment lines ("! range: 10K ohm"); anything else a
// comment says is passed over.
struct ProgramComments {
    bool fromThisProgram = false;  // it says how far the synthesised frequencies lie
    // Kept aside while reading, because these comments come before the data and the number of
    // points is not known yet; ReadTouchstone applies them at its end.
    std::vector<std::pair<int, engine::PointValidity>> problems;  // point (from 1), problem
};

// Takes what stands before the first space, so "25.3 C" gives 25.3, while "25.3C" is no number and
// gives nullopt.
std::optional<double> LeadingNumber(const QString &text)
{
    const QByteArray word = text.section(QLatin1Char(' '), 0, 0).toLatin1();
    return Number(std::string_view(word.constData(), std::size_t(word.size())));
}

// Expects the comment trimmed and without its "!". Prefixes are matched at the very start and with
// their case, so "calibration chip temperature: " is not mistaken for "chip temperature: ". A
// value that cannot be read is never a refusal here, since any tool may write any comment.
void ReadComment(const QString &comment, FileSweepSettings &settings, ProgramComments &program)
{
    // Gives the text behind the prefix, or nullopt if the comment starts otherwise, so the chain
    // below both tests and extracts in one step.
    auto after = [&](const char *prefix) -> std::optional<QString> {
        if (!comment.startsWith(QLatin1String(prefix)))
            return std::nullopt;
        return comment.mid(qsizetype(std::strlen(prefix))).trimmed();
    };
    if (auto v = after("time: ")) {
        settings.time = TimeFromText(*v);
    } else if (auto v = after("range: ")) {
        QString range = *v;
        // The unit and the spaces go before the lookup: "10K ohm" is handed on as "10K".
        range.remove(QLatin1String("ohm")).remove(QLatin1Char(' '));
        settings.range = engine::RangeFromText(range);
    } else if (auto v = after("voltage: ")) {
        settings.voltage = engine::VoltageFromText(*v);
    } else if (auto v = after("gain: ")) {
        settings.gain = engine::GainFromText(*v);
    } else if (auto v = after("cycles: ")) {
        settings.cycles = LeadingNumber(*v);
    } else if (auto v = after("calibration chip temperature: ")) {
        settings.calibrationTemperatureC = LeadingNumber(*v);
    } else if (auto v = after("calibration time: ")) {
        settings.calibrationTime = TimeFromText(*v);
    } else if (auto v = after("chip temperature: ")) {
        settings.temperatureC = LeadingNumber(*v);
    } else if (comment.startsWith(QLatin1String("synthesised frequencies "))) {
        // Without this line the "point …" comments have no effect: ReadTouchstone fills in
        // qualities only when the flag is set.
        program.fromThisProgram = true;
    } else if (auto v = after("point ")) {
        bool ok = false;
        // For "point 44 saturated" the first section is 44 and everything after it is the name. If
        // either cannot be read, or the number is below 1, the comment is passed over.
        const int point = v->section(QLatin1Char(' '), 0, 0).toInt(&ok);
        const std::optional<engine::PointValidity> problem = ProblemFromName(v->section(QLatin1Char(' '), 1));
        if (ok && point >= 1 && problem)
            program.problems.emplace_back(point, *problem);
    }
}

// Works through each line in a fixed order: comment, option line, data. The first option line or
// data line settles the options for good, and from the next line on comments are no longer read.
MeasurementTrace ReadTouchstone(std::string_view text)
{
    MeasurementTrace trace;
    ProgramComments program;
    std::optional<OptionLine> options;
    ForEachLine(text, [&](int number, std::string_view line) {
        const std::size_t bang = line.find('!');
        if (bang != std::string_view::npos) {
            if (!options)  // this program writes its comments before the option line
                ReadComment(Text(Trimmed(line.substr(bang + 1))), trace.settings, program);
            // Cutting the comment off first lets one follow data or options on the same line; a
            // line that is all comment becomes empty and is skipped below.
            line = line.substr(0, bang);
        }
        line = Trimmed(line);
        if (line.empty())
            return;
        if (line.front() == '#') {
            // Later option lines are skipped without being parsed, so even a malformed one is not
            // refused.
            if (!options)
                options = ReadOptionLine(line.substr(1), number);
            return;
        }
        // Data before any option line fixes the defaults; a "#" line further down then counts as a
        // later one and is ignored.
        if (!options)
            options = OptionLine{};
        std::array<std::string_view, 3> fields;
        std::size_t count = 0;
        // Stores the first three words but counts them all, so a line of nine numbers is refused
        // with its true count and without writing past the array.
        ForEachWord(line, [&](std::string_view word) {
            if (count < fields.size())
                fields[count] = word;
            ++count;
        });
        if (count != 3)
            Refuse(Kind::NotOnePort, number,
                   QCoreApplication::translate("MeasurementReader", "应有 3 个数（频率和一对值，单端口），实有 %1 个").arg(count));
        std::array<double, 3> values{};
        for (std::size_t f = 0; f < 3; ++f) {
            const std::optional<double> v = Number(fields[f]);
            if (!v)
                Refuse(Kind::BadNumber, number, QCoreApplication::translate("MeasurementReader", "\"%1\" 不是数").arg(Text(fields[f])));
            values[f] = *v;
        }
        // Scaled before the check, so the comparison with the last point and the stored value are
        // both in Hz, while the refusal quotes the file's own text.
        const double hz = values[0] * options->unitHz;
        CheckFrequency(hz, fields[0], number, trace.trace.frequencyHz);
        trace.trace.frequencyHz.push_back(hz);
        trace.trace.impedanceOhm.push_back(
            ImpedanceOfParameter(*options, PairValue(options->format, values[1], values[2])));
    });
    if (trace.trace.size() == 0)
        Refuse(Kind::NoPoints, 0, QCoreApplication::translate("MeasurementReader", "没有测量点"));
    // With the program's mark, a point that no comment names counts as valid. Without it quality
    // stays empty, meaning that nothing is known.
    if (program.fromThisProgram) {
        trace.quality.assign(trace.trace.size(), FilePointQuality{});
        for (const auto &[point, problem] : program.problems) {
            // Points count from 1, so "point 44" marks index 43. ReadComment let no number below 1
            // through, so the subtraction cannot wrap, and a number beyond the last point is
            // ignored.
            if (std::size_t(point) <= trace.quality.size())
                trace.quality[std::size_t(point) - 1] = FilePointQuality{false, problem, std::nullopt};
        }
    }
    return trace;
}

// ---- CSV -------------------------------------------------------------------

std::vector<std::string_view> CsvFields(std::string_view line)
{
    // Splits at every comma; quotes have no special meaning. Empty fields are kept, so "1,,3"
    // gives three and "1," gives two, and the result holds at least one field even for an empty
    // line.
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t comma = line.find(',');
        fields.push_back(Trimmed(line.substr(0, comma)));
        if (comma == std::string_view::npos)
            return fields;
        line.remove_prefix(comma + 1);
    }
}

// Takes the first non-blank line as the header and each later one as a point. Rows that follow
// each other with the same sweep number go into one trace.
std::vector<MeasurementTrace> ReadCsv(std::string_view text)
{
    std::vector<MeasurementTrace> traces;
    // Views into text. Being empty also means that the header has not been seen yet, which works
    // because CsvFields returns at least one field.
    std::vector<std::string_view> header;
    int headerLine = 0;
    // Names have to match exactly, and the first of two equal columns wins. It looks into header
    // by reference, so it can be asked only once header is filled.
    auto column = [&](const char *name) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (header[i] == name)
                return i;
        }
        return std::nullopt;
    };
    std::optional<std::size_t> frequency, magnitude, phase, resistance, reactance, valid, uncertainty, sweep, time;
    bool polar = false;
    ForEachLine(text, [&](int number, std::string_view line) {
        line = Trimmed(line);
        if (line.empty())
            return;
        if (header.empty()) {
            header = CsvFields(line);
            headerLine = number;
            frequency = column("frequency_hz");
            magnitude = column("magnitude_ohm");
            phase = column("phase_deg");
            resistance = column("resistance_ohm");
            reactance = column("reactance_ohm");
            valid = column("valid");
            uncertainty = column("uncertainty_percent");
            sweep = column("sweep");
            time = column("time");
            // If the header has both pairs, magnitude and phase are used and the other pair is not
            // read.
            polar = magnitude && phase;
            if (!frequency || !(polar || (resistance && reactance)))
                Refuse(Kind::BadHeader, number,
                       QCoreApplication::translate("MeasurementReader", "表头应有 frequency_hz 列，以及 magnitude_ohm 和 phase_deg 列"
                                      "或 resistance_ohm 和 reactance_ohm 列"));
            return;
        }
        const std::vector<std::string_view> fields = CsvFields(line);
        // Has to come before any field is read: the column positions come from the header and
        // would reach past the end of a shorter row.
        if (fields.size() != header.size())
            Refuse(Kind::WrongFieldCount, number,
                   QCoreApplication::translate("MeasurementReader", "应有 %1 个字段，实有 %2 个").arg(header.size()).arg(fields.size()));
        // An empty field is no number and is refused; nan passes, so a point without a usable
        // value can still be listed.
        auto value = [&](std::size_t i) {
            const std::optional<double> v = Number(fields[i]);
            if (!v)
                Refuse(Kind::BadNumber, number,
                       QCoreApplication::translate("MeasurementReader", "%1 列的 \"%2\" 不是数").arg(Text(header[i]), Text(fields[i])));
            return *v;
        };
        // Stays empty for each row when there is no sweep column, so such a file gives a single
        // trace.
        std::optional<int> sweepNumber;
        if (sweep) {
            const double s = value(*sweep);
            // Written as a negated condition so that nan is refused too. The upper bound keeps the
            // conversion to int defined, and the comparison with floor refuses 1.5.
            if (!(s >= 0 && s <= std::numeric_limits<int>::max() && s == std::floor(s)))
                Refuse(Kind::BadNumber, number, QCoreApplication::translate("MeasurementReader", "sweep 列的 \"%1\" 不是扫描序号").arg(Text(fields[*sweep])));
            sweepNumber = int(s);
        }
        // Compares with the latest trace only, so a sweep's rows have to stand together: sweeps 1,
        // 1, 2, 2 give two traces, but 1, 2, 1 give three. The time is taken from the first row of
        // each.
        if (traces.empty() || traces.back().settings.sweepNumber != sweepNumber) {
            traces.emplace_back();
            traces.back().settings.sweepNumber = sweepNumber;
            if (time)
                traces.back().settings.time = TimeFromText(Text(fields[*time]));
        }
        // Taken only after the possible emplace_back, which can move the traces and leave an
        // earlier reference dangling.
        MeasurementTrace &trace = traces.back();
        const double hz = value(*frequency);
        CheckFrequency(hz, fields[*frequency], number, trace.trace.frequencyHz);
        trace.trace.frequencyHz.push_back(hz);
        trace.trace.impedanceOhm.push_back(polar ? engine::ImpedanceOf(value(*magnitude), value(*phase))
                                                 : std::complex<double>(value(*resistance), value(*reactance)));
        // Filled for every row or for none, as the column is there for the whole file, so quality
        // stays in step with the points. CSV does not name the problem of an invalid point.
        if (valid) {
            FilePointQuality quality;
            const double v = value(*valid);
            if (v != 0 && v != 1)
                Refuse(Kind::BadNumber, number, QCoreApplication::translate("MeasurementReader", "valid 列应为 1 或 0"));
            quality.valid = v == 1;
            if (uncertainty)
                quality.uncertaintyPercent = value(*uncertainty);
            trace.quality.push_back(quality);
        }
    });
    if (header.empty())
        Refuse(Kind::Empty, 0, QCoreApplication::translate("MeasurementReader", "文件是空的"));
    // Points at the header's line, the only one there is to show.
    if (traces.empty())
        Refuse(Kind::NoPoints, headerLine, QCoreApplication::translate("MeasurementReader", "表头之后没有测量点"));
    return traces;
}

// ---- JSON ------------------------------------------------------------------

class JsonSweepReader {
public:
    explicit JsonSweepReader(int line) : m_line(line) {}

    // Lenient with the settings and strict with the points: a setting that is missing or of the
    // wrong type just stays unknown, while a fault in points refuses the file.
    MeasurementTrace read(const QJsonObject &top) const
    {
        MeasurementTrace trace;
        FileSweepSettings &s = trace.settings;
        s.startHz = optionalNumber(top, QStringLiteral("start_hz"));
        s.stepHz = optionalNumber(top, QStringLiteral("step_hz"));
        s.cycles = optionalNumber(top, QStringLiteral("cycles"));
        s.temperatureC = optionalNumber(top, QStringLiteral("temperature_c"));
        s.calibrationTemperatureC = optionalNumber(top, QStringLiteral("calibration_temperature_c"));
        // Clamped before the conversion, because a double beyond int's range has no defined int
        // value: -1 becomes 0 and 2.7 becomes 2.
        if (const std::optional<double> averages = optionalNumber(top, QStringLiteral("averages")))
            s.averages = int(std::clamp(*averages, 0.0, double(std::numeric_limits<int>::max())));
        if (const std::optional<double> sweep = optionalNumber(top, QStringLiteral("sweep")))
            s.sweepNumber = int(std::clamp(*sweep, 0.0, double(std::numeric_limits<int>::max())));
        // toString gives an empty text for a missing member or one that is no string, so that is
        // what these lookups see in such a case.
        s.range = engine::RangeFromText(top.value(QLatin1String("range")).toString());
        s.voltage = engine::VoltageFromText(top.value(QLatin1String("voltage")).toString());
        s.gain = engine::GainFromText(top.value(QLatin1String("gain")).toString());
        s.time = TimeFromText(top.value(QLatin1String("time")).toString());
        s.calibrationTime = TimeFromText(top.value(QLatin1String("calibration_time")).toString());
        const QJsonValue compensation = top.value(QLatin1String("compensation"));
        // A null member is an answer and gives false, since its text is empty and not "open". A
        // missing member is undefined, not null, and leaves the setting unknown.
        if (compensation.isString() || compensation.isNull())
            s.openCompensated = compensation.toString() == QLatin1String("open");

        const QJsonValue pointsValue = top.value(QLatin1String("points"));
        if (pointsValue.isUndefined())
            refuse(QCoreApplication::translate("MeasurementReader", "缺少成员 points"));
        if (!pointsValue.isArray())
            refuse(QCoreApplication::translate("MeasurementReader", "points 应为数组"));
        const QJsonArray points = pointsValue.toArray();
        if (points.isEmpty())
            Refuse(Kind::NoPoints, m_line, QCoreApplication::translate("MeasurementReader", "points 中没有测量点"));
        // Becomes true once any point has a boolean "valid"; it decides after the loop whether the
        // qualities are kept.
        bool withQuality = false;
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QString where = QStringLiteral("points[%1]").arg(i);
            if (!points.at(i).isObject())
                refuse(QCoreApplication::translate("MeasurementReader", "%1 应为对象").arg(where));
            const QJsonObject p = points.at(i).toObject();
            const QJsonValue f = p.value(QLatin1String("frequency_hz"));
            // Null is refused here, unlike for the impedance values: a point without a frequency
            // has no place in the trace.
            if (!f.isDouble())
                refuse(QCoreApplication::translate("MeasurementReader", "%1.frequency_hz 应为数字").arg(where));
            const double hz = f.toDouble();
            // The parsed JSON no longer has the number's original spelling, so it is written out
            // again for the refusal to quote. The view below points into this array, which has to
            // live through the call.
            const QByteArray hzText = DataNumberText(hz);
            CheckFrequency(hz, std::string_view(hzText.constData(), std::size_t(hzText.size())), m_line,
                           trace.trace.frequencyHz);
            trace.trace.frequencyHz.push_back(hz);
            // Magnitude and phase are preferred when both pairs are there. They are also tried
            // when neither is, so the refusal then asks for that pair.
            if (p.contains(QLatin1String("magnitude_ohm")) || !p.contains(QLatin1String("resistance_ohm")))
                trace.trace.impedanceOhm.push_back(engine::ImpedanceOf(value(p, where, QStringLiteral("magnitude_ohm")),
                                                                       value(p, where, QStringLiteral("phase_deg"))));
            else
                trace.trace.impedanceOhm.emplace_back(value(p, where, QStringLiteral("resistance_ohm")),
                                                      value(p, where, QStringLiteral("reactance_ohm")));
            FilePointQuality quality;
            const QJsonValue valid = p.value(QLatin1String("valid"));
            if (valid.isBool()) {
                withQuality = true;
                quality.valid = valid.toBool();
            }
            if (!quality.valid)
                quality.problem = ProblemFromName(p.value(QLatin1String("problem")).toString());
            quality.uncertaintyPercent = optionalNumber(p, QStringLiteral("uncertainty_percent"));
            trace.quality.push_back(quality);
        }
        // Keeps the rule of one quality per point or none: if no point stated its validity, the
        // defaults collected above must not pass for statements of the file.
        if (!withQuality)
            trace.quality.clear();
        return trace;
    }

private:
    [[noreturn]] void refuse(const QString &fault) const { Refuse(Kind::BadMember, m_line, fault); }

    // A number, or null (NaN: a value the writer could not give).
    double value(const QJsonObject &point, const QString &where, const QString &name) const
    {
        const QJsonValue v = point.value(name);
        if (v.isNull())
            return kNaN;
        // A missing member is undefined and not null, so it gets past the test above and is
        // refused here.
        if (!v.isDouble())
            refuse(QCoreApplication::translate("MeasurementReader", "%1.%2 应为数字").arg(where, name));
        return v.toDouble();
    }

    // Null, a missing member and a number written as a string all give nullopt; nothing is
    // converted.
    static std::optional<double> optionalNumber(const QJsonObject &object, const QString &name)
    {
        const QJsonValue v = object.value(name);
        return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
    }

    // The record's line in a log, or 0 when the whole file is one object and a faulty member has
    // no known line.
    int m_line;
};

QString JsonFaultText(const JsonFault &fault)
{
    switch (fault.kind) {
    case JsonFault::Kind::Empty: return QCoreApplication::translate("MeasurementReader", "文件是空的");
    case JsonFault::Kind::NonFiniteNumber:
        return QCoreApplication::translate("MeasurementReader", "JSON 中不能有数 %1").arg(QString::fromUtf8(fault.token));
    case JsonFault::Kind::Truncated: return QCoreApplication::translate("MeasurementReader", "JSON 不完整，文件被截断");
    case JsonFault::Kind::NotJson: return QCoreApplication::translate("MeasurementReader", "不是有效的 JSON（位置 %1）").arg(fault.offset);
    case JsonFault::Kind::NotObject: return QCoreApplication::translate("MeasurementReader", "内容不是 JSON 对象");
    }
    return {};
}

// The whole file is tried as one object first, because a single object may be spread over many
// lines. A log fails that attempt, as more text follows its first object, and is then read line by
// line.
std::vector<MeasurementTrace> ReadJson(const QByteArray &bytes)
{
    const JsonReadResult whole = ReadJsonObject(bytes);
    if (whole.object)
        return {JsonSweepReader(0).read(*whole.object)};
    // A JSON Lines log: one object a line.
    std::vector<std::pair<int, std::string_view>> records;
    // The records are views into bytes, and fromRawData below does not copy them either, so bytes
    // has to stay unchanged until the last record is read.
    ForEachLine(std::string_view(bytes.constData(), std::size_t(bytes.size())), [&](int number, std::string_view line) {
        line = Trimmed(line);
        if (!line.empty())
            records.emplace_back(number, line);
    });
    const auto firstRecord = [&] {
        return QByteArray::fromRawData(records.front().second.data(), qsizetype(records.front().second.size()));
    };
    // Fewer than two records, or a first line that is no object by itself, means this is no log.
    // The fault of the whole file is then the useful one: a broken object whose first line is just
    // "{" is reported where it breaks. The size test has to come first, as firstRecord needs a
    // record.
    if (records.size() < 2 || !ReadJsonObject(firstRecord()).object) {
        const JsonFault fault = *whole.fault;
        // Content that is valid JSON but no object is wrong as a whole, so it is reported without
        // a line.
        Refuse(Kind::BadJson, fault.kind == JsonFault::Kind::NotObject ? 0 : fault.line, JsonFaultText(fault));
    }
    std::vector<MeasurementTrace> traces;
    for (const auto &[number, line] : records) {
        const JsonReadResult record = ReadJsonObject(QByteArray::fromRawData(line.data(), qsizetype(line.size())));
        // One bad record refuses the whole log, with the sweeps already read, so a last line that
        // was cut short has this effect too. The line reported is the record's place in the file.
        if (!record.object)
            Refuse(Kind::BadJson, number, JsonFaultText(*record.fault));
        traces.push_back(JsonSweepReader(number).read(*record.object));
    }
    return traces;
}

// ---- the file --------------------------------------------------------------

enum class Content { Csv, Json, Touchstone, Unknown };

Content ContentOf(std::string_view text)
{
    Content content = Content::Unknown;
    // Kept apart from content because the deciding line may itself be Unknown; without it a later
    // line could still change the answer.
    bool decided = false;
    ForEachLine(text, [&](int, std::string_view line) {
        line = Trimmed(line);
        if (decided || line.empty())
            return;
        decided = true;
        if (line.front() == '{')
            content = Content::Json;
        else if (line.front() == '!' || line.front() == '#')
            content = Content::Touchstone;
        else if (line.find("frequency_hz") != std::string_view::npos)
            content = Content::Csv;
        else if (std::isdigit(static_cast<unsigned char>(line.front())) || line.front() == '.'
                 || line.front() == '+')
            content = Content::Touchstone;  // data without an option line: GHz S MA R 50
    });
    return content;
}

}  // namespace

MeasurementFileResult ParseMeasurementFile(const QByteArray &bytes, const QString &fileName)
{
    QByteArray content = bytes;
    // Left in place, the mark would hide a leading "{", "!" or "#" from ContentOf and become part
    // of the first CSV column's name.
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    // Taken only after the mark is removed, since changing content can move its bytes and leave
    // the view dangling.
    const std::string_view text(content.constData(), std::size_t(content.size()));
    try {
        MeasurementFileResult result;
        switch (ContentOf(text)) {
        case Content::Csv: result.traces = ReadCsv(text); break;
        case Content::Json: result.traces = ReadJson(content); break;
        case Content::Touchstone: result.traces.push_back(ReadTouchstone(text)); break;
        case Content::Unknown:
            // Tells a blank file from one of unknown content. The set includes "\n", which IsBlank
            // lacks, because here the text is not yet cut into lines.
            if (text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos)
                Refuse(Kind::Empty, 0, QCoreApplication::translate("MeasurementReader", "文件是空的"));
            Refuse(Kind::UnknownFormat, 0, QCoreApplication::translate("MeasurementReader", "不是 CSV、JSON 或 Touchstone 测量文件"));
        }
        // Drops the folder and only the last extension: "coil.25C.csv" gives "coil.25C".
        const QString name = QFileInfo(fileName).completeBaseName();
        for (std::size_t i = 0; i < result.traces.size(); ++i) {
            MeasurementTrace &trace = result.traces[i];
            // In a file of several traces a trace without a sweep number is named by its position,
            // so the third becomes "name #3".
            trace.name = result.traces.size() == 1
                             ? name
                             : QStringLiteral("%1 #%2").arg(name).arg(trace.settings.sweepNumber.value_or(int(i) + 1));
        }
        return result;
    } catch (const Refusal &refusal) {
        return Refused(fileName, refusal.kind, refusal.line, refusal.fault);
    }
}

MeasurementFileResult ReadMeasurementFile(const QString &path)
{
    const platform::FileRead read = platform::ReadWholeFile(path);
    switch (read.fault) {
    case platform::FileRead::Fault::None:
        break;
    case platform::FileRead::Fault::NotRegular:
        return Refused(path, Kind::Unreadable, 0, QCoreApplication::translate("MeasurementReader", "不是普通文件"));
    case platform::FileRead::Fault::TooLarge:
        return Refused(path, Kind::Unreadable, 0,
                       QCoreApplication::translate("MeasurementReader", "文件太大（%1 字节，最多 %2 字节）").arg(read.size).arg(platform::kMaxReadFileBytes));
    case platform::FileRead::Fault::CannotOpen:
        return Refused(path, Kind::Unreadable, 0, QCoreApplication::translate("MeasurementReader", "无法打开（%1）").arg(read.reason));
    case platform::FileRead::Fault::ReadFailed:
        return Refused(path, Kind::Unreadable, 0, QCoreApplication::translate("MeasurementReader", "读取失败（%1）").arg(read.reason));
    }
    // Every fault listed above has returned, so this is reached with the bytes read. The path
    // serves as the file name in messages and as the source of the trace names.
    return ParseMeasurementFile(*read.bytes, path);
}

}  // namespace na::formats
