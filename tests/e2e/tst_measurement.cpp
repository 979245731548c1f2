#include "programrig.h"

#include "engine/sweepsession.h"
#include "numeric/numtext.h"
#include "analysis/peaksearch.h"
#include "ui/keyedstatusbar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <cmath>
#include <complex>

using namespace na;
using platform::BoxButton;

namespace {

std::complex<double> seriesRlc(double f)
{
    const double w = 2 * M_PI * f;
    return {100.0, w * 10e-3 - 1.0 / (w * 22e-9)};
}

}  // namespace

class TestMeasurement : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    void discoveryOpensTheMainWindowOnCom1()
    {
        ProgramRig rig;
        QVERIFY(rig.start());
        QCOMPARE(int(rig.link().DiscoveredPort), 1);
        QCOMPARE(rig.ui().statusPanels()->panelText("status"), QStringLiteral("设备已连接在COM1口"));
        QVERIFY(rig.ui().startButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!rig.program->discoveryWindow()->isLoaded(), 2000);
        QVERIFY(rig.boxes.boxes().isEmpty());
    }

    void calibrateThenMeasureASeriesResonance()
    {
        ProgramRig rig;
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        rig.ui().rangeCombo()->setCurrentIndex(rig.ui().rangeCombo()->findText(QStringLiteral("1KΩ")));
        QCOMPARE(rig.ui().scaleCombo()->currentText(), QString("1K"));
        rig.com1.setRange(0);
        QVERIFY(rig.com1.setLoad("1k"));

        // Calibrate the 1KΩ range on its standard resistor.
        rig.boxes.answerMessage(BoxButton::Ok);
        rig.ui().calibrateButton()->click();
        QCOMPARE(rig.ui().calibrateButton()->text(), QStringLiteral("正在校准..."));
        QVERIFY(rig.waitSweepEnd());
        QVERIFY(rig.state().calibration.isCalibrated(0, 0));
        QCOMPARE(rig.ui().calibrateButton()->text(), QStringLiteral("开始校准"));
        QVERIFY(!rig.ui().cursorSlider()->isEnabled());
        QCOMPARE(rig.boxes.messages().size(), 1);
        QVERIFY(rig.ui().statusPanels()->panelText("temperature").startsWith(QStringLiteral("芯片温度: ")));

        // Measure the series RLC: no question, the slot is calibrated.
        QVERIFY(rig.com1.setLoad("R=100,L=10m,C=22n"));
        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        QCOMPARE(rig.boxes.messages().size(), 1);
        QVERIFY(rig.ui().cursorSlider()->isEnabled() && rig.ui().minPeakAction()->isEnabled());
        QVERIFY(rig.f().sweep().traceComplete());

        // Every point within 2 % and 1 degree of the load.
        const control::SweepModel &t = rig.f().sweepModel();
        for (int n = 0; n <= 103; ++n) {
            const std::complex<double> z = seriesRlc(5000.0 + 100.0 * n);
            QVERIFY2(std::abs(t.magnitude(n) / std::abs(z) - 1) < 0.02, qPrintable(QString::number(n)));
            QVERIFY2(std::abs(t.phase(n) - std::arg(z) * 180 / M_PI) < 1.0, qPrintable(QString::number(n)));
        }

        // The minimum lands within one step of the resonance, 10730 Hz.
        rig.ui().minPeakAction()->trigger();
        const int n = rig.ui().cursorSlider()->value();
        const double f0 = 1.0 / (2 * M_PI * std::sqrt(10e-3 * 22e-9));
        const double fn = numeric::NumericValue(rig.ui().cursorFrequencyEdit()->text());
        QVERIFY2(std::abs(fn - f0) <= 100.0, qPrintable(rig.ui().cursorFrequencyEdit()->text()));
        QCOMPARE(fn, 5000.0 + 100.0 * n);
        const std::complex<double> z = seriesRlc(fn);
        QVERIFY(std::abs(QLocale().toDouble(rig.ui().cursorMagnitudeEdit()->text()) / std::abs(z) - 1) < 0.02);
        QVERIFY(std::abs(QLocale().toDouble(rig.ui().cursorPhaseEdit()->text()) - std::arg(z) * 180 / M_PI) < 1.0);

        // NA_SAVE_PLOT=DIR keeps a picture of the measured window to look at.
        if (qEnvironmentVariableIsSet("NA_SAVE_PLOT"))
            f.grab().save(qEnvironmentVariable("NA_SAVE_PLOT") + QStringLiteral("/measured.png"));

        // The resonance method with the known C gives L.
        rig.boxes.answerInput("22e-9");
        rig.ui().resonanceButton()->click();
        const QString result = rig.boxes.messages().last().box.text;
        QVERIFY2(result.startsWith(QStringLiteral("计算结果为：  ")), qPrintable(result));
        const double L = result.mid(7).trimmed().toDouble();
        QVERIFY2(std::abs(L / 10e-3 - 1) < 0.02, qPrintable(result));
    }

    // The instrument holds the sweep after 50 points; the cancel goes out while
    // it waits there, so the sweep ends with exactly those points sent.
    void cancelMidSweep()
    {
        ProgramRig rig;
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        rig.state().calibration.markDone(1, 0, std::nullopt, {});
        QSignalSpy held(&rig.com1, &sim::PtyInstrument::holdReached);
        QSignalSpy cancelled(&rig.com1, &sim::PtyInstrument::cancelReceived);
        QSignalSpy streamed(&rig.com1, &sim::PtyInstrument::sweepStreamed);
        rig.com1.hold(50);
        rig.ui().startButton()->click();
        QVERIFY(!rig.ui().cancelButton()->isEnabled());
        QVERIFY(held.wait(5000));
        QTRY_VERIFY_WITH_TIMEOUT(rig.ui().cancelButton()->isEnabled(), 3000);  // the cancel button opens a second on
        rig.ui().cancelButton()->click();
        QVERIFY(cancelled.wait(5000));
        // The instrument stopped where it was held: nothing after point 50 was
        // ever sent, so the sweep cannot complete.
        QCOMPARE(rig.com1.pointsSent(), 50);
        QVERIFY(!rig.com1.isStreaming());
        QCOMPARE(streamed.count(), 0);
        QCOMPARE(f.sweep().phase(), engine::SweepPhase::Cancelled);
        QVERIFY(f.sweep().pointsReceived() <= 50);
        QVERIFY(!f.sweep().traceComplete());
        QVERIFY(rig.ui().startButton()->isEnabled() && !rig.ui().cancelButton()->isEnabled());
        QVERIFY(rig.ui().cursorSlider()->isEnabled());
        QVERIFY(rig.boxes.messages().isEmpty());
    }

    // Automatic analysis repeats sweeps until a cancel: the instrument is held
    // in the middle of one, the cancel ends it and nothing restarts.
    void automaticRepetitionRunsUntilCancelled()
    {
        ProgramRig rig;
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        rig.state().calibration.markDone(1, 0, std::nullopt, {});
        QSignalSpy requests(&rig.com1, &sim::PtyInstrument::requestReceived);
        QSignalSpy held(&rig.com1, &sim::PtyInstrument::holdReached);
        QSignalSpy cancelled(&rig.com1, &sim::PtyInstrument::cancelReceived);
        rig.ui().repeatIntervalEdit()->setText("100");
        rig.ui().repeatCheck()->click();
        QVERIFY(rig.ui().repeatIntervalEdit()->isEnabled());
        QCOMPARE(rig.ui().repeatTimer()->interval(), 200);
        QTRY_VERIFY_WITH_TIMEOUT(requests.count() >= 3, 10000);
        rig.com1.hold(30);
        QVERIFY(held.wait(5000));
        // The held sweep is running on the host; the repetition waits for its end.
        QVERIFY(f.sweep().isRunning());
        QVERIFY(!rig.ui().repeatTimer()->isActive());
        const int count = int(requests.count());
        QTRY_VERIFY_WITH_TIMEOUT(rig.ui().cancelButton()->isEnabled(), 3000);
        rig.ui().cancelButton()->click();
        QVERIFY(cancelled.wait(5000));
        // The sweep ended without finishing, and the repetition stopped: no
        // timer and no sweep running is left to send another request.
        QCOMPARE(f.sweep().phase(), engine::SweepPhase::Cancelled);
        QVERIFY(!rig.ui().repeatTimer()->isActive());
        QVERIFY(!f.sweep().isRunning());
        QVERIFY(!rig.com1.isStreaming());
        QCOMPARE(int(requests.count()), count);
        QVERIFY(rig.boxes.messages().isEmpty());
    }

    void lineClosedMidSweep()
    {
        ProgramRig rig;
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        rig.state().calibration.markDone(1, 0, std::nullopt, {});
        sim::Misbehaviour m;
        m.hangUpAfter = 50;
        rig.com1.setMisbehaviour(m);
        // At a pace near the line's, so the host reads points before the loss.
        rig.com1.setTimeScale(0.3);
        rig.ui().repeatCheck()->click();  // automatic analysis on: the loss must stop it
        rig.ui().startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.boxes.messages().isEmpty(), 5000);
        QVERIFY(!f.dataPort().isOpen());
        // No second report, no storm: whatever the loss left queued runs
        // before this marker does.
        bool drained = false;
        QMetaObject::invokeMethod(&f.dataPort(), [&] { drained = true; }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(drained, 2000);
        QCOMPARE(rig.boxes.messages().size(), 1);
        QCOMPARE(rig.boxes.messages().first().box.title, QStringLiteral("串口错误"));
        QCOMPARE(rig.boxes.messages().first().box.text, ui::MainWindow::portLostText());
        QVERIFY(rig.ui().startButton()->isEnabled() && rig.ui().scaleCombo()->isEnabled() && rig.ui().com1Action()->isEnabled());
        QVERIFY(!rig.ui().repeatTimer()->isActive());
        QVERIFY(!f.dataPort().isOpen());
        // The points received before the loss stay; the sweep did not end.
        QVERIFY(rig.f().sweep().pointsReceived() > 0);
        QVERIFY(rig.f().sweep().pointsReceived() <= 50);
        QVERIFY(!rig.f().sweep().traceComplete());
        // A cancel on the lost port does not fail.
        f.cancelSweep();
        QCOMPARE(rig.boxes.messages().size(), 1);
    }

    void sweepFollowsTheCheckedPortAfterATestAndAChange()
    {
        ProgramRig rig(true);
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        rig.state().calibration.markDone(1, 0, std::nullopt, {});
        QSignalSpy on1(&rig.com1, &sim::PtyInstrument::requestReceived);
        QSignalSpy on2(rig.com2.get(), &sim::PtyInstrument::requestReceived);

        rig.ui().connectionTestAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.boxes.messages().isEmpty(), 3000);
        QCOMPARE(rig.boxes.messages().last().box.title, QStringLiteral("网络分析仪连接状态"));
        QVERIFY(f.dataPort().isOpen());

        rig.ui().com2Action()->trigger();
        QVERIFY(rig.ui().com2Action()->isChecked() && !rig.ui().com1Action()->isChecked());
        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        QCOMPARE(on2.count(), 1);
        QCOMPARE(on1.count(), 0);
        QCOMPARE(f.dataPort().commPort(), 2);
    }
};

QTEST_MAIN(TestMeasurement)
#include "tst_measurement.moc"
