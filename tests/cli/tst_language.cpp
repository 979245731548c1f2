// The command line's language, end to end: chosen as the window chooses it
// (--language, then the choice its options dialog stores, then LANGUAGE or
// LANG), Chinese with none of them (LANG=C.UTF-8, zh_CN.UTF-8) byte for byte
// as ever; in English the refusals, the help, the warnings and the results
// are English, and what a script reads (the CSV, the fit's JSON) is the same
// bytes in either language.
//
// The English expected is the program's own translation (as built into it),
// so that a translator's rewording keeps the tests; while that translation
// does not hold a text yet, its English checks are skipped, never passed.

#include "programprocess.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

using namespace na::test;

namespace {

const QRegularExpression &chineseCharacter()
{
    static const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    return han;
}

}  // namespace

class TestCommandLanguage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QTranslator m_english;  // the program's English translation, as built

    // The translation of a source text, %n filled with `n`; a null string
    // while the program's translation lacks it.
    QString english(const char *context, const char *source, int n = -1) const
    {
        QString text = m_english.translate(context, source, nullptr, n);
        if (!text.isNull() && n >= 0)
            text.replace(QStringLiteral("%n"), QString::number(n));
        return text;
    }

    // Runs the program in a folder of its own whose stored settings hold
    // `stored` as the options dialog's language (none when empty).
    ProgramResult run(const QStringList &arguments, const QStringList &variables, const QString &stored = {})
    {
        const QString folder = m_dir.path() + QStringLiteral("/run%1").arg(m_runs++);
        const QString settings = folder + QStringLiteral("/config/网络分析仪");
        if (!QDir().mkpath(settings))
            return {};
        if (!stored.isEmpty()) {
            QFile conf(settings + QStringLiteral("/网络分析仪.conf"));
            if (!conf.open(QIODevice::WriteOnly) || conf.write("[settings]\nLanguage=" + stored.toUtf8() + "\n") < 0)
                return {};
        }
        QProcess p;
        StartProgram(p, QStringLiteral(NA_PROGRAM_PATH), arguments, folder, variables);
        return FinishProgram(p);
    }

    int m_runs = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // lrelease runs in every build: the file is there even while it holds nothing.
        QVERIFY2(m_english.load(QStringLiteral(NA_PROGRAM_TRANSLATION)), NA_PROGRAM_TRANSLATION);
    }

    // One refusal, made before any instrument is looked for, under each way
    // of choosing: its whole line on standard error, and exit 2 in either.
    void chosenAsTheWindowChooses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("english");
        const QStringList none{"LANGUAGE=", "LANG=C.UTF-8"};
        const QStringList chineseLocale{"LANGUAGE=", "LANG=zh_CN.UTF-8"};
        const QStringList englishLocale{"LANGUAGE=", "LANG=en_US.UTF-8"};
        QTest::newRow("nothing chosen (C.UTF-8) stays Chinese") << QStringList{} << none << QString() << false;
        QTest::newRow("a Chinese locale stays Chinese") << QStringList{} << chineseLocale << QString() << false;
        QTest::newRow("LANG naming English") << QStringList{} << englishLocale << QString() << true;
        QTest::newRow("LANGUAGE's first entry over LANG")
            << QStringList{} << QStringList{"LANGUAGE=en_GB:zh_CN", "LANG=zh_CN.UTF-8"} << QString() << true;
        QTest::newRow("--language en") << QStringList{"--language", "en"} << none << QString() << true;
        QTest::newRow("--language=en") << QStringList{"--language=en"} << none << QString() << true;
        QTest::newRow("--language zh over an English LANG")
            << QStringList{"--language", "zh"} << englishLocale << QString() << false;
        QTest::newRow("the stored choice over the environment") << QStringList{} << none << "en" << true;
        QTest::newRow("a stored Chinese over an English LANG") << QStringList{} << englishLocale << "zh" << false;
        QTest::newRow("--language over the stored choice")
            << QStringList{"--language", "en"} << none << "zh" << true;
        QTest::newRow("a stored value the dialog never writes is no choice")
            << QStringList{} << englishLocale << "fr" << true;
    }
    void chosenAsTheWindowChooses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, variables);
        QFETCH(QString, stored);
        QFETCH(bool, english);
        const QString source = QStringLiteral("--cycles 应为 %1 到 %2 之间的整数，却是%3。");
        QString expected = QStringLiteral("--cycles 应为 1 到 255 之间的整数，却是“300”。\n");
        if (english) {
            const QString translated = this->english("CommandOptions", source.toUtf8().constData());
            if (translated.isNull())
                QSKIP("the program's English translation does not hold the command line's refusals yet");
            expected = translated.arg(1).arg(255).arg(QStringLiteral("“300”")) + QLatin1Char('\n');
        }
        const ProgramResult r =
            run(QStringList{"measure", "--range", "1K", "--calibration", "cal.json", "--cycles", "300"} + arguments,
                variables, stored);
        QCOMPARE(r.exitStatus, QProcess::NormalExit);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, expected);
        QCOMPARE(r.out, QString());
    }

    // A value --language does not offer is refused as any option's is.
    void anotherLanguageIsRefused()
    {
        const ProgramResult r = run({"measure", "--calibration", "cal.json", "--language", "de"},
                                    {"LANGUAGE=", "LANG=C.UTF-8"});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, QStringLiteral("--language 应为 zh 或 en，却是“de”。\n"));
    }

    // Calibrate, then measure an open fixture on the 1K range (every point
    // beyond the range) with a fit, on the simulator: the result line, the
    // warning and the fit's prefix in English; the CSV and the fit's JSON
    // the bytes the Chinese run writes.
    void measureOnTheSimulator_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("variables");
        QTest::newRow("--language en") << QStringList{"--language", "en"} << QStringList{"LANGUAGE=", "LANG=C.UTF-8"};
        QTest::newRow("LANG=en_US.UTF-8") << QStringList{} << QStringList{"LANGUAGE=", "LANG=en_US.UTF-8"};
    }
    void measureOnTheSimulator()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, variables);
        const QString calibrated = english("na::cli::CommandRun", "已校准 %1：标准电阻 %2 Ω，%3，时间 %4%5");
        const QString temperature = english("EngineMessages", "芯片温度: %1℃");
        const QString outOfRange = english("PointQuality", "%n 个点超出量程，不可信（第 %1 点）", 104);
        const QString warning = english("na::cli::CommandRun", "警告：");
        const QString fit = english("FitOutput", "拟合：%1");
        if (calibrated.isNull() || temperature.isNull() || outOfRange.isNull() || warning.isNull() || fit.isNull())
            QSKIP("the program's English translation does not hold the command line's results and warnings yet");

        const QString cal = m_dir.path() + QStringLiteral("/open-%1.json").arg(m_runs);
        const QStringList simulate{"--simulate-pace", "0", "--range", "1K", "--calibration", cal};
        const ProgramResult made = run(QStringList{"calibrate", "--simulate", "1k"} + simulate + arguments, variables);
        QCOMPARE(made.exitCode, 0);
        // The time is the run's own; the line up to it is whole.
        const QString upToTime = calibrated.section(QStringLiteral("%4"), 0, 0)
                                     .arg(QStringLiteral("1KΩ 2Vp-p X5"), QStringLiteral("1000"),
                                          temperature.arg(QStringLiteral("25.00")));
        QVERIFY2(made.out.startsWith(upToTime), qPrintable(Describe(made) + " lacks " + upToTime));
        QVERIFY2(!made.out.contains(chineseCharacter()), qPrintable(Describe(made)));

        const QStringList measure = QStringList{"measure", "--simulate", "open", "--fit", "series-rc"} + simulate;
        const ProgramResult inEnglish = run(measure + arguments, variables);
        const ProgramResult inChinese = run(measure, {"LANGUAGE=", "LANG=C.UTF-8"});
        QCOMPARE(inEnglish.exitCode, 0);
        QCOMPARE(inChinese.exitCode, 0);
        const QStringList lines = inEnglish.err.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);  // the warning, the fit, the end of the last line
        QCOMPARE(lines[0], warning + outOfRange.arg(QStringLiteral("1–104")));
        const QStringList chineseLines = inChinese.err.split(QLatin1Char('\n'));
        QCOMPARE(chineseLines.size(), 3);
        QCOMPARE(chineseLines[0], QStringLiteral("警告：104 个点超出量程，不可信（第 1–104 点）"));
        QVERIFY2(chineseLines[1].startsWith(QStringLiteral("拟合：{")), qPrintable(chineseLines[1]));
        QCOMPARE(lines[1], fit.arg(chineseLines[1].mid(3)));
        QVERIFY(inChinese.out.startsWith(QStringLiteral("frequency_hz,magnitude_ohm,phase_deg,")));
        QCOMPARE(inEnglish.out, inChinese.out);
    }

    // The help of each command, and the command list ahead of the window's
    // help: English throughout, every option still listed, --language among them.
    void helpInEnglish_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QByteArray>("usage");  // the first line's source text
        QTest::newRow("calibrate") << QStringList{"calibrate"}
                                   << QByteArray("用法：network-analyser calibrate [选项] --calibration <文件>\n"
                                                 "      network-analyser calibrate [选项] --setup <文件>\n\n");
        QTest::newRow("measure") << QStringList{"measure"}
                                 << QByteArray("用法：network-analyser measure [选项] --calibration <文件>\n"
                                               "      network-analyser measure [选项] --setup <文件> "
                                               "[--log <文件>] [--serial <文本>]\n\n");
        QTest::newRow("compensate open")
            << QStringList{"compensate", "open"}
            << QByteArray("用法：network-analyser compensate open [选项] --calibration <文件>\n"
                          "      network-analyser compensate open [选项] --setup <文件>\n\n");
    }
    void helpInEnglish()
    {
        QFETCH(QStringList, command);
        QFETCH(QByteArray, usage);
        const QString translated = english("CommandHelp", usage.constData());
        if (translated.isNull())
            QSKIP("the program's English translation does not hold the command line's help yet");
        const QStringList variables{"LANGUAGE=", "LANG=C.UTF-8"};
        const ProgramResult en = run(command + QStringList{"--help", "--language", "en"}, variables);
        const ProgramResult zh = run(command + QStringList{"--help"}, variables);
        QCOMPARE(en.exitCode, 0);
        QVERIFY2(en.out.startsWith(translated), qPrintable(en.out.left(300)));
        QVERIFY2(!en.out.contains(chineseCharacter()), qPrintable(en.out));
        // The same options, one a line, in either language.
        static const QRegularExpression option(QStringLiteral("^ +(?:-h, )?--[a-z0-9-]+"),
                                               QRegularExpression::MultilineOption);
        QStringList enOptions, zhOptions;
        for (auto it = option.globalMatch(en.out); it.hasNext();)
            enOptions << it.next().captured(0).trimmed();
        for (auto it = option.globalMatch(zh.out); it.hasNext();)
            zhOptions << it.next().captured(0).trimmed();
        QCOMPARE(enOptions, zhOptions);
        QVERIFY(enOptions.contains(QStringLiteral("--language")));
    }
    void commandListInEnglish()
    {
        const QString heading = english("CommandHelp", "不开窗口的命令：\n");
        if (heading.isNull())
            QSKIP("the program's English translation does not hold the command list yet");
        const ProgramResult r = run({"--help"}, {"LANGUAGE=en", "LANG=C.UTF-8"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith(heading), qPrintable(r.out.left(300)));
        const QString windowHeading = english("CommandHelp", "\n不给命令时打开窗口：\n");
        const qsizetype listEnd = r.out.indexOf(windowHeading);
        QVERIFY2(listEnd > 0, qPrintable(r.out));
        // The list is English; the window's own help follows it.
        QVERIFY2(!r.out.left(listEnd).contains(chineseCharacter()), qPrintable(r.out.left(listEnd)));
    }
};

QTEST_GUILESS_MAIN(TestCommandLanguage)
#include "tst_language.moc"
