#include "plotview.h"

#include "colour.h"
#include "plotmapping.h"

#include <QPainter>
#include <QPen>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace na::plot {

namespace {

// Segments are clipped to the drawing area plus this margin (twips) before
// they reach QPainter, so that far-off coordinates never reach the raster
// engine and lines on the edges are still drawn whole.
constexpr double kClipMargin = 30.0;

// Pen width: one logical pixel.
constexpr double kPenWidth = kTwipsPerPixel;

QPen LinePen(std::uint32_t bgr)
{
    return QPen(ToQColor(bgr), kPenWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

}  // namespace

PlotView::PlotView(const engine::SweepTrace &trace, const ColourScheme &colours, QWidget *parent)
    : QWidget(parent), m_trace(trace), m_colours(colours)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setToolTip(QStringLiteral("波形显示区。上半部分显示阻抗的模值。下半部分显示阻抗的相位值。"));
    setTwipsSize(kDefaultTwipsWidth, kDefaultTwipsHeight);
}

void PlotView::setTwipsSize(int w, int h)
{
    m_twipsWidth = std::clamp(w, 1, 32767);
    m_twipsHeight = std::clamp(h, 1, 32767);
    setFixedSize(logicalSize());
    recreateImage();
    update();
}

QSize PlotView::logicalSize() const
{
    return QSize((m_twipsWidth + kTwipsPerPixel - 1) / kTwipsPerPixel,
                 (m_twipsHeight + kTwipsPerPixel - 1) / kTwipsPerPixel);
}

QSize PlotView::sizeHint() const { return logicalSize(); }

void PlotView::recreateImage()
{
    const qreal dpr = devicePixelRatioF();
    const QSize logical = logicalSize();
    m_image = QImage(qCeil(logical.width() * dpr), qCeil(logical.height() * dpr), QImage::Format_RGB32);
    m_image.setDevicePixelRatio(dpr);
    m_image.fill(ToQColor(m_background));
}

void PlotView::ensureImage()
{
    if (m_image.isNull() || m_image.devicePixelRatio() != devicePixelRatioF())
        recreateImage();
}

void PlotView::beginTwips(QPainter &p)
{
    ensureImage();
    p.begin(&m_image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
    // A line at y covers the pixel band [y, y + one pixel): without this half
    // pixel the band would straddle two logical pixels once the pen is wider
    // than one device pixel, and a line on the left or top edge would lose
    // half its width.
    p.translate(kPenWidth / 2, kPenWidth / 2);
}

void PlotView::drawSegment(QPainter &p, double x0, double y0, double x1, double y1)
{
    if (!ClipSegment(x0, y0, x1, y1, -kClipMargin, -kClipMargin,
                     m_twipsWidth + kClipMargin, m_twipsHeight + kClipMargin))
        return;
    const float fx0 = static_cast<float>(x0);
    const float fy0 = static_cast<float>(y0);
    const float fx1 = static_cast<float>(x1);
    const float fy1 = static_cast<float>(y1);
    if (fx0 == fx1 || fy0 == fy1) {
        // Grid, zero lines, cursor and flat stretches of the curves: the
        // rectangle that the square-capped pen would cover, filled directly.
        // Same pixels as drawLine, without the raster engine's per-row spans
        // for a vertical line.
        const QRectF band(std::min(fx0, fx1) - kPenWidth / 2, std::min(fy0, fy1) - kPenWidth / 2,
                          std::fabs(double(fx1) - fx0) + kPenWidth, std::fabs(double(fy1) - fy0) + kPenWidth);
        p.fillRect(band, p.pen().color());
        return;
    }
    p.drawLine(QLineF(fx0, fy0, fx1, fy1));
}

void PlotView::Clear()
{
    ensureImage();
    m_image.fill(ToQColor(m_background));
    update();
}

void PlotView::DrawGrid()
{
    m_background = m_colours.Back_Color;
    ensureImage();
    m_image.fill(ToQColor(m_background));

    const double W = m_twipsWidth;
    const double H = m_twipsHeight;
    QPainter p;
    beginTwips(p);
    p.setPen(LinePen(m_colours.Grid_Color));
    for (int y : HorizontalGridLines(H))
        drawSegment(p, 0, y, W, y);
    for (int x : VerticalGridLines(W))
        drawSegment(p, x, 0, x, H);
    p.setPen(LinePen(m_colours.Phase_Zero_Color));
    drawSegment(p, 0, PhaseZeroY(H), W, PhaseZeroY(H));
    p.setPen(LinePen(m_colours.Mid_Line_Color));
    drawSegment(p, 0, MagnitudeZeroY(H), W, MagnitudeZeroY(H));
    drawReferenceCurve(p);
    p.end();
    update();
}

void PlotView::drawTraceSegment(QPainter &p, const QPen &wave, const QPen &phase, int n)
{
    // Read all four values first: a bad n raises before anything is drawn.
    const double m0 = m_trace.magnitude(n - 1);
    const double m1 = m_trace.magnitude(n);
    const double p0 = m_trace.phase(n - 1);
    const double p1 = m_trace.phase(n);
    const double H = m_twipsHeight;
    const double scale = m_ohmsPerDivision;
    const double x0 = PointX(n - 1);
    const double x1 = PointX(n);
    p.setPen(wave);
    drawSegment(p, x0, MagnitudeY(m0, H, scale), x1, MagnitudeY(m1, H, scale));
    p.setPen(phase);
    drawSegment(p, x0, PhaseY(p0, H), x1, PhaseY(p1, H));
}

void PlotView::DrawTraceSegment(int n)
{
    const QPen wave = LinePen(m_colours.Wave_Color);
    const QPen phase = LinePen(m_colours.Phase_Color);
    QPainter p;
    beginTwips(p);
    drawTraceSegment(p, wave, phase, n);
    p.end();
    update();
}

void PlotView::RedrawTrace()
{
    const QPen wave = LinePen(m_colours.Wave_Color);
    const QPen phase = LinePen(m_colours.Phase_Color);
    QPainter p;
    beginTwips(p);
    for (int n = 1; n <= kLastDrawnPoint; ++n)
        drawTraceSegment(p, wave, phase, n);
    drawOverlayCurve(p);
    p.end();
    update();
}

void PlotView::DrawCursorLine(int n)
{
    QPainter p;
    beginTwips(p);
    p.setPen(LinePen(m_colours.Point_Color));
    drawSegment(p, PointX(n), 0, PointX(n), m_twipsHeight);
    p.end();
    update();
}

void PlotView::paintEvent(QPaintEvent *)
{
    ensureImage();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_image);
}

}  // namespace na::plot
