#include "report/reportcommand.h"

#include "engine/version.h"
#include "numeric/textcolumns.h"
#include "platform/atomicfile.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <utility>

namespace na::report {

namespace {

using analysis::TraceQuantity;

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

QString QuantityNames()
{
    QStringList names;
    for (const auto &[name, quantity] : kQuantityNames)
        names << QString::fromLatin1(name);
    return names.join(QStringLiteral("、"));
}

// The quantities that change sign: the window shows them on a linear axis.
bool IsSigned(TraceQuantity q)
{
    return q == TraceQuantity::Phase || q == TraceQuantity::Resistance || q == TraceQuantity::Reactance;
}

QString Quoted(const QString &text) { return QStringLiteral("“") + text + QStringLiteral("”"); }

}  // namespace

ParsedReportLine ParseReportArguments(const QStringList &arguments)
{
    ParsedReportLine parsed;
    ReportOptions options;
    std::optional<bool> logValues;
    const auto refuse = [&](const QString &message) {
        parsed.message = message;
        return parsed;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            parsed.help = true;
            return parsed;
        }
        const bool takesValue = a == QLatin1String("--output") || a == QLatin1String("--view")
                                || a == QLatin1String("--value-axis");
        if (takesValue && i + 1 >= arguments.size())
            return refuse(QStringLiteral("%1 后缺少它的值。").arg(a));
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
            if (!known)
                return refuse(QStringLiteral("--view 应为 %1 之一，却是“%2”。").arg(QuantityNames(), arguments[i]));
        } else if (a == QLatin1String("--value-axis")) {
            const QString axis = arguments[++i];
            if (axis != QLatin1String("log") && axis != QLatin1String("linear"))
                return refuse(QStringLiteral("--value-axis 应为 log 或 linear，却是“%1”。").arg(axis));
            logValues = axis == QLatin1String("log");
        } else if (a == QLatin1String("--log-frequency")) {
            options.view.logFrequency = true;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return refuse(QStringLiteral("未知的选项“%1”。").arg(a));
        } else {
            options.files << a;
        }
    }
    if (options.files.isEmpty())
        return refuse(QStringLiteral("report 需要至少一个测量文件。"));
    if (options.outputPath.isEmpty())
        return refuse(QStringLiteral("report 需要 --output <文件>（PDF）。"));
    options.view.logValues = logValues.value_or(!IsSigned(options.view.quantity));
    parsed.options = options;
    return parsed;
}

QString ReportHelp()
{
    const std::vector<std::pair<QString, QString>> rows = {
        {QStringLiteral("--output <文件>"), QStringLiteral("报告写入的 PDF 文件（必需）")},
        {QStringLiteral("--view <量>"), QStringLiteral("曲线显示的量：%1（默认 z，即 |Z|）").arg(QuantityNames())},
        {QStringLiteral("--value-axis <log|linear>"),
         QStringLiteral("纵轴对数或线性（默认：相位、R、X 线性，其余对数）")},
        {QStringLiteral("--log-frequency"), QStringLiteral("频率轴取对数")},
        {QStringLiteral("-h, --help"), QStringLiteral("列出这些选项")},
    };
    return QStringLiteral("用法：network-analyser report 文件... --output <报告.pdf> [选项]\n"
                          "把测量文件（CSV、JSON、Touchstone）画成曲线，写成 PDF 报告。不需要窗口系统。\n\n"
                          "选项：\n")
           + numeric::AlignedColumns(rows)
           + QStringLiteral("\n退出状态：0 完成；1 报告未能写出；2 用法错误、没有文件或文件无法读取。\n");
}

ReportRun RunReport(const ReportOptions &options, const QFont &font, const QDateTime &created)
{
    ReportContent content;
    content.view = options.view;
    content.font = font;
    content.created = created;
    content.programVersion = QString::fromLatin1(engine::kProgramVersion);
    // As measure: a folder that is not there is a usage fault, found before any file is read.
    if (!QFileInfo(options.outputPath).absoluteDir().exists())
        return {kReportUsage, QStringLiteral("报告%1所在的文件夹不存在。").arg(Quoted(options.outputPath))};
    bool sweepTaken = false;
    for (const QString &file : options.files) {
        formats::MeasurementFileResult read = formats::ReadMeasurementFile(file);
        if (read.error)
            return {kReportUsage, read.error->message};
        for (formats::MeasurementTrace &t : read.traces) {
            if (int(content.traces.size()) >= kMostReportTraces) {
                return {kReportUsage, QStringLiteral("报告最多画 %1 条曲线，%2 使曲线超过此数。")
                                          .arg(kMostReportTraces)
                                          .arg(file)};
            }
            if (!sweepTaken) {
                content.sweep = SweepFields(t.settings);
                if (!content.sweep.empty())
                    content.sweep.insert(content.sweep.begin(), ReportField{QStringLiteral("曲线"), t.name});
                sweepTaken = true;
            }
            control::Trace trace;
            trace.name = t.name;
            trace.points = std::move(t.trace);
            trace.colourIndex = int(content.traces.size());
            content.traces.push_back({std::move(trace), QFileInfo(file).absoluteFilePath()});
        }
    }
    QString error;
    if (!platform::WriteFileAtomically(options.outputPath, ReportPdf(content), &error))
        return {kReportNotWritten, QStringLiteral("无法写入报告%1：%2").arg(Quoted(options.outputPath), error)};
    return {};
}

}  // namespace na::report
