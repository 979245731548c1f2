// The analysis window's markers: placed by a click (six at most, then the
// active one moves), dragged with the mouse, moved with the arrow keys;
// each reads between points; a reference gives the others their deltas; the
// searches move the active marker (within a band when one is chosen); the
// table copies as tab-separated text with a header line.

#include "analysis/derivedquantities.h"
#include "plot/traceplot.h"
#include "ui/circuitwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <cmath>
#include <complex>
#include <numbers>

using namespace na;

namespace {

// A series 100 Ω + 10 mH + 22 nF over 1000..21600 Hz in 200 Hz steps:
// resonance at 10 730 Hz, Q = √(L/C) / R = 6.742.
engine::MeasuredSweep SeriesRlc()
{
    engine::MeasuredSweep s;
    s.request.startHz = 1000;
    s.request.stepHz = 200;
    // Point n sits at 1000 + 200·n Hz, so index 20 is 5000 Hz and index 45 is 10 000 Hz; the tests
    // below pick their expected values by these indices.
    for (int n = 0; n < engine::kSweepPointCount; ++n) {
        const double w = 2 * std::numbers::pi * (1000.0 + 200.0 * n);
        // The reactance is negative below resonance and positive above it. |Z| is about 7172 Ω at
        // 1000 Hz, falls to about 100 Ω near 10 730 Hz and climbs again to about 1027 Ω at the
        // top.
        const std::complex<double> z(100, w * 10e-3 - 1 / (w * 22e-9));
        s.magnitudeOhm[std::size_t(n)] = std::abs(z);
        s.phaseDeg[std::size_t(n)] = std::arg(z) * 180 / std::numbers::pi;
        s.quality[std::size_t(n)] = {engine::PointValidity::Valid, 0.01};
    }
    return s;
}
// Lies between the points at 10 600 and 10 800 Hz, 70 Hz from the upper one. A search that lands
// on a point can therefore be told from one that interpolates.
const double kResonanceHz = 1 / (2 * std::numbers::pi * std::sqrt(10e-3 * 22e-9));
const double kQ = std::sqrt(10e-3 / 22e-9) / 100;

// Each test builds its own, so markers, band and view start fresh. The sweep is set in the
// constructor because layout() dereferences the plot's layout unchecked. It returns a copy, valid
// for pixel sums only while the view stays unchanged.
struct Window {
    ui::CircuitWindow w;
    Window() { w.setSweep(SeriesRlc()); }
    plot::TraceLayout layout() const { return *w.tracePlot->layout(); }
    // The text must match a combo entry exactly: findText gives -1 otherwise, and that index
    // clears the selection.
    void chooseView(const QString &quantity) { w.viewCombo->setCurrentIndex(w.viewCombo->findText(quantity)); }
};

}  // namespace

class TestTraceMarkers : public QObject {
    Q_OBJECT
private slots:
    void aClickPlacesMarkersSixAtMost()
    {
        Window f;
        QSignalSpy clicked(f.w.tracePlot, &plot::TracePlotView::clicked);
        const plot::TraceLayout l = f.layout();
        const QPoint at(l.frame.left() + 120, l.frame.center().y());
        QTest::mouseClick(f.w.tracePlot, Qt::LeftButton, Qt::NoModifier, at);
        // wait() counts only signals that arrive while it runs, so this also requires the click to
        // be reported from the event loop, after mouseClick has returned.
        QVERIFY(clicked.wait());
        // Exact equality works because both sides convert the same pixel; the marker is not
        // snapped to a measured point.
        QCOMPARE(f.w.markerFrequencies(), std::vector<double>{l.hzAt(at.x())});
        QCOMPARE(f.w.activeMarker(), 0);
        QCOMPARE(f.w.tracePlot->view(), plot::TraceView{});  // a click is no zoom
        for (double hz : {2000.0, 3000.0, 4000.0, 5000.0, 6000.0})
            emit f.w.tracePlot->clicked(hz);
        // One marker from the mouse and five from the emitted signals fill the limit. Emitting
        // directly skips the wait that the real click needed.
        QCOMPARE(f.w.markerFrequencies().size(), std::size_t(ui::CircuitWindow::kMostMarkers));
        QCOMPARE(f.w.activeMarker(), 5);
        // A seventh click moves the active marker instead.
        f.w.markerTable->setCurrentCell(2, 0);
        QCOMPARE(f.w.activeMarker(), 2);
        emit f.w.tracePlot->clicked(9000.0);
        QCOMPARE(f.w.markerFrequencies().size(), std::size_t(ui::CircuitWindow::kMostMarkers));
        // Markers keep their order of placing and are not sorted: 9000 replaces 3000 at index 2,
        // between 2000 and 4000.
        QCOMPARE(f.w.markerFrequencies()[2], 9000.0);
        QCOMPARE(f.w.markerTable->rowCount(), 6);
        QCOMPARE(f.w.tracePlot->marks().markers.size(), std::size_t(6));
        QVERIFY(f.w.tracePlot->marks().markers[2].active);
        // Deleting the active marker, then clearing them all.
        f.w.deleteMarkerButton->click();
        // The moved marker at index 2 was still active, so 9000 is the one that goes.
        QCOMPARE(f.w.markerFrequencies(), (std::vector<double>{l.hzAt(at.x()), 2000, 4000, 5000, 6000}));
        f.w.clearMarkersButton->click();
        QVERIFY(f.w.markerFrequencies().empty());
        QCOMPARE(f.w.markerTable->rowCount(), 0);
        QVERIFY(!f.w.deleteMarkerButton->isEnabled());
    }

    void aMarkerIsDraggedAndMovedWithTheArrowKeys()
    {
        Window f;
        emit f.w.tracePlot->clicked(4000.0);
        emit f.w.tracePlot->clicked(8000.0);
        // Marker 2 is active at this point, so the press below has to switch the active marker as
        // well as grab it.
        const plot::TraceLayout l = f.layout();
        // The press a few pixels beside marker 1 takes it (and makes it active).
        const QPoint from(int(std::lround(l.xOf(4000))) + 3, l.frame.center().y());
        const QPoint to(from.x() + 150, from.y() - 40);
        QTest::mousePress(f.w.tracePlot, Qt::LeftButton, Qt::NoModifier, from);
        QCOMPARE(f.w.activeMarker(), 0);
        QTest::mouseMove(f.w.tracePlot, to);
        // The marker jumps to the cursor's own pixel; the 3 pixels between it and the press are
        // not kept, and the vertical movement has no effect.
        QCOMPARE(f.w.markerFrequencies()[0], l.hzAt(to.x()));
        QTest::mouseRelease(f.w.tracePlot, Qt::LeftButton, Qt::NoModifier, to);
        // A release taken as a click would have added a third marker.
        QCOMPARE(f.w.markerFrequencies().size(), std::size_t(2));
        QCOMPARE(f.w.tracePlot->view(), plot::TraceView{});  // no zoom rectangle
        // The arrow keys: a pixel's frequency each way from where it is.
        const double before = f.w.markerFrequencies()[0];
        QTest::keyClick(f.w.tracePlot, Qt::Key_Right);
        // The tolerance absorbs rounding in the trip from frequency to pixel and back.
        QVERIFY(std::abs(f.w.markerFrequencies()[0] - l.hzAt(l.xOf(before) + 1)) < 1e-6);
        QTest::keyClick(f.w.tracePlot, Qt::Key_Left);
        QTest::keyClick(f.w.tracePlot, Qt::Key_Left);
        // One step right and two left leave the marker one pixel left of where it began.
        QVERIFY(std::abs(f.w.markerFrequencies()[0] - l.hzAt(l.xOf(before) - 1)) < 1e-6);
        QCOMPARE(f.w.markerFrequencies()[1], 8000.0);
    }

    void readoutsBetweenPointsAndDeltasToTheReference()
    {
        // Set before the window exists, so that texts formatted with the default locale match the
        // literals below. It holds for the whole process, later tests included.
        QLocale::setDefault(QLocale::c());
        Window f;
        f.chooseView(QStringLiteral("R"));
        emit f.w.tracePlot->clicked(10100.0);  // half way between points 45 and 46
        emit f.w.tracePlot->clicked(5000.0);
        const engine::MeasuredSweep s = SeriesRlc();
        // Linear interpolation of |Z|: about 138.0 and 121.1 Ω give 129.6 Ω, whereas the circuit's
        // true value at 10 100 Hz is about 129.1 Ω.
        const double halfWay = (s.magnitudeOhm[45] + s.magnitudeOhm[46]) / 2;
        QList<QStringList> rows = f.w.markerRows();
        QCOMPARE(rows.size(), 3);
        // Column 6 follows the chosen view, hence the second R; columns 7 to 10 hold the deltas.
        QCOMPARE(rows[0], (QStringList{QStringLiteral("标记"), QStringLiteral("频率"), QStringLiteral("|Z|"),
                                       QStringLiteral("相位"), QStringLiteral("R"), QStringLiteral("X"),
                                       QStringLiteral("R"), QStringLiteral("Δf"), QStringLiteral("Δ|Z|"),
                                       QStringLiteral("Δ相位"), QStringLiteral("比值")}));
        QCOMPARE(rows[1].mid(0, 3), (QStringList{QStringLiteral("1"), QStringLiteral("10100 Hz"),
                                                 analysis::ResistanceText(halfWay)}));
        // R is 100 Ω at both neighbours, so it has to be interpolated itself. Averaged |Z| times
        // the cosine of the averaged phase would give about 100.8 Ω.
        QCOMPARE(rows[1][6], QStringLiteral("100.0 Ω"));  // the view's quantity
        QCOMPARE(rows[2].mid(7), (QStringList(4, QStringLiteral("—"))));  // no reference: no deltas
        // Marker 1 as the reference: marker 2 shows its deltas.
        f.w.markerTable->setCurrentCell(0, 0);
        f.w.referenceMarkerButton->click();
        rows = f.w.markerRows();
        QCOMPARE(rows[1][0], QStringLiteral("1 参考"));
        QCOMPARE(rows[1].mid(7), (QStringList(4, QStringLiteral("—"))));
        // Deltas are marker minus reference: 5000 − 10 100. Likewise |Z| is about 1137.1 − 129.6 =
        // +1007.5 Ω, and the ratio about 8.78.
        QCOMPARE(rows[2][7], QStringLiteral("-5100 Hz"));
        QCOMPARE(rows[2][8], QStringLiteral("+") + analysis::ResistanceText(s.magnitudeOhm[20] - halfWay));
        QCOMPARE(rows[2][10], analysis::RatioText(s.magnitudeOhm[20] / halfWay));
        QCOMPARE(f.w.tracePlot->marks().markers[0].label, QStringLiteral("1R"));
        // Copied: a tab-separated line a row, the header first.
        f.w.copyMarkersButton->click();
        // Skipping empty parts keeps a final newline from counting as a fourth line.
        const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], rows[0].join(QLatin1Char('\t')));
        QCOMPARE(lines[2], rows[2].join(QLatin1Char('\t')));
        // Deleting the reference leaves no deltas; the other marker becomes marker 1.
        f.w.deleteMarkerButton->click();
        // Marker 1 is still both active and reference, so deleting it must also reset the
        // reference index to -1.
        QCOMPARE(f.w.referenceMarker(), -1);
        QCOMPARE(f.w.markerRows()[1][0], QStringLiteral("1"));
        QCOMPARE(f.w.markerRows()[1][7], QStringLiteral("—"));
    }

    void searchesMoveTheActiveMarker_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("button");
        QTest::addColumn<double>("from");  // the active marker's frequency; 0: no marker yet
        QTest::addColumn<double>("bandLow");  // 0: the whole sweep
        QTest::addColumn<double>("bandHigh");
        QTest::addColumn<double>("expected");  // 0: nothing found, the marker stays
        QTest::addColumn<QString>("note");
        const QString z = QStringLiteral("|Z|");
        // |Z| is largest at the very first point, so a maximum at the edge of the sweep has to
        // count.
        QTest::newRow("maximum of the sweep, placing a marker") << z << "maximumSearchButton" << 0.0 << 0.0 << 0.0
                                                                << 1000.0 << QString();
        QTest::newRow("minimum: the point nearest the resonance")
            << z << "minimumSearchButton" << 3000.0 << 0.0 << 0.0 << 10800.0 << QString();
        // Above resonance |Z| rises, so the band's upper edge wins and must be included. Ignoring
        // the band would give 1000 Hz.
        QTest::newRow("maximum within the band only")
            << z << "maximumSearchButton" << 3000.0 << 12000.0 << 20000.0 << 20000.0 << QString();
        // The band fits between the neighbouring points at 12 000 and 12 200 Hz.
        QTest::newRow("a band without points") << z << "maximumSearchButton" << 3000.0 << 12010.0 << 12190.0 << 0.0
                                               << QStringLiteral("频段内没有可用的点");
        // The phase runs from about −9.4° at 10 600 Hz to +5.0° at 10 800 Hz; a straight line
        // between them crosses zero near 10 730 Hz.
        QTest::newRow("phase zero: between the points")
            << z << "phaseZeroButton" << 3000.0 << 0.0 << 0.0 << kResonanceHz << QString();
        QTest::newRow("phase zero: none in the band") << z << "phaseZeroButton" << 3000.0 << 1000.0 << 9000.0 << 0.0
                                                      << QStringLiteral("频段内相位不过零");
        // D = R / |X| peaks at the resonance.
        QTest::newRow("next peak right") << QStringLiteral("D") << "peakRightButton" << 5000.0 << 0.0 << 0.0
                                         << 10800.0 << QString();
        // D only rises from 1000 to 5000 Hz, so there is no peak on that side.
        QTest::newRow("no peak left") << QStringLiteral("D") << "peakLeftButton" << 5000.0 << 0.0 << 0.0 << 0.0
                                      << QStringLiteral("左边没有峰");
    }
    void searchesMoveTheActiveMarker()
    {
        QFETCH(QString, view);
        QFETCH(QString, button);
        QFETCH(double, from);
        QFETCH(double, bandLow);
        QFETCH(double, bandHigh);
        QFETCH(double, expected);
        QFETCH(QString, note);
        Window f;
        f.chooseView(view);
        if (from > 0)
            emit f.w.tracePlot->clicked(from);
        if (bandLow > 0)
            emit f.w.tracePlot->bandChosen(plot::AxisRange{bandLow, bandHigh});
        QCOMPARE(f.w.tracePlot->marks().band.has_value(), bandLow > 0);
        // The button column must hold exact object names, since findChild returns null when
        // nothing matches.
        f.w.findChild<QPushButton *>(button)->click();
        QCOMPARE(f.w.searchNote->text(), note);
        // A successful search creates a marker when there was none; otherwise the count stays as
        // it was.
        QCOMPARE(f.w.markerFrequencies().size(), std::size_t(from > 0 || expected > 0 ? 1 : 0));
        const double at = f.w.markerFrequencies().empty() ? 0 : f.w.markerFrequencies()[0];
        const double want = expected > 0 ? expected : from;
        // 5 Hz allows for interpolation error yet is far below the 200 Hz spacing, so a
        // neighbouring point fails.
        QVERIFY2(std::abs(at - want) < 5, qPrintable(QString::number(at)));
    }

    void bandwidthAroundADipGivesItsQ()
    {
        QLocale::setDefault(QLocale::c());
        Window f;
        QVERIFY(!f.w.bandwidthButton->isEnabled());  // no marker
        // With no marker present, the search places one at 10 800 Hz, which the bandwidth button
        // then works from.
        f.w.minimumSearchButton->click();
        f.w.bandwidthButton->click();
        const QString note = f.w.searchNote->text();
        QVERIFY2(note.startsWith(QStringLiteral("−3 dB：")), qPrintable(note));
        const double q = note.section(QStringLiteral("Q = "), 1).toDouble();
        // Linear in |Z| between points 200 Hz apart: within 1 %.
        QVERIFY2(std::abs(q - kQ) / kQ < 0.01, qPrintable(note));
        // On a slope there is no dip to measure.
        emit f.w.tracePlot->clicked(1400.0);
        // |Z| is about 5080 Ω here and stays lower at every point to the right, so that side never
        // rises by 3 dB.
        f.w.bandwidthButton->click();
        QVERIFY2(f.w.searchNote->text().contains(QStringLiteral("没有都到达 −3 dB")), qPrintable(f.w.searchNote->text()));
    }

    void markersReadTheChosenTrace()
    {
        Window f;
        f.w.storeTraceButton->click();
        f.w.setSweep(std::nullopt);  // no live trace: the first stored one
        emit f.w.tracePlot->clicked(10000.0);
        // 10 000 Hz is exactly point 45, so no interpolation enters the comparison.
        QCOMPARE(f.w.markerRows()[1][2], analysis::ResistanceText(SeriesRlc().magnitudeOhm[45]));
        engine::MeasuredSweep doubled = SeriesRlc();
        for (double &m : doubled.magnitudeOhm)
            m *= 2;
        f.w.setSweep(doubled);
        // The new live trace takes over the readout without the marker being touched.
        QCOMPARE(f.w.markerRows()[1][2], analysis::ResistanceText(doubled.magnitudeOhm[45]));
        // Row 1 is the stored trace: choosing it brings back the undoubled value although a live
        // trace is present.
        f.w.traceList->setCurrentRow(1);
        QCOMPARE(f.w.markerRows()[1][2], analysis::ResistanceText(SeriesRlc().magnitudeOhm[45]));
    }
};

QTEST_MAIN(TestTraceMarkers)
#include "tst_tracemarkers.moc"
