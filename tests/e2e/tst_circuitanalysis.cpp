// The analysis window on the whole program: the simulated instrument on a
// pseudo-terminal, calibrated on 1 kohm, measuring 100 ohm + 10 mH + 22 nF.

#include "programrig.h"

#include "analysis/circuitfit.h"
#include "plot/colour.h"
#include "plot/plotcurve.h"
#include "plot/plotview.h"
#include "ui/circuitwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>

#include <cmath>

using namespace na;
using platform::BoxButton;

namespace {

int CountColour(const QImage &img, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            count += img.pixel(x, y) == colour;
    return count;
}

// The 1KΩ range chosen and calibrated on 1 kohm, as the user does it.
bool CalibrateThe1kRange(ProgramRig &rig)
{
    rig.ui().rangeCombo()->setCurrentIndex(rig.ui().rangeCombo()->findText(QStringLiteral("1KΩ")));
    rig.com1.setRange(0);
    if (!rig.com1.setLoad("1k"))
        return false;
    rig.boxes.answerMessage(BoxButton::Ok);
    rig.ui().calibrateButton()->click();
    return rig.waitSweepEnd() && rig.calibration().isCalibrated(0, 0);
}

}  // namespace

class TestCircuitAnalysis : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    void seriesRlcFitWithinTwoPercent()
    {
        ProgramRig rig;
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        QVERIFY(CalibrateThe1kRange(rig));

        // The window opened before the measurement takes it when it ends.
        rig.ui().circuitAnalysisAction()->trigger();
        ui::CircuitWindow *w = f.circuitWindow();
        QVERIFY(w);
        QVERIFY(!w->fit());
        w->overlayCheck->setChecked(true);
        QVERIFY(rig.com1.setLoad("R=100,L=10m,C=22n"));
        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        QTRY_VERIFY(w->fit());

        const analysis::FitResult &fit = *w->fit();
        QCOMPARE(fit.model, analysis::CircuitModel::SeriesRlc);
        QVERIFY(fit.converged);
        QVERIFY2(std::abs(*fit.rOhm / 100 - 1) < 0.02, qPrintable(QString::number(*fit.rOhm)));
        QVERIFY2(std::abs(*fit.lH / 10e-3 - 1) < 0.02, qPrintable(QString::number(*fit.lH)));
        QVERIFY2(std::abs(*fit.cF / 22e-9 - 1) < 0.02, qPrintable(QString::number(*fit.cF)));
        QVERIFY2(std::abs(*fit.f0Hz / 10730.2 - 1) < 0.02, qPrintable(QString::number(*fit.f0Hz)));
        // What the window shows of it.
        QCOMPARE(w->fitQualityValue->text(), QStringLiteral("拟合良好"));
        QCOMPARE(w->fitPointsUsedValue->text(), QStringLiteral("104"));
        QCOMPARE(w->fitPointsLeftOutValue->text(), QStringLiteral("0"));
        QCOMPARE(w->fitResonanceValue->text().right(4), QStringLiteral(" kHz"));
        QVERIFY(w->fitNote->isHidden());
        QVERIFY2(w->fitInductanceValue->text().startsWith(QStringLiteral("10.0")) ||
                     w->fitInductanceValue->text().startsWith(QStringLiteral("9.9")),
                 qPrintable(w->fitInductanceValue->text()));

        // The fitted curve lies on the plot, dashed in its own colour.
        const QRgb overlay = plot::ToQColor(plot::OverlayColour(rig.preferences().colours)).rgb();
        QVERIFY(CountColour(rig.ui().plotView()->image(), overlay) > 200);

        // At the minimum of |Z| the cursor sits at the resonance: Q of the
        // point small, X near zero.
        rig.ui().minPeakAction()->trigger();
        QCOMPARE(w->cursor(), rig.ui().cursorSlider()->value());
        QCOMPARE(w->frequencyValue->text(), QStringLiteral("10,700 Hz"));
        QVERIFY2(w->resistanceValue->text().endsWith(QStringLiteral(" Ω")), qPrintable(w->resistanceValue->text()));

        // The reference is this sweep: no difference from itself; the box
        // off, the fitted curve goes.
        rig.ui().setReferenceAction()->trigger();
        QCOMPARE(w->magnitudeDifferenceValue->text(), QStringLiteral("0.00 %"));
        QCOMPARE(w->phaseDifferenceValue->text(), QStringLiteral("0.00°"));
        w->overlayCheck->setChecked(false);
        QCOMPARE(CountColour(rig.ui().plotView()->image(), overlay), 0);

        // NA_SAVE_PLOT=DIR keeps pictures of both windows to look at.
        if (qEnvironmentVariableIsSet("NA_SAVE_PLOT")) {
            w->overlayCheck->setChecked(true);
            f.grab().save(qEnvironmentVariable("NA_SAVE_PLOT") + QStringLiteral("/fitted.png"));
            w->grab().save(qEnvironmentVariable("NA_SAVE_PLOT") + QStringLiteral("/circuit-window.png"));
        }
    }

    // 50 ohm + 10 mH + 22 nF on the 1KΩ range clips near its resonance: the
    // window fits the points left, says how many it left out, and the
    // values are the part's.
    void saturatedPointsAreLeftOutOfTheFit()
    {
        ProgramRig rig;
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        QVERIFY(CalibrateThe1kRange(rig));
        rig.ui().circuitAnalysisAction()->trigger();
        ui::CircuitWindow *w = f.circuitWindow();
        QVERIFY(w);
        QVERIFY(rig.com1.setLoad("R=50,L=10m,C=22n"));
        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        QTRY_VERIFY(w->fit());

        const std::optional<engine::MeasuredSweep> &sweep = f.sweepModel().lastComplete();
        QVERIFY(sweep);
        int saturated = 0;
        for (const engine::PointQuality &q : sweep->quality)
            saturated += q.validity == engine::PointValidity::Saturated;
        QVERIFY2(saturated > 5, qPrintable(QString::number(saturated)));
        const analysis::FitResult &fit = *w->fit();
        QVERIFY(fit.converged);
        QCOMPARE(fit.pointsLeftOut, saturated);
        QVERIFY2(std::abs(*fit.rOhm / 50 - 1) < 0.01, qPrintable(QString::number(*fit.rOhm)));
        QVERIFY2(std::abs(*fit.lH / 10e-3 - 1) < 0.01, qPrintable(QString::number(*fit.lH)));
        QVERIFY2(std::abs(*fit.cF / 22e-9 - 1) < 0.01, qPrintable(QString::number(*fit.cF)));
        QCOMPARE(w->fitQualityValue->text(), QStringLiteral("拟合良好"));
        QCOMPARE(w->fitPointsUsedValue->text(), QString::number(104 - saturated));
        QCOMPARE(w->fitPointsLeftOutValue->text(), QString::number(saturated));
        QVERIFY(w->fitNote->isHidden());

        // A model that does not fit the points: said in words, no values.
        w->modelCombo->setCurrentIndex(w->modelCombo->findData(int(analysis::CircuitModel::ParallelRc)));
        QVERIFY(!w->fit()->converged);
        QCOMPARE(w->fitQualityValue->text(), QStringLiteral("模型不符"));
        QCOMPARE(w->fitResistanceValue->text(), QStringLiteral("—"));
        QVERIFY(!w->fitNote->isHidden());

        if (qEnvironmentVariableIsSet("NA_SAVE_PLOT")) {
            w->grab().save(qEnvironmentVariable("NA_SAVE_PLOT") + QStringLiteral("/circuit-window-poor.png"));
            w->modelCombo->setCurrentIndex(0);
            QCoreApplication::processEvents();  // the layout gives up the note's row
            w->grab().save(qEnvironmentVariable("NA_SAVE_PLOT") + QStringLiteral("/circuit-window-left-out.png"));
        }
    }
};

QTEST_MAIN(TestCircuitAnalysis)
#include "tst_circuitanalysis.moc"
