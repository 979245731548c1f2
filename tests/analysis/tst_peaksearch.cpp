/*
 * Checks which index the maximum and minimum searches return for an array of magnitudes. Each row
 * gives a base value for the whole array and a list of points that override it, and search()
 * builds the array from them and runs both searches on it. The rows pin down ties, the start
 * values 0 and 1e30, the last searched point 100 and the handling of NaN.
 */
#include "engine/sweeppoint.h"
#include "ui/preferences.h"
#include "analysis/peaksearch.h"

#include <QtTest>

#include <array>
#include <limits>

using namespace na;

using Points = QList<QPair<int, double>>;

class TestPeakSearch : public QObject {
    Q_OBJECT
private slots:
    void search_data()
    {
        QTest::addColumn<double>("base");     // every point 0..110
        QTest::addColumn<Points>("points");   // then these
        QTest::addColumn<int>("maxIndex");
        QTest::addColumn<int>("minIndex");
        const double nan = std::numeric_limits<double>::quiet_NaN();

        QTest::newRow("all equal: both at point 0") << 5.0 << Points{} << 0 << 0;
        QTest::newRow("all zero: nothing exceeds the start value 0") << 0.0 << Points{} << 0 << 0;
        QTest::newRow("equal maxima at 17 and 60: the first wins")
            << 1.0 << Points{{17, 9.0}, {60, 9.0}} << 17 << 0;
        // The maximum is expected at 0 because the base value 5.0 already stands there and later
        // equal values do not replace it.
        QTest::newRow("equal minima at 23 and 80: the first wins")
            << 5.0 << Points{{23, 1.0}, {80, 1.0}} << 0 << 23;
        QTest::newRow("a larger value at 101..103 is not searched")
            << 1.0 << Points{{50, 5.0}, {101, 100.0}, {102, 100.0}, {103, 100.0}} << 50 << 0;
        QTest::newRow("a smaller value at 103 is not searched")
            << 5.0 << Points{{40, 2.0}, {103, -1.0}} << 0 << 40;
        QTest::newRow("point 100 is searched") << 1.0 << Points{{100, 7.0}, {0, 0.5}} << 100 << 0;
        QTest::newRow("last point holds the minimum") << 5.0 << Points{{100, 0.5}} << 0 << 100;
        // -1.0 at point 70 is the largest value, yet it does not exceed the start value 0, so the
        // index never moves.
        QTest::newRow("all negative: the maximum stays at 0")
            << -3.0 << Points{{70, -1.0}, {30, -5.0}} << 0 << 30;
        QTest::newRow("nothing below 1e30: the minimum stays at 0") << 1e31 << Points{{44, 2e31}} << 44 << 0;
        // Point 0 is NaN, so the minimum is the first 1.0, at point 1.
        QTest::newRow("a NaN is never chosen") << 1.0 << Points{{10, nan}, {20, 3.0}, {0, nan}} << 20 << 1;
    }
    void search()
    {
        QFETCH(double, base);
        QFETCH(Points, points);
        std::array<double, engine::kPoints> magnitudes;
        // The array starts uninitialised, so the fill has to come before the overrides.
        magnitudes.fill(base);
        for (const auto &[n, v] : points)
            magnitudes[std::size_t(n)] = v;
        QTEST(analysis::MaxPeakSearch(magnitudes), "maxIndex");
        QTEST(analysis::MinPeakSearch(magnitudes), "minIndex");
    }
};

QTEST_APPLESS_MAIN(TestPeakSearch)
#include "tst_peaksearch.moc"
