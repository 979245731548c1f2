// The accuracy items in the whole program on a pseudo-terminal: the
// simulated instrument with 3.3 pF of fixture across its terminals,
// calibrated on 1 Mohm, its open measured through 开路补偿, then 470 kohm.

#include "programrig.h"

#include "engine/sweepsession.h"
#include "ui/keyedstatusbar.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>

#include <cmath>

using namespace na;
using platform::BoxButton;

class TestAccuracyWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    void openCompensationOfAFixture()
    {
        ProgramRig rig;
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        rig.ui().rangeCombo()->setCurrentIndex(rig.ui().rangeCombo()->findText(QStringLiteral("1MΩ")));
        rig.com1.setRange(3);
        rig.com1.setFixture(3.3e-12);
        QVERIFY(rig.com1.setLoad("1M"));
        rig.boxes.answerMessage(BoxButton::Ok);
        rig.ui().calibrateButton()->click();
        QVERIFY(rig.waitSweepEnd());
        QVERIFY(rig.calibration().isCalibrated(3, 0));

        // Averaged over two sweeps, as the open of a noisy fixture would be.
        f.setAverages(2);
        QSignalSpy averaging(&f.sweep(), &engine::SweepSession::averagingSweep);
        QVERIFY(rig.com1.setLoad("open"));
        rig.boxes.answerMessage(BoxButton::Ok);
        rig.ui().openCompensationAction()->trigger();
        QVERIFY(rig.waitSweepEnd());
        QCOMPARE(averaging.count(), 2);
        QCOMPARE(rig.ui().statusPanels()->panelText("status"), QStringLiteral("开路补偿已存储"));
        QVERIFY(rig.ui().useCompensationAction()->isChecked());
        f.setAverages(1);

        QVERIFY(rig.com1.setLoad("470k"));
        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        const control::SweepModel &t = rig.f().sweepModel();
        for (int n = 0; n <= 103; ++n) {
            const QString at = QStringLiteral("point %1: %2 ohm %3 deg").arg(n).arg(t.magnitude(n)).arg(t.phase(n));
            QVERIFY2(std::abs(t.magnitude(n) / 470e3 - 1) < 0.005, qPrintable(at));
            QVERIFY2(std::abs(t.phase(n)) < 0.5, qPrintable(at));
        }

        // Without it the fixture shows: several degrees at the top of the sweep.
        rig.ui().useCompensationAction()->trigger();
        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        QVERIFY2(t.phase(103) > 5, qPrintable(QString::number(t.phase(103))));
        QVERIFY2(rig.boxes.messages().size() == 2, qPrintable(rig.boxes.messageTexts().join('|')));
    }
};

QTEST_MAIN(TestAccuracyWindow)
#include "tst_accuracywindow.moc"
