/*
 * Turns the words of a calibrate, measure or compensate open command line into CommandOptions or a
 * refusal message, and writes the matching help. The kOptions table is the shared source: it
 * decides which option names a command takes, which of them need a value and what the help lists.
 * ParseCommandLine looks each option up there, passes values one at a time to readValue, and calls
 * checkTogether once the last word is read, so options may come in any order. The helpers report
 * trouble by throwing a Refusal, which ParseCommandLine catches and turns into the message it
 * returns.
 */
#include "cli/commandoptions.h"

#include "engine/accuracysettings.h"
#include "engine/messages.h"
#include "engine/sweepsession.h"
#include "numeric/numtext.h"
#include "numeric/textcolumns.h"
#include "platform/language.h"
#include "sim/simulationsettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace na::cli {

namespace {

// Upper bound for --repeat and --interval, whose checked values are narrowed to int by integerIn.
constexpr int kIntMax = std::numeric_limits<int>::max();

// The commands an option belongs to.
enum CommandMask : unsigned {
    // One bit per command, at the position of its enumerator. belongsTo makes the same shift, so
    // the two must agree; a new Command needs its own bit here and a place in kEvery to get the
    // shared options.
    kCalibrate = 1u << unsigned(Command::Calibrate),
    kMeasure = 1u << unsigned(Command::Measure),
    kCompensate = 1u << unsigned(Command::Compensate),
    kEvery = kCalibrate | kMeasure | kCompensate,
};

bool belongsTo(unsigned commands, Command command) { return (commands & (1u << unsigned(command))) != 0; }

// One row of the option table. The texts stay untranslated here and go through translate() only
// when a help page or message is written, so they follow the language in force at that moment. A
// row alone is not enough for a new option: one with a value also needs a branch in readValue, and
// a flag needs its line in ParseCommandLine, or it would be accepted without effect.
struct OptionEntry {
    const char *name;        // without "--"
    const char *value;       // value name for the help (source text of CommandHelp); null: a flag
    const char *help;        // source text of CommandHelp
    unsigned commands;       // CommandMask
};

// In the order the help lists them; a null name starts a group whose title is `help`.
constexpr OptionEntry kOptions[] = {
    {nullptr, nullptr, QT_TRANSLATE_NOOP("CommandHelp", "仪器（不给时依次探测 COM1 和 COM2）："), kEvery},
    {"device", QT_TRANSLATE_NOOP("CommandHelp", "设备"), QT_TRANSLATE_NOOP("CommandHelp", "仪器所在的串口设备，如 /dev/ttyUSB0 或 COM3"), kEvery},
    {"port", "COM1|COM2", QT_TRANSLATE_NOOP("CommandHelp", "程序的串口槽，与窗口的对应相同"), kEvery},
    {"com1", QT_TRANSLATE_NOOP("CommandHelp", "设备"), QT_TRANSLATE_NOOP("CommandHelp", "COM1 对应的串口设备"), kEvery},
    {"com2", QT_TRANSLATE_NOOP("CommandHelp", "设备"), QT_TRANSLATE_NOOP("CommandHelp", "COM2 对应的串口设备"), kEvery},
    {"simulate", QT_TRANSLATE_NOOP("CommandHelp", "负载"), QT_TRANSLATE_NOOP("CommandHelp", "用内置的模拟仪器，如 1k、R=100,L=10m,C=22n、open；可加 ;fixture=3.3p;noise=0.005"), kEvery},
    {"simulate-pace", QT_TRANSLATE_NOOP("CommandHelp", "比例"), QT_TRANSLATE_NOOP("CommandHelp", "模拟仪器的时间比例：1 与仪器一样快（默认），0 最快"), kEvery},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("CommandHelp", "扫描："), kEvery},
    {"range", QT_TRANSLATE_NOOP("CommandHelp", "量程"), QT_TRANSLATE_NOOP("CommandHelp", "1K、10K、100K 或 1M（默认 10K）"), kEvery},
    {"voltage", QT_TRANSLATE_NOOP("CommandHelp", "电压"), QT_TRANSLATE_NOOP("CommandHelp", "输出电压 2、1、0.4 或 0.2 Vp-p（默认 2）"), kEvery},
    {"gain", QT_TRANSLATE_NOOP("CommandHelp", "增益"), QT_TRANSLATE_NOOP("CommandHelp", "输入增益 1 或 5（默认 5）"), kEvery},
    {"start", QT_TRANSLATE_NOOP("CommandHelp", "赫兹"), QT_TRANSLATE_NOOP("CommandHelp", "起始频率，只用数字（默认 5000）"), kEvery},
    {"step", QT_TRANSLATE_NOOP("CommandHelp", "赫兹"), QT_TRANSLATE_NOOP("CommandHelp", "步进频率（默认 100）；起始频率 + 100 × 步进 ≤ 400000，104 个点都在 0 至 345599 Hz 之内"), kEvery},
    {"cycles", QT_TRANSLATE_NOOP("CommandHelp", "周期数"), QT_TRANSLATE_NOOP("CommandHelp", "建立周期，1 到 255（默认 30）"), kEvery},
    {"average", QT_TRANSLATE_NOOP("CommandHelp", "次数"), QT_TRANSLATE_NOOP("CommandHelp", "每个结果平均的扫描次数，1 到 64（默认 1）"), kEvery},
    {"standard", QT_TRANSLATE_NOOP("CommandHelp", "欧姆"), QT_TRANSLATE_NOOP("CommandHelp", "标准电阻的实际值（默认为窗口中设定的值，否则为标称值）"), kCalibrate},
    {"accept-doubtful", nullptr, QT_TRANSLATE_NOOP("CommandHelp", "标准电阻可疑时照样写入校准（默认不写，退出状态 6）"), kCalibrate},
    {"no-compensation", nullptr, QT_TRANSLATE_NOOP("CommandHelp", "不使用校准文件中的开路补偿"), kMeasure},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("CommandHelp", "文件："), kEvery},
    {"calibration", QT_TRANSLATE_NOOP("CommandHelp", "文件"), QT_TRANSLATE_NOOP("CommandHelp", "校准文件（必须给出，或由 --setup 给出）"), kEvery},
    {"setup", QT_TRANSLATE_NOOP("CommandHelp", "文件"), QT_TRANSLATE_NOOP("CommandHelp", "配置文件：扫描、校准文件、限值和分档；命令行的选项优先"), kEvery},
    {"output", QT_TRANSLATE_NOOP("CommandHelp", "文件"), QT_TRANSLATE_NOOP("CommandHelp", "写入该文件（默认标准输出）"), kMeasure},
    {"format", QT_TRANSLATE_NOOP("CommandHelp", "格式"), QT_TRANSLATE_NOOP("CommandHelp", "csv、s1p 或 json（默认按扩展名，标准输出为 csv）；每个点另写是否可信、"
                        "|Z| 的估计误差和仪器实际合成的频率"), kMeasure},
    {"repeat", QT_TRANSLATE_NOOP("CommandHelp", "次数"), QT_TRANSLATE_NOOP("CommandHelp", "重复扫描的次数，0 为直到中断；每次扫描写完即刷新"), kMeasure},
    {"interval", QT_TRANSLATE_NOOP("CommandHelp", "毫秒"), QT_TRANSLATE_NOOP("CommandHelp", "重复时两次扫描之间的间隔（默认 0）"), kMeasure},
    {"append", nullptr, QT_TRANSLATE_NOOP("CommandHelp", "接着写已有的 --output 记录（CSV 或 JSON Lines）：不再写表头，扫描编号接着文件的最后一个；"
                        "列不同的文件不接着写"), kMeasure},
    {"overwrite", nullptr, QT_TRANSLATE_NOOP("CommandHelp", "--repeat 时覆盖已有内容的 --output 文件（不给 --append 或 --overwrite 时不写）"), kMeasure},
    {"log", QT_TRANSLATE_NOOP("CommandHelp", "文件"), QT_TRANSLATE_NOOP("CommandHelp", "每测一个零件在该 CSV 记录中追加一行（需 --setup）"), kMeasure},
    {"serial", QT_TRANSLATE_NOOP("CommandHelp", "文本"), QT_TRANSLATE_NOOP("CommandHelp", "记录中该零件的编号（需 --log）"), kMeasure},
    {"strict", nullptr, QT_TRANSLATE_NOOP("CommandHelp", "有不可信的点（超出量程、没有信号、信号太弱或数据损坏）时退出状态为 6（输出照常写出）"), kMeasure},
    {"max-drift", QT_TRANSLATE_NOOP("CommandHelp", "摄氏度"), QT_TRANSLATE_NOOP("CommandHelp", "芯片温度比校准时变化超过该值时不写出该次扫描，退出状态 4"), kMeasure},
    {"fit", QT_TRANSLATE_NOOP("CommandHelp", "模型"), QT_TRANSLATE_NOOP("CommandHelp", "拟合等效电路 series-rlc、parallel-rlc、series-rl、series-rc 或 parallel-rc；"
                     "结果为一个 JSON 对象：json 格式时为 fit 成员，s1p 另写入“! fit”注释行；给出 --fit-output "
                     "时写入该文件，否则 csv 和 s1p 时为标准错误上以“拟合：”开头的一行（--quiet 不给）"), kMeasure},
    {"fit-output", QT_TRANSLATE_NOOP("CommandHelp", "文件"), QT_TRANSLATE_NOOP("CommandHelp", "拟合结果写入该文件（需 --fit；重复扫描时每次扫描一行）"), kMeasure},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("CommandHelp", "其它："), kEvery},
    {"language", "zh|en", QT_TRANSLATE_NOOP("CommandHelp", "输出的语言：中文（zh）或英文（en）；默认按窗口中的选择，否则按 LANGUAGE 或 LANG"), kEvery},
    {"quiet", nullptr, QT_TRANSLATE_NOOP("CommandHelp", "只输出错误"), kEvery},
    {"help", nullptr, QT_TRANSLATE_NOOP("CommandHelp", "显示本帮助"), kEvery},
};

const OptionEntry *findOption(const QString &name, Command command)
{
    // Group titles have a null name and are skipped before the comparison. An option of another
    // command is reported like an unknown one: "calibrate --repeat 3" finds the name, but its mask
    // holds only kMeasure, so the result is null.
    for (const OptionEntry &entry : kOptions) {
        if (entry.name && name == QLatin1String(entry.name) && belongsTo(entry.commands, command))
            return &entry;
    }
    return nullptr;
}

// The quotes make an empty value visible in a message, as “”.
QString quoted(const QString &text) { return QStringLiteral("“") + text + QStringLiteral("”"); }

// A whole number text as the boxes read numbers: sign, digits, point, exponent.
bool isNumberText(const QString &text)
{
    // Takes "5.", ".5" and "-1e3", but not "", "." or "1k". Only the form is checked, so callers
    // still have to test the range. Being static, the pattern is built once.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

bool isDigits(const QString &text)
{
    // Without this test the loop would accept an empty text, since it finds no wrong character in
    // it.
    if (text.isEmpty())
        return false;
    // Compares with the ASCII digits themselves, so digits of other scripts, signs, points and
    // spaces all fail.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// A whole number in lo..hi written as digits; nullopt otherwise.
std::optional<int> integerIn(const QString &text, int lo, int hi)
{
    // Surrounding spaces are forgiven, but a sign is not, since isDigits refuses it: " 12 " is
    // read as 12, while "+12" and "-1" give nullopt.
    const QString t = text.trimmed();
    if (!isDigits(t))
        return std::nullopt;
    bool ok = false;
    // Read as 64 bits and compared with the limits before narrowing. 3000000000 fits a qlonglong
    // but is above kIntMax, so it is refused and does not wrap into a wrong int; a number too long
    // even for 64 bits clears ok.
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < lo || v > hi)
        return std::nullopt;
    return int(v);
}

// Carries a finished, already translated message from the place of the trouble up to
// ParseCommandLine. It has no base class, so a handler for std::exception would not catch it.
class Refusal {
public:
    explicit Refusal(QString message) : m_message(std::move(message)) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Since this never returns, the code after a failed check may use the value at once, as readValue
// does with *range. It may only be called where ParseCommandLine's try block is around it.
[[noreturn]] void refuse(const QString &message) { throw Refusal(message); }

QString commandHint(Command command)
{
    // For compensate the name includes its second word, so the hint reads "network-analyser
    // compensate open --help".
    return QCoreApplication::translate("CommandOptions", "（network-analyser %1 --help 列出全部选项）").arg(CommandName(command));
}

// Checks one value on its own and stores it; rules between options wait for checkTogether. The
// name has already been found in kOptions. When an option is given twice, the later value
// overwrites the earlier one.
void readValue(CommandOptions &o, const QString &name, const QString &value)
{
    if (name == QLatin1String("range")) {
        const auto range = engine::RangeFromText(value);
        if (!range)
            refuse(QCoreApplication::translate("CommandOptions", "--range 应为 1K、10K、100K 或 1M（也可写 1KΩ、1k、1000），却是%1。").arg(quoted(value)));
        o.request.range = *range;
        // The sweep options are stored twice: request is the sweep as a whole, while sweepGiven
        // records just what was typed. That keeps a typed default apart from an option left out,
        // which counts with --setup, where typed options take precedence over the file.
        o.sweepGiven.range = *range;
    } else if (name == QLatin1String("voltage")) {
        const auto voltage = engine::VoltageFromText(value);
        if (!voltage)
            refuse(QCoreApplication::translate("CommandOptions", "--voltage 应为 2、1、0.4 或 0.2（也可写 2Vp-p），却是%1。").arg(quoted(value)));
        o.request.voltage = *voltage;
        o.sweepGiven.voltage = *voltage;
    } else if (name == QLatin1String("gain")) {
        const auto gain = engine::GainFromText(value);
        if (!gain)
            refuse(QCoreApplication::translate("CommandOptions", "--gain 应为 1 或 5（也可写 X5），却是%1。").arg(quoted(value)));
        o.request.gain = *gain;
        o.sweepGiven.gain = *gain;
    } else if (name == QLatin1String("start")) {
        // Stricter than --step: digits only and no trimming, so "5e3", "-5" and " 5000" are
        // refused here. How large the value may be is left to SweepProblem, because that depends
        // on the step as well.
        if (!isDigits(value))
            refuse(QCoreApplication::translate("CommandOptions", "--start 应为只由数字组成的整数（赫兹），却是%1。").arg(quoted(value)));
        o.request.startHz = numeric::NumericValue(value);
        o.sweepGiven.startHz = o.request.startHz;
    } else if (name == QLatin1String("step")) {
        // A sign, a fraction and an exponent are all allowed, so a negative step gets through
        // here; SweepProblem judges it together with the start frequency.
        if (!isNumberText(value))
            refuse(QCoreApplication::translate("CommandOptions", "--step 应为一个数（赫兹），却是%1。").arg(quoted(value)));
        o.request.stepHz = numeric::NumericValue(value);
        o.sweepGiven.stepHz = o.request.stepHz;
    } else if (name == QLatin1String("cycles")) {
        // The value is rounded before the bound is tested, so 30.4 counts as 30 and 255.4 as 255.
        // A text that is no number becomes NaN and meets the same test. The conversion to int
        // below relies on that test having passed, since converting NaN or a huge double is
        // undefined.
        const double n = isNumberText(value) ? std::nearbyint(numeric::NumericValue(value)) : std::nan("");
        if (!engine::SweepRequest::cyclesWithinBound(n))
            refuse(QCoreApplication::translate("CommandOptions", "--cycles 应为 %1 到 %2 之间的整数，却是%3。")
                       .arg(engine::SweepRequest::kFewestCycles)
                       .arg(engine::SweepRequest::kMostCycles)
                       .arg(quoted(value)));
        o.request.cycles = n;
        o.sweepGiven.cycles = int(n);
    } else if (name == QLatin1String("calibration")) {
        if (value.isEmpty())
            refuse(QCoreApplication::translate("CommandOptions", "--calibration 需要一个文件名。"));
        o.calibrationPath = value;
    } else if (name == QLatin1String("setup")) {
        if (value.isEmpty())
            refuse(QCoreApplication::translate("CommandOptions", "--setup 需要一个文件名。"));
        o.setupPath = value;
    } else if (name == QLatin1String("log")) {
        if (value.isEmpty())
            refuse(QCoreApplication::translate("CommandOptions", "--log 需要一个文件名。"));
        o.logPath = value;
    } else if (name == QLatin1String("serial")) {
        o.serial = value;
    } else if (name == QLatin1String("device")) {
        if (value.isEmpty())
            refuse(QCoreApplication::translate("CommandOptions", "--device 需要一个设备名。"));
        o.device = value;
    } else if (name == QLatin1String("port")) {
        // Case and surrounding spaces do not matter, and the bare number will do: "com2", " COM2 "
        // and "2" all select slot 2.
        const QString t = value.trimmed().toUpper();
        if (t == QLatin1String("COM1") || t == QLatin1String("1"))
            o.port = 1;
        else if (t == QLatin1String("COM2") || t == QLatin1String("2"))
            o.port = 2;
        else
            refuse(QCoreApplication::translate("CommandOptions", "--port 应为 COM1 或 COM2，却是%1。").arg(quoted(value)));
    } else if (name == QLatin1String("com1")) {
        o.com1 = value;
    } else if (name == QLatin1String("com2")) {
        o.com2 = value;
    } else if (name == QLatin1String("simulate")) {
        QString error;
        // Parsed here only for the verdict and the error text; what is kept is the text itself,
        // not the parsed settings.
        if (!sim::SimulationSettings::parse(value, &error))
            refuse(QCoreApplication::translate("CommandOptions", "--simulate 的负载%1不能用：%2").arg(quoted(value), error));
        o.simulate = value;
    } else if (name == QLatin1String("simulate-pace")) {
        const double pace = isNumberText(value) ? numeric::NumericValue(value) : std::nan("");
        // Written as a negated range because each comparison with NaN is false: this way NaN is
        // refused, while "pace < 0 || pace > 1000" would let it through.
        if (!(pace >= 0 && pace <= 1000))
            refuse(QCoreApplication::translate("CommandOptions", "--simulate-pace 应为 0 到 1000 之间的数（1 为实时，0 为最快），却是%1。").arg(quoted(value)));
        o.simulatePace = pace;
    } else if (name == QLatin1String("output")) {
        // "-" stands for standard output and is stored as an empty path. The later tests of
        // outputPath.isEmpty() therefore treat "--output -" like no --output at all: --append is
        // refused with it, and no format is taken from a file extension.
        o.outputPath = value == QLatin1String("-") ? QString() : value;
    } else if (name == QLatin1String("format")) {
        const auto format = formats::DataFormatFromName(value);
        if (!format)
            refuse(QCoreApplication::translate("CommandOptions", "--format 应为 csv、s1p 或 json，却是%1。").arg(quoted(value)));
        o.format = *format;
    } else if (name == QLatin1String("repeat")) {
        const auto n = integerIn(value, 0, kIntMax);
        if (!n)
            refuse(QCoreApplication::translate("CommandOptions", "--repeat 应为 0 到 %1 之间的整数（0 为直到中断），却是%2。").arg(kIntMax).arg(quoted(value)));
        o.repeat = *n;
    } else if (name == QLatin1String("average")) {
        const auto n = integerIn(value, 1, engine::kMostAverages);
        if (!n)
            refuse(QCoreApplication::translate("CommandOptions", "--average 应为 1 到 %1 之间的整数，却是%2。").arg(engine::kMostAverages).arg(quoted(value)));
        o.averages = *n;
    } else if (name == QLatin1String("standard")) {
        // Kept as text because reading it needs the measuring range, and --range may still follow
        // on the command line or come from the setup file. StandardProblem reads it.
        o.standardText = value;
    } else if (name == QLatin1String("max-drift")) {
        const double c = isNumberText(value) ? numeric::NumericValue(value) : std::nan("");
        // NaN fails the first comparison. Infinity would pass it, hence the extra test for a
        // finite value.
        if (!(c >= 0 && std::isfinite(c)))
            refuse(QCoreApplication::translate("CommandOptions", "--max-drift 应为不小于 0 的数（摄氏度），却是%1。").arg(quoted(value)));
        o.maxDriftC = c;
    } else if (name == QLatin1String("fit")) {
        const auto model = analysis::CircuitModelFromName(value);
        if (!model)
            refuse(QCoreApplication::translate("CommandOptions", "--fit 应为 series-rlc、parallel-rlc、series-rl、series-rc 或 parallel-rc，却是%1。")
                       .arg(quoted(value)));
        o.fitModel = *model;
    } else if (name == QLatin1String("fit-output")) {
        if (value.isEmpty())
            refuse(QCoreApplication::translate("CommandOptions", "--fit-output 需要一个文件名。"));
        o.fitOutputPath = value;
    } else if (name == QLatin1String("interval")) {
        const auto ms = integerIn(value, 0, kIntMax);
        if (!ms)
            refuse(QCoreApplication::translate("CommandOptions", "--interval 应为 0 到 %1 之间的整数（毫秒），却是%2。").arg(kIntMax).arg(quoted(value)));
        o.intervalMs = *ms;
    } else if (name == QLatin1String("language")) {
        // Only checked, not stored: LanguageOption picks the language out of the same arguments.
        // It passes over an unknown code without a word, so this is where the user hears of it.
        if (value != QLatin1String("zh") && value != QLatin1String("en"))
            refuse(QCoreApplication::translate("CommandOptions", "--language 应为 zh 或 en，却是%1。").arg(quoted(value)));
    }
}

// Applies the rules between options, which can be judged only after the last word. The three flags
// tell that an option was typed where the stored value cannot show it; "--serial=" with an empty
// text, for example, still counts as given. The options are not const because StandardProblem
// fills in standardOhm.
void checkTogether(CommandOptions &o, bool formatGiven, bool paceGiven, bool serialGiven)
{
    // A setup's sweep is known once its file is read; the run checks it then.
    if (o.setupPath.isEmpty()) {
        if (const QString problem = SweepProblem(o.request); !problem.isEmpty())
            refuse(problem);
        // Does more than check: it also sets standardOhm from the text and the range. With --setup
        // this is put off, since the file may still decide the range.
        if (const QString problem = StandardProblem(o); !problem.isEmpty())
            refuse(problem);
        if (o.calibrationPath.isEmpty())
            refuse(QCoreApplication::translate("CommandOptions", "缺少 --calibration <文件>（或 --setup <文件>）。"));
    }
    if (!o.logPath.isEmpty() && o.setupPath.isEmpty())
        refuse(QCoreApplication::translate("CommandOptions", "--log 只能与 --setup 同用：记录的是按配置文件的限值判定的结果。"));
    if (!o.fitOutputPath.isEmpty() && !o.fitModel)
        refuse(QCoreApplication::translate("CommandOptions", "--fit-output 只能与 --fit 同用。"));
    // Compared as absolute paths so that different spellings of one file match: in /tmp,
    // "fit.json" and "/tmp/fit.json" are the same. An empty output path means standard output and
    // cannot clash.
    if (!o.fitOutputPath.isEmpty() && !o.outputPath.isEmpty()
        && QFileInfo(o.fitOutputPath).absoluteFilePath() == QFileInfo(o.outputPath).absoluteFilePath())
        refuse(QCoreApplication::translate("CommandOptions", "--fit-output 与 --output 不能是同一个文件。"));
    if (serialGiven && o.logPath.isEmpty())
        refuse(QCoreApplication::translate("CommandOptions", "--serial 只能与 --log 同用。"));
    if (o.repeat && !o.setupPath.isEmpty())
        refuse(QCoreApplication::translate("CommandOptions", "--repeat 不能与 --setup 同用：每次测量判定一个零件。"));
    if (!o.device.isEmpty() && o.port)
        refuse(QCoreApplication::translate("CommandOptions", "--device 与 --port 只能给一个。"));
    if (o.simulate && (!o.device.isEmpty() || o.port))
        refuse(QCoreApplication::translate("CommandOptions", "--simulate 不能与 --device 或 --port 同用。"));
    if (paceGiven && !o.simulate)
        refuse(QCoreApplication::translate("CommandOptions", "--simulate-pace 只能与 --simulate 同用。"));
    if (o.command == Command::Measure) {
        // Works out the format that will really be used, by the same rule as the end of
        // ParseCommandLine; the two must stay alike. A Touchstone format that follows only from
        // the output file's extension is then refused with --repeat or --append just like a typed
        // s1p.
        formats::DataFormat format = o.format;
        if (!formatGiven && !o.outputPath.isEmpty())
            format = formats::DataFormatFromPath(o.outputPath).value_or(formats::DataFormat::Csv);
        if (format == formats::DataFormat::Touchstone && o.repeat)
            refuse(QCoreApplication::translate("CommandOptions", "--repeat 不能与 s1p 格式同用：一个 Touchstone 文件只放一次扫描。"));
        if (o.append && o.overwrite)
            refuse(QCoreApplication::translate("CommandOptions", "--append 与 --overwrite 只能给一个。"));
        if (o.append && o.outputPath.isEmpty())
            refuse(QCoreApplication::translate("CommandOptions", "--append 需要 --output <文件>：标准输出没有可接着写的记录。"));
        if (format == formats::DataFormat::Touchstone && o.append)
            refuse(QCoreApplication::translate("CommandOptions", "--append 不能与 s1p 格式同用：一个 Touchstone 文件只放一次扫描。"));
    }
}

}  // namespace

// Matches the first word only, exactly and in lower case. "compensate" is enough here;
// ParseCommandLine checks the "open" after it.
std::optional<Command> CommandFromName(const QString &name)
{
    if (name == QLatin1String("calibrate"))
        return Command::Calibrate;
    if (name == QLatin1String("measure"))
        return Command::Measure;
    if (name == QLatin1String("compensate"))
        return Command::Compensate;
    return std::nullopt;
}

// The name as the user has to type it, two words for compensate. It does not go back through
// CommandFromName, which knows only "compensate".
QString CommandName(Command command)
{
    switch (command) {
    case Command::Calibrate: return QStringLiteral("calibrate");
    case Command::Measure: return QStringLiteral("measure");
    case Command::Compensate: return QStringLiteral("compensate open");
    }
    return {};
}

// Finds the command a mistyped word most likely meant, or nullopt when none is close. An empty
// name gets no suggestion, because its distance to a command is that command's full length.
std::optional<Command> NearestCommand(const QString &name)
{
    // Letters inserted, removed or replaced (Levenshtein), one row at a time.
    const auto distance = [](const QString &a, const QString &b) {
        // row[j] is the distance between the letters of a handled so far and the first j letters
        // of b. Before the first letter of a that is j insertions, so the row starts as 0, 1, 2
        // and so on. The extra element stands for the empty prefix and keeps row.back() valid when
        // b is empty.
        std::vector<qsizetype> row(std::size_t(b.size()) + 1);
        for (qsizetype j = 0; j <= b.size(); ++j)
            row[std::size_t(j)] = j;
        for (qsizetype i = 1; i <= a.size(); ++i) {
            // Holds the previous row's value at j - 1, which the loop has overwritten by the time
            // it is needed.
            qsizetype diagonal = row[0];
            row[0] = i;
            for (qsizetype j = 1; j <= b.size(); ++j) {
                // Must be read before row[j] is written: it is the previous row's value here and
                // becomes the diagonal of the next column.
                const qsizetype above = row[std::size_t(j)];
                const qsizetype replaced = diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1);
                // The cheapest of three ways: drop a letter of a, insert a letter of b, or replace
                // one, which costs nothing when the letters are equal.
                row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1, replaced});
                diagonal = above;
            }
        }
        return row.back();
    };
    const QString typed = name.toLower();
    std::optional<Command> nearest;
    qsizetype nearestDistance = 0;
    for (const Command command : {Command::Calibrate, Command::Compensate, Command::Measure}) {
        // Only the first word is compared. Otherwise the " open" of compensate would cost five
        // more edits against a single typed word.
        const QString word = CommandName(command).section(QLatin1Char(' '), 0, 0);
        const qsizetype d = distance(typed, word);
        // Up to a third of the letters may be wrong: 9 / 3 = 3 for calibrate, 10 / 3 = 3 for
        // compensate, 7 / 3 = 2 for measure. "mesure" is one insertion away from measure and is
        // suggested. On a tie the command earlier in the list stays, because a later one must be
        // strictly nearer.
        if (d <= std::max<qsizetype>(1, word.size() / 3) && (!nearest || d < nearestDistance)) {
            nearest = command;
            nearestDistance = d;
        }
    }
    return nearest;
}

// The suggestion is added only when NearestCommand finds one, and it shows the full name:
// "compensat" leads to "compensate open".
QString UnknownCommandText(const QString &name)
{
    QString text = QCoreApplication::translate("CommandOptions", "未知的命令%1。").arg(quoted(name));
    if (const std::optional<Command> nearest = NearestCommand(name))
        text += QCoreApplication::translate("CommandOptions", "您是要运行 %1 吗？").arg(CommandName(*nearest));
    return text + QCoreApplication::translate("CommandOptions", "\n命令有 calibrate、compensate open 和 measure；不给命令时打开窗口"
                                 "（network-analyser --help 列出用法）。");
}

// Expects the command name as the first argument, not the program name. There are three outcomes:
// a message when something was refused, help set when the help was asked for, or options filled
// in. The command is set as soon as it is recognised, so it is known even when a later word is
// refused.
ParsedCommandLine ParseCommandLine(const QStringList &arguments)
{
    ParsedCommandLine parsed;
    const std::optional<Command> command = arguments.isEmpty() ? std::nullopt : CommandFromName(arguments.first());
    if (!command) {
        // value(0) gives an empty text for an empty list, where first() would not be allowed.
        parsed.message = UnknownCommandText(arguments.value(0));
        return parsed;
    }
    parsed.command = *command;
    // The words that name the command: "compensate open".
    const qsizetype firstOption = *command == Command::Compensate ? 2 : 1;
    // Help is looked for before anything is checked, so "measure --bogus --help" shows the help
    // and no refusal. The search starts right after the command name, which lets "compensate
    // --help" work without "open".
    for (const QString &a : arguments.mid(1)) {
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            parsed.help = true;
            return parsed;
        }
        if (a == QLatin1String("--"))
            break;
    }

    CommandOptions o;
    o.command = *command;
    // These note that an option was typed, because the stored format, pace and serial may look the
    // same as when it was left out.
    bool formatGiven = false;
    bool paceGiven = false;
    bool serialGiven = false;
    try {
        // When nothing follows compensate, value(1) is empty, so the same refusal covers both a
        // missing and a wrong word.
        if (*command == Command::Compensate && arguments.value(1) != QLatin1String("open"))
            refuse(QCoreApplication::translate("CommandOptions", "compensate 后面应为 open（开路补偿），却是%1。").arg(quoted(arguments.value(1))));
        for (qsizetype i = firstOption; i < arguments.size(); ++i) {
            const QString a = arguments.at(i);
            // Values are consumed further down, so a word that arrives here without "--" belongs
            // to no option. A bare "--" is refused too, since no command takes plain arguments
            // after it.
            if (!a.startsWith(QLatin1String("--")) || a == QLatin1String("--"))
                refuse(QCoreApplication::translate("CommandOptions", "多余的参数%1。%2").arg(quoted(a), commandHint(*command)));
            QString name = a.mid(2);
            std::optional<QString> value;
            // Splits at the first "=" only, so "--simulate=R=100,L=10m" gives the name simulate
            // and the value "R=100,L=10m". "--serial=" has an empty value, which is not the same
            // as a missing one. The value is copied before the name is cut, because both come from
            // the same text.
            const qsizetype eq = name.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                value = name.mid(eq + 1);
                name.truncate(eq);
            }
            const OptionEntry *entry = findOption(name, *command);
            // help is in the table so that the help page lists it, but a plain --help has already
            // returned above. Here it can only be something like "--help=x", which is refused.
            if (!entry || name == QLatin1String("help"))
                refuse(QCoreApplication::translate("CommandOptions", "%1 没有选项 --%2。%3").arg(CommandName(*command), name, commandHint(*command)));
            if (!entry->value) {
                // Even the empty value of "--quiet=" is refused, since value is set whenever there
                // is a "=".
                if (value)
                    refuse(QCoreApplication::translate("CommandOptions", "--%1 不带值。").arg(name));
                if (name == QLatin1String("quiet"))
                    o.quiet = true;
                if (name == QLatin1String("no-compensation"))
                    o.noCompensation = true;
                if (name == QLatin1String("accept-doubtful"))
                    o.acceptDoubtful = true;
                if (name == QLatin1String("strict"))
                    o.strict = true;
                if (name == QLatin1String("append"))
                    o.append = true;
                if (name == QLatin1String("overwrite"))
                    o.overwrite = true;
                continue;
            }
            // The next word is taken as the value whatever it looks like, which is what allows
            // "--step -100". Advancing i keeps the loop from reading that word again as an option.
            if (!value) {
                // Value names are marked for translation in the CommandHelp context, so they must
                // be looked up there and not under CommandOptions. One that is not marked, such as
                // COM1|COM2, is shown as it stands.
                if (i + 1 >= arguments.size())
                    refuse(QCoreApplication::translate("CommandOptions", "--%1 后面缺少%2。").arg(name, QCoreApplication::translate("CommandHelp", entry->value)));
                value = arguments.at(++i);
            }
            formatGiven = formatGiven || name == QLatin1String("format");
            paceGiven = paceGiven || name == QLatin1String("simulate-pace");
            serialGiven = serialGiven || name == QLatin1String("serial");
            readValue(o, name, *value);
        }
        // Stays inside the try block because it refuses by throwing as well.
        checkTogether(o, formatGiven, paceGiven, serialGiven);
    } catch (const Refusal &refusal) {
        // The half-filled options are dropped: o is copied into the result only after all checks
        // have passed.
        parsed.message = refusal.message();
        return parsed;
    }
    // A typed --format wins over the file extension, and an extension that names no format means
    // CSV. checkTogether has judged the combination by this same rule.
    if (o.command == Command::Measure && !formatGiven && !o.outputPath.isEmpty())
        o.format = formats::DataFormatFromPath(o.outputPath).value_or(formats::DataFormat::Csv);
    parsed.options = o;
    return parsed;
}

// Scans the arguments on its own, without a full parse. Messages are translated at the moment they
// are made, so the language has to be in force before ParseCommandLine runs if its refusals are to
// appear in it. An unknown code leaves the earlier choice alone: "--language en --language fr"
// gives en here, and readValue then refuses fr.
std::optional<platform::Language> LanguageOption(const QStringList &arguments)
{
    std::optional<platform::Language> chosen;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--"))
            break;
        QString value;
        // As the last word, --language has nothing after it; value() then gives an empty text,
        // which matches neither code.
        if (a == QLatin1String("--language"))
            value = arguments.value(++i);
        else if (a.startsWith(QLatin1String("--language=")))
            value = a.section(QLatin1Char('='), 1);
        else
            continue;
        // The last one given counts, as for every option.
        if (value == QLatin1String("zh") || value == QLatin1String("en"))
            chosen = platform::LanguageFromCode(value);
    }
    return chosen;
}

// Returns an empty text when all is well. request.range must be final before the call, because the
// text is read for that range; if the range changes later, call this again, which reads the kept
// text afresh and replaces standardOhm.
QString StandardProblem(CommandOptions &options)
{
    if (!options.standardText)
        return QString();
    QString error;
    options.standardOhm = engine::ReadStandardText(options.request.range, *options.standardText, &error);
    return options.standardOhm ? QString() : QCoreApplication::translate("CommandOptions", "--standard：%1").arg(error);
}

// Returns the first problem found, or an empty text. By the rule the help gives, the default sweep
// ends at 5000 + 100 × 100 = 15000 Hz, far below the limit of 400000.
QString SweepProblem(const engine::SweepRequest &r)
{
    using engine::SweepRequest;
    // An end that is no number is refused as well.
    const double end = r.endHz();
    if (std::isnan(end) || SweepRequest::endPassesBound(r.startHz, r.stepHz))
        return QCoreApplication::translate("CommandOptions", "--start 与 --step 超出范围：起始频率 + %1 × 步进频率不得超过 %2 Hz，现为 %3 Hz。")
            .arg(engine::kLastDrawnPoint)
            .arg(numeric::PlainNumberText(SweepRequest::kHighestEndHz), numeric::PlainNumberText(end));
    // Tested after the end frequency, so a step that is too large has already been reported above.
    // What remains is a negative step below the limit named in the message.
    if (!engine::SweepSession::fits(r))
        return QCoreApplication::translate("CommandOptions", "--step 太小：步进频率 %1 Hz 放不进扫描请求（不得小于 -44236800 Hz）。")
            .arg(numeric::PlainNumberText(r.stepHz));
    // The index counts from 0 but the user's points count from 1, so index 50 is reported as point
    // 51. The frequency is still looked up by the index.
    if (const std::optional<int> n = r.firstPointBeyondInstrument())
        return engine::FrequencyBeyondInstrumentText(*n + 1, r.frequencyHz(*n));
    return QString();
}

// Joins the usage text, the option table and the exit statuses. The options take two passes, since
// the column for the descriptions is known only once the widest left part has been measured.
QString CommandHelp(Command command)
{
    QString out;
    if (command == Command::Calibrate) {
        out += QCoreApplication::translate("CommandHelp", "用法：network-analyser calibrate [选项] --calibration <文件>\n"
                              "      network-analyser calibrate [选项] --setup <文件>\n\n");
        out += QCoreApplication::translate("CommandHelp", "接上所选量程的标准电阻，做一次校准扫描，把该校准槽（量程 × 电压 × 增益）\n"
                              "写入校准文件：文件不存在时新建；已有的文件须为同样的起始频率、步进频率\n"
                              "和建立周期所做，其中同一校准槽被替换，其它的保留。标准电阻看来可疑（有点超出\n"
                              "量程或没有信号、校准值相差过大或相位偏离电阻）时不写入，退出状态 6，\n"
                              "--accept-doubtful 照样写入。\n");
    } else if (command == Command::Compensate) {
        out += QCoreApplication::translate("CommandHelp", "用法：network-analyser compensate open [选项] --calibration <文件>\n"
                              "      network-analyser compensate open [选项] --setup <文件>\n\n");
        out += QCoreApplication::translate("CommandHelp", "让夹具开路、不接元件，测量一次，把结果作为该校准槽的开路补偿写入校准文件。\n"
                              "该校准槽须已在文件中校准，且为同样的起始频率和步进频率所做；此后 measure\n"
                              "用它去掉夹具的杂散电容（--no-compensation 不用）。测量结果不像开路（夹具中还有\n"
                              "元件）时不写入，退出状态 6。\n");
    } else {
        out += QCoreApplication::translate("CommandHelp", "用法：network-analyser measure [选项] --calibration <文件>\n"
                              "      network-analyser measure [选项] --setup <文件> [--log <文件>] [--serial <文本>]\n\n");
        out += QCoreApplication::translate("CommandHelp", "测量一次扫描的 104 个点，写到标准输出或 --output 文件。校准文件须有所选\n"
                              "量程 × 电压 × 增益的校准，且为同样的起始频率和步进频率所做；该校准有开路补偿\n"
                              "（compensate open）时每个点按它修正，--no-compensation 不用。\n"
                              "有不可信的点时标准错误上给出警告（--quiet 不给）：“警告：N 个点超出量程，不可信\n"
                              "（第 A–B 点）”（饱和或没有信号），“警告：N 个点信号太弱，误差可能超过 5%”，\n"
                              "每次扫描有数据损坏的点时（线路上多了或少了字节）“警告：N 个点数据损坏”；\n"
                              "退出状态仍为 0，--strict 时为 6。\n"
                              "有 --setup 时按配置文件的限值和分档判定零件：标准错误上一行“合格，第 2 档”\n"
                              "、“不合格：…”或“无效：…”（限值读到了不可信的点），JSON 输出多一个 result 成员。\n");
    }
    // One column for the descriptions of every group.
    struct Row {
        // In a title row this holds the title and the right part stays empty. Titles do not count
        // towards the column width.
        QString left;
        QString right;
        bool title;
    };
    std::vector<Row> rows;
    int width = 0;
    for (const OptionEntry &entry : kOptions) {
        // Titles are added without a look at the command. That works because each group has at
        // least one option that belongs to every command; a group for one command alone would need
        // a test here, or its title would stand empty elsewhere.
        if (!entry.name) {
            rows.push_back({QCoreApplication::translate("CommandHelp", entry.help), {}, true});
            continue;
        }
        if (!belongsTo(entry.commands, command))
            continue;
        QString left = QStringLiteral("  --") + QLatin1String(entry.name);
        if (entry.value)
            left += QStringLiteral(" <") + QCoreApplication::translate("CommandHelp", entry.value) + QLatin1Char('>');
        // Replaces the text built from the table to show the short form too, and must come before
        // the width is measured.
        if (QLatin1String(entry.name) == QLatin1String("help"))
            left = QStringLiteral("  -h, --help");
        // Measured in display columns, not characters, because a Chinese character usually takes
        // two columns in a terminal. "  --device <设备>" has 15 characters but fills 17 columns.
        width = std::max(width, numeric::DisplayWidth(left));
        rows.push_back({left, QCoreApplication::translate("CommandHelp", entry.help), false});
    }
    for (const Row &row : rows) {
        // width is the largest of the option rows, so the padding is at least two spaces and its
        // count cannot become negative.
        if (row.title)
            out += QLatin1Char('\n') + row.left + QLatin1Char('\n');
        else
            out += row.left + QString(width + 2 - numeric::DisplayWidth(row.left), QLatin1Char(' ')) + row.right
                   + QLatin1Char('\n');
    }
    // Each command has its own list because the same status differs in meaning: 6 is a doubtful
    // standard for calibrate, a fixture that does not look open for compensate, and untrusted
    // points for measure.
    out += command == Command::Measure
               ? QCoreApplication::translate("CommandHelp", "\n退出状态：0 完成（有 --setup 时零件合格）；1 仪器或串口出错；2 用法或配置文件错误；\n"
                                "3 未校准；4 温度漂移超过 --max-drift；5 零件不合格（输出照常写出）；\n"
                                "6 零件无效：限值读到了不可信的点，请换量程再测，或 --strict 时有不可信的点\n"
                                "（输出照常写出）；130 被中断；141 标准输出或输出文件被关闭（如 | head）。\n")
               : command == Command::Compensate
                     ? QCoreApplication::translate("CommandHelp", "\n退出状态：0 完成；1 仪器或串口出错；2 用法或配置文件错误；3 未校准；\n"
                                      "6 不像开路，校准文件没有改动；130 被中断。\n")
                     : QCoreApplication::translate("CommandHelp", "\n退出状态：0 完成；1 仪器或串口出错；2 用法或配置文件错误；\n"
                                      "6 标准电阻可疑，校准文件没有改动；130 被中断。\n");
    return out;
}

// The text ends with a heading and a colon, so the caller is expected to put the usage of the
// window program right after it. report is listed as well, although CommandFromName does not know
// it and ParseCommandLine would call it unknown.
QString CommandListText()
{
    const std::vector<std::pair<QString, QString>> rows = {
        {QCoreApplication::translate("CommandHelp", "network-analyser calibrate [选项] --calibration <文件>"),
         QCoreApplication::translate("CommandHelp", "在标准电阻上校准一个量程，写入校准文件")},
        {QCoreApplication::translate("CommandHelp", "network-analyser compensate open [选项] --calibration <文件>"),
         QCoreApplication::translate("CommandHelp", "测量开路的夹具，作为该量程的开路补偿写入校准文件")},
        {QCoreApplication::translate("CommandHelp", "network-analyser measure [选项] --calibration <文件>"),
         QCoreApplication::translate("CommandHelp", "测量一次扫描，写出 CSV、s1p 或 JSON")},
        {QCoreApplication::translate("CommandHelp", "network-analyser measure [选项] --setup <文件>"),
         QCoreApplication::translate("CommandHelp", "按配置文件测量，判定零件合格与否和档位")},
        {QCoreApplication::translate("CommandHelp", "network-analyser report 文件... --output <报告.pdf>"),
         QCoreApplication::translate("CommandHelp", "把测量文件画成曲线，写成 PDF 报告")},
        {QCoreApplication::translate("CommandHelp", "network-analyser 命令 --help"), QCoreApplication::translate("CommandHelp", "列出该命令的选项")},
    };
    return QCoreApplication::translate("CommandHelp", "不开窗口的命令：\n") + numeric::AlignedColumns(rows)
           + QCoreApplication::translate("CommandHelp", "\n不给命令时打开窗口：\n");
}

// Writes the voltage in the form --voltage takes, without a unit, for use in a command line. A
// value outside the enumerators gives an empty text.
QString VoltageOptionText(engine::Voltage voltage)
{
    switch (voltage) {
    case engine::Voltage::V2: return QStringLiteral("2");
    case engine::Voltage::V1: return QStringLiteral("1");
    case engine::Voltage::V0_4: return QStringLiteral("0.4");
    case engine::Voltage::V0_2: return QStringLiteral("0.2");
    }
    return {};
}

// Every gain other than X1 is written as 5.
QString GainOptionText(engine::Gain gain) { return gain == engine::Gain::X1 ? QStringLiteral("1") : QStringLiteral("5"); }

// Makes one argument fit for pasting into a POSIX shell. Plain words stay readable as they are;
// others go into single quotes, as "1k;noise=0.005" must, because the shell would end the command
// at the semicolon. An empty argument does not match the pattern, which asks for at least one
// character, and becomes '' so that it is not lost.
QString ShellQuoted(const QString &argument)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=,+@%-]+$"));
    if (plain.match(argument).hasMatch())
        return argument;
    QString inner = argument;
    // Inside single quotes the shell takes even a backslash literally, so a quote cannot be
    // escaped there. Each one becomes four characters that close the quotes, add an escaped quote
    // and open them again: it's turns into 'it'\''s'.
    inner.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

}  // namespace na::cli
