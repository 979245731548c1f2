// The reference curve and the overlay of the plot: drawn with the live
// curves' mapping, clipped the same way.

#include "plotview.h"

#include "colour.h"
#include "plotmapping.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>

namespace na::plot {

namespace {

// As for the live curves: one logical pixel wide, clipped to the drawing
// area plus a margin of two pixels.
constexpr double kCurvePenWidth = kTwipsPerPixel;
constexpr double kCurveClipMargin = 30.0;

// Dashes of five pen widths with gaps of three: wide enough apart at one
// pixel to tell from a solid curve.
QPen DashedPen(std::uint32_t bgr)
{
    QPen pen(ToQColor(bgr), kCurvePenWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({5, 3});
    return pen;
}

// The samples a curve draws: those up to the last point the trace draws.
template <typename F>
QVector<QPointF> Mapped(const PlotCurve &curve, F y)
{
    QVector<QPointF> points;
    points.reserve(qsizetype(curve.size()));
    for (const CurveSample &s : curve)
        if (s.point <= kLastDrawnPoint)
            points.append(QPointF(PointX(s.point), y(s)));
    return points;
}

}  // namespace

void PlotView::drawReferenceCurve(QPainter &p)
{
    if (!m_reference)
        return;
    const double H = m_twipsHeight;
    const double scale = m_ohmsPerDivision;
    const QVector<QPointF> magnitude =
        Mapped(*m_reference, [&](const CurveSample &s) { return MagnitudeY(s.magnitudeOhm, H, scale); });
    const QVector<QPointF> phase = Mapped(*m_reference, [&](const CurveSample &s) { return PhaseY(s.phaseDeg, H); });
    // The same segments as the live curves, so that a live curve equal to
    // the reference covers it exactly.
    p.setPen(QPen(ToQColor(DimmedColour(m_colours.Wave_Color, m_colours.Back_Color)), kCurvePenWidth,
                  Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    for (qsizetype i = 1; i < magnitude.size(); ++i)
        drawSegment(p, magnitude[i - 1].x(), magnitude[i - 1].y(), magnitude[i].x(), magnitude[i].y());
    p.setPen(QPen(ToQColor(DimmedColour(m_colours.Phase_Color, m_colours.Back_Color)), kCurvePenWidth,
                  Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    for (qsizetype i = 1; i < phase.size(); ++i)
        drawSegment(p, phase[i - 1].x(), phase[i - 1].y(), phase[i].x(), phase[i].y());
}

void PlotView::drawOverlayCurve(QPainter &p)
{
    if (!m_overlay)
        return;
    const double H = m_twipsHeight;
    const double scale = m_ohmsPerDivision;
    p.setPen(DashedPen(OverlayColour(m_colours)));
    drawDashedPolyline(p, Mapped(*m_overlay, [&](const CurveSample &s) { return MagnitudeY(s.magnitudeOhm, H, scale); }));
    drawDashedPolyline(p, Mapped(*m_overlay, [&](const CurveSample &s) { return PhaseY(s.phaseDeg, H); }));
}

void PlotView::drawDashedPolyline(QPainter &p, const QVector<QPointF> &points)
{
    // One polyline per visible run, so the dashes run on along the curve
    // instead of starting afresh at every sample.
    QPolygonF run;
    const auto flush = [&] {
        if (run.size() >= 2)
            p.drawPolyline(run);
        run.clear();
    };
    for (qsizetype i = 1; i < points.size(); ++i) {
        double x0 = points[i - 1].x(), y0 = points[i - 1].y();
        double x1 = points[i].x(), y1 = points[i].y();
        if (!ClipSegment(x0, y0, x1, y1, -kCurveClipMargin, -kCurveClipMargin, m_twipsWidth + kCurveClipMargin,
                         m_twipsHeight + kCurveClipMargin)) {
            flush();
            continue;
        }
        const QPointF start(x0, y0);
        if (run.isEmpty() || run.last() != start) {
            flush();
            run.append(start);
        }
        run.append(QPointF(x1, y1));
    }
    flush();
}

}  // namespace na::plot
