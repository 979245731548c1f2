#include "plot/traceplot.h"

#include "analysis/derivedquantities.h"
#include "numeric/numtext.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace na::plot {

namespace {

using analysis::TraceQuantity;

constexpr int kLeftMargin = 72;
constexpr int kBottomMargin = 28;
constexpr int kTopMargin = 10;
constexpr int kRightMargin = 16;
constexpr int kLinearDivisions = 5;
// Room beyond the values: a curve on a whole decade does not lie on the frame.
constexpr double kMargin = 0.05;

// Where a point lies on the value axis, or NaN where the view cannot place it.
double AxisValue(double value, bool logarithmic)
{
    if (!std::isfinite(value) || (logarithmic && value <= 0))
        return std::numeric_limits<double>::quiet_NaN();
    return logarithmic ? std::log10(value) : value;
}

// The span [low, high] of an axis: whole decades on a logarithmic one, 5 %
// more on a linear one (±1 around a constant).
std::pair<double, double> Span(double low, double high, bool logarithmic)
{
    if (logarithmic) {
        const double lo = std::floor(low - std::log10(1 + kMargin));
        double hi = std::ceil(high + std::log10(1 + kMargin));
        return {std::pow(10.0, lo), std::pow(10.0, std::max(hi, lo + 1))};
    }
    if (!(high > low))
        return {low - 1, high + 1};
    const double room = (high - low) * kMargin;
    return {low - room, high + room};
}

}  // namespace

QColor TraceColour(int index)
{
    static const std::array<QColor, 9> colours{
        QColor(0x00, 0x72, 0xB2),  // blue
        QColor(0xD5, 0x5E, 0x00),  // vermillion
        QColor(0x00, 0x9E, 0x73),  // bluish green
        QColor(0xE6, 0x9F, 0x00),  // orange
        QColor(0xCC, 0x79, 0xA7),  // reddish purple
        QColor(0x56, 0xB4, 0xE9),  // sky blue
        QColor(0x00, 0x00, 0x00),  // black
        QColor(0xF0, 0xE4, 0x42),  // yellow
        QColor(0x99, 0x99, 0x99),  // grey
    };
    return colours[std::size_t(std::clamp(index, 0, int(colours.size()) - 1))];
}

QString TraceQuantityText(TraceQuantity quantity)
{
    switch (quantity) {
    case TraceQuantity::Magnitude: return QStringLiteral("|Z|");
    case TraceQuantity::Phase: return QStringLiteral("相位");
    case TraceQuantity::Resistance: return QStringLiteral("R");
    case TraceQuantity::Reactance: return QStringLiteral("X");
    case TraceQuantity::Q: return QStringLiteral("Q");
    case TraceQuantity::D: return QStringLiteral("D");
    case TraceQuantity::SeriesInductance: return QStringLiteral("Ls");
    case TraceQuantity::SeriesCapacitance: return QStringLiteral("Cs");
    case TraceQuantity::ParallelInductance: return QStringLiteral("Lp");
    case TraceQuantity::ParallelCapacitance: return QStringLiteral("Cp");
    case TraceQuantity::ParallelResistance: return QStringLiteral("Rp");
    }
    return {};
}

QString TraceValueText(TraceQuantity quantity, double value)
{
    switch (quantity) {
    case TraceQuantity::Magnitude:
    case TraceQuantity::Resistance:
    case TraceQuantity::Reactance:
    case TraceQuantity::ParallelResistance: return analysis::ResistanceText(value);
    case TraceQuantity::Phase: return numeric::FixedText(value, 2) + QStringLiteral("°");
    case TraceQuantity::Q:
    case TraceQuantity::D: return analysis::RatioText(value);
    case TraceQuantity::SeriesInductance:
    case TraceQuantity::ParallelInductance: return analysis::InductanceText(value);
    case TraceQuantity::SeriesCapacitance:
    case TraceQuantity::ParallelCapacitance: return analysis::CapacitanceText(value);
    }
    return {};
}

std::optional<TraceAxes> AxesOfTraces(const std::vector<control::Trace> &traces, const TraceView &view)
{
    double lowHz = std::numeric_limits<double>::infinity(), highHz = -lowHz;
    double low = lowHz, high = -lowHz;
    for (const control::Trace &t : traces) {
        if (!t.visible)
            continue;
        const std::vector<double> values = analysis::QuantityValues(t.points, view.quantity);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const double v = AxisValue(values[i], view.logValues);
            const double hz = t.points.frequencyHz[i];
            if (std::isnan(v) || (view.logFrequency && !(hz > 0)))
                continue;
            lowHz = std::min(lowHz, hz);
            highHz = std::max(highHz, hz);
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    if (!(lowHz <= highHz))
        return std::nullopt;
    TraceAxes axes;
    axes.lowHz = lowHz;
    axes.highHz = highHz > lowHz ? highHz : (view.logFrequency ? lowHz * 10 : lowHz + 1);
    std::tie(axes.lowValue, axes.highValue) = Span(low, high, view.logValues);
    return axes;
}

void PaintTraces(QPainter &painter, const QRect &area, const std::vector<control::Trace> &traces,
                 const TraceView &view)
{
    painter.save();
    painter.fillRect(area, Qt::white);
    const QRect plot = area.adjusted(kLeftMargin, kTopMargin, -kRightMargin, -kBottomMargin);
    const std::optional<TraceAxes> axes = AxesOfTraces(traces, view);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    if (!axes || plot.width() < 2 || plot.height() < 2) {
        painter.setPen(Qt::black);
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("没有曲线"));
        painter.restore();
        return;
    }
    const double vLow = AxisValue(axes->lowValue, view.logValues);
    const double vSpan = AxisValue(axes->highValue, view.logValues) - vLow;
    const double fLow = view.logFrequency ? std::log10(axes->lowHz) : axes->lowHz;
    const double fSpan = (view.logFrequency ? std::log10(axes->highHz) : axes->highHz) - fLow;
    const auto x = [&](double hz) {
        const double f = view.logFrequency ? std::log10(hz) : hz;
        return plot.left() + (f - fLow) / fSpan * (plot.width() - 1);
    };
    const auto y = [&](double axisValue) { return plot.bottom() - (axisValue - vLow) / vSpan * (plot.height() - 1); };

    const QFontMetrics metrics = painter.fontMetrics();
    const QColor gridColour(0xDD, 0xDD, 0xDD);
    // The value axis: decades, or five divisions.
    const int divisions = view.logValues ? int(std::lround(vSpan)) : kLinearDivisions;
    for (int d = 0; d <= divisions; ++d) {
        const double v = vLow + vSpan * d / divisions;
        const double yy = y(v);
        painter.setPen(gridColour);
        if (d > 0 && d < divisions)
            painter.drawLine(QPointF(plot.left() + 1, yy), QPointF(plot.right() - 1, yy));
        painter.setPen(Qt::black);
        const QRectF label(area.left(), yy - metrics.height() / 2.0, kLeftMargin - 6, metrics.height());
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter,
                         TraceValueText(view.quantity, view.logValues ? std::pow(10.0, v) : v));
    }
    // The frequency axis: five divisions, each a fifth of the span on the
    // axis (of the decades on a logarithmic one).
    for (int d = 0; d <= kLinearDivisions; ++d) {
        const double f = fLow + fSpan * d / kLinearDivisions;
        const double hz = view.logFrequency ? std::pow(10.0, f) : f;
        const double xx = x(hz);
        painter.setPen(gridColour);
        if (d > 0 && d < kLinearDivisions)
            painter.drawLine(QPointF(xx, plot.top() + 1), QPointF(xx, plot.bottom() - 1));
        painter.setPen(Qt::black);
        const QString text = analysis::PrefixedFrequencyText(hz);
        const double width = metrics.horizontalAdvance(text) + 4;
        const double left = std::clamp(xx - width / 2, double(area.left()), area.right() - width);
        painter.drawText(QRectF(left, plot.bottom() + 4, width, metrics.height()), Qt::AlignCenter, text);
    }
    // The traces: the live one last, over the stored ones.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(plot);
    std::vector<const control::Trace *> order;
    for (const control::Trace &t : traces)
        if (t.visible)
            order.push_back(&t);
    std::stable_partition(order.begin(), order.end(), [](const control::Trace *t) { return t->colourIndex != 0; });
    for (const control::Trace *t : order) {
        const std::vector<double> values = analysis::QuantityValues(t->points, view.quantity);
        QPainterPath path;
        bool drawing = false;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const double v = AxisValue(values[i], view.logValues);
            const double hz = t->points.frequencyHz[i];
            if (std::isnan(v) || (view.logFrequency && !(hz > 0))) {
                drawing = false;
                continue;
            }
            const QPointF p(x(hz), y(v));
            if (drawing)
                path.lineTo(p);
            else
                path.moveTo(p);
            drawing = true;
        }
        painter.setPen(QPen(TraceColour(t->colourIndex), 1.5));
        painter.drawPath(path);
    }
    painter.restore();
}

TracePlotView::TracePlotView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tracePlot"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TracePlotView::setTraces(std::vector<control::Trace> traces)
{
    m_traces = std::move(traces);
    update();
}

void TracePlotView::setView(const TraceView &view)
{
    m_view = view;
    update();
}

QSize TracePlotView::sizeHint() const
{
    return {480, 300};
}

void TracePlotView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintTraces(painter, rect(), m_traces, m_view);
}

}  // namespace na::plot
