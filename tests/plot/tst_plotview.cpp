#include "engine/calibration.h"
#include "ui/preferences.h"
#include "plot/plotview.h"

#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

using namespace na;

namespace {

// Colours of the fixture, 0x00BBGGRR, each with a different byte order so a
// red/blue swap shows.
constexpr std::uint32_t kBack = 0x00302010;
constexpr std::uint32_t kGrid = 0x00606080;
constexpr std::uint32_t kMid = 0x0000C040;
constexpr std::uint32_t kWave = 0x000020F0;
constexpr std::uint32_t kPoint = 0x00F02000;
constexpr std::uint32_t kPhaseZero = 0x0000E0E0;
constexpr std::uint32_t kPhase = 0x00F000F0;

// The same colours as the image stores them (0xAARRGGBB).
constexpr QRgb kBackRgb = 0xFF102030;
constexpr QRgb kGridRgb = 0xFF806060;
constexpr QRgb kMidRgb = 0xFF40C000;
constexpr QRgb kWaveRgb = 0xFFF02000;
constexpr QRgb kPointRgb = 0xFF0020F0;
constexpr QRgb kPhaseZeroRgb = 0xFFE0E000;
constexpr QRgb kPhaseRgb = 0xFFF000F0;
constexpr QRgb kInitialRgb = 0xFF404040;
// 40 % of the curve colour over the background, rounded per channel:
// red 0.4 * 0xF0 + 0.6 * 0x10 = 105.6, green 0x20, blue 0.6 * 0x30 = 28.8.
constexpr QRgb kDimWaveRgb = 0xFF6A201D;
// red 105.6, green 0.6 * 0x20 = 19.2, blue 0.4 * 0xF0 + 0.6 * 0x30 = 124.8.
constexpr QRgb kDimPhaseRgb = 0xFF6A137D;
// The overlay's own green (none of the fixture's colours).
constexpr QRgb kOverlayRgb = 0xFF00A000;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A Display whose device pixel ratio the test chooses, as a screen would.
class RatioDisplay : public plot::PlotView {
public:
    using plot::PlotView::PlotView;
    void setRatio(int ratio) { m_ratio = ratio; }
    // What the paint events were asked to repaint since the last clear.
    QRegion painted;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        painted += e->region();
        plot::PlotView::paintEvent(e);
    }
    int metric(PaintDeviceMetric m) const override
    {
        if (m_ratio > 0 && m == PdmDevicePixelRatio)
            return m_ratio;
        if (m_ratio > 0 && m == PdmDevicePixelRatioScaled)
            return int(m_ratio * devicePixelRatioFScale());
        return plot::PlotView::metric(m);
    }

private:
    int m_ratio = 0;
};

struct Run {
    int start;
    int length;
    QRgb colour;
};

// Runs of pixels other than `background` down column x.
QVector<Run> ColumnRuns(const QImage &img, int x, QRgb background)
{
    QVector<Run> runs;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb c = img.pixel(x, y);
        if (c == background)
            continue;
        if (!runs.isEmpty() && runs.last().start + runs.last().length == y && runs.last().colour == c)
            ++runs.last().length;
        else
            runs.append({y, 1, c});
    }
    return runs;
}

QVector<Run> RowRuns(const QImage &img, int y, QRgb background)
{
    QVector<Run> runs;
    for (int x = 0; x < img.width(); ++x) {
        const QRgb c = img.pixel(x, y);
        if (c == background)
            continue;
        if (!runs.isEmpty() && runs.last().start + runs.last().length == x && runs.last().colour == c)
            ++runs.last().length;
        else
            runs.append({x, 1, c});
    }
    return runs;
}

int CountColour(const QImage &img, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            count += img.pixel(x, y) == colour;
    return count;
}

// Distance in twips from (px, py) to the segment (x0,y0)-(x1,y1); works with
// ends as far off as 1e300 (no squared lengths, the cross product for the
// distance from the line).
double DistanceToSegment(double px, double py, double x0, double y0, double x1, double y1)
{
    const double length = std::hypot(x1 - x0, y1 - y0);
    if (length == 0)
        return std::hypot(px - x0, py - y0);
    const double ux = (x1 - x0) / length;
    const double uy = (y1 - y0) / length;
    const double along = (px - x0) * ux + (py - y0) * uy;
    if (along < 0)
        return std::hypot(px - x0, py - y0);
    if (along > length)
        return std::hypot(px - x1, py - y1);
    return std::fabs((px - x0) * uy - (py - y0) * ux);
}

// A flat curve: |Z| and phase constant, `perPoint` samples a point over 0..103.
plot::PlotCurve FlatCurve(double magnitude, double phase, int perPoint = 1)
{
    plot::PlotCurve c;
    for (int i = 0; i <= 103 * perPoint; ++i)
        c.push_back({double(i) / perPoint, magnitude, phase});
    return c;
}

}  // namespace

class TestPlotView : public QObject {
    Q_OBJECT

    std::unique_ptr<control::SweepModel> m_model = std::make_unique<control::SweepModel>();
    double m_scale = 100;
    plot::ColourScheme m_colours;

    void resetFixture()
    {
        m_model = std::make_unique<control::SweepModel>();
        m_scale = 100;
        m_colours = {kBack, kGrid, kMid, kWave, kPoint, kPhaseZero, kPhase};
    }

    // Device pixel of a twips position lying on exact logical pixels.
    static int dev(int twips, int ratio) { return twips / 15 * ratio; }

private slots:
    void init() { resetFixture(); }

    void ratio_data()
    {
        QTest::addColumn<int>("ratio");
        QTest::newRow("dpr 1") << 1;
        QTest::newRow("dpr 2") << 2;
    }

    // The view follows its model: a point that arrives is drawn as its
    // segment, pixel for pixel as drawTraceSegment draws it; point 0 alone draws nothing, and a run's mean replacing many points is
    // left to the window's redraw.
    void followsThePointsOfItsModel()
    {
        control::SweepModel drawnByHand;
        RatioDisplay observer(*m_model, m_colours), byHand(drawnByHand, m_colours);
        for (RatioDisplay *d : {&observer, &byHand}) {
            d->setOhmsPerDivision(m_scale);
            d->drawGrid();
        }
        const QImage grid = observer.image();
        const auto arrive = [&](int n, double ohms, double degrees) {
            engine::SweepPoint p;
            p.index = n;
            p.magnitudeOhm = ohms;
            p.phaseDeg = degrees;
            m_model->updatePoints({&p, 1}, engine::PointUpdate::Live);
            drawnByHand.setMagnitude(n, ohms);
            drawnByHand.setPhase(n, degrees);
        };
        arrive(0, 150, 20);
        QCOMPARE(observer.image(), grid);
        for (int n = 1; n <= 110; ++n) {
            arrive(n, 100 + 7 * (n % 13), -40 + 6 * (n % 17));
            byHand.drawTraceSegment(n);
            QVERIFY2(observer.image() == byHand.image(), qPrintable(QString::number(n)));
        }
        QVERIFY(observer.image() != grid);

        const QImage before = observer.image();
        std::vector<engine::SweepPoint> mean(104);
        for (int n = 0; n < 104; ++n) {
            mean[std::size_t(n)].index = n;
            mean[std::size_t(n)].magnitudeOhm = 500;
        }
        m_model->updatePoints(mean, engine::PointUpdate::Mean);
        QCOMPARE(observer.image(), before);
    }

    void sizeInTwipsRoundsUpToPixels()
    {
        plot::PlotView d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        QCOMPARE(d.twipsWidth(), 5100);
        QCOMPARE(d.twipsHeight(), 5200);
        QCOMPARE(d.size(), QSize(340, 347));  // 5200 / 15 = 346.7
        d.setTwipsSize(3001, 1500);
        QCOMPARE(d.size(), QSize(201, 100));
        QCOMPARE(d.twipsHeight(), 1500);
    }

    // Run once as is and once with QT_SCALE_FACTOR=2: the image follows the
    // widget's real ratio.
    void imageFollowsWidgetPixelRatio()
    {
        plot::PlotView d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.drawGrid();
        const qreal ratio = d.devicePixelRatioF();
        if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2"))
            QCOMPARE(ratio, 2.0);
        QCOMPARE(d.image().devicePixelRatio(), ratio);
        QCOMPARE(d.image().size(), QSize(qCeil(340 * ratio), qCeil(347 * ratio)));
        // The |Z| zero line at 2550 twips is logical row 170.
        QCOMPARE(d.image().pixel(qFloor(10 * ratio), qFloor(170 * ratio)), kMidRgb);
    }

    void clearBeforeGridIsGrey()
    {
        plot::PlotView d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.clear();
        const QImage img = d.image();
        QCOMPARE(CountColour(img, kInitialRgb), img.width() * img.height());
    }

    void clearUsesBackgroundOfLastGrid()
    {
        plot::PlotView d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.drawGrid();
        m_colours.Back_Color = 0x00000080;
        d.drawCursorLine(30);
        d.clear();
        QImage img = d.image();
        QCOMPARE(CountColour(img, kBackRgb), img.width() * img.height());
        d.drawGrid();  // takes the new colour
        QCOMPARE(d.image().pixel(5, 5), qRgb(0x80, 0, 0));
        QCOMPARE(d.backgroundColour(), 0x00000080u);
    }

    void gridLinesAndZeroLines_data() { ratio_data(); }
    void gridLinesAndZeroLines()
    {
        QFETCH(int, ratio);
        RatioDisplay d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.setRatio(ratio);
        d.drawGrid();
        const QImage img = d.image();
        QCOMPARE(img.devicePixelRatio(), qreal(ratio));
        QCOMPARE(img.size(), QSize(340 * ratio, 347 * ratio));

        // Down a column between vertical lines: 11 horizontal lines, each one
        // logical pixel thick; the two at 2550 and 4050 are the zero lines,
        // drawn over the grid.
        const QVector<Run> down = ColumnRuns(img, dev(255, ratio), kBackRgb);
        QCOMPARE(down.size(), 11);
        for (int i = 0; i < down.size(); ++i) {
            QCOMPARE(down[i].length, ratio);
            const QRgb expected = i == 5 ? kMidRgb : i == 8 ? kPhaseZeroRgb : kGridRgb;
            QCOMPARE(down[i].colour, expected);
        }
        QCOMPARE(down[0].start, qRound(50.0 / 15 * ratio));
        QCOMPARE(down[5].start, 170 * ratio);
        QCOMPARE(down[8].start, 270 * ratio);
        QCOMPARE(down[10].start, qRound(5050.0 / 15 * ratio));

        // Across a row between horizontal lines: 11 vertical lines, 0 .. 5000.
        const QVector<Run> across = RowRuns(img, dev(300, ratio), kBackRgb);
        QCOMPARE(across.size(), 11);
        for (const Run &r : across) {
            QCOMPARE(r.length, ratio);
            QCOMPARE(r.colour, kGridRgb);
        }
        QCOMPARE(across[0].start, 0);
        QCOMPARE(across[3].start, 100 * ratio);  // x = 1500
        QCOMPARE(across[10].start, qRound(5000.0 / 15 * ratio));

        // The zero lines cross the vertical grid lines in their own colour.
        QCOMPARE(img.pixel(dev(1500, ratio), dev(2550, ratio)), kMidRgb);
        QCOMPARE(img.pixel(dev(1500, ratio), dev(4050, ratio)), kPhaseZeroRgb);
        // Both run the full width.
        QCOMPARE(img.pixel(img.width() - 1, dev(2550, ratio)), kMidRgb);
        QCOMPARE(img.pixel(0, dev(4050, ratio) + ratio - 1), kPhaseZeroRgb);

        // Aliased: nothing but the four colours anywhere.
        const std::set<QRgb> palette = {kBackRgb, kGridRgb, kMidRgb, kPhaseZeroRgb};
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                QVERIFY2(palette.count(img.pixel(x, y)),
                         qPrintable(QString("stray colour %1 at %2,%3").arg(img.pixel(x, y), 0, 16).arg(x).arg(y)));
    }

    void segmentAtMappedRows_data() { ratio_data(); }
    void segmentAtMappedRows()
    {
        QFETCH(int, ratio);
        RatioDisplay d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.setRatio(ratio);
        // Points 9 and 10: 30 ohms (y = 2400) and 27 degrees (y = 3900).
        m_model->setMagnitude(9, 30);
        m_model->setMagnitude(10, 30);
        m_model->setPhase(9, 27);
        m_model->setPhase(10, 27);
        d.drawGrid();
        d.drawTraceSegment(10);
        const QImage img = d.image();

        const QVector<Run> inside = ColumnRuns(img, dev(465, ratio), kBackRgb);  // between x 450 and 500
        QVector<Run> curves;
        for (const Run &r : inside)
            if (r.colour == kWaveRgb || r.colour == kPhaseRgb)
                curves.append(r);
        QCOMPARE(curves.size(), 2);
        QCOMPARE(curves[0].colour, kWaveRgb);
        QCOMPARE(curves[0].start, 160 * ratio);
        QCOMPARE(curves[0].length, ratio);
        QCOMPARE(curves[1].colour, kPhaseRgb);
        QCOMPARE(curves[1].start, 260 * ratio);
        QCOMPARE(curves[1].length, ratio);

        // Segment 10 joins points 9 and 10, not 10 and 11.
        QCOMPARE(img.pixel(dev(555, ratio), dev(2400, ratio)), kBackRgb);
        QCOMPARE(img.pixel(dev(405, ratio), dev(2400, ratio)), kBackRgb);
        // The zero-ohm points 0..8 were never drawn.
        QCOMPARE(img.pixel(dev(150, ratio), dev(2550, ratio)), kMidRgb);
    }

    void phaseOverMagnitudeInOneSegment()
    {
        RatioDisplay d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.setRatio(1);
        // -270 ohms and 27 degrees both map to y = 3900.
        m_model->setMagnitude(4, -270);
        m_model->setMagnitude(5, -270);
        m_model->setPhase(4, 27);
        m_model->setPhase(5, 27);
        d.drawGrid();
        d.drawTraceSegment(5);
        QCOMPARE(d.image().pixel(dev(225, 1), dev(3900, 1)), kPhaseRgb);
        QCOMPARE(CountColour(d.image(), kWaveRgb), 0);
    }

    void magnitudeFollowsScaleLive()
    {
        RatioDisplay d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.setRatio(1);
        m_model->setMagnitude(0, 300);
        m_model->setMagnitude(1, 300);
        d.drawGrid();
        d.drawTraceSegment(1);
        QCOMPARE(d.image().pixel(1, dev(1050, 1)), kWaveRgb);  // 3 divisions of 100
        d.setOhmsPerDivision(1000);                            // read at the next draw
        d.drawGrid();
        d.drawTraceSegment(1);
        QCOMPARE(d.image().pixel(1, dev(2400, 1)), kWaveRgb);  // 0.3 divisions
        QCOMPARE(d.image().pixel(1, dev(1050, 1)), kGridRgb);
    }

    void redrawCoversPoints0To100AndKeepsGrid()
    {
        RatioDisplay d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.setRatio(1);
        for (int n = 0; n <= 103; ++n)
            m_model->setMagnitude(n, 30);
        m_model->setMagnitude(101, 0);  // segment 101 would slope down past x = 5000
        d.drawGrid();
        d.redrawTrace();
        const QImage img = d.image();
        QCOMPARE(img.pixel(0, dev(2400, 1)), kWaveRgb);
        QCOMPARE(img.pixel(dev(4950, 1), dev(2400, 1)), kWaveRgb);
        for (int x = qCeil(5000.0 / 15) + 2; x < img.width(); ++x)
            QCOMPARE(ColumnRuns(img, x, kBackRgb).size(), 11);  // only the grid
        // Not erased first: the grid is still there away from the curves.
        QCOMPARE(img.pixel(dev(1500, 1), dev(300, 1)), kGridRgb);
        // All phases are 0: the phase curve covers the phase zero line.
        QCOMPARE(img.pixel(dev(2010, 1), dev(4050, 1)), kPhaseRgb);
    }

    void liveSegmentsBeyondTheRightEdgeAreClipped()
    {
        RatioDisplay d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.setRatio(1);
        for (int n = 0; n <= 103; ++n)
            m_model->setMagnitude(n, 30);
        d.drawGrid();
        const QImage before = d.image();
        d.drawTraceSegment(103);  // 5100 .. 5150: wholly outside
        QCOMPARE(d.image(), before);
        d.drawTraceSegment(101);  // 5000 .. 5050: its start is visible
        QCOMPARE(d.image().pixel(dev(5025, 1), dev(2400, 1)), kWaveRgb);
    }

    // Live segments reach the window in strips that do not overlap from one
    // segment to the next (X then need not wait before each), and every
    // pixel a segment changed is repainted with it or with the next one; the
    // last segment's last columns soon after, without another segment.
    void liveSegmentsReachTheWindowInDisjointStrips()
    {
        QFETCH(int, ratio);
        RatioDisplay d(*m_model, m_colours);
        d.setRatio(ratio);
        d.setOhmsPerDivision(m_scale);
        // Steep steps up and down, so that the ends of neighbouring
        // segments lie on different rows.
        for (int n = 0; n <= 103; ++n) {
            m_model->setMagnitude(n, 40 + 150 * (n % 7));
            m_model->setPhase(n, (n % 5) * 40 - 80);
        }
        d.drawGrid();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCoreApplication::processEvents();
        d.painted = QRegion();

        QRegion previousStrip;
        QList<QPoint> owed;  // changed by the last segment, not yet repainted
        const auto changedPixels = [](const QImage &before, const QImage &after) {
            QList<QPoint> changed;
            const qreal r = after.devicePixelRatio();
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x)
                    if (after.pixel(x, y) != before.pixel(x, y))
                        changed << QPoint(int(x / r), int(y / r));
            return changed;
        };
        for (int n = 1; n <= 100; ++n) {
            const QImage before = d.image();
            d.drawTraceSegment(n);
            const QList<QPoint> changed = changedPixels(before, d.image());
            QVERIFY2(!changed.isEmpty(), qPrintable(QString::number(n)));
            QTRY_VERIFY2(!d.painted.isEmpty(), qPrintable(QString::number(n)));
            QVERIFY2(!d.painted.intersects(previousStrip),
                     qPrintable(QStringLiteral("segment %1 repaints columns of segment %2").arg(n).arg(n - 1)));
            for (const QPoint &p : std::as_const(owed))
                QVERIFY2(d.painted.contains(p) || previousStrip.contains(p),
                         qPrintable(QStringLiteral("segment %1: %2,%3 never repainted").arg(n - 1).arg(p.x()).arg(p.y())));
            owed.clear();
            for (const QPoint &p : changed)
                if (!d.painted.contains(p))
                    owed << p;
            previousStrip = d.painted;
            d.painted = QRegion();
        }
        QVERIFY(!owed.isEmpty());  // the last columns wait for a next segment
        QTRY_VERIFY(!d.painted.isEmpty());
        for (const QPoint &p : std::as_const(owed))
            QVERIFY2(d.painted.contains(p), qPrintable(QStringLiteral("%1,%2 never repainted").arg(p.x()).arg(p.y())));
    }
    void liveSegmentsReachTheWindowInDisjointStrips_data() { ratio_data(); }

    void gridErasesEarlierCurvesAndCursor()
    {
        plot::PlotView d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        for (int n = 0; n <= 100; ++n) {
            m_model->setMagnitude(n, 10.0 * n);
            m_model->setPhase(n, 90 - n);
        }
        d.drawGrid();
        const QImage grid = d.image();
        d.redrawTrace();
        d.drawCursorLine(40);
        QVERIFY(CountColour(d.image(), kWaveRgb) > 0);
        QVERIFY(CountColour(d.image(), kPointRgb) > 0);
        d.drawGrid();
        QCOMPARE(d.image(), grid);
    }

    void cursorLine_data()
    {
        QTest::addColumn<int>("ratio");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("column");  // logical pixel
        QTest::newRow("dpr 1 point 30") << 1 << 30 << 100;
        QTest::newRow("dpr 2 point 30") << 2 << 30 << 100;
        QTest::newRow("dpr 1 left edge") << 1 << 0 << 0;
        QTest::newRow("dpr 2 left edge keeps full width") << 2 << 0 << 0;
        QTest::newRow("dpr 1 point 90") << 1 << 90 << 300;
    }
    void cursorLine()
    {
        QFETCH(int, ratio);
        QFETCH(int, n);
        QFETCH(int, column);
        RatioDisplay d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.setRatio(ratio);
        for (int i = 0; i <= 100; ++i)
            m_model->setMagnitude(i, 250);  // the |Z| curve crosses the cursor at y = 1300
        d.drawGrid();
        d.redrawTrace();
        d.drawCursorLine(n);
        const QImage img = d.image();
        // Whole height, exactly one logical pixel wide, over grid and curves.
        for (int y = 0; y < img.height(); ++y)
            for (int k = 0; k < ratio; ++k)
                QCOMPARE(img.pixel(column * ratio + k, y), kPointRgb);
        if (column > 0)
            QVERIFY(img.pixel(column * ratio - 1, dev(1215, ratio)) != kPointRgb);
        QVERIFY(img.pixel(column * ratio + ratio, dev(1215, ratio)) != kPointRgb);
        QCOMPARE(CountColour(img, kPointRgb), ratio * img.height());
    }

    void badSegmentIndexRaisesAndDrawsNothing_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("first point has no segment") << 0;
        QTest::newRow("negative") << -1;
        QTest::newRow("past the stored points") << 111;
    }
    void badSegmentIndexRaisesAndDrawsNothing()
    {
        QFETCH(int, n);
        plot::PlotView d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.drawGrid();
        const QImage before = d.image();
        QVERIFY_THROWS_EXCEPTION(engine::IndexError, d.drawTraceSegment(n));
        QCOMPARE(d.image(), before);
    }

    void lastStoredSegmentIsAccepted()
    {
        plot::PlotView d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.drawGrid();
        d.drawTraceSegment(110);  // beyond the box, but a valid index
        d.drawCursorLine(110);
        QCOMPARE(CountColour(d.image(), kPointRgb), 0);
    }

    // Segment 10, from point 9 to point 10, with awkward values; every pixel
    // of the curve colour must lie on the ideal segment (within a pixel and a
    // half), and where the segment crosses the box it must be drawn.
    void clipping_data()
    {
        QTest::addColumn<int>("ratio");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("m9");
        QTest::addColumn<double>("m10");
        QTest::addColumn<double>("p9");
        QTest::addColumn<double>("p10");
        QTest::addColumn<bool>("waveDrawn");
        QTest::addColumn<bool>("phaseDrawn");
        QTest::newRow("open circuit 1e7 ohms at 100 per division")
            << 1 << 100.0 << 0.0 << 1e7 << 0.0 << 0.0 << true << true;
        QTest::newRow("open circuit at dpr 2") << 2 << 100.0 << 0.0 << 1e7 << 0.0 << 0.0 << true << true;
        QTest::newRow("slanted exit through the top")
            << 1 << 100.0 << 300.0 << 700.0 << 0.0 << 0.0 << true << true;
        QTest::newRow("far below the box") << 1 << 100.0 << 100.0 << -1e9 << 0.0 << 0.0 << true << true;
        QTest::newRow("both ends far above") << 1 << 100.0 << 1e7 << 2e7 << 0.0 << 0.0 << false << true;
        QTest::newRow("ends of opposite huge sign") << 1 << 100.0 << 1e300 << -1e300 << 0.0 << 0.0 << true << true;
        QTest::newRow("scale not read yet") << 1 << 0.0 << 0.0 << 250.0 << 45.0 << 45.0 << false << true;
        QTest::newRow("NaN magnitude") << 1 << 100.0 << 100.0 << kNaN << 0.0 << 0.0 << false << true;
        QTest::newRow("infinite magnitude") << 1 << 100.0 << 100.0 << kInf << 0.0 << 0.0 << false << true;
        QTest::newRow("NaN phase") << 1 << 100.0 << 100.0 << 100.0 << 0.0 << kNaN << true << false;
        QTest::newRow("infinite phase") << 2 << 100.0 << 100.0 << 100.0 << -kInf << 10.0 << true << false;
    }
    void clipping()
    {
        QFETCH(int, ratio);
        QFETCH(double, scale);
        QFETCH(double, m9);
        QFETCH(double, m10);
        QFETCH(double, p9);
        QFETCH(double, p10);
        QFETCH(bool, waveDrawn);
        QFETCH(bool, phaseDrawn);
        RatioDisplay d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.setRatio(ratio);
        d.setOhmsPerDivision(scale);
        m_model->setMagnitude(9, m9);
        m_model->setMagnitude(10, m10);
        m_model->setPhase(9, p9);
        m_model->setPhase(10, p10);
        d.drawGrid();
        d.drawTraceSegment(10);
        const QImage img = d.image();

        const auto check = [&](QRgb colour, double y0, double y1, bool drawn) {
            int count = 0;
            for (int y = 0; y < img.height(); ++y) {
                for (int x = 0; x < img.width(); ++x) {
                    if (img.pixel(x, y) != colour)
                        continue;
                    ++count;
                    const double tx = (x + 0.5) * 15 / ratio;
                    const double ty = (y + 0.5) * 15 / ratio;
                    const double dist = DistanceToSegment(tx, ty, 450, y0, 500, y1);
                    QVERIFY2(dist <= 22.5, qPrintable(QString("stray pixel at %1,%2").arg(x).arg(y)));
                }
            }
            QCOMPARE(count > 0, drawn);
        };
        const auto magY = [&](double m) { return 2550 - m * 500 / scale; };
        const auto phaseY = [](double p) { return 4050 - p * 100 / 18; };
        if (waveDrawn)
            check(kWaveRgb, magY(m9), magY(m10), true);
        else
            QCOMPARE(CountColour(img, kWaveRgb), 0);
        if (phaseDrawn)
            check(kPhaseRgb, phaseY(p9), phaseY(p10), true);
        else
            QCOMPARE(CountColour(img, kPhaseRgb), 0);
    }

    void inRangePartOfALeavingSegmentIsDrawn()
    {
        RatioDisplay d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.setRatio(1);
        // From (450, 1050) to (500, -950): leaves through the top at x = 476.25.
        m_model->setMagnitude(9, 300);
        m_model->setMagnitude(10, 700);
        d.drawGrid();
        d.drawTraceSegment(10);
        const QImage img = d.image();
        // Every row from the top to y = 1050 (row 70) holds the curve, and it
        // runs at the expected slope: the centre of row 35 is y = 525 on the line,
        // where x = 463.1, in column 31 (lines cover the pixel band [x, x + 15)).
        for (int y = 0; y < 70; ++y) {
            bool found = false;
            for (int x = 28; x <= 33; ++x)
                found = found || img.pixel(x, y) == kWaveRgb;
            QVERIFY2(found, qPrintable(QString("row %1 lacks the curve").arg(y)));
        }
        QCOMPARE(img.pixel(31, 35), kWaveRgb);
        QCOMPARE(img.pixel(32, 0), kWaveRgb);
    }

    void newRatioStartsBlankImage()
    {
        RatioDisplay d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.setRatio(1);
        d.drawGrid();
        QCOMPARE(d.image().devicePixelRatio(), 1.0);
        d.setRatio(2);
        d.grab();  // paints: the image is remade at the new ratio
        const QImage blank = d.image();
        QCOMPARE(blank.devicePixelRatio(), 2.0);
        QCOMPARE(blank.size(), QSize(680, 694));
        QCOMPARE(CountColour(blank, kBackRgb), blank.width() * blank.height());
        d.drawCursorLine(30);
        QCOMPARE(CountColour(d.image(), kPointRgb), 2 * 694);
        QCOMPARE(CountColour(d.image(), kGridRgb), 0);
    }

    void referenceLiesUnderTheLiveCurves_data() { ratio_data(); }
    void referenceLiesUnderTheLiveCurves()
    {
        QFETCH(int, ratio);
        RatioDisplay d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.setRatio(ratio);
        // Reference: 30 ohms (y = 2400) and 27 degrees (y = 3900); live: 60
        // ohms (y = 2250) and 0 degrees (the phase zero line).
        d.setReferenceCurve(FlatCurve(30, 27));
        for (int n = 0; n <= 103; ++n)
            m_model->setMagnitude(n, 60);
        d.drawGrid();
        QVector<Run> down = ColumnRuns(d.image(), dev(465, ratio), kBackRgb);
        QCOMPARE(down.size(), 13);  // 11 grid and zero lines, two reference curves
        QCOMPARE(down[5].colour, kDimWaveRgb);
        QCOMPARE(down[5].start, 160 * ratio);
        QCOMPARE(down[5].length, ratio);
        QCOMPARE(down[9].colour, kDimPhaseRgb);
        QCOMPARE(down[9].start, 260 * ratio);
        QCOMPARE(down[9].length, ratio);
        // It stops at point 100 like the live curves.
        QCOMPARE(d.image().pixel(dev(5070, ratio), dev(2400, ratio)), kBackRgb);

        d.redrawTrace();
        down = ColumnRuns(d.image(), dev(465, ratio), kBackRgb);
        QCOMPARE(down.size(), 14);
        QCOMPARE(down[5].colour, kWaveRgb);
        QCOMPARE(down[5].start, 150 * ratio);
        QCOMPARE(down[6].colour, kDimWaveRgb);
        QCOMPARE(down[10].colour, kDimPhaseRgb);
        // The live phase at 0 degrees covers the phase zero line.
        QCOMPARE(down[11].colour, kPhaseRgb);
        QCOMPARE(down[11].start, 270 * ratio);

        // A live curve equal to the reference covers it wholly.
        for (int n = 0; n <= 103; ++n) {
            m_model->setMagnitude(n, 30);
            m_model->setPhase(n, 27);
        }
        d.drawGrid();
        d.redrawTrace();
        QCOMPARE(CountColour(d.image(), kDimWaveRgb), 0);
        QCOMPARE(CountColour(d.image(), kDimPhaseRgb), 0);
    }

    void referenceSurvivesRedrawsFollowsScaleAndClears()
    {
        RatioDisplay plain(*m_model, m_colours);
        plain.setOhmsPerDivision(1000);
        plain.setRatio(1);
        plain.drawGrid();

        RatioDisplay d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.setRatio(1);
        d.setReferenceCurve(FlatCurve(300, -54));  // y = 1050 at 100 a division; phase y = 4350
        d.drawGrid();
        d.redrawTrace();
        d.drawCursorLine(20);
        d.drawGrid();  // a new sweep starts from the grid: the reference stays
        QCOMPARE(d.image().pixel(dev(465, 1), dev(1050, 1)), kDimWaveRgb);
        QCOMPARE(d.image().pixel(dev(465, 1), dev(4350, 1)), kDimPhaseRgb);
        QCOMPARE(CountColour(d.image(), kPointRgb), 0);

        d.setOhmsPerDivision(1000);  // 0.3 divisions: y = 2400
        d.drawGrid();
        QCOMPARE(d.image().pixel(dev(465, 1), dev(2400, 1)), kDimWaveRgb);
        QCOMPARE(d.image().pixel(dev(465, 1), dev(1050, 1)), kGridRgb);  // a grid line again
        QCOMPARE(d.image().pixel(dev(465, 1), dev(4350, 1)), kDimPhaseRgb);

        // Colours are read live: the dimmed form follows a new background.
        m_colours.Back_Color = 0x00000000;
        d.drawGrid();
        QCOMPARE(d.image().pixel(dev(465, 1), dev(2400, 1)), qRgb(0x60, 0x0D, 0x00));  // 0.4 * F0, 0.4 * 20
        m_colours.Back_Color = kBack;

        d.setReferenceCurve(std::nullopt);
        d.drawGrid();
        QCOMPARE(d.image(), plain.image());
    }

    void overlayIsDashedOverTheLiveCurves_data() { ratio_data(); }
    void overlayIsDashedOverTheLiveCurves()
    {
        QFETCH(int, ratio);
        RatioDisplay d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.setRatio(ratio);
        for (int n = 0; n <= 103; ++n) {
            m_model->setMagnitude(n, 30);
            m_model->setPhase(n, 27);
        }
        d.setOverlayCurve(FlatCurve(30, 27, 4));
        d.drawGrid();
        QCOMPARE(CountColour(d.image(), kOverlayRgb), 0);  // drawn with the trace, not the grid
        d.redrawTrace();
        const QImage img = d.image();

        // Along the curves' rows: dashes of five pixels in the overlay colour,
        // the live curve in the gaps of three, from x = 0 to x = 5000.
        for (int row : {160, 260}) {
            const QRgb live = row == 160 ? kWaveRgb : kPhaseRgb;
            const QVector<Run> across = RowRuns(img, row * ratio, kBackRgb);
            int dashes = 0;
            for (int i = 0; i < across.size(); ++i) {
                const Run &r = across[i];
                if (r.start + r.length > 5000 / 15 * ratio)
                    break;
                QVERIFY2(r.colour == kOverlayRgb || r.colour == live,
                         qPrintable(QString("colour %1 at %2").arg(r.colour, 0, 16).arg(r.start)));
                if (r.colour == kOverlayRgb) {
                    ++dashes;
                    QCOMPARE(r.length, 5 * ratio);
                } else if (i > 0) {
                    QCOMPARE(r.length, 3 * ratio);
                }
            }
            QVERIFY2(dashes >= 40, qPrintable(QString::number(dashes)));  // 333 pixels / 8
            // One pixel thick.
            QCOMPARE(img.pixel(dev(15, ratio), row * ratio - 1), kBackRgb);
            QCOMPARE(img.pixel(dev(15, ratio), row * ratio + ratio), kBackRgb);
        }

        d.setOverlayCurve(std::nullopt);
        d.drawGrid();
        d.redrawTrace();
        QCOMPARE(CountColour(d.image(), kOverlayRgb), 0);
    }

    void overlayBreaksAtValuesOffTheBox()
    {
        RatioDisplay d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.setRatio(1);
        // A resonance peak far above the box around point 50, a NaN at 80.
        plot::PlotCurve c = FlatCurve(30, 27, 4);
        for (plot::CurveSample &s : c) {
            if (s.point >= 48 && s.point <= 52)
                s.magnitudeOhm = s.point == 50 ? 1e300 : 1e7;
            if (s.point == 80)
                s.magnitudeOhm = kNaN;
        }
        d.setOverlayCurve(c);
        d.drawGrid();
        d.redrawTrace();
        const QImage img = d.image();
        // Overlay pixels lie on the row of 30 ohms or on the steep flanks
        // between 47.75 .. 48 and 52 .. 52.25 (and the phase row); none where
        // the NaN sample breaks the line.
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                if (img.pixel(x, y) != kOverlayRgb)
                    continue;
                const double tx = (x + 0.5) * 15;
                const bool onRows = y == 160 || y == 260;
                const bool onFlank = (tx >= 2380 && tx <= 2420) || (tx >= 2590 && tx <= 2630);
                QVERIFY2(onRows || onFlank, qPrintable(QString("stray pixel at %1,%2").arg(x).arg(y)));
                if (y == 160)  // the column of x = 3990 .. 4005
                    QVERIFY2(std::fabs(tx - 4000) > 5, qPrintable(QString("pixel at the NaN, %1").arg(x)));
            }
        }
        QVERIFY(CountColour(img, kOverlayRgb) > 300);
    }

    void referenceAndOverlayColours_data()
    {
        QTest::addColumn<int>("taken");  // how many of the first candidates the scheme uses
        QTest::addColumn<int>("member"); // which of the seven colours holds them
        QTest::addColumn<uint>("expected");
        QTest::newRow("green when free") << 0 << 0 << 0x0000A000u;
        QTest::newRow("background green: purple") << 1 << 0 << 0x00C000C0u;
        QTest::newRow("phase green: purple") << 1 << 6 << 0x00C000C0u;
        QTest::newRow("green and purple taken: teal") << 2 << 3 << 0x00A0A000u;
        QTest::newRow("seven candidates taken: the eighth") << 7 << 0 << 0x00808080u;
    }
    void referenceAndOverlayColours()
    {
        QFETCH(int, taken);
        QFETCH(int, member);
        QFETCH(uint, expected);
        const std::uint32_t candidates[] = {0x0000A000, 0x00C000C0, 0x00A0A000, 0x000060C0,
                                            0x000000A0, 0x0000A0A0, 0x00A00000};
        std::uint32_t *members[] = {&m_colours.Back_Color, &m_colours.Grid_Color, &m_colours.Mid_Line_Color,
                                    &m_colours.Wave_Color, &m_colours.Point_Color, &m_colours.Phase_Zero_Color,
                                    &m_colours.Phase_Color};
        for (int i = 0; i < taken; ++i)
            *members[(member + i) % 7] = candidates[i];
        QCOMPARE(uint(plot::OverlayColour(m_colours)), expected);

        // Dimmed: 40 % of the colour over the background.
        QCOMPARE(uint(plot::DimmedColour(0x00FF0000, 0x00FFFFFF)), 0x00FF9999u);  // blue on white
        QCOMPARE(uint(plot::DimmedColour(0x00000000, 0x00FFFFFF)), 0x00999999u);  // black on white
        QCOMPARE(uint(plot::DimmedColour(0x000080FF, 0x00000000)), 0x00003366u);  // orange on black
    }

    void otherSizeGrid()
    {
        RatioDisplay d(*m_model, m_colours);
        d.setOhmsPerDivision(m_scale);
        d.setRatio(1);
        d.setTwipsSize(3000, 3000);  // grid 50..2550, |Z| zero 1450, phase zero 2950
        d.drawGrid();
        const QImage img = d.image();
        QCOMPARE(img.size(), QSize(200, 200));
        const QVector<Run> down = ColumnRuns(img, dev(255, 1), kBackRgb);
        QCOMPARE(down.size(), 8);
        QCOMPARE(down[2].colour, kGridRgb);   // 1050
        QCOMPARE(down[3].start, qRound(1450.0 / 15));
        QCOMPARE(down[3].colour, kMidRgb);     // 1450
        QCOMPARE(down[7].colour, kPhaseZeroRgb);
        QCOMPARE(down[7].start, qRound(2950.0 / 15));
        // 0..3000; the line at x = W lies just beyond the last column.
        QCOMPARE(RowRuns(img, dev(300, 1), kBackRgb).size(), 6);
    }

    // drawTraceWithCursor keeps a picture of the grid and trace; through a
    // history of cursor moves, scale, colour, size and trace changes, live
    // segments and a new sweep, its image must stay exactly what the full
    // redraw draws, and only what changed may be repainted. "screen" rows
    // run at the widget's real ratio (2 in the QT_SCALE_FACTOR=2 run) and
    // also compare what reached the window with the image.
    void traceWithCursorMatchesTheFullRedraw_data()
    {
        QTest::addColumn<int>("ratio");
        QTest::newRow("screen ratio") << 0;
        QTest::newRow("dpr 1") << 1;
        QTest::newRow("dpr 2") << 2;
    }
    void traceWithCursorMatchesTheFullRedraw()
    {
        QFETCH(int, ratio);
        RatioDisplay fast(*m_model, m_colours);
        RatioDisplay full(*m_model, m_colours);
        for (RatioDisplay *d : {&fast, &full}) {
            d->setRatio(ratio);
            d->setOhmsPerDivision(m_scale);
        }
        // A resonance: the |Z| curve leaves the scale and comes back.
        const auto sweep = [this](double peak, double width) {
            for (int n = 0; n < 111; ++n) {
                const double x = (n - 47) / width;
                m_model->setMagnitude(n, 40 + peak / (1 + x * x));
                m_model->setPhase(n, 80 * x / (1 + std::fabs(x)));
            }
        };
        sweep(900, 6);
        fast.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fast));
        QCoreApplication::processEvents();
        fast.painted = QRegion();

        QString step;
        QImage before = fast.image();
        // The full redraw as it was drawn before the kept picture, then the
        // checks: same pixels, repainted where they changed, and on the
        // screen what the image holds.
        const auto check = [&](int n, bool cursorOnly) {
            full.drawGrid();
            full.redrawTrace();
            full.drawCursorLine(n);
            const QImage now = fast.image();
            QVERIFY2(now == full.image(), qPrintable(step));
            QTRY_VERIFY2(!fast.painted.isEmpty(), qPrintable(step));
            const qreal r = now.devicePixelRatio();
            if (before.size() == now.size()) {
                for (int y = 0; y < now.height(); ++y)
                    for (int x = 0; x < now.width(); ++x)
                        if (now.pixel(x, y) != before.pixel(x, y))
                            QVERIFY2(fast.painted.contains(QPoint(int(x / r), int(y / r))),
                                     qPrintable(QStringLiteral("%1: %2,%3 not repainted").arg(step).arg(x).arg(y)));
            }
            if (cursorOnly) {
                // The old and the new column, a few pixels each, or when they
                // lie near each other the one rectangle from one to the other.
                int width = 0;
                for (const QRect &rect : fast.painted) {
                    QVERIFY2(rect.height() == fast.height(), qPrintable(step));
                    width += rect.width();
                }
                const bool joined = fast.painted.rectCount() == 1 && width <= 64;
                QVERIFY2(width <= 8 || joined, qPrintable(QStringLiteral("%1: %2 columns repainted").arg(step).arg(width)));
            }
            // What reached the window, where the platform's grab comes in the
            // image's pixels (not with QT_SCALE_FACTOR).
            const QImage shown = fast.screen()->grabWindow(fast.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            QImage expected = now.convertToFormat(QImage::Format_RGB32);
            expected.setDevicePixelRatio(1);
            if (ratio == 0 && shown.size() == expected.size())
                QVERIFY2(shown == expected, qPrintable(step + QStringLiteral(": the window differs from the image")));
            fast.painted = QRegion();
            before = now;
        };

        const int positions[] = {0, 50, 51, 100, 99, 3, 3, 47, 40, 1, 72};
        for (int i = 0; i < int(std::size(positions)); ++i) {
            const int n = positions[i];
            step = QStringLiteral("cursor at %1").arg(n);
            fast.drawTraceWithCursor(n);
            check(n, i > 0);
            if (QTest::currentTestFailed())
                return;
        }

        // Every place of the cursor, each step from the kept picture (the
        // cursor's band filled directly) against the full redraw.
        for (int n = 0; n <= 100; ++n) {
            fast.drawTraceWithCursor(n);
            full.drawGrid();
            full.redrawTrace();
            full.drawCursorLine(n);
            QVERIFY2(fast.image() == full.image(), qPrintable(QStringLiteral("cursor at %1 from the picture").arg(n)));
        }
        fast.drawTraceWithCursor(57);
        check(57, false);

        step = QStringLiteral("scale change");
        m_scale = 250;
        fast.setOhmsPerDivision(m_scale);
        full.setOhmsPerDivision(m_scale);
        fast.drawTraceWithCursor(72);
        check(72, false);

        step = QStringLiteral("curve colour change");
        m_colours.Wave_Color = 0x0000FFFF;
        fast.drawTraceWithCursor(20);
        check(20, false);
        step = QStringLiteral("cursor colour change");
        m_colours.Point_Color = 0x00FFFFFF;
        fast.drawTraceWithCursor(21);
        check(21, true);
        step = QStringLiteral("background colour change");
        m_colours.Back_Color = 0x00101010;
        fast.drawTraceWithCursor(21);
        check(21, false);
        QCOMPARE(fast.backgroundColour(), 0x00101010u);

        step = QStringLiteral("a point beyond the redraw changes");
        m_model->setMagnitude(103, 1e6);
        fast.drawTraceWithCursor(22);
        check(22, true);
        step = QStringLiteral("one point of the redraw changes");
        m_model->setPhase(100, -170);
        fast.drawTraceWithCursor(23);
        check(23, false);
        step = QStringLiteral("a point becomes NaN");
        m_model->setMagnitude(60, kNaN);
        fast.drawTraceWithCursor(60);
        check(60, false);
        step = QStringLiteral("NaN again");
        fast.drawTraceWithCursor(61);
        check(61, true);

        // A new sweep: cleared, the grid, live segments over the old cursor,
        // then the cursor view of the new trace.
        step = QStringLiteral("new sweep");
        sweep(300, 2);
        fast.clear();
        fast.drawGrid();
        for (int n = 1; n <= 103; ++n)
            fast.drawTraceSegment(n);
        fast.drawTraceWithCursor(61);
        check(61, false);
        step = QStringLiteral("cursor after the new sweep");
        fast.drawTraceWithCursor(10);
        check(10, true);
        // The tail of a stream after the end: a live segment over the
        // cursor view, then the cursor moves on the same trace.
        step = QStringLiteral("live segment over the cursor view");
        m_model->setMagnitude(102, 5000);
        fast.drawTraceSegment(102);
        full.drawGrid();
        full.redrawTrace();
        full.drawCursorLine(10);
        full.drawTraceSegment(102);
        QVERIFY(fast.image() == full.image());
        fast.drawTraceWithCursor(11);
        check(11, false);
        step = QStringLiteral("an explicit cursor line, then the view");
        fast.drawCursorLine(90);
        fast.drawTraceWithCursor(12);
        check(12, false);

        step = QStringLiteral("size change");
        fast.setTwipsSize(3000, 4000);
        full.setTwipsSize(3000, 4000);
        before = QImage();
        fast.drawTraceWithCursor(12);
        check(12, false);
        step = QStringLiteral("cursor beyond the smaller box");
        fast.drawTraceWithCursor(70);
        check(70, true);
        step = QStringLiteral("cursor back inside");
        fast.drawTraceWithCursor(5);
        check(5, true);
    }

    // What the capture button keeps is the image with the cursor in it.
    void snapshotOfTheCursorViewIsTheFullRedraw()
    {
        RatioDisplay fast(*m_model, m_colours), full(*m_model, m_colours);
        for (int n = 0; n < 111; ++n)
            m_model->setMagnitude(n, 100 + 3 * n);
        for (RatioDisplay *d : {&fast, &full})
            d->setOhmsPerDivision(m_scale);
        fast.drawTraceWithCursor(30);
        const QImage snapshot = fast.image();
        fast.drawTraceWithCursor(31);  // a later move leaves the snapshot alone
        full.drawGrid();
        full.redrawTrace();
        full.drawCursorLine(30);
        QCOMPARE(snapshot, full.image());
        QCOMPARE(CountColour(snapshot, kPointRgb), snapshot.height() * int(snapshot.devicePixelRatio()));
    }
};

QTEST_MAIN(TestPlotView)
#include "tst_plotview.moc"
