// The documentation against the program: every option the programs' option
// tables hold (as their --help lists them) is in the manual pages and the
// README, and every option these name exists; every case the exit-status
// lists name gives that status when the program runs it, end to end on the
// simulated instrument.

#include "programprocess.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace {

QString sourceText(const QString &relative)
{
    QFile f(QStringLiteral(NA_SOURCE_DIR "/") + relative);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// One line of a manual page as it reads: the escapes of a dash and the
// fonts undone, a macro's name and its quotes dropped.
QString roffLine(QString line)
{
    line.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    static const QRegularExpression font(QStringLiteral("\\\\f[BIRP]"));
    line.remove(font);
    static const QRegularExpression macro(QStringLiteral("^\\.[A-Z]{1,2}\\b ?"));
    if (macro.match(line).hasMatch()) {
        line.remove(macro);
        line.remove(QLatin1Char('"'));
    }
    return line;
}

// The lines of a manual page from `heading` (".SH OPTIONS") to the next
// heading of its level or above.
QStringList manSection(const QString &page, const QString &heading)
{
    const QStringList lines = page.split(QLatin1Char('\n'));
    const qsizetype from = lines.indexOf(heading);
    if (from < 0)
        return {};
    const bool subsection = heading.startsWith(QLatin1String(".SS"));
    QStringList section;
    for (qsizetype i = from + 1; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String(".SH")) || (subsection && lines[i].startsWith(QLatin1String(".SS"))))
            break;
        section << lines[i];
    }
    return section;
}

QSet<QString> longOptionsIn(const QString &text)
{
    static const QRegularExpression option(QStringLiteral("(?<![A-Za-z0-9-])--([a-z0-9][a-z0-9-]*)"));
    QSet<QString> names;
    for (auto it = option.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

// The options a manual page's section documents, one per ".TP" entry; in
// the commands' section an entry whose description begins "calibrate:" (or
// another command) is that command's alone.
QSet<QString> manOptions(const QStringList &section, const QString &command = {})
{
    static const QRegularExpression only(QStringLiteral("^\\.BR? \"?(calibrate|measure|compensate open)\"? :"));
    QSet<QString> names;
    for (qsizetype i = 0; i + 1 < section.size(); ++i) {
        if (section[i] != QLatin1String(".TP"))
            continue;
        // The entry's tag, and those that ".TQ" adds under it.
        QSet<QString> tagged = longOptionsIn(roffLine(section[++i]));
        while (section.value(i + 1) == QLatin1String(".TQ")) {
            i += 2;
            tagged += longOptionsIn(roffLine(section.value(i)));
        }
        const QRegularExpressionMatch restricted = only.match(section.value(i + 1));
        if (command.isEmpty() || !restricted.hasMatch() || restricted.captured(1) == command)
            names += tagged;
    }
    return names;
}

// The options a --help lists, one a line ("  --range <量程>", "  -h, --help").
QSet<QString> helpOptions(const QString &help)
{
    static const QRegularExpression row(QStringLiteral("^ +(?:-[A-Za-z], )?--([a-z0-9][a-z0-9-]*)"),
                                        QRegularExpression::MultilineOption);
    QSet<QString> names;
    for (auto it = row.globalMatch(help); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

QString listed(QSet<QString> names)
{
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted.join(QStringLiteral(", "));
}

// A list of exit statuses and what each means, lower case and on one line:
// the manual page's EXIT STATUS section, or the README's list ("- 2: ...").
QMap<int, QString> manExitStatuses(const QString &page)
{
    QMap<int, QString> statuses;
    const QStringList section = manSection(page, QStringLiteral(".SH \"EXIT STATUS\""));
    int status = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        if (section[i] == QLatin1String(".TP") && i + 1 < section.size()) {
            status = roffLine(section[++i]).toInt();
            continue;
        }
        if (status >= 0)
            statuses[status] += QLatin1Char(' ') + roffLine(section[i]).toLower();
    }
    for (QString &text : statuses)
        text = text.simplified();
    return statuses;
}

QMap<int, QString> readmeExitStatuses(const QString &readme)
{
    QMap<int, QString> statuses;
    const qsizetype from = readme.indexOf(QStringLiteral("The exit statuses ("));
    const QStringList lines = readme.mid(from).split(QLatin1Char('\n'));
    static const QRegularExpression item(QStringLiteral("^- (\\d+): (.*)$"));
    int status = -1;
    for (qsizetype i = 2; i < lines.size() && !lines[i].isEmpty(); ++i) {
        const QRegularExpressionMatch m = item.match(lines[i]);
        if (m.hasMatch())
            status = m.captured(1).toInt();
        if (status >= 0)
            statuses[status] += QLatin1Char(' ') + (m.hasMatch() ? m.captured(2) : lines[i]).toLower();
    }
    for (QString &text : statuses)
        text = text.remove(QLatin1Char('`')).simplified();
    return statuses;
}

// The statuses a command's --help lists after "退出状态：".
QSet<int> helpExitStatuses(const QString &help)
{
    const QString text = help.mid(help.indexOf(QStringLiteral("退出状态：")));
    static const QRegularExpression status(QStringLiteral("(?:：|；)\\s*(\\d+) "));
    QSet<int> statuses;
    for (auto it = status.globalMatch(text); it.hasNext();)
        statuses.insert(it.next().captured(1).toInt());
    return statuses;
}

// The commands, as their --help is asked for.
QList<QStringList> commands()
{
    return {QStringList{"calibrate"}, QStringList{"measure"}, QStringList{"compensate", "open"}, QStringList{"report"}};
}

// The cases the exit-status lists name: "@name" stands for a file in the
// test folder, "@device" for the simulator's pseudo-terminal when the case
// runs one.
struct ExitCase {
    const char *name;
    QStringList arguments;
    QStringList simulator;  // network-analyser-sim's options; empty: none
    int status;
    QString documented;  // the words both lists say it in
};

QList<ExitCase> exitCases()
{
    const QStringList cal{"--range", "1K", "--calibration", "@standard.json"};
    const auto simulate = [](const char *load) { return QStringList{"--simulate", load, "--simulate-pace", "0"}; };
    const QStringList measure = QStringList{"measure"} + cal;
    return {
        {"a measurement", measure + simulate("1k"), {}, 0, "done"},
        {"a device that is not there", measure + QStringList{"--device", "/nonexistent/ttyNA1"},
         {}, 1, "the port missing or busy"},
        {"the line closed mid-sweep", measure + QStringList{"--device", "@device"},
         QStringList{"--hang-up-after", "20"}, 1, "the line lost during a sweep"},
        {"an output that cannot be written",
         measure + simulate("1k") + QStringList{"--output", "/proc/na-documentation.csv"},
         {}, 1, "an output, part log or calibration file that could not be written"},
        {"a mistyped command", QStringList{"measur"} + cal, {}, 2, "an unknown command or option"},
        {"an unknown option", measure + QStringList{"--bogus"}, {}, 2, "an unknown command or option"},
        {"cycles out of bounds", measure + QStringList{"--cycles", "300"}, {}, 2, "a value out of its bounds"},
        {"a point above the instrument's frequencies", measure + simulate("1k") + QStringList{"--start", "340000"},
         {}, 2, "a sweep with a point below 0 hz or above 345599 hz"},
        {"a missing output folder", measure + simulate("1k") + QStringList{"--output", "@nowhere/part.csv"},
         {}, 2, "whose folder does not exist"},
        {"a missing part log folder",
         QStringList{"measure", "--setup", "@failing.json", "--log", "@nowhere/log.csv"} + simulate("1k"),
         {}, 2, "whose folder does not exist"},
        {"a calibration file that cannot be read",
         QStringList{"measure", "--range", "1K", "--calibration", "@corrupt.json"} + simulate("1k"),
         {}, 2, "a calibration file that cannot be read"},
        {"calibrate into a file made for another step",
         QStringList{"calibrate"} + cal + simulate("1k") + QStringList{"--step", "200"},
         {}, 2, "calibrate into a calibration file made for another start, step or cycles"},
        {"a setup file with a member it does not know",
         QStringList{"measure", "--setup", "@foreign.json"} + simulate("1k"),
         {}, 2, "a setup file that cannot be used"},
        {"no calibration file", QStringList{"measure", "--range", "1K", "--calibration", "@none.json"} + simulate("1k"),
         {}, 3, "no calibration file"},
        {"the slot missing",
         QStringList{"measure", "--range", "10K", "--calibration", "@standard.json"} + simulate("10k"),
         {}, 3, "the file lacks the slot"},
        {"a measurement at another step than its calibration", measure + simulate("1k") + QStringList{"--step", "50"},
         {}, 3, "made for another start or step"},
        {"an open at another start than its calibration",
         QStringList{"compensate", "open"} + cal + simulate("open") + QStringList{"--start", "6000"},
         {}, 3, "made for another start or step"},
        {"a drift beyond --max-drift", measure + simulate("1k;temperature=40") + QStringList{"--max-drift", "1"},
         {}, 4, "drifted more than --max-drift"},
        {"a part that fails its limit", QStringList{"measure", "--setup", "@failing.json"} + simulate("1k"),
         {}, 5, "failed a limit"},
        {"--strict and a saturated point", measure + simulate("R=10") + QStringList{"--strict"},
         {}, 6, "a point written is invalid"},
        {"a doubtful standard",
         QStringList{"calibrate", "--range", "1K", "--calibration", "@scratch.json"} + simulate("open"),
         {}, 6, "the standard looks doubtful"},
        {"an open with a part in the fixture", QStringList{"compensate", "open"} + cal + simulate("1k"),
         {}, 6, "does not look like an open fixture"},
        {"SIGINT mid-sweep", measure + QStringList{"--device", "@device"},
         QStringList{"--hold-after", "20", "--verbose"}, 130, "sigint"},
        {"standard output closed mid-sweep", measure + QStringList{"--device", "@device"},
         QStringList{"--hold-after", "20", "--verbose"}, 141, "output closed"},
    };
}

}  // namespace

class TestDocumentation : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_page;     // network-analyser(1)
    QString m_simPage;  // network-analyser-sim(1)
    QString m_readme;

    using Result = na::test::ProgramResult;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    void prepare(QProcess &p, const QString &program, const QStringList &arguments) const
    {
        na::test::StartProgram(p, program, arguments, m_dir.path());
    }
    static Result finish(QProcess &p) { return na::test::FinishProgram(p); }

    Result run(const QString &program, const QStringList &arguments) const
    {
        QProcess p;
        prepare(p, program, arguments);
        return finish(p);
    }
    Result run(const QStringList &arguments) const { return run(QStringLiteral(NA_PROGRAM_PATH), arguments); }

    static QString describe(const Result &r) { return na::test::Describe(r); }

    // What --help lists for the window ({}), a command or the simulator.
    QString help(const QStringList &command, bool simulator = false) const
    {
        const Result r =
            simulator ? run(QStringLiteral(NA_SIM_PATH), {"--help"}) : run(command + QStringList{"--help"});
        return r.exitCode == 0 ? r.out : QString();
    }

    // Every option of the program and its commands, and of the simulator.
    QSet<QString> everyOption() const
    {
        QSet<QString> all = helpOptions(help({})) + helpOptions(help({}, true));
        for (const QStringList &command : commands())
            all += helpOptions(help(command));
        return all;
    }

    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_page = sourceText(QStringLiteral("data/man/network-analyser.1.in"));
        m_simPage = sourceText(QStringLiteral("data/man/network-analyser-sim.1.in"));
        m_readme = sourceText(QStringLiteral("README.md"));
        QVERIFY(!m_page.isEmpty() && !m_simPage.isEmpty() && !m_readme.isEmpty());

        // The 1K slot at 25 ℃, and the files the cases read.
        const Result r = run({"calibrate", "--range", "1K", "--simulate", "1k", "--simulate-pace", "0", "--calibration",
                              path("standard.json")});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QFile standard(path("standard.json"));
        QVERIFY(standard.open(QIODevice::ReadOnly));
        write(path("corrupt.json"), standard.readAll().left(300));
        const QByteArray sweep = R"("sweep": {"start_hz": 5000, "step_hz": 100, "cycles": 30, "range": "1K", )"
                                 R"("voltage": "2Vp-p", "gain": "X5"}, "calibration": "standard.json")";
        write(path("failing.json"), R"({"format": "network-analyser-setup", "version": 1, )" + sweep
                                        + R"(, "limits": [{"quantity": "magnitude_ohm", "at_hz": 10000, "max": 10}]})");
        write(path("foreign.json"), R"({"format": "network-analyser-setup", "version": 1, )" + sweep
                                        + R"(, "colour": "blue"})");
    }

    // The options each --help lists (made from the option table) are the
    // options its manual page's section documents, no more and no fewer.
    void manualPagesDocumentEveryOption_data()
    {
        QTest::addColumn<QStringList>("command");  // empty: the window
        QTest::addColumn<bool>("simulator");
        QTest::addColumn<QString>("heading");
        QTest::newRow("the window") << QStringList{} << false << ".SH OPTIONS";
        QTest::newRow("calibrate") << QStringList{"calibrate"} << false << ".SS \"Options of the commands\"";
        QTest::newRow("measure") << QStringList{"measure"} << false << ".SS \"Options of the commands\"";
        QTest::newRow("compensate open") << QStringList{"compensate", "open"} << false
                                         << ".SS \"Options of the commands\"";
        QTest::newRow("report") << QStringList{"report"} << false << ".SS report";
        QTest::newRow("the simulator") << QStringList{} << true << ".SH OPTIONS";
    }
    void manualPagesDocumentEveryOption()
    {
        QFETCH(QStringList, command);
        QFETCH(bool, simulator);
        QFETCH(QString, heading);
        const QSet<QString> exist = helpOptions(help(command, simulator));
        QVERIFY(exist.contains(QStringLiteral("help")));
        const QSet<QString> documented =
            manOptions(manSection(simulator ? m_simPage : m_page, heading), command.join(QLatin1Char(' ')));
        QVERIFY2((exist - documented).isEmpty(), qPrintable("not in the manual page: " + listed(exist - documented)));
        QVERIFY2((documented - exist).isEmpty(), qPrintable("no such option: " + listed(documented - exist)));
    }

    // The simulator's exit statuses as its manual page lists them.
    void simulatorExitStatuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("documented");
        QTest::newRow("the end of its input") << QStringList{"--load", "1k"} << 0 << "the end of the input";
        QTest::newRow("an unknown option") << QStringList{"--bogus"} << 2 << "a bad option or value";
        QTest::newRow("an option without its value") << QStringList{"--range"} << 2 << "a bad option or value";
        QTest::newRow("a bad value") << QStringList{"--range", "2k"} << 2 << "a bad option or value";
        QTest::newRow("a stray argument") << QStringList{"1k"} << 2 << "a bad option or value";
    }
    void simulatorExitStatuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, documented);
        const QMap<int, QString> listed = manExitStatuses(m_simPage);
        QCOMPARE(listed.keys(), (QList<int>{0, 1, 2}));
        QVERIFY2(listed.value(status).contains(documented), qPrintable(listed.value(status)));
        QProcess simulator;
        prepare(simulator, QStringLiteral(NA_SIM_PATH), arguments);
        simulator.closeWriteChannel();
        const Result r = finish(simulator);
        QCOMPARE(r.exitStatus, QProcess::NormalExit);
        QVERIFY2(r.exitCode == status, qPrintable(describe(r)));
    }

    // The commands the simulator takes on standard input, as its "help" lists
    // them, are the entries of its manual page's COMMANDS section.
    void simulatorCommandsAreDocumented()
    {
        QProcess simulator;
        prepare(simulator, QStringLiteral(NA_SIM_PATH), {"--no-answer"});
        simulator.write("help\n");
        simulator.closeWriteChannel();  // the end of its input ends it
        const Result r = finish(simulator);
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        const QString listing = r.out.mid(r.out.indexOf(QStringLiteral("commands:")) + 9);
        QSet<QString> taken;
        static const QRegularExpression command(QStringLiteral("(?:^|\\s\\|)\\s*([a-z][a-z-]*)"),
                                                QRegularExpression::MultilineOption);
        for (auto it = command.globalMatch(listing); it.hasNext();)
            taken.insert(it.next().captured(1));
        QVERIFY2(taken.contains(QStringLiteral("release")) && taken.contains(QStringLiteral("quit")),
                 qPrintable(listing));

        const QStringList section = manSection(m_simPage, QStringLiteral(".SH COMMANDS"));
        QSet<QString> documented;
        for (qsizetype i = 0; i + 1 < section.size(); ++i) {
            if (section[i] == QLatin1String(".TP"))
                documented.insert(roffLine(section[i + 1]).section(QLatin1Char(' '), 0, 0));
        }
        QVERIFY2((taken - documented).isEmpty(), qPrintable("not in the manual page: " + listed(taken - documented)));
        QVERIFY2((documented - taken).isEmpty(), qPrintable("no such command: " + listed(documented - taken)));
    }

    // Every option is named in the README too, and every option the README
    // or a manual page names anywhere exists.
    void everyOptionNamedExists_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("namesEveryOption");
        QTest::newRow("README") << "README.md" << true;
        QTest::newRow("network-analyser(1)") << "data/man/network-analyser.1.in" << false;
        QTest::newRow("network-analyser-sim(1)") << "data/man/network-analyser-sim.1.in" << false;
    }
    void everyOptionNamedExists()
    {
        QFETCH(QString, file);
        QFETCH(bool, namesEveryOption);
        QString text = sourceText(file);
        text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
        const QSet<QString> named = longOptionsIn(text);
        const QSet<QString> exist = everyOption();
        // The build's own commands in the README's blocks (cmake, ctest).
        const QSet<QString> otherTools{"build", "install", "output-on-failure", "prefix", "target", "test-dir"};
        const QSet<QString> unknown = named - exist - otherTools;
        QVERIFY2(unknown.isEmpty(), qPrintable("no such option: " + listed(unknown)));
        if (namesEveryOption)
            QVERIFY2((exist - named).isEmpty(), qPrintable("not named: " + listed(exist - named)));
    }

    // The README and the manual page list the same statuses, each held by a
    // case run below, and a command's --help lists none that they do not
    // explain.
    void exitStatusListsAgree()
    {
        const QMap<int, QString> man = manExitStatuses(m_page);
        const QMap<int, QString> readme = readmeExitStatuses(m_readme);
        QCOMPARE(readme.keys(), man.keys());
        const QSet<int> documented(man.keyBegin(), man.keyEnd());
        QSet<int> run;
        for (const ExitCase &c : exitCases())
            run.insert(c.status);
        QCOMPARE(run, documented);
        for (const QStringList &command : commands()) {
            const QSet<int> listedByHelp = helpExitStatuses(help(command));
            QVERIFY2(listedByHelp.contains(0) && listedByHelp.contains(2), qPrintable(command.join(' ')));
            QVERIFY2((listedByHelp - documented).isEmpty(), qPrintable(command.join(' ')));
        }
    }

    // Each case the lists name, run: the status the program gives is the one
    // under which both lists name the case, and the command's --help lists it.
    void exitStatusOfEachCase_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("simulator");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("documented");
        for (const ExitCase &c : exitCases())
            QTest::newRow(c.name) << c.arguments << c.simulator << c.status << c.documented;
    }
    void exitStatusOfEachCase()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, simulator);
        QFETCH(int, status);
        QFETCH(QString, documented);

        // Both lists name the case under this status, and under no other.
        const QMap<int, QString> man = manExitStatuses(m_page);
        const QMap<int, QString> readme = readmeExitStatuses(m_readme);
        for (const QMap<int, QString> &list : {man, readme}) {
            QVERIFY2(list.value(status).contains(documented),
                     qPrintable(QString::number(status) + ": " + list.value(status)));
            for (auto it = list.begin(); it != list.end(); ++it)
                QVERIFY2(it.key() == status || !it.value().contains(documented), qPrintable(QString::number(it.key())));
        }

        QProcess instrument;
        if (!simulator.isEmpty()) {
            prepare(instrument, QStringLiteral(NA_SIM_PATH),
                    simulator + QStringList{"--time-scale", "0", "--range", "1k", "--load", "1k"});
            QVERIFY(instrument.waitForReadyRead(10000));
            const QString line = QString::fromUtf8(instrument.readLine()).trimmed();
            QVERIFY2(line.startsWith(QLatin1String("device: ")), qPrintable(line));
            arguments.replaceInStrings(QStringLiteral("@device"), line.mid(8));
        }
        for (QString &a : arguments) {
            if (a.startsWith(QLatin1Char('@')))
                a = path(a.mid(1));
        }
        QProcess program;
        // Standard output on a pipe of the test's own, whose reading end it
        // closes for 141 (QProcess would only stop listening to its own).
        int pipeEnds[2] = {-1, -1};
        if (status == 141) {
            QCOMPARE(::pipe2(pipeEnds, O_CLOEXEC), 0);
            program.setChildProcessModifier([writeEnd = pipeEnds[1]] { ::dup2(writeEnd, STDOUT_FILENO); });
        }
        prepare(program, QStringLiteral(NA_PROGRAM_PATH), arguments);
        if (status == 141)
            ::close(pipeEnds[1]);
        if (status == 130 || status == 141) {
            // Interrupted, or its reader gone, once the simulator holds the sweep.
            QByteArray said;
            instrument.setReadChannel(QProcess::StandardError);
            while (!said.contains("held after") && instrument.waitForReadyRead(10000))
                said += instrument.readAll();
            QVERIFY2(said.contains("held after"), said.constData());
            if (status == 130)
                QCOMPARE(::kill(pid_t(program.processId()), SIGINT), 0);
            else
                ::close(pipeEnds[0]);
        }
        const Result r = finish(program);
        if (!simulator.isEmpty()) {
            instrument.closeWriteChannel();  // the end of its input ends it
            QVERIFY(instrument.waitForFinished(10000));
        }
        QCOMPARE(r.exitStatus, QProcess::NormalExit);
        QVERIFY2(r.exitCode == status, qPrintable(describe(r)));
        if (arguments.first() != QLatin1String("measur")) {
            const QStringList command = arguments.first() == QLatin1String("compensate") ? arguments.mid(0, 2)
                                                                                          : arguments.mid(0, 1);
            QVERIFY2(helpExitStatuses(help(command)).contains(status), qPrintable(command.join(' ')));
        }
    }
};

QTEST_GUILESS_MAIN(TestDocumentation)
#include "tst_documentation.moc"
