// `network-analyser report` end to end, with no window system named: a
// Touchstone file and a CSV give a PDF, a damaged file is refused naming the
// file and its line (exit 2, nothing written), no file is a usage error
// (exit 2), as is an output in a folder that is not there; an output that
// cannot be written exits 1.

#include "../cli/programprocess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace na;

namespace {

void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray TouchstoneOfTenPoints()
{
    QByteArray bytes = "! a part\n# kHz Z RI R 1\n";
    for (int n = 0; n < 10; ++n)
        bytes += QByteArray::number(5 + n) + " " + QByteArray::number(100 + 10 * n) + " " + QByteArray::number(-n) + "\n";
    return bytes;
}

}  // namespace

class ReportCommandTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_runtime;

    test::ProgramResult run(const QStringList &arguments)
    {
        QProcess p;
        // A session's runtime folder, as a user's login gives one (without it
        // Qt warns on standard error).
        test::StartProgram(p, QStringLiteral(NA_PROGRAM_PATH), QStringList{"report"} + arguments, m_dir.path(),
                           {QStringLiteral("XDG_RUNTIME_DIR=") + m_runtime.path()});
        return test::FinishProgram(p);
    }
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid() && m_runtime.isValid());
        QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Write(path("part.s1p"), TouchstoneOfTenPoints());
        Write(path("part.csv"), "frequency_hz,magnitude_ohm,phase_deg\n5000,100,-1\n5100,101,-2\n5200,102,-3\n");
        // Line 4 holds a word where a number belongs.
        Write(path("damaged.s1p"), "! damaged\n# kHz Z RI R 1\n5 100 0\n6 abc 0\n");
    }

    void aReportIsWritten()
    {
        const test::ProgramResult r = run({path("part.s1p"), path("part.csv"), "--view", "phase", "--log-frequency",
                                           "--output", path("report.pdf")});
        QVERIFY2(r.exitCode == 0 && r.exitStatus == QProcess::NormalExit, qPrintable(test::Describe(r)));
        QFile pdf(path("report.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF-"));
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("said");  // what stderr names
        QTest::newRow("a damaged file: its name and line")
            << QStringList{path("part.s1p"), path("damaged.s1p"), "--output", path("refused.pdf")} << 2
            << QStringList{"damaged.s1p", "第 4 行"};
        QTest::newRow("a file that is not there")
            << QStringList{path("none.s1p"), "--output", path("refused.pdf")} << 2 << QStringList{"none.s1p"};
        QTest::newRow("no file") << QStringList{"--output", path("refused.pdf")} << 2
                                 << QStringList{"至少一个测量文件"};
        QTest::newRow("an output in a missing folder")
            << QStringList{path("part.s1p"), "--output", path("nowhere/refused.pdf")} << 2
            << QStringList{"nowhere/refused.pdf", "文件夹不存在"};
        QTest::newRow("an output that cannot be written: a folder in its place")
            << QStringList{path("part.s1p"), "--output", m_dir.path()} << 1 << QStringList{"无法写入报告"};
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QStringList, said);
        const test::ProgramResult r = run(arguments);
        QCOMPARE(r.exitStatus, QProcess::NormalExit);
        QVERIFY2(r.exitCode == status, qPrintable(test::Describe(r)));
        for (const QString &s : said)
            QVERIFY2(r.err.contains(s), qPrintable(test::Describe(r)));
        QVERIFY(!QFile::exists(path("refused.pdf")));
    }

    void helpListsTheOptions()
    {
        const test::ProgramResult r = run({"--help"});
        QVERIFY2(r.exitCode == 0, qPrintable(test::Describe(r)));
        for (const char *option : {"--output", "--view", "--value-axis", "--log-frequency", "退出状态"})
            QVERIFY2(r.out.contains(QString::fromUtf8(option)), qPrintable(r.out));
    }
};

QTEST_GUILESS_MAIN(ReportCommandTest)
#include "tst_reportcommand.moc"
