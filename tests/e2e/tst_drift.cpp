#include "programrig.h"

#include "ui/keyedstatusbar.h"
#include "ui/sweepnotes.h"

#include <QComboBox>

using namespace na;
using platform::BoxButton;

namespace {

const engine::SlotKey kSlot{engine::Range::R10K, engine::Voltage::V2, engine::Gain::X5};

}  // namespace

class TestDrift : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    // The simulated chip warms up after the calibration and cools down again.
    void theWindowNotesTheDriftAndForgetsIt()
    {
        ProgramRig rig;
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        QCOMPARE(f.rangeCombo->currentText(), QStringLiteral("10KΩ"));
        rig.com1.setRange(1);
        QVERIFY(rig.com1.setLoad("10k"));
        const QString connected = f.statusPanels->panelText("status");
        QCOMPARE(connected, QStringLiteral("设备已连接在COM1口"));

        rig.com1.setTemperature(25.0);
        rig.boxes.answerMessage(BoxButton::Ok);
        f.calibrateButton->click();
        QVERIFY(rig.waitSweepEnd());
        QVERIFY(rig.state().calibration.isCalibrated(kSlot));
        QCOMPARE(rig.state().calibration.slotTemperature(1, 0), std::optional<double>(25.0));
        QCOMPARE(f.statusPanels->panelText("status"), connected);

        rig.com1.setTemperature(33.0);
        f.startButton->click();
        QVERIFY(rig.waitSweepEnd());
        QVERIFY(f.sweep().traceComplete());
        QCOMPARE(f.statusPanels->panelText("status"), QStringLiteral("芯片温度比校准时升高了 8.0℃，建议重新校准"));
        QCOMPARE(f.statusPanels->panelText("temperature"), QStringLiteral("芯片温度: 33.00℃"));
        QCOMPARE(f.sweepNotes().lastSweep(kSlot)->driftC, std::optional<double>(8.0));

        rig.com1.setTemperature(25.0);
        f.startButton->click();
        QVERIFY(rig.waitSweepEnd());
        QVERIFY(f.sweep().traceComplete());
        QCOMPARE(f.statusPanels->panelText("status"), connected);
        QCOMPARE(f.sweepNotes().lastSweep(kSlot)->driftC, std::optional<double>(0.0));
        QCOMPARE(rig.boxes.messages().size(), 1);  // the calibration's question, nothing else
    }
};

QTEST_MAIN(TestDrift)
#include "tst_drift.moc"
