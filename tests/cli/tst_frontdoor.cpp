// What the program does with a command line before either front end starts:
// a mistyped command is refused without a window system, and the windows with
// no display to open them on say so in one sentence instead of Qt's abort.
// The real program in a process of its own.

#include "programprocess.h"

#include <QTemporaryDir>
#include <QtTest>

class TestFrontDoor : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    using Result = na::test::ProgramResult;

    // The program with no window system named, and the variables given on top.
    Result run(const QStringList &arguments, const QStringList &variables = {})
    {
        QProcess p;
        na::test::StartProgram(p, QStringLiteral(NA_PROGRAM_PATH), arguments, m_dir.path(), variables);
        return na::test::FinishProgram(p);
    }

    static QString describe(const Result &r) { return na::test::Describe(r); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // A first word that is no option and no command never reaches the windows
    // (with no display they would end in exit 1) nor Qt's option parser.
    void mistypedCommandsNeedNoWindowSystem_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("suggested");  // empty: no command is close
        QTest::newRow("window options after a mistyped measure")
            << QStringList{"measur", "--range", "1K", "--calibration", "cal.json"} << "measure";
        QTest::newRow("a window option after it would open the window")
            << QStringList{"measur", "--quit-after", "500"} << "measure";
        QTest::newRow("capitals") << QStringList{"Calibrate"} << "calibrate";
        QTest::newRow("compensate's first word mistyped") << QStringList{"compensat", "open"} << "compensate open";
        QTest::newRow("a word near no command") << QStringList{"frobnicate"} << "";
        QTest::newRow("asking for help after it") << QStringList{"frobnicate", "--help"} << "";
    }
    void mistypedCommandsNeedNoWindowSystem()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, suggested);
        const Result r = run(arguments);
        QCOMPARE(r.exitStatus, QProcess::NormalExit);
        QVERIFY2(r.exitCode == 2, qPrintable(describe(r)));
        QCOMPARE(r.out, QString());
        QString first = QStringLiteral("未知的命令“%1”。").arg(arguments.first());
        if (!suggested.isEmpty())
            first += QStringLiteral("您是要运行 %1 吗？").arg(suggested);
        const QStringList lines = r.err.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);  // the refusal, the commands, the end of the last line
        QCOMPARE(lines[0], first);
        QVERIFY2(lines[1].contains(QStringLiteral("calibrate、compensate open 和 measure")), qPrintable(r.err));
        QCOMPARE(lines[2], QString());
    }

    // No display, or one that cannot be reached: one sentence naming the ways
    // out, exit 1, and no abort; a platform chosen by name that cannot start
    // keeps Qt's reasons before it.
    void windowsWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("qtSays");  // empty: the sentence alone
        QTest::newRow("no display named") << QStringList{} << "";
        QTest::newRow("an X display that is not there") << QStringList{"DISPLAY=/nonexistent/na-x11:0"} << "";
        QTest::newRow("a Wayland display that is not there") << QStringList{"WAYLAND_DISPLAY=na-nonexistent"} << "";
        QTest::newRow("empty variables name nothing") << QStringList{"DISPLAY=", "QT_QPA_PLATFORM="} << "";
        QTest::newRow("a platform that does not exist") << QStringList{"QT_QPA_PLATFORM=na-nonexistent"}
                                                        << "\"na-nonexistent\"";
    }
    void windowsWithoutADisplay()
    {
        QFETCH(QStringList, variables);
        QFETCH(QString, qtSays);
        const Result r = run({"--simulate"}, variables);
        QCOMPARE(r.exitStatus, QProcess::NormalExit);
        QVERIFY2(r.exitCode == 1, qPrintable(describe(r)));
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.endsWith(QLatin1Char('\n')), qPrintable(r.err));
        const QString sentence = r.err.chopped(1).section(QLatin1Char('\n'), -1);
        QVERIFY2(sentence.startsWith(QStringLiteral("network-analyser：没有可用的显示，无法打开窗口")), qPrintable(r.err));
        QVERIFY2(sentence.contains(QStringLiteral("network-analyser measure")), qPrintable(r.err));
        QVERIFY2(sentence.contains(QStringLiteral("xvfb-run network-analyser")), qPrintable(r.err));
        if (qtSays.isEmpty())
            QCOMPARE(r.err, sentence + QLatin1Char('\n'));
        else
            QVERIFY2(r.err.section(QLatin1Char('\n'), 0, -3).contains(qtSays), qPrintable(r.err));
    }

    // A platform named is a window system: the windows open without a display.
    void windowsOnAPlatformNamed()
    {
        const Result r = run({"--simulate", "--quit-after", "0"}, {"QT_QPA_PLATFORM=offscreen"});
        QCOMPARE(r.exitStatus, QProcess::NormalExit);
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QVERIFY2(!r.err.contains(QStringLiteral("没有可用的显示")), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestFrontDoor)
#include "tst_frontdoor.moc"
