/*
 * Turns the arguments of `report` into options and, in a separate run, measurement files into one
 * PDF. Parsing touches no file and yields help, a refusal or complete options; the caller passes
 * those options on to the run. The run gathers the traces of the files in the order given into one
 * ReportContent and writes only after the last file is read, so a file that cannot be read leaves
 * the output untouched. One table of quantity names serves the parsing, the refusal and the help.
 */
#include "report/reportcommand.h"

#include "engine/version.h"
#include "numeric/textcolumns.h"
#include "platform/atomicfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <array>
#include <utility>

namespace na::report {

namespace {

using analysis::TraceQuantity;

// The names must be lower case, since the --view value is lowered before it is compared. The
// array's size is written out: raise it together with a new row, as a size larger than the rows
// leaves null names at the end.
constexpr std::array<std::pair<const char *, TraceQuantity>, 11> kQuantityNames{{
    {"z", TraceQuantity::Magnitude},
    {"phase", TraceQuantity::Phase},
    {"r", TraceQuantity::Resistance},
    {"x", TraceQuantity::Reactance},
    {"q", TraceQuantity::Q},
    {"d", TraceQuantity::D},
    {"ls", TraceQuantity::SeriesInductance},
    {"cs", TraceQuantity::SeriesCapacitance},
    {"lp", TraceQuantity::ParallelInductance},
    {"cp", TraceQuantity::ParallelCapacitance},
    {"rp", TraceQuantity::ParallelResistance},
}};

// Built from the table in its order, so the help and the refusal list exactly what --view accepts.
// The separator is translated because list punctuation differs between languages.
QString QuantityNames()
{
    QStringList names;
    for (const auto &[name, quantity] : kQuantityNames)
        names << QString::fromLatin1(name);
    return names.join(QCoreApplication::translate("ReportCommand", "、"));
}

// The quantities that change sign: the window shows them on a linear axis.
bool IsSigned(TraceQuantity q)
{
    return q == TraceQuantity::Phase || q == TraceQuantity::Resistance || q == TraceQuantity::Reactance;
}

QString Quoted(const QString &text) { return QStringLiteral("“") + text + QStringLiteral("”"); }

}  // namespace

// Works on a local ReportOptions that is copied into the result only on the last step, so a
// refused line or a help request never carries half-read options. When an option is repeated, the
// last value wins.
ParsedReportLine ParseReportArguments(const QStringList &arguments)
{
    ParsedReportLine parsed;
    ReportOptions options;
    // Stays empty until --value-axis is read: the default depends on the quantity, and --view may
    // come later on the line.
    std::optional<bool> logValues;
    const auto refuse = [&](const QString &message) {
        parsed.message = message;
        return parsed;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Help ends the reading at once, so "--help --bogus" gives help, while "--bogus --help" is
        // refused at its first word. In "--output --help" the second word is taken as the path.
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            parsed.help = true;
            return parsed;
        }
        const bool takesValue = a == QLatin1String("--output") || a == QLatin1String("--view")
                                || a == QLatin1String("--value-axis") || a == QLatin1String("--language");
        // Guards each arguments[++i] below against running past the end. "--language=en" carries
        // its own value and so is not among the options tested here.
        if (takesValue && i + 1 >= arguments.size())
            return refuse(QCoreApplication::translate("ReportCommand", "%1 后缺少它的值。").arg(a));
        if (a == QLatin1String("--output")) {
            options.outputPath = arguments[++i];
        } else if (a == QLatin1String("--view")) {
            const QString name = arguments[++i].toLower();
            bool known = false;
            for (const auto &[n, quantity] : kQuantityNames) {
                if (name == QLatin1String(n)) {
                    options.view.quantity = quantity;
                    known = true;
                }
            }
            // The index already stands on the value, so the message quotes it as typed, not
            // lowered. The two-argument arg() fills both places in one pass, so a "%1" inside the
            // user's text stays as it is.
            if (!known)
                return refuse(QCoreApplication::translate("ReportCommand", "--view 应为 %1 之一，却是“%2”。").arg(QuantityNames(), arguments[i]));
        } else if (a == QLatin1String("--value-axis")) {
            const QString axis = arguments[++i];
            if (axis != QLatin1String("log") && axis != QLatin1String("linear"))
                return refuse(QCoreApplication::translate("ReportCommand", "--value-axis 应为 log 或 linear，却是“%1”。").arg(axis));
            logValues = axis == QLatin1String("log");
        } else if (a == QLatin1String("--language") || a.startsWith(QLatin1String("--language="))) {
            // Chosen before the line is read (see app/reportentry.cpp).
            const QString code = a == QLatin1String("--language") ? arguments[++i] : a.section(QLatin1Char('='), 1);
            // The code is only checked, not stored in the options. "--language=" gives an empty
            // code and is refused here.
            if (code != QLatin1String("zh") && code != QLatin1String("en"))
                return refuse(QCoreApplication::translate("ReportCommand", "--language 应为 zh 或 en，却是“%1”。").arg(code));
        } else if (a == QLatin1String("--log-frequency")) {
            options.view.logFrequency = true;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return refuse(QCoreApplication::translate("ReportCommand", "未知的选项“%1”。").arg(a));
        } else {
            options.files << a;
        }
    }
    if (options.files.isEmpty())
        return refuse(QCoreApplication::translate("ReportCommand", "report 需要至少一个测量文件。"));
    // An empty path given after --output is refused just as a missing option is.
    if (options.outputPath.isEmpty())
        return refuse(QCoreApplication::translate("ReportCommand", "report 需要 --output <文件>（PDF）。"));
    // An explicit axis wins over the quantity's default: "--view phase" alone gives linear,
    // "--view phase --value-axis log" gives log, and no option at all gives log for z.
    options.view.logValues = logValues.value_or(!IsSigned(options.view.quantity));
    parsed.options = options;
    return parsed;
}

// Each row pairs an option with its description, and AlignedColumns lays the pairs out between the
// usage text and the exit statuses.
QString ReportHelp()
{
    const std::vector<std::pair<QString, QString>> rows = {
        {QCoreApplication::translate("ReportCommand", "--output <文件>"), QCoreApplication::translate("ReportCommand", "报告写入的 PDF 文件（必需）")},
        {QCoreApplication::translate("ReportCommand", "--view <量>"), QCoreApplication::translate("ReportCommand", "曲线显示的量：%1（默认 z，即 |Z|）").arg(QuantityNames())},
        {QStringLiteral("--value-axis <log|linear>"),
         QCoreApplication::translate("ReportCommand", "纵轴对数或线性（默认：相位、R、X 线性，其余对数）")},
        {QStringLiteral("--log-frequency"), QCoreApplication::translate("ReportCommand", "频率轴取对数")},
        {QStringLiteral("--language <zh|en>"),
         QCoreApplication::translate("ReportCommand", "报告和消息的语言：中文（zh）或英文（en）；默认按窗口中的选择，否则按 LANGUAGE 或 LANG")},
        {QStringLiteral("-h, --help"), QCoreApplication::translate("ReportCommand", "列出这些选项")},
    };
    return QCoreApplication::translate("ReportCommand", "用法：network-analyser report 文件... --output <报告.pdf> [选项]\n"
                          "把测量文件（CSV、JSON、Touchstone）画成曲线，写成 PDF 报告。不需要窗口系统。\n\n"
                          "选项：\n")
           + numeric::AlignedColumns(rows)
           + QCoreApplication::translate("ReportCommand", "\n退出状态：0 完成；1 报告未能写出；2 用法错误、没有文件或文件无法读取。\n");
}

// Each fault returns at once with its status and message. The creation time and the font come from
// the caller, so the run does not read the clock itself.
ReportRun RunReport(const ReportOptions &options, const QFont &font, const QDateTime &created)
{
    ReportContent content;
    content.view = options.view;
    content.font = font;
    content.created = created;
    content.programVersion = QString::fromLatin1(engine::kProgramVersion);
    // As measure: a folder that is not there is a usage fault, found before any file is read.
    if (!QFileInfo(options.outputPath).absoluteDir().exists())
        return {kReportUsage, QCoreApplication::translate("ReportCommand", "报告%1所在的文件夹不存在。").arg(Quoted(options.outputPath))};
    // A flag of its own, not a test for an empty sweep: if the first trace has no sweep fields,
    // the section stays empty rather than describing a later trace.
    bool sweepTaken = false;
    for (const QString &file : options.files) {
        formats::MeasurementFileResult read = formats::ReadMeasurementFile(file);
        if (read.error)
            return {kReportUsage, read.error->message};
        for (formats::MeasurementTrace &t : read.traces) {
            // Counted over all files and tested before adding, so the ninth trace is accepted and
            // the tenth ends the run. Six traces in one file and four in the next are refused at
            // the fourth of the second file.
            if (int(content.traces.size()) >= kMostReportTraces) {
                return {kReportUsage, QCoreApplication::translate("ReportCommand", "报告最多画 %1 条曲线，%2 使曲线超过此数。")
                                          .arg(kMostReportTraces)
                                          .arg(file)};
            }
            if (!sweepTaken) {
                content.sweep = SweepFields(t.settings);
                // The trace's name heads the section only when there are fields to head.
                if (!content.sweep.empty())
                    content.sweep.insert(content.sweep.begin(), ReportField{QCoreApplication::translate("ReportCommand", "曲线"), t.name});
                sweepTaken = true;
            }
            control::Trace trace;
            trace.name = t.name;
            // Moved, not copied, as the result of reading is dropped after this loop; nothing
            // below may use t.trace.
            trace.points = std::move(t.trace);
            // Taken before the push, so it equals the trace's position, 0 to 8.
            trace.colourIndex = int(content.traces.size());
            content.traces.push_back({std::move(trace), QFileInfo(file).absoluteFilePath()});
        }
    }
    QString error;
    // The PDF is complete in memory before the write begins. This is the one place that gives
    // status 1.
    if (!platform::WriteFileAtomically(options.outputPath, ReportPdf(content), &error))
        return {kReportNotWritten, QCoreApplication::translate("ReportCommand", "无法写入报告%1：%2").arg(Quoted(options.outputPath), error)};
    return {};
}

}  // namespace na::report
