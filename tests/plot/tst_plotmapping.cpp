/*
 * Checks the functions that turn sweep points, ohms and degrees into twips, list the grid lines of
 * a box and clip a segment to a box. Table rows supply the inputs and the expected result, and the
 * slot of the same name compares them. Each call gets all its inputs as arguments, so the rows
 * share no state and their order does not matter. The expected values rest on one geometry: y
 * grows downward, a division is 500 twips, and both zero lines follow the height.
 */
#include "numeric/numtext.h"
#include "plot/plotmapping.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace na::plot;

class TestPlotMapping : public QObject {
    Q_OBJECT
private slots:
    void pointX_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("x");
        QTest::newRow("point 0 on the left edge") << 0 << 0.0;
        QTest::newRow("point 1") << 1 << 50.0;
        QTest::newRow("point 100, the last cursor position") << 100 << 5000.0;
        // A point is 50 twips wide, so 103 gives 5150. PointX does not limit the index; cutting at
        // the edge is left to clipping.
        QTest::newRow("point 103 beyond the box") << 103 << 5150.0;
    }
    void pointX()
    {
        QFETCH(int, n);
        QTEST(PointX(n), "x");
    }

    void magnitudeY_data()
    {
        QTest::addColumn<double>("m");
        QTest::addColumn<double>("H");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("y");
        // The zero line lies at (H - 100) / 2: 2550 for a height of 5200 and 1450 for 3000.
        QTest::newRow("0 ohms on the |Z| zero line") << 0.0 << 5200.0 << 100.0 << 2550.0;
        QTest::newRow("one division 500 twips up") << 100.0 << 5200.0 << 100.0 << 2050.0;
        QTest::newRow("5 divisions on the top grid line") << 5000.0 << 5200.0 << 1000.0 << 50.0;
        // 510 / 100 is 5.1 divisions, or 2550 twips, which is the whole way from the zero line to
        // y = 0.
        QTest::newRow("5.1 divisions at the top edge") << 510.0 << 5200.0 << 100.0 << 0.0;
        QTest::newRow("negative magnitude below the zero line") << -100.0 << 5200.0 << 100.0 << 3050.0;
        QTest::newRow("fractional scale") << 1.0 << 5200.0 << 0.5 << 1550.0;
        QTest::newRow("zero line follows the height") << 0.0 << 3000.0 << 100.0 << 1450.0;
        // 1e7 / 100 * 500 is 5e7 twips above the zero line; the result is not clamped to the box.
        QTest::newRow("open circuit far above") << 1e7 << 5200.0 << 100.0 << 2550.0 - 5e7;
    }
    void magnitudeY()
    {
        QFETCH(double, m);
        QFETCH(double, H);
        QFETCH(double, scale);
        QTEST(MagnitudeY(m, H, scale), "y");
    }

    void magnitudeYWithoutScaleIsNotFinite()
    {
        // With a scale of 0, 1 / 0 is infinite and being subtracted makes it negative, while 0 / 0
        // is NaN. Neither raises an error; the clip rows below expect segments with such ends to
        // be refused.
        QVERIFY(std::isinf(MagnitudeY(1.0, 5200, 0.0)));
        QVERIFY(MagnitudeY(1.0, 5200, 0.0) < 0);
        QVERIFY(std::isnan(MagnitudeY(0.0, 5200, 0.0)));
    }

    void phaseY_data()
    {
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("H");
        QTest::addColumn<double>("y");
        // 18 degrees take 100 twips, so 180 degrees lie 1000 above the zero line: 4050 - 1000 =
        // 3050.
        QTest::newRow("+180 on the grid line 3050") << 180.0 << 5200.0 << 3050.0;
        QTest::newRow("+90") << 90.0 << 5200.0 << 3550.0;
        QTest::newRow("0 on the phase zero line") << 0.0 << 5200.0 << 4050.0;
        QTest::newRow("-90") << -90.0 << 5200.0 << 4550.0;
        QTest::newRow("-180 on the grid line 5050") << -180.0 << 5200.0 << 5050.0;
        QTest::newRow("18 degrees are 100 twips") << 18.0 << 5200.0 << 3950.0;
        // The phase zero line stays 1500 twips below the magnitude one: 1450 + 1500 = 2950.
        QTest::newRow("zero follows the height") << 0.0 << 3000.0 << 2950.0;
    }
    void phaseY()
    {
        QFETCH(double, p);
        QFETCH(double, H);
        QTEST(PhaseY(p, H), "y");
    }

    void zeroLines()
    {
        QCOMPARE(MagnitudeZeroY(5200), 2550.0);
        QCOMPARE(PhaseZeroY(5200), 4050.0);
        // An odd height keeps its half twip: (3001 - 100) / 2 = 1450.5, which integer division
        // would lose.
        QCOMPARE(MagnitudeZeroY(3001), 1450.5);
    }

    void horizontalGrid_data()
    {
        QTest::addColumn<double>("H");
        QTest::addColumn<QVector<int>>("ys");
        QVector<int> eleven;
        for (int y = 50; y <= 5050; y += 500)
            eleven.append(y);
        QTest::newRow("5200: 11 lines 50..5050, 5550 exceeds 5150") << 5200.0 << eleven;
        // Lines start at 50 and go on up to and including H - 50.
        QTest::newRow("5100: the bound 5050 itself is drawn") << 5100.0 << eleven;
        QTest::newRow("5099: the line at 5050 is gone") << 5099.0 << eleven.mid(0, 10);
        // The bound is 5049.5; cut down to 5049 it would lose the last line.
        QTest::newRow("5099.5: the bound rounds up to 5050, not down") << 5099.5 << eleven;
        QTest::newRow("600: two lines") << 600.0 << QVector<int>{50, 550};
        QTest::newRow("100: only the top line") << 100.0 << QVector<int>{50};
        // The bound of 49 lies above the first line at 50, so the list is empty.
        QTest::newRow("99: none") << 99.0 << QVector<int>{};
    }
    void horizontalGrid()
    {
        QFETCH(double, H);
        QTEST(HorizontalGridLines(H), "ys");
    }

    void horizontalGridBoundOverflows()
    {
        // The bound of 39950 must raise an error, not wrap round to a wrong list.
        QVERIFY_THROWS_EXCEPTION(na::numeric::OverflowError, HorizontalGridLines(40000));
        // The bound is 32717: 50 + 65 * 500 = 32550 still fits and 33050 does not.
        QCOMPARE(HorizontalGridLines(32767).last(), 32550);  // the largest height a Display takes
    }

    void verticalGrid_data()
    {
        QTest::addColumn<double>("W");
        QTest::addColumn<QVector<int>>("xs");
        QVector<int> eleven;
        for (int x = 0; x <= 5000; x += 500)
            eleven.append(x);
        QTest::newRow("5100: 11 lines 0..5000") << 5100.0 << eleven;
        // Unlike the horizontal lines, these start at 0 and have no margin: the bound is W itself.
        QTest::newRow("5000: the bound itself is drawn") << 5000.0 << eleven;
        QTest::newRow("4999: the line at 5000 is gone") << 4999.0 << eleven.mid(0, 10);
        QTest::newRow("0: the left edge only") << 0.0 << QVector<int>{0};
    }
    void verticalGrid()
    {
        QFETCH(double, W);
        QTEST(VerticalGridLines(W), "xs");
    }

    void clip_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<QLineF>("in");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QLineF>("out");
        // The box is 0..100 x 0..200.
        QTest::newRow("inside unchanged") << QLineF(10, 20, 90, 180) << true << QLineF(10, 20, 90, 180);
        // y falls from 100 to -100, so it reaches 0 halfway, at x = 50. The end inside the box
        // stays as it was.
        QTest::newRow("leaves through the top") << QLineF(0, 100, 100, -100) << true << QLineF(0, 100, 50, 0);
        QTest::newRow("enters from the left") << QLineF(-100, 0, 100, 200) << true << QLineF(0, 100, 100, 200);
        QTest::newRow("crosses the box both ways") << QLineF(50, -1e9, 50, 1e9) << true << QLineF(50, 0, 50, 200);
        // The cut lies at 150 / (5e7 + 150) of the way, so x moves only a tiny step from 0.
        QTest::newRow("steep open circuit keeps its start")
            << QLineF(0, 150, 50, -5e7) << true << QLineF(0, 150, 50 * 150 / (5e7 + 150), 0);
        QTest::newRow("on the edge is inside") << QLineF(0, 0, 100, 0) << true << QLineF(0, 0, 100, 0);
        QTest::newRow("wholly above") << QLineF(0, -10, 100, -1e7) << false << QLineF();
        QTest::newRow("right of the box") << QLineF(150, 0, 200, 200) << false << QLineF();
        // The ends lie outside different edges, above and to the right, so no single edge rules
        // the segment out. At y = 0 it is already at x = 110, past the corner.
        QTest::newRow("passes by a corner") << QLineF(90, -20, 120, 10) << false << QLineF();
        // Both extents are 0 here, so the clipping must not divide by them.
        QTest::newRow("a point inside") << QLineF(5, 5, 5, 5) << true << QLineF(5, 5, 5, 5);
        QTest::newRow("a point outside") << QLineF(5, 500, 5, 500) << false << QLineF();
        QTest::newRow("NaN end") << QLineF(0, 0, 50, nan) << false << QLineF();
        QTest::newRow("infinite end") << QLineF(0, 0, 50, -inf) << false << QLineF();
        QTest::newRow("both ends infinite") << QLineF(0, -inf, 50, -inf) << false << QLineF();
        // Both ends are finite, but their difference of 3e308 exceeds the range of a double. The
        // segment is refused although it would cross the box.
        QTest::newRow("extent overflows") << QLineF(50, -1.5e308, 50, 1.5e308) << false << QLineF();
    }
    void clip()
    {
        QFETCH(QLineF, in);
        QFETCH(bool, visible);
        QFETCH(QLineF, out);
        // ClipSegment changes the coordinates in place, so it gets copies.
        double x0 = in.x1(), y0 = in.y1(), x1 = in.x2(), y1 = in.y2();
        QCOMPARE(ClipSegment(x0, y0, x1, y1, 0, 0, 100, 200), visible);
        // What a refused segment leaves in the coordinates is not checked.
        if (!visible)
            return;
        // QCOMPARE allows doubles a small relative difference, which is none at all around 0, so a
        // cut on an edge at 0 must give exactly 0.
        QCOMPARE(x0, out.x1());
        QCOMPARE(y0, out.y1());
        QCOMPARE(x1, out.x2());
        QCOMPARE(y1, out.y2());
    }
};

// No application object is created: the functions work on plain numbers and need neither widgets
// nor an event loop.
QTEST_APPLESS_MAIN(TestPlotMapping)
#include "tst_plotmapping.moc"
