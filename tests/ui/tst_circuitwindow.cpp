#include "../engine/decoderfixture.h"

#include "control/instrument.h"
#include "analysis/circuitfit.h"
#include "engine/sweepsession.h"
#include "plot/colour.h"
#include "plot/plotcurve.h"
#include "plot/plotview.h"
#include "support/mainwindowdriver.h"
#include "support/fakeserialcontrol.h"
#include "support/fakeserialfactory.h"
#include "support/memorysettingsstore.h"
#include "support/recordingwindoworder.h"
#include "support/scriptedboxservice.h"
#include "ui/circuitwindow.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <random>

using namespace na;
using analysis::CircuitModel;
using Complex = std::complex<double>;

namespace {

constexpr double kPi = std::numbers::pi;

// A sweep of 104 valid points of the impedance z(f), from `start` in steps
// of `step`, each measured at the frequency the synthesiser makes for it and
// as uncertain as one count in 3000 makes it.
engine::MeasuredSweep SweepOf(const std::function<Complex(double)> &z, double start = 5000, double step = 100)
{
    engine::MeasuredSweep s;
    s.request.startHz = start;
    s.request.stepHz = step;
    for (int n = 0; n < engine::kSweepPointCount; ++n) {
        const Complex v = z(s.request.synthesisedHz(n));
        s.magnitudeOhm[std::size_t(n)] = std::abs(v);
        s.phaseDeg[std::size_t(n)] = std::arg(v) * 180 / kPi;
        s.quality[std::size_t(n)] = {engine::PointValidity::Valid, 0.05};
    }
    return s;
}

// 100 ohm + 10 mH + 22 nF in series: resonance at 10730 Hz, Q 6.742.
Complex SeriesRlc(double f)
{
    // The reactance wL - 1/(wC) is negative below the resonance and positive above it: about -1133
    // ohm at 5000 Hz and +488.5 ohm at 15,300 Hz. One curve therefore serves the capacitive and
    // the inductive labels.
    const double w = 2 * kPi * f;
    return {100.0, w * 10e-3 - 1 / (w * 22e-9)};
}
// 10 kohm parallel to 22 nF.
Complex ParallelRc(double f) { return 1.0 / Complex(1 / 10e3, 2 * kPi * f * 22e-9); }
// Real at any frequency: phase 0 and no reactance, so there is nothing from which an L or a C
// could be found.
Complex Resistor(double) { return 100.0; }

// The calibration of the fixture's slot: a raw magnitude of 500 reads 6 kohm,
// 1000 reads 3 kohm; at 10 and 5 kohm a division both land on whole pixels.
constexpr double kFactor = 500.0 * 6000;

// The stream of a part of impedance z(f) on the slot calibrated below, over
// the entries' 5000 Hz + 100 Hz n as the synthesiser makes them.
QByteArray StreamOf(const std::function<Complex(double)> &z)
{
    return SweepStream([&](int n) {
        const Complex v = z(engine::SweepRequest{}.synthesisedHz(n));
        const Complex raw = std::polar(kFactor / std::abs(v), std::arg(v));
        return RawPoint{int(std::lround(raw.real())), int(std::lround(raw.imag()))};
    });
}

// 1 kohm + 22 nF in series.
Complex SeriesRc(double f) { return Complex(1000.0, -1 / (2 * kPi * f * 22e-9)); }

// The main window after its load steps with an instrument on COM1, the 10KΩ
// slot calibrated with kFactor, fake ports, scripted boxes and settings in memory.
struct Window : ui::MainWindowFixture {
    Window()
    {
        for (int n = 0; n < engine::kPoints; ++n)
            calibration.setMagnitudeFactor(1, 0, n, kFactor);
        calibration.markDone(1, 0, std::nullopt, QDateTime());
    }

    // Starts a measurement sweep and streams `bytes` a few at a time.
    void sweep(const QByteArray &bytes)
    {
        startButton()->click();
        for (int i = 0; i < bytes.size(); i += 7)
            dataPort().inject(bytes.mid(i, 7));
    }
    void start() { startButton()->click(); }

    QRgb rgb(std::uint32_t bgr) const { return plot::ToQColor(bgr).rgb(); }
    QRgb dimWave() const
    {
        return rgb(plot::DimmedColour(preferences.colours.Wave_Color, preferences.colours.Back_Color));
    }
    QRgb overlay() const { return rgb(plot::OverlayColour(preferences.colours)); }
    // Rows (logical pixels) of the column between points 9 and 10 in a colour.
    QList<int> rowsOf(QRgb colour)
    {
        const QImage img = plotView()->image();
        const qreal ratio = img.devicePixelRatio();
        QList<int> rows;
        const int x = int(465 / 15 * ratio);
        for (int y = 0; y < img.height(); ++y)
            if (img.pixel(x, y) == colour && (rows.isEmpty() || rows.last() != int(y / ratio)))
                rows << int(y / ratio);
        return rows;
    }
    int count(QRgb colour)
    {
        const QImage img = plotView()->image();
        int c = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                c += img.pixel(x, y) == colour;
        return c;
    }
};

// Logical row of the |Z| curve for m ohms at the plot's scale (H = 5200): a
// line at y covers [y, y + 15) twips, so the row whose centre lies in it.
int MagnitudeRow(double m, double ohmsPerDivision)
{
    // Row r has its centre at 15 r + 7.5, and the first centre at or below y is wanted. 6000 ohm
    // at 10,000 a division: y = 2550 - 300 = 2250, (2250 - 7.5) / 15 = 149.5, so row 150. 3000 ohm
    // gives row 160. At 5000 a division the two move to rows 130 and 150.
    return int(std::ceil((2550 - m * 500 / ohmsPerDivision - 7.5) / 15));
}

}  // namespace

class TestCircuitWindow : public QObject {
    Q_OBJECT
private slots:
    // Labels are compared as text, with digits grouped as in "5,000 Hz". Fixing the locale once,
    // ahead of the tests, keeps these strings independent of the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    void valuesAtTheCursor_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("values");  // f, |Z|, phase, R, X, Q, D, Rs, Ls/Cs caption and value, Rp, Lp/Cp
        QTest::newRow("capacitive side: Cs and Cp")
            << 0
            << QStringList{"5,000 Hz", "1.137 kΩ", "-84.95°", "100.0 Ω", "-1.133 kΩ", "11.33", "0.08828", "100.0 Ω",
                           "串联 Cs", "28.10 nF", "12.93 kΩ", "并联 Cp", "27.88 nF"};
        QTest::newRow("near the resonance: a small Q, C of microfarads")
            << 57
            << QStringList{"10,700 Hz", "100.1 Ω", "-2.14°", "100.0 Ω", "-3.732 Ω", "0.03732", "26.80", "100.0 Ω",
                           "串联 Cs", "3.985 µF", "100.1 Ω", "并联 Cp", "5.543 nF"};
        QTest::newRow("inductive side: Ls and Lp; the last point of the sweep")
            << 103
            << QStringList{"15,300 Hz", "498.7 Ω", "78.43°", "100.0 Ω", "488.6 Ω", "4.886", "0.2047", "100.0 Ω",
                           "串联 Ls", "5.082 mH", "2.487 kΩ", "并联 Lp", "5.295 mH"};
    }
    void valuesAtTheCursor()
    {
        QFETCH(int, n);
        QFETCH(QStringList, values);
        ui::CircuitWindow w;
        w.setSweep(SweepOf(SeriesRlc));
        w.setCursor(n);
        const QStringList actual{w.frequencyValue->text(), w.magnitudeValue->text(), w.phaseValue->text(),
                                 w.resistanceValue->text(), w.reactanceValue->text(), w.qValue->text(),
                                 w.dValue->text(), w.seriesResistanceValue->text(), w.seriesReactiveCaption->text(),
                                 w.seriesReactiveValue->text(), w.parallelResistanceValue->text(),
                                 w.parallelReactiveCaption->text(), w.parallelReactiveValue->text()};
        QCOMPARE(actual, values);
        QVERIFY(w.sweepNote->isHidden());
    }

    // A 10 µF capacitor swept from 10 Hz in steps of 1 Hz: the instrument
    // makes 113.96 Hz for the 113 Hz of point 103, and Cs and Cp come from the
    // frequency it made (at the nominal one they read 10.08 µF). The
    // frequency shown stays the entries' one.
    void reactiveValuesAtTheSynthesisedFrequency()
    {
        engine::MeasuredSweep s;
        s.request.startHz = 10;
        s.request.stepHz = 1;
        for (int n = 0; n < engine::kSweepPointCount; ++n) {
            // The words of 10 Hz and 1 Hz, 485 and 49, in units of 11059200 / 2^29 Hz.
            const double made = (485.0 + 49.0 * n) * 11059200.0 / 536870912.0;
            const Complex z = 1.0 / Complex(0, 2 * kPi * made * 10e-6);
            s.magnitudeOhm[std::size_t(n)] = std::abs(z);
            s.phaseDeg[std::size_t(n)] = std::arg(z) * 180 / kPi;
        }
        ui::CircuitWindow w;
        w.setSweep(s);
        w.setCursor(103);
        QCOMPARE(w.frequencyValue->text(), QStringLiteral("113 Hz"));
        QCOMPARE(w.seriesReactiveValue->text(), QStringLiteral("10.00 µF"));
        QCOMPARE(w.parallelReactiveValue->text(), QStringLiteral("10.00 µF"));
    }

    void noValuesWithoutASweepOrOutsideIt()
    {
        ui::CircuitWindow w;
        w.setCursor(10);
        QVERIFY(!w.sweepNote->isHidden());
        QVERIFY(w.sweepNote->text().startsWith(QStringLiteral("尚无完整的测量")));
        QCOMPARE(w.magnitudeValue->text(), QStringLiteral("—"));
        QCOMPARE(w.fitNote->text(), QStringLiteral("尚无完整的测量"));
        QCOMPARE(w.fitResistanceValue->text(), QStringLiteral("—"));
        QCOMPARE(w.fitQualityValue->text(), QStringLiteral("—"));
        QCOMPARE(w.fitPointsLeftOutValue->text(), QStringLiteral("—"));
        QVERIFY(!w.fit());

        w.setSweep(SweepOf(Resistor));
        QCOMPARE(w.magnitudeValue->text(), QStringLiteral("100.0 Ω"));  // the cursor kept its place
        // A pure resistance: no reactive element, D infinite.
        QCOMPARE(w.dValue->text(), QStringLiteral("∞"));
        QCOMPARE(w.seriesReactiveCaption->text(), QStringLiteral("串联 Ls/Cs"));
        QCOMPARE(w.seriesReactiveValue->text(), QStringLiteral("—"));
        w.setCursor(104);
        QCOMPARE(w.magnitudeValue->text(), QStringLiteral("—"));
        w.setCursor(-1);
        QCOMPARE(w.frequencyValue->text(), QStringLiteral("—"));
    }

    void fitOfEachModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QStringList>("values");  // R, L, C, f0, Q, residual; "" for a hidden row
        // f0 = 1 / (2 pi sqrt(L C)) = 10.73 kHz and Q = sqrt(L / C) / R = 674.2 / 100 = 6.742. The
        // curve is computed from the very model that is fitted, hence the residual of 0.00 %.
        QTest::newRow("series R+L+C with its resonance")
            << int(CircuitModel::SeriesRlc)
            << QStringList{"100.0 Ω", "10.00 mH", "22.00 nF", "10.73 kHz", "6.742", "0.00 %"};
        QTest::newRow("parallel R||C has no L, f0 or Q")
            << int(CircuitModel::ParallelRc) << QStringList{"10.00 kΩ", "", "22.00 nF", "", "", "0.00 %"};
    }
    void fitOfEachModel()
    {
        QFETCH(int, model);
        QFETCH(QStringList, values);
        ui::CircuitWindow w;
        // The model is chosen before the sweep is set, so the result read below comes from fitting
        // the sweep with that model and not with the one the chooser starts on.
        w.modelCombo->setCurrentIndex(w.modelCombo->findData(model));
        w.setSweep(SweepOf(CircuitModel(model) == CircuitModel::SeriesRlc ? SeriesRlc : ParallelRc));
        QVERIFY(w.fit() && w.fit()->converged);
        QVERIFY(w.fitNote->isHidden());
        const QLabel *labels[] = {w.fitResistanceValue, w.fitInductanceValue, w.fitCapacitanceValue,
                                  w.fitResonanceValue, w.fitQValue, w.fitResidualValue};
        for (int i = 0; i < 6; ++i) {
            // The window is not shown in this test, so isVisible() would be false for all the
            // labels. isVisibleTo() tells whether a label would appear along with its window.
            QCOMPARE(labels[i]->isVisibleTo(&w), !values[i].isEmpty());
            if (!values[i].isEmpty())
                QCOMPARE(labels[i]->text(), values[i]);
        }
    }

    void chooserNamesTheFiveModelsAndRefits()
    {
        ui::CircuitWindow w;
        QStringList items;
        for (int i = 0; i < w.modelCombo->count(); ++i)
            items << w.modelCombo->itemText(i);
        QCOMPARE(items, (QStringList{"R+L+C 串联", "R‖L‖C 并联", "R+L 串联", "R+C 串联", "R‖C 并联"}));
        QCOMPARE(w.modelCombo->currentIndex(), 0);
        // The chooser starts on series R+L+C, which cannot follow a parallel RC curve. Choosing
        // the matching model fits the sweep already held again, without another setSweep().
        w.setSweep(SweepOf(ParallelRc));
        QVERIFY(w.fit() && !w.fit()->converged);
        w.modelCombo->setCurrentIndex(w.modelCombo->findData(int(CircuitModel::ParallelRc)));
        QCOMPARE(w.fit()->model, CircuitModel::ParallelRc);
        QVERIFY(w.fit()->converged);
        QCOMPARE(w.fitCapacitanceValue->text(), QStringLiteral("22.00 nF"));
    }

    void failedFitSaysSoInsteadOfValues_data()
    {
        QTest::addColumn<int>("curve");  // 0 parallel RC, 1 resistor, 2 no usable point, 3 five valid points
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("leftOut");
        QTest::newRow("another model's curve: the model does not fit")
            << 0 << int(CircuitModel::SeriesRl) << "残差远超各点的测量误差且有规律：此模型不符合这条曲线"
            << "模型不符" << "104" << "0";
        QTest::newRow("a resistor fitted with L and C: the curve does not determine them")
            << 1 << int(CircuitModel::SeriesRlc) << "拟合未收敛：曲线不能确定此模型的全部元件" << "拟合良好"
            << "104" << "0";
        QTest::newRow("no point with a value: too few to fit")
            << 2 << int(CircuitModel::SeriesRc) << "有效的点只有 0 个，此模型至少需要 4 个，不作拟合" << "—" << "0"
            << "104";
        QTest::newRow("five valid points for R+L+C: no fit, and why")
            << 3 << int(CircuitModel::SeriesRlc) << "有效的点只有 5 个，此模型至少需要 6 个，不作拟合" << "—"
            << "5" << "99";
    }
    void failedFitSaysSoInsteadOfValues()
    {
        QFETCH(int, curve);
        QFETCH(int, model);
        QFETCH(QString, note);
        QFETCH(QString, quality);
        QFETCH(QString, used);
        QFETCH(QString, leftOut);
        ui::CircuitWindow w;
        w.overlayCheck->setChecked(true);
        QSignalSpy overlay(&w, &ui::CircuitWindow::overlayChanged);
        w.modelCombo->setCurrentIndex(w.modelCombo->findData(model));
        const std::function<Complex(double)> curves[] = {ParallelRc, Resistor, [](double) { return Complex(0); },
                                                         SeriesRlc};
        engine::MeasuredSweep sweep = SweepOf(curves[curve]);
        if (curve == 3)
            for (std::size_t n = 5; n < sweep.quality.size(); ++n)
                sweep.quality[n].validity = engine::PointValidity::Saturated;
        w.setSweep(sweep);
        QVERIFY(w.fit());
        QVERIFY(!w.fit()->converged);
        QCOMPARE(w.fitNote->text(), note);
        QCOMPARE(ui::FitFailureText(*w.fit()), note);
        QVERIFY(!w.fitNote->isHidden());
        for (const QLabel *l : {w.fitResistanceValue, w.fitInductanceValue, w.fitCapacitanceValue,
                                w.fitResonanceValue, w.fitQValue, w.fitResidualValue})
            QCOMPARE(l->text(), QStringLiteral("—"));
        QCOMPARE(w.fitQualityValue->text(), quality);
        QCOMPARE(w.fitPointsUsedValue->text(), used);
        QCOMPARE(w.fitPointsLeftOutValue->text(), leftOut);
        // No curve to draw, and nothing was drawn before.
        QVERIFY(!w.overlayCurve());
        QCOMPARE(overlay.count(), 0);
    }

    // The points left out and the quality in words, beside the values of a
    // fit that converged.
    void fitSaysHowGoodAndOnWhichPoints_data()
    {
        QTest::addColumn<double>("noise");  // complex noise on Z, times |Z|
        QTest::addColumn<int>("saturated");  // points 50.. marked saturated (and spoilt)
        QTest::addColumn<QString>("quality");
        QTest::newRow("clean, all points") << 0.0 << 0 << "拟合良好";
        QTest::newRow("clean, 12 saturated points left out") << 0.0 << 12 << "拟合良好";
        QTest::newRow("8 % noise: a wrong model could hide in it") << 0.08 << 0 << "拟合可疑";
    }
    void fitSaysHowGoodAndOnWhichPoints()
    {
        QFETCH(double, noise);
        QFETCH(int, saturated);
        QFETCH(QString, quality);
        engine::MeasuredSweep sweep = SweepOf(SeriesRlc);
        std::mt19937 random(7);
        std::normal_distribution<double> gauss(0.0, noise > 0 ? noise : 1.0);
        for (int n = 0; n < engine::kSweepPointCount && noise > 0; ++n) {
            sweep.magnitudeOhm[std::size_t(n)] *= 1 + gauss(random);
            sweep.phaseDeg[std::size_t(n)] += gauss(random) * 180 / kPi;
        }
        for (int n = 50; n < 50 + saturated; ++n) {
            sweep.magnitudeOhm[std::size_t(n)] *= 3;
            sweep.quality[std::size_t(n)].validity = engine::PointValidity::Saturated;
        }
        ui::CircuitWindow w;
        w.setSweep(sweep);
        QVERIFY(w.fit());
        QVERIFY2(w.fit()->converged, qPrintable(w.fitNote->text()));
        QVERIFY(w.fitNote->isHidden());
        QCOMPARE(w.fitQualityValue->text(), quality);
        QCOMPARE(w.fitPointsUsedValue->text(), QString::number(104 - saturated));
        QCOMPARE(w.fitPointsLeftOutValue->text(), QString::number(saturated));
        QVERIFY2(w.fitCapacitanceValue->text().startsWith(noise > 0 ? QStringLiteral("2") : QStringLiteral("22.00")),
                 qPrintable(w.fitCapacitanceValue->text()));
    }

    void overlayFollowsTheCheckBoxTheFitAndTheClose()
    {
        ui::CircuitWindow w;
        QSignalSpy overlay(&w, &ui::CircuitWindow::overlayChanged);
        w.setSweep(SweepOf(SeriesRlc));
        QVERIFY(!w.overlayCurve());
        QCOMPARE(overlay.count(), 0);

        w.overlayCheck->setChecked(true);
        QCOMPARE(overlay.count(), 1);
        QVERIFY(w.overlayCurve());
        const plot::PlotCurve &c = *w.overlayCurve();
        QCOMPARE(int(c.size()), 413);  // four samples a point, 0 .. 103
        // At the synthesiser's frequencies, whose words for 5000 Hz and 100 Hz
        // are 242726 and 4855 units of 11059200 / 2^29 Hz: point 57 at 10700.57 Hz.
        const auto synthesised = [](double position) { return (242726 + position * 4855) * 11059200.0 / 536870912.0; };
        QCOMPARE(c[228].point, 57.0);
        QVERIFY(std::abs(c[228].magnitudeOhm - 100.0696) < 1e-3);
        QVERIFY(std::abs(c[228].phaseDeg - -2.13729) < 1e-4);
        QVERIFY(std::abs(c[1].phaseDeg - std::arg(SeriesRlc(synthesised(0.25))) * 180 / kPi) < 1e-4);

        // A model that does not fit takes the curve off; one that does puts it back.
        w.modelCombo->setCurrentIndex(w.modelCombo->findData(int(CircuitModel::ParallelRc)));
        QCOMPARE(overlay.count(), 2);
        QVERIFY(!w.overlayCurve());
        w.modelCombo->setCurrentIndex(0);
        QCOMPARE(overlay.count(), 3);
        QVERIFY(w.overlayCurve());

        w.overlayCheck->setChecked(false);
        QCOMPARE(overlay.count(), 4);
        QVERIFY(!w.overlayCurve());
        w.overlayCheck->setChecked(true);
        QCOMPARE(overlay.count(), 5);
        w.show();
        w.close();
        QCOMPARE(overlay.count(), 6);
        QVERIFY(!w.overlayCurve());
    }

    void differenceFromTheReference()
    {
        ui::CircuitWindow w;
        w.setSweep(SweepOf(SeriesRlc));
        w.setCursor(57);
        QCOMPARE(w.referenceNote->text(), QStringLiteral("未设参考曲线（工具菜单：设为参考曲线）"));
        QCOMPARE(w.magnitudeDifferenceValue->text(), QStringLiteral("—"));

        // A reference 2 % lower in |Z| and 0.5 degrees lower in phase.
        w.setReference(SweepOf([](double f) { return SeriesRlc(f) * std::polar(0.98, -0.5 * kPi / 180); }));
        QVERIFY(w.referenceNote->isHidden());
        QCOMPARE(w.magnitudeDifferenceValue->text(), QStringLiteral("+2.04 %"));  // 1 / 0.98 - 1
        // The difference is live minus reference, so a reference 0.5 degrees lower gives a plus
        // sign.
        QCOMPARE(w.phaseDifferenceValue->text(), QStringLiteral("+0.50°"));
        w.setCursor(3);  // follows the cursor
        QCOMPARE(w.magnitudeDifferenceValue->text(), QStringLiteral("+2.04 %"));

        // Higher, and across the +-180 degree seam: -179 against +179 is -2, not -358.
        w.setSweep(SweepOf([](double) { return std::polar(95.0, -179 * kPi / 180); }));
        w.setReference(SweepOf([](double) { return std::polar(100.0, 179 * kPi / 180); }));
        // Both curves are constant, so the cursor's place does not matter: 95 / 100 - 1 = -5 %.
        QCOMPARE(w.magnitudeDifferenceValue->text(), QStringLiteral("-5.00 %"));
        // Live minus reference is -179 - 179 = -358 degrees; adding a full turn of 360 brings it
        // to +2.
        QCOMPARE(w.phaseDifferenceValue->text(), QStringLiteral("+2.00°"));

        // A reference made with other frequencies is not compared.
        w.setReference(SweepOf(SeriesRlc, 5000, 50));
        // The start is the same and just the step differs, 50 Hz against 100 Hz. Point 3 would be
        // 5150 Hz in one sweep and 5300 Hz in the other, so comparing by point number would mix
        // frequencies.
        QCOMPARE(w.referenceNote->text(), QStringLiteral("参考曲线的频率与本次测量不同，不作比较"));
        QCOMPARE(w.phaseDifferenceValue->text(), QStringLiteral("—"));
        w.setReference(std::nullopt);
        QVERIFY(!w.referenceNote->isHidden());
    }

    // --- In the main window ---------------------------------------------

    void toolsMenuOpensOneWindowThatTheUnloadCloses()
    {
        Window win;
        ui::MainWindow &f = win.f();
        QMenu *tools = f.menuBar()->findChild<QMenu *>(QStringLiteral("Tools"));
        QVERIFY(tools);
        QStringList items;
        for (QAction *a : tools->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // After the two peak searches and a separator, at the menu's end.
        const qsizetype peaks = items.indexOf(QStringLiteral("搜索幅度最大值(&P)"));
        QVERIFY(peaks >= 0);
        QCOMPARE(items.mid(peaks), (QStringList{"搜索幅度最大值(&P)", "搜索幅度最小值(&M)", "-", "电路分析(&A)...",
                                                "设为参考曲线(&R)", "清除参考曲线"}));
        QVERIFY(win.circuitAnalysisAction()->isEnabled());
        QVERIFY(!win.setReferenceAction()->isEnabled() && !win.clearReferenceAction()->isEnabled());

        QVERIFY(!f.circuitWindow());
        win.circuitAnalysisAction()->trigger();
        QPointer<ui::CircuitWindow> w = f.circuitWindow();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("电路分析"));
        win.circuitAnalysisAction()->trigger();  // brought forward, not a second copy
        QCOMPARE(f.circuitWindow(), w.data());
        const QWidgetList windows = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(windows.begin(), windows.end(),
                               [](QWidget *t) { return qobject_cast<ui::CircuitWindow *>(t) != nullptr; }),
                 1);
        f.unload();
        QVERIFY(!w->isVisible());
        QTRY_VERIFY(!w);  // deleted on close
    }

    void windowFollowsTheCursorAndEverySweep()
    {
        Window win;
        ui::MainWindow &f = win.f();
        win.circuitAnalysisAction()->trigger();
        ui::CircuitWindow *w = f.circuitWindow();
        QCOMPARE(w->magnitudeValue->text(), QStringLiteral("—"));

        win.sweep(SweepStream(104, 300, -400));  // raw 500: 6 kohm
        QVERIFY(f.sweepModel().lastComplete());
        QCOMPARE(w->cursor(), win.cursorSlider()->value());
        QCOMPARE(w->magnitudeValue->text(), QStringLiteral("6.000 kΩ"));
        QCOMPARE(win.cursorFrequencyEdit()->text(), QStringLiteral("5000"));
        QCOMPARE(w->frequencyValue->text(), QStringLiteral("5,000 Hz"));
        win.cursorSlider()->setValue(30);
        QCOMPARE(w->cursor(), 30);
        QCOMPARE(w->frequencyValue->text(), QStringLiteral("8,000 Hz"));

        // A calibration sweep is not a measurement: the window keeps the last one.
        win.sweep(SweepStream(104, 600, -800));
        QCOMPARE(w->magnitudeValue->text(), QStringLiteral("3.000 kΩ"));
        win.boxes.answerMessage(platform::BoxButton::Ok);
        win.calibrateButton()->click();
        win.stream(SweepStream(104, 300, -400));
        QVERIFY(!f.sweep().isRunning());
        QCOMPARE(w->magnitudeValue->text(), QStringLiteral("3.000 kΩ"));
    }

    void referenceCurveThroughSweepsAndScaleChanges()
    {
        Window win;
        ui::MainWindow &f = win.f();
        QCOMPARE(win.scaleCombo()->currentText(), QStringLiteral("10K"));
        win.sweep(SweepStream(104, 300, -400));  // 6 kohm
        QVERIFY(win.setReferenceAction()->isEnabled());
        QCOMPARE(win.count(win.dimWave()), 0);
        win.setReferenceAction()->trigger();
        QVERIFY(win.clearReferenceAction()->isEnabled());
        QVERIFY(f.referenceSweep());
        QCOMPARE(f.referenceSweep()->magnitudeOhm[9], 6000.0);
        // Drawn at once, and wholly under the live curve it equals.
        QVERIFY(win.plotView()->referenceCurve());
        QCOMPARE(win.count(win.dimWave()), 0);
        QCOMPARE(win.rowsOf(win.rgb(win.preferences.colours.Wave_Color)),
                 QList<int>{MagnitudeRow(6000, 10000)});

        // The next sweep starts on the grid with the reference under it.
        win.start();
        QVERIFY(!win.setReferenceAction()->isEnabled());
        QCOMPARE(win.rowsOf(win.dimWave()), QList<int>{MagnitudeRow(6000, 10000)});
        win.stream(SweepStream(104, 600, -800));  // 3 kohm
        QCOMPARE(win.rowsOf(win.dimWave()), QList<int>{MagnitudeRow(6000, 10000)});
        QCOMPARE(win.rowsOf(win.rgb(win.preferences.colours.Wave_Color)), QList<int>{MagnitudeRow(3000, 10000)});
        QCOMPARE(f.referenceSweep()->magnitudeOhm[9], 6000.0);  // a later sweep leaves it

        // A new scale moves both curves.
        win.scaleCombo()->setCurrentIndex(win.scaleCombo()->findText(QStringLiteral("5K")));
        QCOMPARE(win.rowsOf(win.dimWave()), QList<int>{MagnitudeRow(6000, 5000)});
        QCOMPARE(win.rowsOf(win.rgb(win.preferences.colours.Wave_Color)), QList<int>{MagnitudeRow(3000, 5000)});

        // The analysis window compares with it.
        win.circuitAnalysisAction()->trigger();
        QCOMPARE(f.circuitWindow()->magnitudeDifferenceValue->text(), QStringLiteral("-50.00 %"));

        // A cancelled sweep keeps it; the reference item waits for a complete one.
        win.start();
        f.onCancelEnableTick();
        win.cancelButton()->click();
        QVERIFY(!win.setReferenceAction()->isEnabled());
        QCOMPARE(win.rowsOf(win.dimWave()), QList<int>{MagnitudeRow(6000, 5000)});

        win.clearReferenceAction()->trigger();
        QVERIFY(!f.referenceSweep());
        QVERIFY(!win.clearReferenceAction()->isEnabled());
        QCOMPARE(win.count(win.dimWave()), 0);
        QCOMPARE(f.circuitWindow()->magnitudeDifferenceValue->text(), QStringLiteral("—"));
    }

    // The reference curve is a trace of the analysis window's list: it
    // follows 设为参考曲线 and 清除参考曲线, and 删除 on it clears the
    // reference as 清除参考曲线 does. No step of it writes a setting.
    void referenceTraceFollowsTheToolsMenu_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<double>("referenceOhm");  // 0: no reference
        const QStringList live{QStringLiteral("当前测量")};
        const QStringList both{QStringLiteral("当前测量"), QStringLiteral("参考曲线")};
        QTest::newRow("set appears") << QStringList{"open", "6k", "set"} << both << 6000.0;
        QTest::newRow("set before the window opens is listed") << QStringList{"6k", "set", "open"} << both << 6000.0;
        QTest::newRow("set again replaces") << QStringList{"open", "6k", "set", "3k", "set"} << both << 3000.0;
        QTest::newRow("a later sweep leaves it") << QStringList{"open", "6k", "set", "3k"} << both << 6000.0;
        QTest::newRow("clear removes") << QStringList{"open", "6k", "set", "clear"} << live << 0.0;
        QTest::newRow("delete clears it") << QStringList{"open", "6k", "set", "delete"} << live << 0.0;
        QTest::newRow("delete then set brings it back")
            << QStringList{"open", "6k", "set", "delete", "3k", "set"} << both << 3000.0;
    }

    void referenceTraceFollowsTheToolsMenu()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, rows);
        QFETCH(double, referenceOhm);
        Window win;
        ui::MainWindow &f = win.f();
        for (const QString &step : steps) {
            const qsizetype writes = win.settings.writes().size();
            if (step == QLatin1String("open")) {
                win.circuitAnalysisAction()->trigger();
            } else if (step == QLatin1String("6k")) {
                win.sweep(SweepStream(104, 300, -400));
            } else if (step == QLatin1String("3k")) {
                win.sweep(SweepStream(104, 600, -800));
            } else if (step == QLatin1String("set")) {
                win.setReferenceAction()->trigger();
            } else if (step == QLatin1String("clear")) {
                win.clearReferenceAction()->trigger();
            } else if (step == QLatin1String("delete")) {
                ui::CircuitWindow *w = f.circuitWindow();
                const QList<QListWidgetItem *> found = w->traceList->findItems(QStringLiteral("参考曲线"), Qt::MatchExactly);
                QCOMPARE(found.size(), 1);
                w->traceList->setCurrentItem(found.first());
                QVERIFY(w->deleteTraceButton->isEnabled());
                w->deleteTraceButton->click();
            }
            if (step == QLatin1String("set") || step == QLatin1String("clear") || step == QLatin1String("delete"))
                QCOMPARE(win.settings.writes().size(), writes);
        }
        ui::CircuitWindow *w = f.circuitWindow();
        QVERIFY(w);
        QStringList texts;
        for (int i = 0; i < w->traceList->count(); ++i)
            texts << w->traceList->item(i)->text();
        QCOMPARE(texts, rows);
        // The window's trace, the main window's reference and its drawing agree.
        const std::optional<control::Trace> &trace = w->traces().reference();
        QCOMPARE(trace.has_value(), referenceOhm > 0);
        QCOMPARE(f.referenceSweep().has_value(), referenceOhm > 0);
        QCOMPARE(win.plotView()->referenceCurve().has_value(), referenceOhm > 0);
        QCOMPARE(win.clearReferenceAction()->isEnabled(), referenceOhm > 0);
        if (referenceOhm > 0) {
            QCOMPARE(f.referenceSweep()->magnitudeOhm[9], referenceOhm);
            QCOMPARE(std::abs(trace->points.impedanceOhm[9]), referenceOhm);
            QCOMPARE(trace->colourIndex, control::TraceSet::kReferenceColourIndex);
            QVERIFY(w->traces().stored().empty());  // not one of the eight
        }
    }

    void checkBoxDrawsAndErasesTheFittedCurve()
    {
        Window win;
        ui::MainWindow &f = win.f();
        win.sweep(StreamOf(SeriesRc));
        win.circuitAnalysisAction()->trigger();
        ui::CircuitWindow *w = f.circuitWindow();
        w->modelCombo->setCurrentIndex(w->modelCombo->findData(int(CircuitModel::SeriesRc)));
        QVERIFY(w->fit() && w->fit()->converged);
        QCOMPARE(w->fitCapacitanceValue->text(), QStringLiteral("22.00 nF"));
        QCOMPARE(win.count(win.overlay()), 0);
        w->overlayCheck->setChecked(true);
        QVERIFY(w->overlayCurve());
        QVERIFY(win.plotView()->overlayCurve());
        QVERIFY(win.count(win.overlay()) > 100);
        win.cursorSlider()->setValue(70);  // redrawn with the plot
        QVERIFY(win.count(win.overlay()) > 100);
        w->overlayCheck->setChecked(false);
        QCOMPARE(win.count(win.overlay()), 0);
        w->overlayCheck->setChecked(true);
        QVERIFY(win.count(win.overlay()) > 100);
        w->close();
        QVERIFY(!win.plotView()->overlayCurve());
        QCOMPARE(win.count(win.overlay()), 0);
    }
};

// Supplies main() with an application object. The test class has Q_OBJECT in a source file and not
// in a header, so its generated moc code is included after it.
QTEST_MAIN(TestCircuitWindow)
#include "tst_circuitwindow.moc"
