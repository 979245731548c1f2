#include "plotview.h"

#include "colour.h"
#include "plotmapping.h"

#include <QPainter>
#include <QPen>
#include <QtMath>

#include <QPaintEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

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

PlotView::PlotView(const control::SweepModel &model, const ColourScheme &colours, QWidget *parent)
    : QWidget(parent), m_model(model), m_colours(colours)
{
    connect(&model, &control::SweepModel::pointsChanged, this, [this](int first, int last) {
        if (first == last && first > 0)
            drawTraceSegment(first);
    });
    setAttribute(Qt::WA_OpaquePaintEvent);
    setToolTip(tr("波形显示区。上半部分显示阻抗的模值。下半部分显示阻抗的相位值。"));
    setTwipsSize(kDefaultTwipsWidth, kDefaultTwipsHeight);
    m_tailTimer.setSingleShot(true);
    m_tailTimer.setInterval(kTailDelayMs);
    connect(&m_tailTimer, &QTimer::timeout, this, [this] {
        update(m_pendingTail);
        m_pendingTail = QRect();
    });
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
    m_cursorOnPicture.reset();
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
    m_cursorOnPicture.reset();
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

void PlotView::clear()
{
    ensureImage();
    m_cursorOnPicture.reset();
    m_image.fill(ToQColor(m_background));
    update();
}

void PlotView::drawGrid()
{
    QPainter p;
    drawGridInto(p);
    p.end();
    update();
}

// Background := Back_Color, the image filled and the grid drawn; p is left
// open on the image in twips.
void PlotView::drawGridInto(QPainter &p)
{
    m_background = m_colours.Back_Color;
    ensureImage();
    m_image.fill(ToQColor(m_background));

    const double W = m_twipsWidth;
    const double H = m_twipsHeight;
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
}

void PlotView::drawTraceSegment(QPainter &p, const QPen &wave, const QPen &phase, int n)
{
    // Read all four values first: a bad n raises before anything is drawn.
    const double m0 = m_model.magnitude(n - 1);
    const double m1 = m_model.magnitude(n);
    const double p0 = m_model.phase(n - 1);
    const double p1 = m_model.phase(n);
    const double H = m_twipsHeight;
    const double scale = m_ohmsPerDivision;
    const double x0 = PointX(n - 1);
    const double x1 = PointX(n);
    p.setPen(wave);
    drawSegment(p, x0, MagnitudeY(m0, H, scale), x1, MagnitudeY(m1, H, scale));
    p.setPen(phase);
    drawSegment(p, x0, PhaseY(p0, H), x1, PhaseY(p1, H));
}

void PlotView::drawTraceSegment(int n)
{
    const QPen wave = LinePen(m_colours.Wave_Color);
    const QPen phase = LinePen(m_colours.Phase_Color);
    QPainter p;
    beginTwips(p);
    drawTraceSegment(p, wave, phase, n);
    p.end();
    // A line from x0 to x1 (logical pixels, the pen one pixel wide and
    // shifted half a pixel right, square caps) covers the columns
    // floor(x0) .. floor(x1) + 1 at any pixel ratio; points lie at least
    // three pixels apart, so the strip [floor(x0) - 1, floor(x1) - 1) and the
    // tail [floor(x1) - 1, floor(x1) + 2) lie within the next segment's strip.
    const int x0 = int(std::floor(PointX(n - 1) / kTwipsPerPixel));
    const int x1 = int(std::floor(PointX(n) / kTwipsPerPixel));
    const QRect strip = QRect(QPoint(x0 - 1, 0), QPoint(x1 - 2, height() - 1)).intersected(rect());
    if (!m_pendingTail.isEmpty() && !strip.contains(m_pendingTail))
        update(m_pendingTail);
    if (!strip.isEmpty())
        update(strip);
    m_pendingTail = QRect(QPoint(x1 - 1, 0), QPoint(x1 + 1, height() - 1)).intersected(rect());
    if (m_pendingTail.isEmpty())
        m_tailTimer.stop();
    else
        m_tailTimer.start();
}

void PlotView::redrawTrace()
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

void PlotView::drawCursorInto(QPainter &p, int n)
{
    p.setPen(LinePen(m_colours.Point_Color));
    drawSegment(p, PointX(n), 0, PointX(n), m_twipsHeight);
}

void PlotView::drawCursorLine(int n)
{
    QPainter p;
    beginTwips(p);
    drawCursorInto(p, n);
    p.end();
    const QRect columns = cursorColumns(n);
    if (!columns.isEmpty())
        update(logicalRect(columns));
}

bool PlotView::fillCursorBand(int n)
{
    // The band drawCursorInto fills (drawSegment: x - pen/2 .. x + pen/2
    // and -pen/2 .. H + pen/2 in twips, shifted half a pen), mapped to device
    // pixels with its edges rounded as the raster engine rounds a filled
    // rectangle's. At a whole pixel ratio no edge falls on half a pixel.
    const qreal dpr = m_image.devicePixelRatio();
    const double x = PointX(n);
    if (m_image.format() != QImage::Format_RGB32 || dpr != std::floor(dpr) || dpr < 1 || x < 0
        || x > m_twipsWidth)
        return false;
    const int x1 = qRound(x / kTwipsPerPixel * dpr);
    const int x2 = qRound((x + kPenWidth) / kTwipsPerPixel * dpr);
    const int y2 = qRound((m_twipsHeight + kPenWidth) / kTwipsPerPixel * dpr);
    const QRect band = QRect(x1, 0, x2 - x1, y2).intersected(m_image.rect());
    const QRgb colour = ToQColor(m_colours.Point_Color).rgb();
    const qsizetype stride = m_image.bytesPerLine();
    uchar *row = m_image.bits() + band.top() * stride;
    for (int y = band.top(); y <= band.bottom(); ++y, row += stride)
        std::fill_n(reinterpret_cast<QRgb *>(row) + band.left(), band.width(), colour);
    return true;
}

QRect PlotView::cursorColumns(int n) const
{
    // The line is a band one pixel wide from x = 50 n (see beginTwips).
    const qreal dpr = m_image.devicePixelRatio();
    const double left = PointX(n) / kTwipsPerPixel * dpr;
    const double right = (PointX(n) + kPenWidth) / kTwipsPerPixel * dpr;
    if (!std::isfinite(left) || !std::isfinite(right) || right < -2.0 || left > m_image.width() + 2.0)
        return {};
    const int x0 = std::max(0, int(std::floor(left)) - 1);
    const int x1 = std::min(m_image.width(), int(std::ceil(right)) + 1);
    return x1 > x0 ? QRect(x0, 0, x1 - x0, m_image.height()) : QRect();
}

QRect PlotView::logicalRect(const QRect &r) const
{
    const qreal dpr = m_image.devicePixelRatio();
    const int x0 = int(std::floor(r.left() / dpr));
    const int y0 = int(std::floor(r.top() / dpr));
    const int x1 = int(std::ceil((r.right() + 1) / dpr));
    const int y1 = int(std::ceil((r.bottom() + 1) / dpr));
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

bool PlotView::PictureKey::sameAs(const PictureKey &o) const
{
    // Bit for bit, so that a NaN point matches itself.
    return std::memcmp(magnitude.data(), o.magnitude.data(), sizeof magnitude) == 0
           && std::memcmp(phase.data(), o.phase.data(), sizeof phase) == 0
           && std::memcmp(&ohmsPerDivision, &o.ohmsPerDivision, sizeof ohmsPerDivision) == 0
           && colours == o.colours && twipsWidth == o.twipsWidth && twipsHeight == o.twipsHeight
           && ratio == o.ratio;
}

PlotView::PictureKey PlotView::pictureKey() const
{
    PictureKey k;
    for (int n = 0; n < kKeyPoints; ++n) {
        k.magnitude[std::size_t(n)] = m_model.magnitude(n);
        k.phase[std::size_t(n)] = m_model.phase(n);
    }
    k.ohmsPerDivision = m_ohmsPerDivision;
    k.colours = {m_colours.Back_Color, m_colours.Grid_Color, m_colours.Phase_Zero_Color,
                 m_colours.Mid_Line_Color, m_colours.Wave_Color, m_colours.Phase_Color,
                 // Drawn in a colour that avoids the cursor's: with no overlay the
                 // cursor's colour does not touch the picture.
                 m_overlay ? OverlayColour(m_colours) : 0u};
    k.twipsWidth = m_twipsWidth;
    k.twipsHeight = m_twipsHeight;
    k.ratio = devicePixelRatioF();
    return k;
}

void PlotView::drawTraceWithCursor(int n)
{
    ensureImage();
    const PictureKey key = pictureKey();
    if (m_pictureValid && m_cursorOnPicture && key.sameAs(m_pictureKey)) {
        // The image is the kept picture with the old cursor: put the old
        // cursor's columns back from the picture, then draw the new one.
        m_background = m_colours.Back_Color;
        const QRect old = cursorColumns(*m_cursorOnPicture);
        if (!old.isEmpty()) {
            const std::size_t bytes = std::size_t(old.width()) * sizeof(QRgb);
            const qsizetype stride = m_image.bytesPerLine();
            const qsizetype pictureStride = m_picture.bytesPerLine();
            uchar *to = m_image.bits() + old.top() * stride + old.left() * qsizetype(sizeof(QRgb));
            const uchar *from = m_picture.constBits() + old.top() * pictureStride + old.left() * qsizetype(sizeof(QRgb));
            for (int y = old.top(); y <= old.bottom(); ++y, to += stride, from += pictureStride)
                std::memcpy(to, from, bytes);
        }
        if (!fillCursorBand(n)) {
            QPainter p;
            beginTwips(p);
            drawCursorInto(p, n);
            p.end();
        }
        m_cursorOnPicture = n;
        const QRect now = cursorColumns(n);
        // Two columns near each other go to the screen as one rectangle: a
        // few more pixels to copy, one rectangle less for the window system.
        constexpr int kJoinedWidth = 64;
        if (!old.isEmpty() && !now.isEmpty() && old.united(now).width() <= kJoinedWidth * m_image.devicePixelRatio()) {
            update(logicalRect(old.united(now)));
        } else {
            if (!old.isEmpty())
                update(logicalRect(old));
            if (!now.isEmpty())
                update(logicalRect(now));
        }
        return;
    }
    if (!m_pictureValid || !key.sameAs(m_pictureKey)) {
        QPainter p;
        drawGridInto(p);
        const QPen wave = LinePen(m_colours.Wave_Color);
        const QPen phase = LinePen(m_colours.Phase_Color);
        for (int i = 1; i <= kLastDrawnPoint; ++i)
            drawTraceSegment(p, wave, phase, i);
        drawOverlayCurve(p);
        p.end();
        m_picture = m_image.copy();
        m_pictureKey = key;
        m_pictureValid = true;
    } else {
        m_background = m_colours.Back_Color;
        m_image = m_picture.copy();
    }
    QPainter p;
    beginTwips(p);
    drawCursorInto(p, n);
    p.end();
    m_cursorOnPicture = n;
    update();
}

void PlotView::paintEvent(QPaintEvent *event)
{
    ensureImage();
    QPainter p(this);
    // Only the parts that changed (a cursor move repaints two columns), one
    // rectangle at a time: an image drawn within one clipping rectangle is
    // copied, within several it goes through the painter's general path.
    for (const QRect &r : event->region()) {
        p.setClipRect(r);
        p.drawImage(QPoint(0, 0), m_image);
    }
}

}  // namespace na::plot
