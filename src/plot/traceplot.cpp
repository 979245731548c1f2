#include "plot/traceplot.h"

#include "analysis/derivedquantities.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace na::plot {

namespace {

constexpr int kLeftMargin = 64;
constexpr int kBottomMargin = 28;
constexpr int kTopMargin = 10;
constexpr int kRightMargin = 16;
constexpr int kFrequencyDivisions = 5;

// "1 Ω", "10 Ω", "100 Ω", "1 kΩ", ... for the decade 10^k.
QString DecadeText(int k)
{
    static const std::array<const char16_t *, 5> units{u"mΩ", u"Ω", u"kΩ", u"MΩ", u"GΩ"};
    const int group = int(std::floor(k / 3.0));
    const int unit = std::clamp(group + 1, 0, int(units.size()) - 1);
    const int exponent = k - (unit - 1) * 3;
    const double mantissa = std::pow(10.0, exponent);
    return QString::number(mantissa, 'g', 12) + QLatin1Char(' ') + QString::fromUtf16(units[std::size_t(unit)]);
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

std::optional<TraceAxes> AxesOfTraces(const std::vector<control::Trace> &traces)
{
    double lowHz = std::numeric_limits<double>::infinity(), highHz = -lowHz;
    double lowOhm = lowHz, highOhm = -lowHz;
    for (const control::Trace &t : traces) {
        if (!t.visible)
            continue;
        for (std::size_t i = 0; i < t.points.size(); ++i) {
            const double m = std::abs(t.points.impedanceOhm[i]);
            if (!std::isfinite(m) || m <= 0)
                continue;
            lowHz = std::min(lowHz, t.points.frequencyHz[i]);
            highHz = std::max(highHz, t.points.frequencyHz[i]);
            lowOhm = std::min(lowOhm, m);
            highOhm = std::max(highOhm, m);
        }
    }
    if (!(lowHz <= highHz))
        return std::nullopt;
    TraceAxes axes;
    axes.lowHz = lowHz;
    axes.highHz = highHz > lowHz ? highHz : lowHz + 1;
    // A margin of 5 %: a curve on a whole decade does not lie on the frame.
    constexpr double kMargin = 1.05;
    axes.lowOhm = std::pow(10.0, std::floor(std::log10(lowOhm / kMargin)));
    axes.highOhm = std::pow(10.0, std::ceil(std::log10(highOhm * kMargin)));
    if (!(axes.highOhm > axes.lowOhm))
        axes.highOhm = axes.lowOhm * 10;
    return axes;
}

void PaintTraces(QPainter &painter, const QRect &area, const std::vector<control::Trace> &traces)
{
    painter.save();
    painter.fillRect(area, Qt::white);
    const QRect plot = area.adjusted(kLeftMargin, kTopMargin, -kRightMargin, -kBottomMargin);
    const std::optional<TraceAxes> axes = AxesOfTraces(traces);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    if (!axes || plot.width() < 2 || plot.height() < 2) {
        painter.setPen(Qt::black);
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("没有曲线"));
        painter.restore();
        return;
    }
    const double logLow = std::log10(axes->lowOhm);
    const double logSpan = std::log10(axes->highOhm) - logLow;
    const double hzSpan = axes->highHz - axes->lowHz;
    const auto x = [&](double hz) { return plot.left() + (hz - axes->lowHz) / hzSpan * (plot.width() - 1); };
    const auto y = [&](double ohm) {
        return plot.bottom() - (std::log10(ohm) - logLow) / logSpan * (plot.height() - 1);
    };

    const QFontMetrics metrics = painter.fontMetrics();
    const QColor gridColour(0xDD, 0xDD, 0xDD);
    // |Z| decades.
    const int decades = int(std::lround(logSpan));
    for (int d = 0; d <= decades; ++d) {
        const int k = int(std::lround(logLow)) + d;
        const double yy = y(std::pow(10.0, k));
        painter.setPen(gridColour);
        if (d > 0 && d < decades)
            painter.drawLine(QPointF(plot.left() + 1, yy), QPointF(plot.right() - 1, yy));
        painter.setPen(Qt::black);
        const QRectF label(area.left(), yy - metrics.height() / 2.0, kLeftMargin - 6, metrics.height());
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, DecadeText(k));
    }
    // Frequency divisions.
    for (int d = 0; d <= kFrequencyDivisions; ++d) {
        const double hz = axes->lowHz + hzSpan * d / kFrequencyDivisions;
        const double xx = x(hz);
        painter.setPen(gridColour);
        if (d > 0 && d < kFrequencyDivisions)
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
        QPainterPath path;
        bool drawing = false;
        for (std::size_t i = 0; i < t->points.size(); ++i) {
            const double m = std::abs(t->points.impedanceOhm[i]);
            if (!std::isfinite(m) || m <= 0) {
                drawing = false;
                continue;
            }
            const QPointF p(x(t->points.frequencyHz[i]), y(m));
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

QSize TracePlotView::sizeHint() const
{
    return {480, 300};
}

void TracePlotView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintTraces(painter, rect(), m_traces);
}

}  // namespace na::plot
