/*
 * Runs the program inside the test process, with an instrument whose load the test sets, and
 * judges parts against a setup file named in the start-up options. The main case writes the setup,
 * calibrates a range on a 1k load, then sweeps three capacitors, comparing verdict and bin after
 * each sweep and the totals at the end. Those totals depend on everything swept before them. The
 * second case names a setup that does not exist and expects one message and a program still ready
 * to start.
 */
#include "programrig.h"

#include "ui/keyedstatusbar.h"
#include "control/productiontest.h"
#include "ui/testresultswindow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace na;
using platform::BoxButton;

namespace {

// A tray of 22 nF capacitors on the 1K range: C within 5 % at 10 kHz, the
// phase below -80 degrees over the whole sweep, bins of 1, 2 and 5 %.
const QByteArray kCapacitorSetup = R"({ "format": "network-analyser-setup", "version": 1,
  "sweep": { "start_hz": 5000, "step_hz": 100, "cycles": 30, "range": "1K", "voltage": "2Vp-p", "gain": "X5" },
  "limits": [ { "quantity": "capacitance_f", "at_hz": 10000, "nominal": 2.2e-8, "tolerance_percent": 5 },
              { "quantity": "phase_deg", "from_hz": 5000, "to_hz": 15300, "max": -80 } ],
  "bins": { "quantity": "capacitance_f", "at_hz": 10000, "nominal": 2.2e-8, "tolerances_percent": [1, 2, 5] } })";

}  // namespace

class TestProductionWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    void aTrayOfCapacitorsWithASetupOpenedAtStartUp()
    {
        QTemporaryDir dir;
        const QString setup = dir.filePath(QStringLiteral("22nF.json"));
        QFile file(setup);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(kCapacitorSetup) == kCapacitorSetup.size());
        // Closing flushes QFile's buffer; without it the program could open the path and read an
        // empty or cut-off setup.
        file.close();

        ProgramRig rig(false, [&](ProgramRig &, app::ProgramOptions &options) { options.setupFile = setup; });
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        QVERIFY(rig.boxes.messages().isEmpty());
        QCOMPARE(rig.ui().rangeCombo()->currentText(), QStringLiteral("1KΩ"));
        auto *results = qobject_cast<ui::TestResultsWindow *>(f.testResultsWindow());
        QVERIFY(results && results->isVisible());
        QCOMPARE(results->limitsTable->rowCount(), 2);

        // Calibrate the 1K range on its standard.
        rig.com1.setRange(0);
        QVERIFY(rig.com1.setLoad("1k"));
        rig.boxes.answerMessage(BoxButton::Ok);
        rig.ui().calibrateButton()->click();
        QVERIFY(rig.waitSweepEnd());
        QVERIFY(rig.calibration().isCalibrated(0, 0));
        // The calibration ran a sweep as well, but it must not count as a tested part, or the
        // total of 3 below would be 4.
        QCOMPARE(results->testedLabel->text(), QStringLiteral("已测 0"));

        struct Part {
            const char *load;
            QString verdict;
            QString bin;
        };
        // The deviation from 22 nF decides each row: 22 is 0 % off and takes the 1 % bin; 22.3 is
        // 0.3 / 22 = 1.4 %, past 1 % but within 2 %; 24 is 2 / 22 = 9.1 %, beyond the 5 % limit,
        // so it fails and its bin text is empty.
        const Part tray[] = {
            {"C=22n", QStringLiteral("合格"), QStringLiteral("第 1 档")},
            {"C=22.3n", QStringLiteral("合格"), QStringLiteral("第 2 档")},   // 1.4 % high
            {"C=24n", QStringLiteral("不合格"), QString()},                     // 9 % high
        };
        for (const Part &part : tray) {
            QVERIFY(rig.com1.setLoad(QString::fromLatin1(part.load)));
            rig.ui().startButton()->click();
            QVERIFY(rig.waitSweepEnd());
            QCOMPARE(results->verdictLabel->text(), part.verdict);
            QCOMPARE(results->binLabel->text(), part.bin);
            QCOMPARE(rig.ui().statusPanels()->panelText("status"), part.verdict);
        }
        // The label still tells of the last part swept. Only its start and end are compared, which
        // leaves the measured digits after 24 free.
        QVERIFY2(results->failuresLabel->text().startsWith(QStringLiteral("10000 Hz 处 C = 24")),
                 qPrintable(results->failuresLabel->text()));
        QVERIFY(results->failuresLabel->text().endsWith(QStringLiteral("超出 22 nF ± 5%")));
        QCOMPARE(results->testedLabel->text(), QStringLiteral("已测 3"));
        QCOMPARE(results->passedLabel->text(), QStringLiteral("合格 2"));
        // The bins add up to the two passed parts: the failed one is counted neither in a bin nor
        // under 档外.
        QCOMPARE(results->binCountsLabel->text(), QStringLiteral("第 1 档 1　第 2 档 1　第 3 档 0　档外 0"));
        QVERIFY(rig.boxes.messages().size() == 1);  // the calibration's question only

        rig.program->quit();
        QTRY_VERIFY(!f.testResultsWindow());
    }

    void aSetupThatCannotBeOpenedAtStartUpIsNamed()
    {
        ProgramRig rig(false, [](ProgramRig &, app::ProgramOptions &options) {
            options.setupFile = QStringLiteral("/nonexistent/setup.json");
        });
        QVERIFY(rig.start());
        QCOMPARE(rig.boxes.messageTexts(), QStringList{QStringLiteral("配置文件 /nonexistent/setup.json 不存在")});
        QVERIFY(!rig.f().testResultsWindow());
        QVERIFY(rig.ui().startButton()->isEnabled());
    }
};

QTEST_MAIN(TestProductionWindow)
#include "tst_productionwindow.moc"
