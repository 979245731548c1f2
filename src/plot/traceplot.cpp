/*
 * Draws impedance traces over frequency against one or two value axes, and lets the user zoom,
 * pick a frequency or band and move markers on them. The traces, the view and the marks first
 * become a list of series. Their extremes give the axes, the axes give a layout, and the layout
 * maps between pixels and values for painting and for the mouse and keys alike. The widget keeps
 * the painted picture with its layout, so a change of traces, view, maths curve or band must mark
 * that picture invalid. Marker moves are only signalled; the stored markers change through
 * setMarks.
 */
#include "plot/traceplot.h"

#include "analysis/derivedquantities.h"
#include "numeric/numtext.h"

#include <QCoreApplication>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>

namespace na::plot {

namespace {

using analysis::TraceQuantity;

// Holds the value labels; the same width is kept on the right when there is a right axis.
constexpr int kLeftMargin = 72;
constexpr int kBottomMargin = 28;
constexpr int kTopMargin = 10;
constexpr int kRightMargin = 16;
// Room above the frame for the axes' captions when there are two axes.
constexpr int kCaptionHeight = 14;
constexpr int kMarkerSize = 9;
// How near (pixels) a press must be to a marker's line to drag it.
constexpr int kMarkerGrip = 5;
// Also the number of divisions of the frequency axis, even when that one is logarithmic.
constexpr int kLinearDivisions = 5;
// Room beyond the values: a curve on a whole decade does not lie on the frame.
constexpr double kMargin = 0.05;

// Where a point lies on the value axis, or NaN where the view cannot place it.
double AxisValue(double value, bool logarithmic)
{
    // Callers test for NaN to leave a gap, so infinities and, on a logarithmic axis, zero and
    // negative values must end here and not reach log10.
    if (!std::isfinite(value) || (logarithmic && value <= 0))
        return std::numeric_limits<double>::quiet_NaN();
    return logarithmic ? std::log10(value) : value;
}

// The span [low, high] of an axis: whole decades on a logarithmic one, 5 %
// more on a linear one (±1 around a constant).
std::pair<double, double> Span(double low, double high, bool logarithmic)
{
    // low and high come in as exponents here, but the span is returned as plain values. Values of
    // 10 to 1000 arrive as 1 and 3; the margin of about 0.02 decade moves them to 0.98 and 3.02,
    // which round outwards to 0 and 4, so the axis runs from 1 to 10000.
    if (logarithmic) {
        const double lo = std::floor(low - std::log10(1 + kMargin));
        double hi = std::ceil(high + std::log10(1 + kMargin));
        return {std::pow(10.0, lo), std::pow(10.0, std::max(hi, lo + 1))};
    }
    // A constant curve has no height to take a percentage of, and a span of zero would be divided
    // by later. A constant 50 gets 49 to 51.
    if (!(high > low))
        return {low - 1, high + 1};
    // Values of 0 to 100 get a room of 5 at each end, so the axis runs from -5 to 105.
    const double room = (high - low) * kMargin;
    return {low - room, high + room};
}

}  // namespace

// Indices outside the table are clamped to its ends: -1 gives the blue of index 0 and 12 gives the
// last entry.
QColor TraceColour(int index)
{
    static const std::array<QColor, 10> colours{
        QColor(0x00, 0x72, 0xB2),  // blue
        QColor(0xD5, 0x5E, 0x00),  // vermillion
        QColor(0x00, 0x9E, 0x73),  // bluish green
        QColor(0xE6, 0x9F, 0x00),  // orange
        QColor(0xCC, 0x79, 0xA7),  // reddish purple
        QColor(0x56, 0xB4, 0xE9),  // sky blue
        QColor(0x00, 0x00, 0x00),  // black
        QColor(0xF0, 0xE4, 0x42),  // yellow
        QColor(0x99, 0x99, 0x99),  // grey
        QColor(0x88, 0x22, 0x55),  // wine (Tol's muted scheme): the reference curve
    };
    return colours[std::size_t(std::clamp(index, 0, int(colours.size()) - 1))];
}

// Only the word for the phase goes through translation; the other names are symbols.
QString TraceQuantityText(TraceQuantity quantity)
{
    switch (quantity) {
    case TraceQuantity::Magnitude: return QStringLiteral("|Z|");
    case TraceQuantity::Phase: return QCoreApplication::translate("TracePlot", "相位");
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
    // Reached only by a value that is none of the cases above; the caller then gets an empty text.
    return {};
}

// Series and parallel forms of a quantity share one formatter, so axis labels read alike whichever
// form is shown.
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

namespace {

// One curve of the plot: a quantity's values over a trace's frequencies, on
// the left or the right axis.
struct Series {
    // Borrowed from the caller's traces or marks: a series must not outlive them, nor may the
    // trace vector be changed while it is in use. values[i] belongs to points->frequencyHz[i].
    const analysis::ImpedanceTrace *points = nullptr;
    std::vector<double> values;
    int colourIndex = 0;
    // Also used as an array index in AxesOfSeries: false is 0, the left axis, and true is 1, the
    // right.
    bool right = false;
};

// The curves in the order they are drawn: the stored traces, the live one
// over them, the right axis's curves last.
std::vector<Series> SeriesOf(const std::vector<control::Trace> &traces, const TraceView &view, const TraceMarks &marks)
{
    std::vector<const control::Trace *> order;
    for (const control::Trace &t : traces)
        if (t.visible)
            order.push_back(&t);
    // Colour index 0 marks the live trace. Moving it to the end makes it paint over the others,
    // and the stable partition keeps the stored traces in their given order: indices 0, 3, 1
    // become 3, 1, 0.
    std::stable_partition(order.begin(), order.end(), [](const control::Trace *t) { return t->colourIndex != 0; });
    std::vector<Series> series;
    series.reserve(order.size() + 1);
    for (const control::Trace *t : order)
        series.push_back({&t->points, analysis::QuantityValues(t->points, view.quantity), t->colourIndex, false});
    // There is one right axis, so a maths curve takes it and the second quantity is left out while
    // both are set. The maths curve is evaluated for the view's main quantity and drawn in the
    // live trace's colour.
    if (marks.maths)
        series.push_back({&marks.maths->points, analysis::QuantityValues(marks.maths->points, view.quantity), 0, true});
    else if (view.secondQuantity)
        for (const control::Trace *t : order)
            series.push_back({&t->points, analysis::QuantityValues(t->points, *view.secondQuantity), t->colourIndex, true});
    return series;
}

// Expects axisValue to come from AxisValue, whose NaN stands for a value that cannot be drawn.
// Axis fitting and curve painting share this test, so a sample that is left out of the curve does
// not stretch the axes either.
bool Placeable(double hz, double axisValue, bool logFrequency)
{
    return !std::isnan(axisValue) && (!logFrequency || hz > 0);
}

std::optional<TraceAxes> AxesOfSeries(const std::vector<Series> &series, const TraceView &view)
{
    // Starting from reversed infinities lets the first sample replace both ends. If no sample
    // comes, low stays above high, and the tests after the loop use that to recognise an empty
    // axis.
    double lowHz = std::numeric_limits<double>::infinity(), highHz = -lowHz;
    double low[2] = {lowHz, lowHz}, high[2] = {-lowHz, -lowHz};
    for (const Series &s : series) {
        const bool logValues = s.right ? view.logRightValues : view.logValues;
        for (std::size_t i = 0; i < s.values.size(); ++i) {
            // The extremes are gathered in axis units, exponents on a logarithmic axis, because
            // Span expects them that way.
            const double v = AxisValue(s.values[i], logValues);
            const double hz = s.points->frequencyHz[i];
            if (!Placeable(hz, v, view.logFrequency))
                continue;
            // With a fixed frequency span the value axes are fitted only to the samples inside it,
            // so zooming in frequency also refits the values unless their span is fixed too. The
            // negated form rejects a NaN frequency as well.
            if (view.frequencyRange && !(hz >= view.frequencyRange->low && hz <= view.frequencyRange->high))
                continue;
            lowHz = std::min(lowHz, hz);
            highHz = std::max(highHz, hz);
            low[s.right] = std::min(low[s.right], v);
            high[s.right] = std::max(high[s.right], v);
        }
    }
    // Without this a view zoomed between two samples would have no axes, hence no layout, and the
    // mouse could not zoom it out by the wheel.
    if (!(lowHz <= highHz) && view.frequencyRange)
        lowHz = highHz = view.frequencyRange->low;  // nothing in the span: the fixed spans alone
    if (!(lowHz <= highHz))
        return std::nullopt;
    TraceAxes axes;
    axes.lowHz = lowHz;
    // One single frequency would give a span of zero. 1000 Hz becomes 1000 to 10000 on a
    // logarithmic axis and 1000 to 1001 on a linear one.
    axes.highHz = highHz > lowHz ? highHz : (view.logFrequency ? lowHz * 10 : lowHz + 1);
    // When the left axis has no sample to fit, its ends keep the values a new TraceAxes starts
    // with.
    if (low[0] <= high[0])
        std::tie(axes.lowValue, axes.highValue) = Span(low[0], high[0], view.logValues);
    if (low[1] <= high[1])
        axes.right = Span(low[1], high[1], view.logRightValues);
    // A fixed span holds whatever the curves do.
    if (view.frequencyRange) {
        axes.lowHz = view.frequencyRange->low;
        axes.highHz = view.frequencyRange->high;
    }
    if (view.valueRange) {
        axes.lowValue = view.valueRange->low;
        axes.highValue = view.valueRange->high;
    }
    // A fixed right span does not create a right axis; it only replaces the ends of one that the
    // curves have called for.
    if (view.rightValueRange && axes.right)
        axes.right = {view.rightValueRange->low, view.rightValueRange->high};
    return axes;
}

// Where values lie on an axis drawn between two pixel rows.
struct ValueScale {
    // Together with span this maps an axis value to a fraction of the height, (v - low) / span, so
    // the two ends must differ and, on a logarithmic axis, be positive.
    double low = 0;   // on the axis (a decade's exponent on a logarithmic one)
    double span = 1;
    bool logarithmic = false;
    ValueScale(double lowValue, double highValue, bool log)
        : low(AxisValue(lowValue, log)), span(AxisValue(highValue, log) - AxisValue(lowValue, log)), logarithmic(log)
    {
    }
};

// The value axis's divisions and texts on the left or the right of the frame.
void PaintValueAxis(QPainter &painter, const QRect &area, const QRect &plot, const ValueScale &scale, bool right,
                    const std::function<QString(double)> &text, const std::function<double(double)> &y)
{
    const QFontMetrics metrics = painter.fontMetrics();
    const QColor gridColour(0xDD, 0xDD, 0xDD);
    // Decades, or five divisions.
    const int divisions = scale.logarithmic ? std::max(1, int(std::lround(scale.span))) : kLinearDivisions;
    // A zoomed logarithmic axis need not cover whole decades: a span of 2.4 is rounded to 2
    // divisions, each 1.2 decades high. At least one division is kept, since the count is a
    // divisor below.
    for (int d = 0; d <= divisions; ++d) {
        const double v = scale.low + scale.span * d / divisions;
        const double yy = y(v);
        // Grid lines come from the left axis alone, as the right one may divide the height
        // differently. The first and last divisions lie on the frame and need no line.
        if (!right && d > 0 && d < divisions) {
            painter.setPen(gridColour);
            painter.drawLine(QPointF(plot.left() + 1, yy), QPointF(plot.right() - 1, yy));
        }
        painter.setPen(Qt::black);
        const QRectF label = right ? QRectF(plot.right() + 6, yy - metrics.height() / 2.0,
                                            area.right() - plot.right() - 6, metrics.height())
                                   : QRectF(area.left(), yy - metrics.height() / 2.0, kLeftMargin - 6, metrics.height());
        // The position is in axis units, so a logarithmic one is raised back to the value before
        // it is formatted.
        painter.drawText(label, (right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                         text(scale.logarithmic ? std::pow(10.0, v) : v));
    }
}

}  // namespace

QString MathsCaption(TraceMaths maths, TraceQuantity quantity)
{
    return (maths == TraceMaths::Difference ? QCoreApplication::translate("TracePlot", "数据−记忆 ") : QCoreApplication::translate("TracePlot", "数据/记忆 "))
           + TraceQuantityText(quantity);
}

QString MathsValueText(TraceMaths maths, TraceQuantity quantity, double value)
{
    // A difference keeps the unit of its quantity, and a phase is shown in degrees under either
    // operation. What remains is a quotient, shown as a plain ratio.
    if (maths == TraceMaths::Difference || quantity == TraceQuantity::Phase)
        return TraceValueText(quantity, value);
    return analysis::RatioText(value);
}

std::optional<TraceAxes> AxesOfTraces(const std::vector<control::Trace> &traces, const TraceView &view,
                                      const TraceMarks &marks)
{
    return AxesOfSeries(SeriesOf(traces, view, marks), view);
}

namespace {

// For an area of 480 by 300 the frame is 392 by 262 without a right axis. With one it is 336 by
// 248, as the right margin grows from 16 to 72 and the caption row takes 14 more at the top.
QRect FrameOf(const QRect &area, bool rightAxis)
{
    return area.adjusted(kLeftMargin, kTopMargin + (rightAxis ? kCaptionHeight : 0),
                         -(rightAxis ? kLeftMargin : kRightMargin), -kBottomMargin);
}

std::optional<TraceLayout> LayoutOfSeries(const QRect &area, const std::vector<Series> &series, const TraceView &view)
{
    // The axes come first because the size of the frame depends on whether there is a right axis.
    const std::optional<TraceAxes> axes = AxesOfSeries(series, view);
    if (!axes)
        return std::nullopt;
    TraceLayout layout;
    layout.frame = FrameOf(area, axes->right.has_value());
    layout.axes = *axes;
    layout.logFrequency = view.logFrequency;
    layout.logValues = view.logValues;
    layout.logRightValues = view.logRightValues;
    return layout;
}

// t of 0..1 between low and high on an axis, and back.
double Fraction(double v, double low, double high, bool log)
{
    // On a logarithmic axis all three values must be positive. From 100 to 10000, a value of 1000
    // gives (3 - 2) / (4 - 2) = 0.5.
    return log ? (std::log10(v) - std::log10(low)) / (std::log10(high) - std::log10(low)) : (v - low) / (high - low);
}
double Between(double t, double low, double high, bool log)
{
    // The inverse of Fraction: 0.5 between 100 and 10000 gives 10 to the power 2 + 0.5 * 2, or
    // 1000. t is not clamped, so positions beyond the frame extrapolate; zooming out by the wheel
    // relies on this.
    return log ? std::pow(10.0, std::log10(low) + t * (std::log10(high) - std::log10(low))) : low + t * (high - low);
}

}  // namespace

double TraceLayout::xOf(double hz) const
{
    // The width less one puts the highest frequency exactly on frame.right(), which in a QRect is
    // left + width - 1.
    return frame.left() + Fraction(hz, axes.lowHz, axes.highHz, logFrequency) * (frame.width() - 1);
}
double TraceLayout::hzAt(double x) const
{
    return Between((x - frame.left()) / (frame.width() - 1), axes.lowHz, axes.highHz, logFrequency);
}
double TraceLayout::yOf(double value) const
{
    // Pixel rows count downwards, so the fraction is taken off the bottom row.
    return frame.bottom() - Fraction(value, axes.lowValue, axes.highValue, logValues) * (frame.height() - 1);
}
double TraceLayout::valueAt(double y) const
{
    return Between((frame.bottom() - y) / (frame.height() - 1), axes.lowValue, axes.highValue, logValues);
}
double TraceLayout::rightValueAt(double y) const
{
    // Without a right axis the left one answers, so callers get a value in either case.
    if (!axes.right)
        return valueAt(y);
    return Between((frame.bottom() - y) / (frame.height() - 1), axes.right->first, axes.right->second, logRightValues);
}

namespace {

// The markers over everything, the active one filled (clipped to the frame).
void PaintMarkers(QPainter &painter, const TraceLayout &layout, const std::vector<PlotMarker> &markers)
{
    if (markers.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect &plot = layout.frame;
    // Markers outside a zoomed frequency span are still computed, and the clip keeps them out of
    // the margins.
    painter.setClipRect(plot);
    const QFontMetrics metrics = painter.fontMetrics();
    for (const PlotMarker &m : markers) {
        if (layout.logFrequency && !(m.frequencyHz > 0))
            continue;
        const double xx = layout.xOf(m.frequencyHz);
        // A marker is placed by the left axis. If its value has no place there, it sits at the top
        // edge, still at its frequency.
        const bool placed = !std::isnan(AxisValue(m.value, layout.logValues));
        const double tip = placed ? std::clamp(layout.yOf(m.value), plot.top() + 1.0, plot.bottom() - 1.0)
                                  : plot.top() + 1.0;
        painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1, Qt::DotLine));
        painter.drawLine(QPointF(xx, plot.top() + 1), QPointF(xx, plot.bottom() - 1));
        // With the frame's top at 10 and a tip at 15, 15 - 10.8 lies above the frame, so up is -1:
        // the base goes to 24 and the label starts there, below the triangle.
        const double up = tip - kMarkerSize * 1.2 < plot.top() ? -1 : 1;  // below the tip near the top
        const QPointF triangle[3] = {{xx, tip}, {xx - kMarkerSize / 2.0, tip - up * kMarkerSize},
                                     {xx + kMarkerSize / 2.0, tip - up * kMarkerSize}};
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(m.active ? QBrush(Qt::black) : QBrush(Qt::white));
        painter.drawPolygon(triangle, 3);
        const double labelY = up > 0 ? tip - kMarkerSize - metrics.height() : tip + kMarkerSize;
        painter.drawText(QRectF(xx - 20, labelY, 40, metrics.height()), Qt::AlignCenter, m.label);
    }
    painter.restore();
}

bool SameMaths(const std::optional<MathsCurve> &a, const std::optional<MathsCurve> &b)
{
    // With one or both missing they are equal only if both are missing. Otherwise the samples
    // themselves are compared, at a cost that grows with their number.
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->maths == b->maths && a->points.frequencyHz == b->points.frequencyHz
           && a->points.impedanceOhm == b->points.impedanceOhm;
}

}  // namespace

std::optional<TraceLayout> LayoutOfTraces(const QRect &area, const std::vector<control::Trace> &traces,
                                          const TraceView &view, const TraceMarks &marks)
{
    return LayoutOfSeries(area, SeriesOf(traces, view, marks), view);
}

void PaintTraces(QPainter &painter, const QRect &area, const std::vector<control::Trace> &traces,
                 const TraceView &view, const TraceMarks &marks)
{
    painter.save();
    painter.fillRect(area, Qt::white);
    // Built once and used for both the layout and the curves, which spares evaluating every
    // quantity twice.
    const std::vector<Series> series = SeriesOf(traces, view, marks);
    const std::optional<TraceLayout> layout = LayoutOfSeries(area, series, view);
    // With nothing to plot the frame is still drawn, with the margins of a single axis.
    const QRect plot = layout ? layout->frame : FrameOf(area, false);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    if (!layout || plot.width() < 2 || plot.height() < 2) {
        painter.setPen(Qt::black);
        painter.drawText(plot, Qt::AlignCenter, QCoreApplication::translate("TracePlot", "没有曲线"));
        painter.restore();
        return;
    }
    const TraceAxes *axes = &layout->axes;
    const ValueScale left(axes->lowValue, axes->highValue, view.logValues);
    const std::optional<ValueScale> rightScale =
        axes->right ? std::optional(ValueScale(axes->right->first, axes->right->second, view.logRightValues))
                    : std::nullopt;
    const double fLow = view.logFrequency ? std::log10(axes->lowHz) : axes->lowHz;
    const double fSpan = (view.logFrequency ? std::log10(axes->highHz) : axes->highHz) - fLow;
    // The same mapping as TraceLayout::xOf, with the logarithms of the axis ends taken once for
    // all samples.
    const auto x = [&](double hz) {
        const double f = view.logFrequency ? std::log10(hz) : hz;
        return plot.left() + (f - fLow) / fSpan * (plot.width() - 1);
    };
    // The mapping returned takes axis units, exponents on a logarithmic axis, unlike
    // TraceLayout::yOf, which takes values. It refers to the scale it was given, so that scale
    // must live as long as the mapping.
    const auto yOn = [&](const ValueScale &scale) {
        return [&plot, &scale](double axisValue) {
            return plot.bottom() - (axisValue - scale.low) / scale.span * (plot.height() - 1);
        };
    };

    const QFontMetrics metrics = painter.fontMetrics();
    const QColor gridColour(0xDD, 0xDD, 0xDD);
    PaintValueAxis(painter, area, plot, left, false,
                   [&](double v) { return TraceValueText(view.quantity, v); }, yOn(left));
    if (rightScale) {
        std::function<QString(double)> text;
        QString caption;
        if (marks.maths) {
            const TraceMaths maths = marks.maths->maths;
            text = [&view, maths](double v) { return MathsValueText(maths, view.quantity, v); };
            caption = MathsCaption(maths, view.quantity);
        } else {
            const TraceQuantity second = view.secondQuantity.value_or(view.quantity);
            text = [second](double v) { return TraceValueText(second, v); };
            caption = TraceQuantityText(second);
        }
        PaintValueAxis(painter, area, plot, *rightScale, true, text, yOn(*rightScale));
        // Each axis's caption above it.
        painter.setPen(Qt::black);
        // The row ends just above the frame, within the extra height FrameOf leaves when there is
        // a right axis.
        const QRect captions(plot.left(), area.top() + 2, plot.width(), kCaptionHeight + kTopMargin - 4);
        painter.drawText(captions, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("— ") + TraceQuantityText(view.quantity));
        painter.drawText(captions, Qt::AlignRight | Qt::AlignTop, QStringLiteral("- - ") + caption);
    }
    // The frequency axis: five divisions, each a fifth of the span on the
    // axis (of the decades on a logarithmic one).
    for (int d = 0; d <= kLinearDivisions; ++d) {
        // On a logarithmic axis from 1000 to 10000 Hz the divisions are 0.2 decade apart: 1000,
        // about 1585, about 2512 and so on.
        const double f = fLow + fSpan * d / kLinearDivisions;
        const double hz = view.logFrequency ? std::pow(10.0, f) : f;
        const double xx = x(hz);
        painter.setPen(gridColour);
        if (d > 0 && d < kLinearDivisions)
            painter.drawLine(QPointF(xx, plot.top() + 1), QPointF(xx, plot.bottom() - 1));
        painter.setPen(Qt::black);
        const QString text = analysis::PrefixedFrequencyText(hz);
        const double width = metrics.horizontalAdvance(text) + 4;
        // The end labels are pushed inwards so that they stay within the area. Inside this loop
        // left is a pixel position and hides the value scale of the same name.
        const double left = std::clamp(xx - width / 2, double(area.left()), area.right() - width);
        painter.drawText(QRectF(left, plot.bottom() + 4, width, metrics.height()), Qt::AlignCenter, text);
    }
    // Set only now, because the labels above lie outside the frame. From here on, whatever runs
    // past a fixed span is cut at the frame.
    painter.setClipRect(plot);
    if (marks.band) {
        // The band is cut to the axis before the mapping, so an end at or below zero is not passed
        // to log10 when the other side of the axis is meant. A band wholly outside gives to below
        // from and is not drawn; a very narrow one is still a pixel wide.
        const double from = std::max(x(std::max(marks.band->low, axes->lowHz)), double(plot.left()));
        const double to = std::min(x(std::min(marks.band->high, axes->highHz)), double(plot.right()));
        if (to >= from)
            painter.fillRect(QRectF(from, plot.top() + 1, std::max(1.0, to - from), plot.height() - 2),
                             QColor(0xFF, 0xF2, 0xB0));
    }
    // The curves: the live trace over the stored ones, the right axis's
    // curves dashed over them all.
    painter.setRenderHint(QPainter::Antialiasing, true);
    const auto yLeft = yOn(left);
    for (const Series &s : series) {
        const bool logValues = s.right ? view.logRightValues : view.logValues;
        const auto yRight = rightScale ? yOn(*rightScale) : yLeft;
        QPainterPath path;
        bool drawing = false;
        for (std::size_t i = 0; i < s.values.size(); ++i) {
            const double v = AxisValue(s.values[i], logValues);
            const double hz = s.points->frequencyHz[i];
            // A sample that cannot be placed breaks the curve instead of being bridged: of 1, NaN,
            // 3, 4 only the line from 3 to 4 is drawn.
            if (!Placeable(hz, v, view.logFrequency)) {
                drawing = false;
                continue;
            }
            const QPointF p(x(hz), s.right ? yRight(v) : yLeft(v));
            if (drawing)
                path.lineTo(p);
            else
                path.moveTo(p);
            drawing = true;
        }
        QPen pen(TraceColour(s.colourIndex), 1.5);
        if (s.right)
            pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.drawPath(path);
    }
    PaintMarkers(painter, *layout, marks.markers);
    painter.restore();
}

TracePlotView::TracePlotView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tracePlot"));
    // Qt then does not clear the background, so paintEvent must cover the whole widget; the kept
    // picture does this with its white fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);  // the arrow keys move the active marker
    m_clickTimer = new QTimer(this);
    m_clickTimer->setSingleShot(true);
    m_clickTimer->setInterval(QApplication::doubleClickInterval());
    // A click is reported only after the double-click interval has passed, so that a double click
    // can stop the timer and reset the zoom without also counting as a click.
    connect(m_clickTimer, &QTimer::timeout, this, [this] { emit clicked(m_clickedHz); });
}

void TracePlotView::setTraces(std::vector<control::Trace> traces)
{
    m_traces = std::move(traces);
    m_cacheValid = false;
    update();
}

void TracePlotView::setView(const TraceView &view)
{
    // Does not emit viewChanged; that signal is kept for changes made with the mouse.
    m_view = view;
    m_cacheValid = false;
    update();
}

void TracePlotView::setMarks(TraceMarks marks)
{
    // Markers alone are painted over the kept picture of the rest.
    if (!SameMaths(marks.maths, m_marks.maths) || marks.band != m_marks.band)
        m_cacheValid = false;
    // The comparison above needs the old marks, so they are replaced only after it.
    m_marks = std::move(marks);
    update();
}

QSize TracePlotView::sizeHint() const
{
    return {480, 300};
}

std::optional<TraceLayout> TracePlotView::layout() const
{
    // The kept layout counts only while its picture matches the widget's size in device pixels.
    // After a change not yet painted the layout is worked out afresh, so input handlers do not see
    // outdated axes.
    if (m_cacheValid && m_cache.size() == size() * devicePixelRatio())
        return m_cachedLayout;
    return LayoutOfTraces(rect(), m_traces, m_view, m_marks);
}

void TracePlotView::paintEvent(QPaintEvent *)
{
    // The traces, axes and band are painted into a picture kept until one of
    // them changes: a marker's move paints the picture and the markers only.
    const qreal ratio = devicePixelRatio();
    if (!m_cacheValid || m_cache.size() != size() * ratio) {
        m_cache = QPixmap(size() * ratio);
        // Set before painting starts, so that PaintTraces can work in the widget's logical
        // coordinates on a high-resolution screen.
        m_cache.setDevicePixelRatio(ratio);
        QPainter picture(&m_cache);
        // A painter on a pixmap does not take up the widget's font by itself.
        picture.setFont(font());
        TraceMarks under = m_marks;
        under.markers.clear();
        PaintTraces(picture, rect(), m_traces, m_view, under);
        // Markers have no influence on the layout, so this one fits the picture painted without
        // them.
        m_cachedLayout = LayoutOfTraces(rect(), m_traces, m_view, m_marks);
        m_cacheValid = true;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cache);
    if (m_cachedLayout)
        PaintMarkers(painter, *m_cachedLayout, m_marks.markers);
    if (!m_rubberBand.isNull()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(m_rubberBand);
    }
}

void TracePlotView::wheelEvent(QWheelEvent *event)
{
    const std::optional<TraceLayout> l = layout();
    const double px = event->position().x();
    if (!l || event->angleDelta().y() == 0 || px < l->frame.left() || px > l->frame.right())
        return;
    // Each notch a fifth narrower (wider) about the frequency under the pointer.
    const double factor = std::pow(0.8, event->angleDelta().y() / 120.0);
    // Each side shrinks in proportion, which keeps the frequency under the pointer in place. With
    // a frame from 100 to 500, the pointer at 200 and one notch, the new ends are the frequencies
    // now at 120 and 440. Working in pixels makes this hold on a logarithmic axis too.
    const double low = l->hzAt(px - (px - l->frame.left()) * factor);
    const double high = l->hzAt(px + (l->frame.right() - px) * factor);
    // Also true for NaN, so a span that collapsed or could not be computed leaves the view as it
    // is.
    if (!(high > low))
        return;
    m_view.frequencyRange = AxisRange{low, high};
    update();
    m_cacheValid = false;
    update();
    emit viewChanged();
}

void TracePlotView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = event->position().toPoint();
    // Decided at the press and kept for the whole gesture; letting go of Shift midway does not
    // turn a band into a zoom.
    m_choosingBand = event->modifiers().testFlag(Qt::ShiftModifier);
    m_dragged = -1;
    const std::optional<TraceLayout> l = layout();
    if (!l || m_choosingBand)
        return;
    // The nearest marker within the grip, the active one first among equals.
    double nearest = kMarkerGrip + 0.5;
    // The search starts from 5.5 pixels. Of two markers on the same frequency the active one wins
    // in either order. A marker at 0 Hz on a logarithmic axis has an infinite distance and is not
    // picked.
    for (std::size_t i = 0; i < m_marks.markers.size(); ++i) {
        const double d = std::abs(l->xOf(m_marks.markers[i].frequencyHz) - m_pressed->x());
        if (d < nearest || (d == nearest && m_marks.markers[i].active)) {
            nearest = d;
            m_dragged = int(i);
        }
    }
    if (m_dragged >= 0)
        emit markerMoved(m_dragged, m_marks.markers[std::size_t(m_dragged)].frequencyHz);  // it becomes the active one
}

void TracePlotView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPoint at = event->position().toPoint();
    const std::optional<TraceLayout> l = layout();
    if (m_dragged >= 0) {
        // Dragging past the frame holds the marker at the frame's edge.
        if (l)
            emit markerMoved(m_dragged, l->hzAt(std::clamp(at.x(), l->frame.left(), l->frame.right())));
        return;
    }
    // Movement below the drag distance still counts as a click. Once a rubber band exists it
    // follows the pointer even back to the start.
    if ((at - *m_pressed).manhattanLength() < QApplication::startDragDistance() && m_rubberBand.isNull())
        return;
    m_rubberBand = QRect(*m_pressed, at).normalized();
    // A band is a choice of frequencies only, so it is shown over the frame's full height.
    if (m_choosingBand && l)
        m_rubberBand = QRect(QPoint(m_rubberBand.left(), l->frame.top()), QPoint(m_rubberBand.right(), l->frame.bottom()));
    update();
}

void TracePlotView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    // The gesture's state is copied and cleared before any signal goes out, so a slot finds the
    // widget ready for the next press.
    const QPoint pressed = *m_pressed;
    m_pressed.reset();
    const QRect band = m_rubberBand;
    m_rubberBand = QRect();
    update();
    const std::optional<TraceLayout> l = layout();
    // A dragged marker has already been reported on the way, so the release only ends the drag.
    if (m_dragged >= 0 || !l) {
        m_dragged = -1;
        return;
    }
    // No rubber band means a click: with Shift it clears the chosen band, otherwise it picks a
    // frequency if the press was inside the frame.
    if (band.isNull()) {
        // A click.
        if (m_choosingBand)
            emit bandChosen(std::nullopt);
        else if (l->frame.contains(pressed)) {
            m_clickedHz = l->hzAt(pressed.x());
            m_clickTimer->start();
        }
        return;
    }
    if (m_choosingBand) {
        // Only the part within the frame counts; one that is a single pixel column or less is
        // ignored.
        const int from = std::max(band.left(), l->frame.left()), to = std::min(band.right(), l->frame.right());
        if (to > from)
            emit bandChosen(AxisRange{l->hzAt(from), l->hzAt(to)});
        return;
    }
    const QRect zoom = band.intersected(l->frame);
    // Too small a rectangle is taken for a slip. One drawn wholly outside the frame has an empty
    // intersection and ends here too.
    if (zoom.width() < 4 || zoom.height() < 4)
        return;
    m_view.frequencyRange = AxisRange{l->hzAt(zoom.left()), l->hzAt(zoom.right())};
    // The lower edge gives the lower value, as rows count downwards. All the new ranges are read
    // from the layout taken before the view changes.
    m_view.valueRange = AxisRange{l->valueAt(zoom.bottom()), l->valueAt(zoom.top())};
    if (l->axes.right)
        m_view.rightValueRange = AxisRange{l->rightValueAt(zoom.bottom()), l->rightValueAt(zoom.top())};
    m_cacheValid = false;
    update();
    emit viewChanged();
}

void TracePlotView::keyPressEvent(QKeyEvent *event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    const auto active = std::find_if(m_marks.markers.begin(), m_marks.markers.end(),
                                     [](const PlotMarker &m) { return m.active; });
    const std::optional<TraceLayout> l = layout();
    // Other keys, and arrows with no active marker, go to the base class so that they can still
    // reach the parent widget.
    if (step == 0 || active == m_marks.markers.end() || !l) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A pixel's frequency, from where the marker is (not its rounded pixel).
    const double x = l->xOf(active->frequencyHz) + step;
    // One pixel is a fixed ratio on a logarithmic axis: over two decades and 392 pixels, about 1.2
    // % a step. The position is not clamped, so the marker can be moved past the frame.
    emit markerMoved(int(active - m_marks.markers.begin()), l->hzAt(x));
}

void TracePlotView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The release that follows a double click finds no press and returns at once; otherwise it
    // would start the click timer again.
    m_pressed.reset();
    m_clickTimer->stop();
    m_view.frequencyRange.reset();
    m_view.valueRange.reset();
    m_view.rightValueRange.reset();
    update();
    m_cacheValid = false;
    update();
    emit viewChanged();
}

}  // namespace na::plot
