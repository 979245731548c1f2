// The window's 导出数据 against the command line's `measure`: the same part on
// the same simulated instrument, corrected with the same calibration file,
// gives the same bytes in CSV, Touchstone and JSON. The one thing that
// differs is when the sweep was made (JSON's "time", Touchstone's "! time:"
// line); the test puts one placeholder in both before it compares.

#include "programrig.h"

#include "formats/sweepfile.h"
#include "ui/fileactions.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace na;
using platform::SaveOutcome;

namespace {

const QString kPart = QStringLiteral("R=4.7k||C=2.2n");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The sweep's own time, the one line that must differ, as a placeholder.
QByteArray withoutSweepTime(QByteArray bytes)
{
    static const QRegularExpression touchstone(QStringLiteral("^! time: [^\\n]*$"),
                                               QRegularExpression::MultilineOption);
    static const QRegularExpression json(QStringLiteral("^    \"time\": \"[^\"]*\",$"),
                                         QRegularExpression::MultilineOption);
    QString text = QString::fromUtf8(bytes);
    text.replace(touchstone, QStringLiteral("! time: T"));
    text.replace(json, QStringLiteral("    \"time\": \"T\","));
    return text.toUtf8();
}

}  // namespace

Q_DECLARE_METATYPE(formats::DataFormat)

class TestExports : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    sim::PtyInstrument m_instrument;  // the command line's
    QString m_calibration;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The program's command line in a process of its own; the event loop
    // runs meanwhile (the instrument lives in it).
    bool run(const QStringList &arguments, QByteArray *out)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NA_PROGRAM_PATH), arguments);
        if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000)) {
            p.kill();
            p.waitForFinished();
            return false;
        }
        *out = p.readAllStandardOutput();
        const QByteArray err = p.readAllStandardError();
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            qWarning("exit %d: %s", p.exitCode(), err.constData());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        m_instrument.setTimeScale(0);
        m_instrument.setRange(1);
        QVERIFY(m_instrument.start());
        // Calibrated at 25 °C on the 10KΩ standard; the part is measured warmer,
        // so the files carry a drift besides the calibration's temperature and time.
        m_instrument.setTemperature(25.0);
        QVERIFY(m_instrument.setLoad(QStringLiteral("10k")));
        m_calibration = path(QStringLiteral("cal.json"));
        QByteArray out;
        QVERIFY(run({"calibrate", "--device", m_instrument.devicePath(), "--calibration", m_calibration}, &out));
        m_instrument.setTemperature(27.5);
        QVERIFY(m_instrument.setLoad(kPart));
    }

    void exportIsTheCommandLinesOutput_data()
    {
        QTest::addColumn<formats::DataFormat>("format");
        QTest::addColumn<int>("filter");
        QTest::newRow("CSV") << formats::DataFormat::Csv << 0;
        QTest::newRow("Touchstone: calibration comment lines") << formats::DataFormat::Touchstone << 1;
        QTest::newRow("JSON: calibration members") << formats::DataFormat::Json << 2;
    }
    void exportIsTheCommandLinesOutput()
    {
        QFETCH(formats::DataFormat, format);
        QFETCH(int, filter);
        const QString extension = formats::DataFormatExtension(format);

        QByteArray commandLine;
        QVERIFY(run({"measure", "--device", m_instrument.devicePath(), "--calibration", m_calibration, "--format",
                     extension, "--quiet"},
                    &commandLine));

        // The window: the same calibration file loaded, the same part measured.
        ProgramRig rig;
        QVERIFY(rig.start());
        rig.com1.setRange(1);
        rig.com1.setTemperature(27.5);
        QVERIFY(rig.com1.setLoad(kPart));
        rig.boxes.answerOpen({SaveOutcome::Accepted, m_calibration, {}, QStringLiteral("校准文件 (*.json)")});
        rig.ui().loadCalibrationAction()->trigger();
        QVERIFY2(rig.boxes.messages().isEmpty(), qPrintable(rig.boxes.messageTexts().join('|')));
        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        QVERIFY(rig.f().sweep().traceComplete());
        const QString exported = path(QStringLiteral("window.") + extension);
        rig.boxes.answerSave({SaveOutcome::Accepted, exported, {}, ui::FileActions::exportFilters()[filter]});
        rig.ui().exportAction()->trigger();
        QVERIFY2(rig.boxes.messages().isEmpty(), qPrintable(rig.boxes.messageTexts().join('|')));
        const QByteArray window = readAll(exported);

        QVERIFY(!window.isEmpty());
        QCOMPARE(withoutSweepTime(window), withoutSweepTime(commandLine));
        // What the window's export lacked before: the calibration it was corrected with.
        if (format == formats::DataFormat::Touchstone) {
            QVERIFY2(window.contains("\n! calibration chip temperature: 25 C\n! calibration time: 20"),
                     window.left(600).constData());
        } else if (format == formats::DataFormat::Json) {
            const QJsonObject o = QJsonDocument::fromJson(window).object();
            QCOMPARE(o.value("calibration_temperature_c").toDouble(), 25.0);
            QVERIFY(!o.value("calibration_time").toString().isEmpty());
            QCOMPARE(o.value("temperature_drift_c").toDouble(), 2.5);
        }
    }
};

QTEST_MAIN(TestExports)
#include "tst_exports.moc"
