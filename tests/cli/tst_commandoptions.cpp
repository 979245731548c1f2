// The command line's options: the entry boxes' rules and bounds, the
// refusals that name the option and its bounds, the help's alignment, and
// the calibrate command a refusal suggests.

#include "cli/commandoptions.h"
#include "cli/commandrun.h"
#include "cli/commandrun.h"
#include "numeric/textcolumns.h"

#include <QProcess>
#include <QtTest>

using namespace na;
using namespace na::cli;

namespace {

// Turns a line as typed into the argument list ParseCommandLine takes, without the program's name.
// The split is at blanks only and drops empty parts, so a row can put an option text of "" after a
// fixed beginning and add no stray empty argument. Quotes are not understood: a value holding a
// blank would fall into two arguments, and quotation marks would stay part of the value.
ParsedCommandLine parse(const QString &line)
{
    // SkipEmptyParts matters for the rows whose text is empty: "measure --calibration c " ends in
    // a blank, and without it the parser would be handed a last argument of "".
    return ParseCommandLine(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

}  // namespace

// Each slot stands alone: the class has no fields, so the order of the tests does not matter. A
// slot whose name ends in _data fills a table, and Qt Test runs the slot of the same name once for
// each row, which QFETCH reads by column name and exact type. A renamed column or a changed type
// therefore has to be changed in both places. Nothing here opens a port or a file named on the
// line; only the parse result and the texts made from it are compared.
class TestCommandOptions : public QObject {
    Q_OBJECT
private slots:
    // Gives measure nothing but its calibration file, so that each other value compared is one the
    // parser filled in by itself. Rows further down count on these defaults: a row that leaves out
    // --range expects the 10K range, and one without --step works with 100 Hz.
    void defaultsAreTheWindowsDefaults()
    {
        const ParsedCommandLine p = parse("measure --calibration cal.json");
        // Has to come before the dereference below: options is empty after a refusal, and QVERIFY2
        // leaves the slot at once, with the refusal's own text as the failure message.
        QVERIFY2(p.options, qPrintable(p.message));
        const CommandOptions &o = *p.options;
        QCOMPARE(o.command, Command::Measure);
        QCOMPARE(o.request.range, engine::Range::R10K);
        QCOMPARE(o.request.voltage, engine::Voltage::V2);
        QCOMPARE(o.request.gain, engine::Gain::X5);
        QCOMPARE(o.request.startHz, 5000.0);
        QCOMPARE(o.request.stepHz, 100.0);
        QCOMPARE(o.request.cycles, 30.0);
        QCOMPARE(o.calibrationPath, QStringLiteral("cal.json"));
        // With no --output the data goes to standard output, and with neither an extension nor
        // --format to go by, the format is CSV.
        QVERIFY(o.writesToStandardOutput());
        QCOMPARE(o.format, formats::DataFormat::Csv);
        QVERIFY(!o.repeat);
        // An absent --repeat is an empty optional and not a count of 0, because 0 is itself a
        // value the option accepts. The source of the data is left open in the same way: no
        // simulator, no device path and no port.
        QVERIFY(!o.simulate && o.device.isEmpty() && !o.port);
        QCOMPARE(o.simulatePace, 1.0);
    }

    // The three selector columns hold the enumerators as ints. In the order the rows use, the
    // ranges 1K, 10K, 100K and 1M are 0 to 3, the voltages 2, 1, 0.4 and 0.2 are 0 to 3, and the
    // gains X1 and X5 are 0 and 1. Reordering one of these enums breaks the rows although the
    // parser still works. A selector that a row leaves out shows its default: 1, 0 and 1.
    void lenientSelectorsAndValueForms_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("voltage");
        QTest::addColumn<int>("gain");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("cycles");
        // Cycles round as the box rounds them: to the nearest, halves to even.
        QTest::newRow("selector texts as the window writes them")
            << "--range 1KΩ --voltage 0.4Vp-p --gain X1" << 0 << 2 << 0 << 5000.0 << 100.0 << 30.0;
        // Upper and lower case are alike for the selectors, and the unit may be missing: "100k" is
        // the 100K range, "1" the 1 V setting and "x5" the same gain as "5".
        QTest::newRow("lower case and plain numbers")
            << "--range 100k --voltage 1 --gain x5" << 2 << 1 << 1 << 5000.0 << 100.0 << 30.0;
        QTest::newRow("ohms spelt out") << "--range 1000000 --voltage .2V" << 3 << 3 << 1 << 5000.0 << 100.0 << 30.0;
        // The value may follow an equals sign instead of a blank. The step keeps its fraction,
        // 50.5, while a start with a decimal point is refused in the table of refusals below.
        QTest::newRow("option=value") << "--range=1K --start=6000 --step=50.5 --cycles=200" << 0 << 0 << 1
                                      << 6000.0 << 50.5 << 200.0;
        // The pair of halves tells this rounding from the usual one: 30.5 lies between 30 and 31
        // and goes to the even 30, 31.5 goes to the even 32. Rounding halves up would give 31 in
        // the first row.
        QTest::newRow("half cycles to even, down") << "--cycles 30.5" << 1 << 0 << 1 << 5000.0 << 100.0 << 30.0;
        QTest::newRow("half cycles to even, up") << "--cycles 31.5" << 1 << 0 << 1 << 5000.0 << 100.0 << 32.0;
        // A sweep has 104 points, so the last is the start plus 103 steps: 345496 + 103 = 345599,
        // the highest frequency still accepted. A start one higher is refused in the row "an open
        // above the word".
        QTest::newRow("the last point at the word's highest, 345599 Hz")
            << "--start 345496 --step 1" << 1 << 0 << 1 << 345496.0 << 1.0 << 30.0;
        // The lower edge in the same way: 103 - 103 = 0 Hz at point 104, and 0 itself is allowed.
        // The value "-1" begins with a dash and must still be read as the step's value, not as
        // another option.
        QTest::newRow("a falling sweep down to 0 Hz") << "--start 103 --step -1" << 1 << 0 << 1 << 103.0 << -1.0 << 30.0;
        QTest::newRow("a falling sweep") << "--start 20000 --step -100" << 1 << 0 << 1 << 20000.0 << -100.0 << 30.0;
        // The step takes an exponent, the start does not: compare the row "start in exponent form"
        // among the refusals.
        QTest::newRow("step in exponent form") << "--step 1e2" << 1 << 0 << 1 << 5000.0 << 100.0 << 30.0;
    }
    void lenientSelectorsAndValueForms()
    {
        QFETCH(QString, line);
        // The row's options come after a fixed calibrate command that already has its required
        // calibration file, so a refusal here can only come from the text of the row.
        const ParsedCommandLine p = parse("calibrate --calibration c.json " + line);
        QVERIFY2(p.options, qPrintable(p.message));
        QFETCH(int, range);
        QFETCH(int, voltage);
        QFETCH(int, gain);
        QFETCH(double, start);
        QFETCH(double, step);
        QFETCH(double, cycles);
        QCOMPARE(int(p.options->request.range), range);
        QCOMPARE(int(p.options->request.voltage), voltage);
        QCOMPARE(int(p.options->request.gain), gain);
        QCOMPARE(p.options->request.startHz, start);
        QCOMPARE(p.options->request.stepHz, step);
        QCOMPARE(p.options->request.cycles, cycles);
    }

    // Each row gives a line and the pieces its message must contain. Only these pieces are
    // compared, so the wording around them may change, but the option's name, its bounds and the
    // typed value in its quotation marks must stay. The pieces are the Chinese texts, since no row
    // chooses another language.
    void refusalsNameTheOptionAndItsBounds_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("said");
        // Both ends of the range for --cycles are tried from just outside: 0 here and 256 in the
        // next row, with 1 to 255 allowed.
        QTest::newRow("no cycles at all") << "measure --calibration c --cycles 0"
                                          << QStringList{"--cycles", "1 到 255", "“0”"};
        QTest::newRow("more cycles than a byte") << "measure --calibration c --cycles 256"
                                                 << QStringList{"--cycles", "1 到 255", "“256”"};
        // The bound is applied after rounding. 255.5 lies between 255 and 256, goes to the even
        // 256 and is refused; a check on the typed number rounded down would have let it pass as
        // 255.
        QTest::newRow("half rounds past 255") << "measure --calibration c --cycles 255.5"
                                              << QStringList{"--cycles", "1 到 255"};
        QTest::newRow("cycles as words") << "measure --calibration c --cycles thirty"
                                         << QStringList{"--cycles", "“thirty”"};
        // The whole value has to be a number. A reader that stops at the first strange character
        // would take "30x" for 30.
        QTest::newRow("trailing text is no number") << "measure --calibration c --cycles 30x"
                                                    << QStringList{"--cycles", "“30x”"};
        // A start is written in plain digits: the exponent here, the sign in the next row and the
        // decimal point in the one after are each refused, even though 5e3 would be the default of
        // 5000 Hz.
        QTest::newRow("start in exponent form") << "measure --calibration c --start 5e3"
                                                << QStringList{"--start", "数字", "“5e3”"};
        QTest::newRow("negative start") << "measure --calibration c --start -5"
                                        << QStringList{"--start", "“-5”"};
        QTest::newRow("start with a decimal point") << "measure --calibration c --start 5000.5"
                                                    << QStringList{"--start", "“5000.5”"};
        // The end is the start plus 100 steps, not plus the 103 steps to the last point. With the
        // default step of 100 Hz, 390001 + 100 * 100 = 400001, one above the limit of 400000.
        // Start and step together make the end, so the message names both options.
        QTest::newRow("end beyond 400000 Hz by one") << "measure --calibration c --start 390001"
                                                     << QStringList{"--start", "--step", "400000", "400001"};
        // The same sum with the step given: 5000 + 100 * 3951 = 400100. A step of 3950 would end
        // at exactly 400000.
        QTest::newRow("step that takes the end too high") << "measure --calibration c --step 3951"
                                                          << QStringList{"--step", "400000", "400100"};
        // A large negative step never reaches the upper limit on the end, so the step has a lower
        // bound of its own, and the message shows it: -50000000 is below -44236800.
        QTest::newRow("step whose word overflows") << "measure --calibration c --step -50000000"
                                                   << QStringList{"--step", "-44236800"};
        // The end, 390000 + 100 * 100 = 400000, is just allowed, so it is the second check that
        // refuses this line: each point has to lie within 0 to 345599 Hz. The message gives the
        // first point that does not, counted from 1.
        QTest::newRow("first point above the word's 345599 Hz")
            << "measure --calibration c --start 390000 --step 100"
            << QStringList{"频率超出仪器范围：第 1 点为 390000 Hz，仪器可用 0 至 345599 Hz。"};
        // The end is again exactly 400000. Point 86 is 20000 + 85 * 3800 = 343000 Hz and still
        // fits; point 87 is 346800 Hz and does not. A check of the first point alone would miss
        // this.
        QTest::newRow("points past the end above the word")
            << "measure --calibration c --start 20000 --step 3800"
            << QStringList{"频率超出仪器范围：第 87 点为 346800 Hz，仪器可用 0 至 345599 Hz。"};
        // Point 1 at 0 Hz is allowed and point 2 at -1 Hz is the first outside, so the check has
        // to look below the range as well as above it.
        QTest::newRow("a negative step goes below 0 Hz")
            << "measure --calibration c --start 0 --step -1"
            << QStringList{"频率超出仪器范围：第 2 点为 -1 Hz，仪器可用 0 至 345599 Hz。"};
        // The check of the points holds for calibrate, and in the next row for compensate open,
        // just as for measure. A step of 0 is no fault in itself: all points then lie at the
        // start, here one hertz too high.
        QTest::newRow("a calibration above the word") << "calibrate --calibration c --start 345600 --step 0"
                                                      << QStringList{"第 1 点为 345600 Hz"};
        // Point 104 is 345497 + 103 = 345600 Hz, one above the limit: the counterpart of the
        // accepted row that starts at 345496.
        QTest::newRow("an open above the word") << "compensate open --calibration c --start 345497 --step 1"
                                                << QStringList{"第 104 点为 345600 Hz"};
        QTest::newRow("step not a number") << "measure --calibration c --step 1k"
                                           << QStringList{"--step", "“1k”"};
        QTest::newRow("unknown range") << "measure --calibration c --range 2K"
                                       << QStringList{"--range", "1K、10K、100K 或 1M", "“2K”"};
        QTest::newRow("unknown voltage") << "measure --calibration c --voltage 3"
                                         << QStringList{"--voltage", "2、1、0.4 或 0.2", "“3”"};
        QTest::newRow("unknown gain") << "measure --calibration c --gain 10"
                                      << QStringList{"--gain", "1 或 5", "“10”"};
        QTest::newRow("unknown format") << "measure --calibration c --format xlsx"
                                        << QStringList{"--format", "csv、s1p 或 json", "“xlsx”"};
        QTest::newRow("negative repeat") << "measure --calibration c --repeat -1"
                                         << QStringList{"--repeat", "0 到 2147483647", "“-1”"};
        // The largest count is that of a 32-bit int, 2147483647. One more must be refused and not
        // wrap round to a negative number.
        QTest::newRow("repeat beyond an int") << "measure --calibration c --repeat 2147483648"
                                              << QStringList{"--repeat", "0 到 2147483647"};
        QTest::newRow("interval with a unit") << "measure --calibration c --interval 100ms"
                                              << QStringList{"--interval", "0 到 2147483647", "“100ms”"};
        QTest::newRow("negative drift limit") << "measure --calibration c --max-drift -1"
                                              << QStringList{"--max-drift", "不小于 0", "“-1”"};
        QTest::newRow("drift limit with a unit") << "measure --calibration c --max-drift 5C"
                                                 << QStringList{"--max-drift", "“5C”"};
        // An option that exists but belongs to another command is refused with the name of the
        // command, so the user sees that the option was not misspelt.
        QTest::newRow("a drift limit given to calibrate") << "calibrate --calibration c --max-drift 5"
                                                          << QStringList{"calibrate", "--max-drift"};
        QTest::newRow("third port") << "measure --calibration c --port COM3"
                                    << QStringList{"--port", "COM1 或 COM2", "“COM3”"};
        QTest::newRow("bad load") << "measure --calibration c --simulate R=zz" << QStringList{"--simulate", "“R=zz”"};
        QTest::newRow("negative pace") << "measure --calibration c --simulate 1k --simulate-pace -1"
                                       << QStringList{"--simulate-pace", "0 到 1000"};
        // A pace has meaning only for the simulated instrument. It is refused without --simulate
        // even at 0, so the parser must notice that the option was given and not just look at its
        // value.
        QTest::newRow("pace without the simulator") << "measure --calibration c --simulate-pace 0"
                                                    << QStringList{"--simulate-pace", "--simulate"};
        QTest::newRow("no calibration file") << "measure --range 1K" << QStringList{"--calibration"};
        // Device, port and simulator are three ways to name the one instrument. Two of them on a
        // line are refused, with both options named, and neither quietly wins over the other.
        QTest::newRow("device and port") << "measure --calibration c --device /dev/ttyUSB0 --port COM1"
                                         << QStringList{"--device", "--port"};
        QTest::newRow("simulator and device") << "measure --calibration c --simulate 1k --device /dev/ttyUSB0"
                                              << QStringList{"--simulate", "--device"};
        // No --format is given: the output's extension .s1p alone makes this a Touchstone file.
        // The check therefore has to come after the format is worked out from the path. The same
        // holds for --append to such a file below.
        QTest::newRow("several sweeps in a Touchstone file") << "measure --calibration c --repeat 2 --output a.s1p"
                                                             << QStringList{"--repeat", "s1p"};
        QTest::newRow("a log both continued and replaced") << "measure --calibration c --output a.csv --append --overwrite"
                                                           << QStringList{"--append", "--overwrite"};
        // --append needs a named file. Left out, --output means standard output, where there is no
        // earlier content to go on from.
        QTest::newRow("standard output has no log to continue") << "measure --calibration c --append"
                                                                << QStringList{"--append", "--output"};
        QTest::newRow("a Touchstone file continued") << "measure --calibration c --append --output a.s1p"
                                                     << QStringList{"--append", "s1p"};
        QTest::newRow("--append is measure's") << "calibrate --calibration c --append"
                                               << QStringList{"calibrate", "--append"};
        QTest::newRow("an option of measure given to calibrate") << "calibrate --calibration c --output a.csv"
                                                                 << QStringList{"calibrate", "--output", "--help"};
        QTest::newRow("unknown fit model") << "measure --calibration c --fit rlc"
                                           << QStringList{"--fit", "series-rlc、parallel-rlc、series-rl、series-rc 或 parallel-rc", "“rlc”"};
        // Model names must match in case too, unlike the range, the gain and the format, which are
        // read in either case.
        QTest::newRow("model names are exact") << "measure --calibration c --fit Series-RLC"
                                               << QStringList{"--fit", "“Series-RLC”"};
        QTest::newRow("a fit of a calibration") << "calibrate --calibration c --fit series-rlc"
                                                << QStringList{"calibrate", "--fit"};
        QTest::newRow("fit without its model") << "measure --calibration c --fit" << QStringList{"--fit", "缺少模型"};
        QTest::newRow("a fit's file without a fit") << "measure --calibration c --fit-output fit.json"
                                                    << QStringList{"--fit-output", "--fit 同用"};
        // "./a.csv" and "a.csv" are different texts for one file, so the paths cannot be compared
        // as typed. If the pair were let through, the fit and the sweep would be written to the
        // same place.
        QTest::newRow("the fit's file the output's own")
            << "measure --calibration c --fit series-rc --output ./a.csv --fit-output a.csv"
            << QStringList{"--fit-output", "--output", "同一个文件"};
        // An equals sign with nothing after it gives an empty value, which is a different case
        // from a value missing at the end of the line: here the message asks for a file name.
        QTest::newRow("a fit's file of no name") << "measure --calibration c --fit series-rc --fit-output="
                                                 << QStringList{"--fit-output", "文件名"};
        QTest::newRow("unknown option") << "measure --calibration c --bogus" << QStringList{"--bogus"};
        QTest::newRow("value missing at the end") << "measure --calibration c --start"
                                                  << QStringList{"--start", "缺少"};
        QTest::newRow("stray argument") << "measure --calibration c 5000" << QStringList{"“5000”"};
        // A flag takes no value, so "=yes" is refused and not ignored; otherwise "--quiet=no"
        // would switch the flag on.
        QTest::newRow("flag given a value") << "measure --calibration c --quiet=yes" << QStringList{"--quiet"};
        QTest::newRow("a language that is not offered") << "measure --calibration c --language fr"
                                                        << QStringList{"--language", "zh 或 en", "“fr”"};
        QTest::newRow("a language code with a region") << "measure --calibration c --language en_US"
                                                       << QStringList{"--language", "“en_US”"};
        // A wrong first word stops the parse at the command. The message quotes the word, offers
        // the nearest command and lists those there are.
        QTest::newRow("unknown command") << "measur --calibration c"
                                         << QStringList{"未知的命令“measur”。", "您是要运行 measure 吗？",
                                                        "calibrate、compensate open 和 measure"};
    }
    void refusalsNameTheOptionAndItsBounds()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, said);
        const ParsedCommandLine p = parse(line);
        // A parse ends in one of three ways: options, a request for help, or a message. A refusal
        // must have neither of the first two, or the caller could run the command or print the
        // help instead of the message.
        QVERIFY(!p.options);
        QVERIFY(!p.help);
        for (const QString &s : said)
            QVERIFY2(p.message.contains(s), qPrintable(p.message + " lacks " + s));
    }

    // --language is read ahead of the parse, so the refusals speak it; the
    // parse itself takes it as any option.
    void languageOption_data()
    {
        // The -1 rows cover two different cases: no --language at all, and one whose value cannot
        // be used. LanguageOption reports both as an empty optional and leaves the complaint to
        // the parse.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("language");  // -1: none
        const int zh = int(platform::Language::Chinese);
        const int en = int(platform::Language::English);
        QTest::newRow("none given") << "measure --calibration c" << -1;
        QTest::newRow("a separate value") << "measure --language en --calibration c" << en;
        QTest::newRow("a value after =") << "calibrate --calibration c --language=zh" << zh;
        // The command may be one word or two. LanguageOption must find the option after "open" as
        // it does after "measure".
        QTest::newRow("compensate open's second word is no value") << "compensate open --language en" << en;
        QTest::newRow("the last given wins") << "measure --language en --language zh" << zh;
        QTest::newRow("a value the parse refuses is none") << "measure --language fr" << -1;
        QTest::newRow("upper case is not a code") << "measure --language EN" << -1;
        // A double dash ends the options, so what follows it is plain text and chooses no
        // language.
        QTest::newRow("after -- it is no option") << "measure -- --language en" << -1;
        QTest::newRow("a missing value") << "measure --language" << -1;
    }
    void languageOption()
    {
        QFETCH(QString, line);
        QFETCH(int, language);
        const std::optional<platform::Language> chosen = LanguageOption(line.split(' '));
        QCOMPARE(chosen ? int(*chosen) : -1, language);
        // Only lines with a usable language go through the full parse, since the others include
        // some that it refuses. The calibration file is appended because some rows lack it; where
        // a row already has one, the option is simply given twice, which the parser accepts.
        if (language >= 0) {
            const ParsedCommandLine p = parse(line + " --calibration c");
            QVERIFY2(p.options, qPrintable(p.message));
        }
    }

    // The command a mistyped first word was meant to be, when one is close.
    void nearestCommand_data()
    {
        // The second column is the full name of the command to offer. Letter case does not count,
        // and a missing, extra or swapped letter is near enough. For compensate it is the first
        // word that is compared, while the offer is the whole "compensate open", which can be
        // typed as it stands.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("nearest");  // empty: none
        QTest::newRow("a letter missing") << "measur" << "measure";
        QTest::newRow("a letter too many") << "measures" << "measure";
        QTest::newRow("two letters swapped") << "calibarte" << "calibrate";
        QTest::newRow("capitals") << "MEASURE" << "measure";
        QTest::newRow("compensate's first word cut short") << "compensat" << "compensate open";
        QTest::newRow("three edits from measure is too far") << "mesaurx" << "";
        QTest::newRow("a word near no command") << "frobnicate" << "";
        // "me" is the beginning of "measure" but five letters short of it. Nearness is a matter of
        // how much has to be changed, not of a shared beginning.
        QTest::newRow("a short word is not stretched into a command") << "me" << "";
        QTest::newRow("an empty word") << "" << "";
    }
    void nearestCommand()
    {
        QFETCH(QString, typed);
        QFETCH(QString, nearest);
        const std::optional<Command> found = NearestCommand(typed);
        QCOMPARE(found ? CommandName(*found) : QString(), nearest);
        // The refusal is built from the same word, so the offer in the text is tied to what
        // NearestCommand found: a near word must bring the question with that command's name. The
        // unknown word itself is quoted in any case, even when it is empty.
        const QString refusal = UnknownCommandText(typed);
        QVERIFY2(refusal.startsWith(QStringLiteral("未知的命令“%1”。").arg(typed)), qPrintable(refusal));
        QCOMPARE(refusal.contains(QStringLiteral("您是要运行 %1 吗？").arg(nearest)), !nearest.isEmpty());
    }

    // The standard's value, the open and the averaging.
    void accuracyOptions_data()
    {
        // A standard of 0 in a row stands for none given. It cannot be mistaken for a typed value,
        // because a standard has to lie near its range's nominal resistance.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("command");
        QTest::addColumn<double>("standard");  // 0: none given
        QTest::addColumn<int>("averages");
        QTest::addColumn<bool>("noCompensation");
        QTest::newRow("none given") << "calibrate --calibration c" << int(Command::Calibrate) << 0.0 << 1 << false;
        QTest::newRow("true standard of the 1K range")
            << "calibrate --calibration c --range 1K --standard 1010" << int(Command::Calibrate) << 1010.0 << 1 << false;
        // The standard is checked against its range, and here the range comes later on the line.
        // 99.8k is 99800 ohm: right for 100K, but far outside the 8000 to 12000 ohm of the default
        // 10K range. The check must wait until the whole line has been read.
        QTest::newRow("standard before the range it belongs to")
            << "calibrate --standard 99.8k --range 100K --calibration c" << int(Command::Calibrate) << 99800.0 << 1
            << false;
        QTest::newRow("averaged calibration") << "calibrate --calibration c --average 8" << int(Command::Calibrate)
                                              << 0.0 << 8 << false;
        QTest::newRow("the open, averaged") << "compensate open --range 1M --calibration c --average 64"
                                            << int(Command::Compensate) << 0.0 << 64 << false;
        QTest::newRow("measurement without the open") << "measure --calibration c --no-compensation --average=3"
                                                      << int(Command::Measure) << 0.0 << 3 << true;
    }
    void accuracyOptions()
    {
        QFETCH(QString, line);
        QFETCH(int, command);
        QFETCH(double, standard);
        QFETCH(int, averages);
        QFETCH(bool, noCompensation);
        const ParsedCommandLine p = parse(line);
        QVERIFY2(p.options, qPrintable(p.message));
        QCOMPARE(int(p.options->command), command);
        QCOMPARE(p.options->standardOhm.value_or(0.0), standard);
        QCOMPARE(p.options->averages, averages);
        QCOMPARE(p.options->noCompensation, noCompensation);
    }

    // With a setup the range is known once the file is read: --standard is
    // read for it then.
    void standardWithASetupIsReadForItsRange()
    {
        // 1300 lies outside the default 10K range's 8000 to 12000 ohm and would be refused with a
        // calibration file. With a setup the parse accepts the line, keeps the text in
        // standardText and leaves standardOhm empty until the range is known.
        ParsedCommandLine p = parse("calibrate --setup s.json --standard 1300");
        QVERIFY2(p.options, qPrintable(p.message));
        // A copy to change: StandardProblem also writes to the options it is given, as the last
        // comparison shows.
        CommandOptions o = *p.options;
        QVERIFY(!o.standardOhm);
        o.request.range = engine::Range::R1K;  // what the setup gave
        // StandardProblem returns the refusal as text, or an empty string when the value is good.
        // For 1K the bounds are 800 to 1200 ohm, 20 % either side of 1000, so 1300 is too high.
        QCOMPARE(StandardProblem(o), QStringLiteral("--standard：1KΩ 的标准电阻应为 800 到 1200 Ω 之间的数，却是“1300”。"));
        o.request.range = engine::Range::R1K;
        o.standardText = QStringLiteral("1010");
        QCOMPARE(StandardProblem(o), QString());
        // Success has a second effect besides the empty text: standardOhm now holds the number.
        // Code that uses a setup has to call StandardProblem before it reads standardOhm.
        QCOMPARE(o.standardOhm, std::optional<double>(1010));
    }

    void accuracyRefusals_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("standard more than 20 % off")
            << "calibrate --calibration c --range 1K --standard 1300"
            << QStringList{"--standard", "1KΩ 的标准电阻应为 800 到 1200 Ω 之间的数", "“1300”"};
        // 1000 ohm would be right for the 1K range, but no range is given, so it is measured
        // against the default 10K. The message names the range and its bounds, which shows the
        // user what is missing.
        QTest::newRow("standard of another range")
            << "calibrate --calibration c --standard 1000"
            << QStringList{"--standard", "10KΩ 的标准电阻应为 8000 到 12000 Ω 之间的数"};
        QTest::newRow("standard not a number") << "calibrate --calibration c --standard ten"
                                               << QStringList{"--standard", "“ten”"};
        // The minus sign belongs to the value. It must come out as a number outside 800000 to
        // 1200000 ohm, not as an unknown option.
        QTest::newRow("standard not positive") << "calibrate --calibration c --range 1M --standard -1000000"
                                               << QStringList{"--standard", "800000 到 1200000 Ω"};
        QTest::newRow("no averaging at all") << "measure --calibration c --average 0"
                                             << QStringList{"--average", "1 到 64", "“0”"};
        QTest::newRow("more than 64 sweeps") << "measure --calibration c --average 65"
                                             << QStringList{"--average", "1 到 64"};
        QTest::newRow("half a sweep") << "compensate open --calibration c --average 2.5"
                                      << QStringList{"--average", "“2.5”"};
        QTest::newRow("a standard for a measurement") << "measure --calibration c --standard 10000"
                                                      << QStringList{"measure 没有选项 --standard"};
        QTest::newRow("no compensation for a calibration") << "calibrate --calibration c --no-compensation"
                                                           << QStringList{"--no-compensation"};
        // The word after compensate is taken as what to compensate, whatever it looks like. Here
        // that is "--calibration", and the message quotes it as the word found in place of open.
        QTest::newRow("compensate without what") << "compensate --calibration c"
                                                 << QStringList{"compensate 后面应为 open", "“--calibration”"};
        QTest::newRow("compensate short") << "compensate short --calibration c"
                                          << QStringList{"compensate 后面应为 open", "“short”"};
        QTest::newRow("an output for the open") << "compensate open --calibration c --output o.csv"
                                                << QStringList{"compensate open 没有选项 --output",
                                                               "network-analyser compensate open --help"};
    }
    void accuracyRefusals()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, said);
        const ParsedCommandLine p = parse(line);
        QVERIFY(!p.options);
        for (const QString &s : said)
            QVERIFY2(p.message.contains(s), qPrintable(p.message + " lacks " + s));
    }

    void formatFromTheOutputsExtension_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("path");
        QTest::newRow("standard output is CSV") << "" << int(formats::DataFormat::Csv) << QString();
        // A single dash as the path stands for standard output and is stored as an empty path, the
        // same as no --output. Code that uses the path needs to know only the one form.
        QTest::newRow("a dash is standard output") << "--output -" << int(formats::DataFormat::Csv) << QString();
        QTest::newRow("json file") << "--output out.json" << int(formats::DataFormat::Json) << "out.json";
        QTest::newRow("upper-case s1p") << "--output OUT.S1P" << int(formats::DataFormat::Touchstone) << "OUT.S1P";
        QTest::newRow("unknown extension is CSV") << "--output out.txt" << int(formats::DataFormat::Csv) << "out.txt";
        // --format goes before the extension: the .txt file would otherwise be CSV, as in the row
        // above.
        QTest::newRow("the format option wins") << "--output out.txt --format json" << int(formats::DataFormat::Json)
                                                << "out.txt";
        QTest::newRow("json on standard output") << "--format JSON" << int(formats::DataFormat::Json) << QString();
        // Repeated sweeps are allowed in JSON, where each can have a line of its own, while the
        // same --repeat with an .s1p file is refused. The count 0 is valid too.
        QTest::newRow("JSON Lines with repeat") << "--output log.json --repeat 0" << int(formats::DataFormat::Json)
                                                << "log.json";
    }
    void formatFromTheOutputsExtension()
    {
        QFETCH(QString, line);
        QFETCH(int, format);
        QFETCH(QString, path);
        const ParsedCommandLine p = parse("measure --calibration c " + line);
        QVERIFY2(p.options, qPrintable(p.message));
        QCOMPARE(int(p.options->format), format);
        QCOMPARE(p.options->outputPath, path);
    }

    // The column is an optional because no limit and a limit of 0 are opposites: without one no
    // drift matters, with 0 the smallest drift is too much. A plain number could not tell the two
    // apart.
    void driftLimit_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<std::optional<double>>("limit");
        QTest::newRow("none by default") << "" << std::optional<double>();
        QTest::newRow("whole degrees") << "--max-drift 5" << std::optional<double>(5.0);
        QTest::newRow("a fraction") << "--max-drift=2.5" << std::optional<double>(2.5);
        QTest::newRow("zero: any drift") << "--max-drift 0" << std::optional<double>(0.0);
    }
    void driftLimit()
    {
        QFETCH(QString, line);
        QFETCH(std::optional<double>, limit);
        const ParsedCommandLine p = parse("measure --calibration c " + line);
        QVERIFY2(p.options, qPrintable(p.message));
        QCOMPARE(p.options->maxDriftC, limit);
    }

    // The calibrate command a message offers renews the slot under the
    // conditions of the measurement: a simulated chip temperature comes along.
    void calibrateCommandForTheSimulator_data()
    {
        // The load is there to be replaced. A calibration needs the range's standard resistor, so
        // R=100,L=10m,C=22n becomes 10k on the default 10K range and 1k on the 1K range. Of the
        // simulated conditions these rows carry over only a temperature that differs from the
        // default of 25.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("simulate");  // the words the command ends with, before --calibration
        QTest::newRow("a plain load") << "--simulate R=100,L=10m,C=22n" << "--simulate 10k";
        // The semicolon would end the command in a shell, so the suggested text has to come back
        // in single quotes.
        QTest::newRow("a warmer chip") << "--range 1K --simulate \"R=100;temperature=33\""
                                       << "--simulate '1k;temperature=33'";
        QTest::newRow("the default temperature is not repeated") << "--simulate \"1M;temperature=25\""
                                                                 << "--simulate 10k";
    }
    void calibrateCommandForTheSimulator()
    {
        QFETCH(QString, line);
        QFETCH(QString, simulate);
        // splitCommand is used here and not parse because it takes the double quotes away as a
        // shell would. With a plain split they would remain in the load text.
        const QStringList words = QProcess::splitCommand("measure --calibration c.json " + line);
        const ParsedCommandLine p = ParseCommandLine(words);
        QVERIFY2(p.options, qPrintable(p.message));
        const QString command = CommandRun::calibrateCommand(*p.options, "c.json");
        QVERIFY2(command.endsWith(" " + simulate + " --calibration c.json"), qPrintable(command));
    }

    void fitModelByName_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("model");  // -1: no fit
        QTest::newRow("no fit unless asked") << "" << -1;
        QTest::newRow("series-rlc") << "--fit series-rlc" << int(analysis::CircuitModel::SeriesRlc);
        QTest::newRow("parallel-rlc as option=value") << "--fit=parallel-rlc" << int(analysis::CircuitModel::ParallelRlc);
        QTest::newRow("series-rl") << "--fit series-rl" << int(analysis::CircuitModel::SeriesRl);
        QTest::newRow("series-rc") << "--fit series-rc" << int(analysis::CircuitModel::SeriesRc);
        QTest::newRow("parallel-rc with a JSON output") << "--fit parallel-rc --format json"
                                                        << int(analysis::CircuitModel::ParallelRc);
        QTest::newRow("the last given wins") << "--fit series-rc --fit series-rl" << int(analysis::CircuitModel::SeriesRl);
    }
    void fitModelByName()
    {
        QFETCH(QString, line);
        QFETCH(int, model);
        // The model is appended after a complete measure command. The result is held as an
        // optional, and the comparison below turns an empty one into -1, which no row uses for a
        // model.
        const ParsedCommandLine p = parse("measure --calibration c " + line);
        QVERIFY2(p.options, qPrintable(p.message));
        QCOMPARE(p.options->fitModel ? int(*p.options->fitModel) : -1, model);
    }

    void helpWinsOverEverythingElse()
    {
        // The line has two faults, 999 cycles where 255 is the most and no calibration file, and
        // the help stands last. Neither fault may hide it. The command is still reported, so that
        // the right help can be shown.
        const ParsedCommandLine p = parse("calibrate --cycles 999 -h");
        QVERIFY(p.help);
        QCOMPARE(p.command, Command::Calibrate);
        QVERIFY(parse("measure --help").help);
    }

    void helpDescriptionsStartInOneColumn()
    {
        for (Command command : {Command::Calibrate, Command::Measure, Command::Compensate}) {
            int column = -1;
            int rows = 0;
            // Only lines that begin with two blanks and a dash are option rows. Headings, the
            // usage line and the further lines of a long description are passed over, and are not
            // counted either.
            for (const QString &line : CommandHelp(command).split('\n')) {
                if (!line.startsWith("  -"))
                    continue;
                // The description starts after the run of two or more blanks.
                const qsizetype gap = line.indexOf(QRegularExpression("\\S  +\\S"));
                // The match begins at the last character of the option's text, so gap + 1 is the
                // first blank. An option row without two blanks before its description gives -1
                // and fails here, before the loop below could run past the end of the line.
                QVERIFY2(gap > 0, qPrintable(line));
                qsizetype start = gap + 1;
                while (line.at(start) == ' ')
                    ++start;
                // Columns are compared by display width and not by the number of characters:
                // placeholders such as <文件> take up more columns on a terminal than they have
                // characters, so equal counts would not line up.
                const int c = numeric::DisplayWidth(line.left(start));
                if (column < 0)
                    column = c;
                QVERIFY2(c == column, qPrintable(line));
                ++rows;
            }
            // Indexed by the Command value, so the order of the numbers has to follow the enum and
            // not the loop. An option added to or taken from a command's help changes its count
            // here; that is how a row left out of the help shows.
            const int expected[] = {20, 31, 18};  // calibrate, measure, compensate open
            QCOMPARE(rows, expected[int(command)]);
        }
        for (Command command : {Command::Calibrate, Command::Measure, Command::Compensate})
            QVERIFY(CommandHelp(command).contains("--language <zh|en>"));
        QVERIFY(CommandHelp(Command::Measure).contains("--repeat"));
        QVERIFY(CommandHelp(Command::Measure).contains("--max-drift"));
        QVERIFY(CommandHelp(Command::Measure).contains("4 温度漂移超过 --max-drift"));
        QVERIFY(!CommandHelp(Command::Calibrate).contains("--max-drift"));
        QVERIFY(CommandHelp(Command::Measure).contains("--fit <模型>"));
        QVERIFY(CommandHelp(Command::Measure).contains("--fit-output <文件>"));
        QVERIFY(!CommandHelp(Command::Calibrate).contains("--fit"));
        QVERIFY(!CommandHelp(Command::Calibrate).contains("--output"));
        QVERIFY(CommandHelp(Command::Calibrate).contains("--standard"));
        QVERIFY(!CommandHelp(Command::Measure).contains("--standard"));
        QVERIFY(CommandHelp(Command::Calibrate).contains("--accept-doubtful"));
        QVERIFY(CommandHelp(Command::Calibrate).contains("6 标准电阻可疑"));
        QVERIFY(!CommandHelp(Command::Measure).contains("--accept-doubtful"));
        QVERIFY(CommandHelp(Command::Measure).contains("--no-compensation"));
        // The two leading blanks limit this to an option row. The help of compensate open may
        // mention --no-compensation in a sentence, but must not list it as an option of its own.
        QVERIFY(!CommandHelp(Command::Compensate).contains("  --no-compensation"));
        QVERIFY(CommandHelp(Command::Compensate).startsWith("用法：network-analyser compensate open "));
        for (Command command : {Command::Calibrate, Command::Measure, Command::Compensate})
            QVERIFY(CommandHelp(command).contains("--average"));
        QVERIFY(CommandListText().contains("network-analyser compensate open [选项] --calibration <文件>"));
    }

    void setupOptions_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("refusal");  // empty: accepted
        QTest::newRow("a setup instead of a calibration file") << "measure --setup s.json" << QString();
        QTest::newRow("calibrate with a setup") << "calibrate --setup s.json" << QString();
        // The accepted rows all name the setup s.json, because the test compares setupPath with
        // that one name.
        QTest::newRow("log and serial") << "measure --setup s.json --log tray.csv --serial A1" << QString();
        // The setup's own sweep decides; the run checks the end then.
        QTest::newRow("a start that only a setup's step can carry") << "measure --setup s.json --start 395000" << QString();
        QTest::newRow("neither calibration nor setup") << "measure" << "缺少 --calibration <文件>（或 --setup <文件>）";
        // The options build on one another: --serial needs --log, and --log needs --setup. Each
        // refusal names the option that is missing, so the user can add it.
        QTest::newRow("log without setup") << "measure --calibration c --log tray.csv" << "--log 只能与 --setup 同用";
        QTest::newRow("serial without log") << "measure --setup s.json --serial A1" << "--serial 只能与 --log 同用";
        QTest::newRow("repeat with setup") << "measure --setup s.json --repeat 3" << "--repeat 不能与 --setup 同用";
        QTest::newRow("no part log when calibrating") << "calibrate --setup s.json --log tray.csv" << "calibrate 没有选项 --log";
    }
    void setupOptions()
    {
        QFETCH(QString, line);
        QFETCH(QString, refusal);
        const ParsedCommandLine p = parse(line);
        if (refusal.isEmpty()) {
            QVERIFY2(p.options, qPrintable(p.message));
            QCOMPARE(p.options->setupPath, QStringLiteral("s.json"));
            // A line with a setup leaves calibrationPath empty. The parser does not fill in a path
            // of its own, so later code can tell that none was given.
            QVERIFY(p.options->calibrationPath.isEmpty());
        } else {
            QVERIFY(!p.options);
            QVERIFY2(p.message.contains(refusal), qPrintable(p.message));
        }
    }

    void sweepOptionsGivenAreKeptApart()
    {
        // Only what the line gives goes over a setup's sweep.
        const ParsedCommandLine p = parse("measure --setup s.json --range 1K --cycles 40.5 --step 50");
        QVERIFY2(p.options, qPrintable(p.message));
        // Starts with nothing set and gets just the three values of the line. The comparison
        // covers the whole structure, so a default such as the 5000 Hz start, wrongly marked as
        // given, would fail it; such a value would replace the setup's own.
        formats::SweepSettings expected;
        expected.range = engine::Range::R1K;
        expected.cycles = 40;  // rounded as the box rounds it, halves to even
        expected.stepHz = 50;
        QCOMPARE(p.options->sweepGiven, expected);
        // The calibration file is no part of the sweep: with no sweep option on the line the
        // structure stays as it was made, although the request itself is filled with defaults.
        QVERIFY(parse("measure --calibration c").options->sweepGiven == formats::SweepSettings());
    }

    void shellQuoting_data()
    {
        // A word is left bare only when a shell would take it unchanged, so that the common paths
        // stay easy to read. Blanks, bars, quotes and, in these rows, Chinese characters bring
        // single quotes round the whole word.
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain path") << "/tmp/cal-6000-100.json" << "/tmp/cal-6000-100.json";
        QTest::newRow("load text") << "R=100,L=10m,C=22n" << "R=100,L=10m,C=22n";
        QTest::newRow("blank") << "my cal.json" << "'my cal.json'";
        // Nothing can be escaped inside single quotes. The quoted part is closed, the quote is
        // written as \' and a new part is opened, so it's.json becomes 'it'\''s.json'.
        QTest::newRow("single quote") << "it's.json" << "'it'\\''s.json'";
        QTest::newRow("Chinese file name") << "校准.json" << "'校准.json'";
        QTest::newRow("parallel bars") << "R=10k||C=10n" << "'R=10k||C=10n'";
        // An empty argument needs its pair of quotes, or the shell would drop it and the next word
        // would move into its place.
        QTest::newRow("empty") << "" << "''";
    }
    void shellQuoting()
    {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        QCOMPARE(ShellQuoted(argument), quoted);
    }

    void suggestedCalibrateCommand()
    {
        // The values are typed in forms that differ from the ones expected back: 1MΩ becomes 1M,
        // X1 becomes 1 and 31.5 cycles become 32. The command is written from the parsed values,
        // not from the typed text. --output and --repeat belong to measure and must not appear in
        // it.
        ParsedCommandLine p = parse("measure --range 1MΩ --voltage 0.2 --gain X1 --start 6000 --step 50 --cycles 31.5 "
                                    "--simulate R=1M||C=10p --calibration c.json --output x.csv --repeat 3");
        QVERIFY2(p.options, qPrintable(p.message));
        // The simulator stands on the range's own standard resistor for it.
        QCOMPARE(CommandRun::calibrateCommand(*p.options, "my cal.json"),
                 QStringLiteral("network-analyser calibrate --range 1M --voltage 0.2 --gain 1 --start 6000 --step 50 "
                                "--cycles 32 --simulate 1M --calibration 'my cal.json'"));
        p = parse("measure --port com2 --com2 /dev/ttyUSB3 --calibration c.json");
        QVERIFY2(p.options, qPrintable(p.message));
        // Here the sweep was not typed at all, yet the command spells out every sweep value, so it
        // does not depend on the defaults. The port comes back in capitals, together with the
        // device path given for it.
        QCOMPARE(CommandRun::calibrateCommand(*p.options, "c.json"),
                 QStringLiteral("network-analyser calibrate --range 10K --voltage 2 --gain 5 --start 5000 --step 100 "
                                "--cycles 30 --port COM2 --com2 /dev/ttyUSB3 --calibration c.json"));
    }
};

// The guiless form starts a QCoreApplication, so the test runs where there is no window system.
// The .moc file has to be included after the class, because Q_OBJECT stands in a source file and
// not in a header.
QTEST_GUILESS_MAIN(TestCommandOptions)
#include "tst_commandoptions.moc"
