/*
 * Composes a PDF report and stand-alone PNG and SVG pictures of the plot, handing each back as
 * bytes built in memory. The report grows downwards: a flow object holds the vertical position on
 * the page, and the heading, table, field and trace-list helpers reserve room from it, paint at
 * its top and advance it by what they used. They share one painter scaled to points, so each sets
 * the font and pen it needs. The plot in all three outputs goes through one helper around
 * plot::PaintTraces. In each output the painter must end before the bytes are complete.
 */
#include "report/report.h"

#include "analysis/derivedquantities.h"
#include "numeric/numtext.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>

namespace na::report {

namespace {

// The page in points (1/72 inch): A4, 40 pt margins.
constexpr double kPageWidth = 595.0;
constexpr double kPageHeight = 842.0;
constexpr double kMargin = 40.0;
// 595 - 2 * 40 = 515 points, the width that the table fractions and the plot's scale are taken
// from.
constexpr double kTextWidth = kPageWidth - 2 * kMargin;
// The plot in its own pixels (the window's size), scaled onto the page.
constexpr int kPlotWidth = 480;
// On the page the plot is enlarged by 515 / 480, about 1.073, so these 300 pixels take about 322
// points.
constexpr int kPlotHeight = 300;
constexpr double kBodySize = 9.0;
constexpr double kRowHeight = 14.0;
constexpr double kSwatch = 8.0;

// Works on its own copy of the font, so the caller's stays as it was. The size counts in the
// painter's units: on the report's scaled painter one pixel is one point of the page. Fractions of
// a size are cut off, not rounded.
QFont SizedFont(QFont font, double pixels, bool bold = false)
{
    font.setPixelSize(int(pixels));
    font.setBold(bold);
    return font;
}

// Lays the report's parts one below the other, beginning a new page when
// the next part does not fit on this one.
class PageFlow {
public:
    // The painter must already be active on the writer, and the writer's resolution final, because
    // the first page's scale is set here. Both are held by reference and must outlive the flow.
    PageFlow(QPdfWriter &writer, QPainter &painter) : m_writer(writer), m_painter(painter) { startPage(); }

    double top() const { return m_y; }
    void advance(double height) { m_y += height; }
    // Room for `height` below: else the next page.
    void reserve(double height)
    {
        // The lowest usable position is 842 - 40 = 802. A part of 14 points at 790 would end at
        // 804 and so moves to the next page. The second condition keeps a part taller than a whole
        // page from leaving an empty page behind: at the top of a page it is painted where it is.
        if (m_y + height > kPageHeight - kMargin && m_y > kMargin) {
            m_writer.newPage();
            startPage();
        }
    }

private:
    void startPage()
    {
        // The painter keeps its transform across pages, so without the reset the scale would
        // multiply with each new page. It also drops a caller's own translation or scale, so room
        // must not be reserved inside a temporary transform.
        m_painter.resetTransform();
        // At 600 dots per inch this is 600 / 72, about 8.33 device dots for each point.
        const double scale = m_writer.resolution() / 72.0;
        m_painter.scale(scale, scale);
        m_y = kMargin;
    }

    QPdfWriter &m_writer;
    QPainter &m_painter;
    double m_y = kMargin;
};

// Paints a bold line with a thin grey rule under it. It uses 6 + 16 + 3 = 25 points of the 28 it
// reserves. The rule leaves the pen grey, so whatever is painted next has to set its own.
void DrawHeading(QPainter &painter, PageFlow &flow, const QFont &font, const QString &text)
{
    flow.reserve(2 * kRowHeight);
    flow.advance(6);
    painter.setFont(SizedFont(font, 11, true));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(kMargin, flow.top(), kTextWidth, kRowHeight + 2), Qt::AlignLeft | Qt::AlignVCenter, text);
    flow.advance(kRowHeight + 2);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.5));
    painter.drawLine(QPointF(kMargin, flow.top()), QPointF(kMargin + kTextWidth, flow.top()));
    flow.advance(3);
}

// A table: columns sharing the width as `widths` (fractions) give, the
// header in bold; a cell too long for its column is elided.
void DrawTable(QPainter &painter, PageFlow &flow, const QFont &font, const QStringList &header,
               const QList<QStringList> &rows, std::vector<double> widths = {})
{
    // The longest row decides the number of columns, whether or not the header is that long. With
    // no cells at all nothing is painted and the flow does not move.
    qsizetype columns = header.size();
    for (const QStringList &row : rows)
        columns = std::max(columns, row.size());
    if (columns == 0)
        return;
    // Fractions that do not match the column count are replaced by equal shares: three columns get
    // a third each, about 172 points.
    if (qsizetype(widths.size()) != columns)
        widths.assign(std::size_t(columns), 1.0 / double(columns));
    const auto drawRow = [&](const QStringList &cells, bool bold) {
        // Room is reserved row by row, so a long table runs on over the page break between two
        // rows. The position must be read after this call, since it may have moved to a new page.
        flow.reserve(kRowHeight);
        const QFont cellFont = SizedFont(font, kBodySize, bold);
        painter.setFont(cellFont);
        painter.setPen(Qt::black);
        const QFontMetricsF metrics(cellFont);
        double x = kMargin;
        for (qsizetype c = 0; c < columns; ++c) {
            const double w = kTextWidth * widths[std::size_t(c)];
            // value() gives an empty string past the end of a short row, so rows may differ in
            // length. The 4 points taken off the width keep a gap between neighbouring columns.
            const QString text = metrics.elidedText(cells.value(c), Qt::ElideMiddle, w - 4);
            painter.drawText(QRectF(x, flow.top(), w - 4, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
            x += w;
        }
        flow.advance(kRowHeight);
    };
    if (!header.isEmpty())
        drawRow(header, true);
    for (const QStringList &row : rows)
        drawRow(row, false);
}

// Fields two to a row: caption and value, caption and value; a field
// without a caption (a note) first, across the width, wrapped.
void DrawFields(QPainter &painter, PageFlow &flow, const QFont &font, const std::vector<ReportField> &fields)
{
    // Notes are painted as the loop meets them while captioned fields are only gathered, so the
    // notes come out above the table wherever they stand in the list.
    const QFont bodyFont = SizedFont(font, kBodySize);
    QList<QStringList> rows;
    QStringList pending;
    for (const ReportField &field : fields) {
        if (field.caption.isEmpty()) {
            painter.setFont(bodyFont);
            painter.setPen(Qt::black);
            // The note is measured with the painter's current font, so the font is set first. The
            // height is needed before room can be reserved; the top of 0 is only a place to
            // measure at.
            const QRectF bounds = painter.boundingRect(QRectF(kMargin, 0, kTextWidth, kPageHeight),
                                                       Qt::TextWordWrap, field.value);
            flow.reserve(bounds.height() + 4);
            painter.drawText(QRectF(kMargin, flow.top() + 2, kTextWidth, bounds.height()), Qt::TextWordWrap,
                             field.value);
            flow.advance(bounds.height() + 4);
            continue;
        }
        pending << field.caption << field.value;
        // Four cells are two fields, one full row. Three fields make a row of four cells and a row
        // of two, whose right half stays blank.
        if (pending.size() == 4) {
            rows << pending;
            pending.clear();
        }
    }
    // An odd last field still waits here. If it is the only one, the table has two columns, the
    // four fractions below do not match, and each column takes half the width.
    if (!pending.isEmpty())
        rows << pending;
    DrawTable(painter, flow, font, {}, rows, {0.18, 0.32, 0.18, 0.32});
}

void DrawTraceList(QPainter &painter, PageFlow &flow, const QFont &font, const std::vector<ReportTrace> &traces)
{
    const QFont bodyFont = SizedFont(font, kBodySize);
    const QFontMetricsF metrics(bodyFont);
    // The name starts at 40 + 8 + 6 = 54 and has 0.32 * 515, about 165 points; the source takes
    // the rest up to the right margin, about 336 points.
    const double nameLeft = kMargin + kSwatch + 6;
    const double nameWidth = kTextWidth * 0.32;
    const double sourceLeft = nameLeft + nameWidth;
    const double sourceWidth = kMargin + kTextWidth - sourceLeft;
    for (const ReportTrace &t : traces) {
        flow.reserve(kRowHeight);
        const double y = flow.top();
        painter.setPen(QPen(Qt::black, 0.5));
        painter.setBrush(plot::TraceColour(t.trace.colourIndex));
        // Centres the 8-point swatch in the 14-point row, 3 points below its top.
        painter.drawRect(QRectF(kMargin, y + (kRowHeight - kSwatch) / 2, kSwatch, kSwatch));
        painter.setBrush(Qt::NoBrush);
        painter.setFont(bodyFont);
        QString name = t.trace.name;
        if (!t.trace.visible)
            name += QCoreApplication::translate("Report", "（未显示）");
        painter.drawText(QRectF(nameLeft, y, nameWidth - 4, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(name, Qt::ElideRight, nameWidth - 4));
        // Elided in the middle, so both the beginning and the end of a long source stay readable.
        painter.drawText(QRectF(sourceLeft, y, sourceWidth, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(t.source, Qt::ElideMiddle, sourceWidth));
        flow.advance(kRowHeight);
    }
}

QString AxesText(const plot::TraceView &view)
{
    // The texts go in through one arg() call, so a percent sign in one of them is not taken for
    // another placeholder.
    return QCoreApplication::translate("Report", "纵轴：%1（%2）   频率轴：%3")
        .arg(plot::TraceQuantityText(view.quantity), view.logValues ? QCoreApplication::translate("Report", "对数") : QCoreApplication::translate("Report", "线性"),
             view.logFrequency ? QCoreApplication::translate("Report", "对数") : QCoreApplication::translate("Report", "线性"));
}

void PaintPlot(QPainter &painter, const QRect &area, const std::vector<control::Trace> &traces,
               const plot::TraceView &view, const QFont &font, const plot::TraceMarks &marks = {})
{
    // PaintTraces takes no font of its own, so the text size is chosen on the painter: 12 plot
    // pixels, about 12.9 points once the report has scaled the plot. The painter keeps this font
    // afterwards.
    QFont plotFont = font;
    plotFont.setPixelSize(12);
    painter.setFont(plotFont);
    plot::PaintTraces(painter, area, traces, view, marks);
}

}  // namespace

// Turns the settings that are present into captioned texts in a fixed order. Settings without a
// value add no field, so the result can be empty, and ReportPdf then leaves the section out.
std::vector<ReportField> SweepFields(const formats::FileSweepSettings &settings)
{
    std::vector<ReportField> fields;
    const auto add = [&](const QString &caption, const QString &value) { fields.push_back({caption, value}); };
    const auto timeText = [](const QDateTime &time) {
        return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    // One known part is enough to write the field, with a question mark for each unknown one: a
    // range alone gives the range text followed by " / ? / ?".
    if (settings.range || settings.voltage || settings.gain) {
        add(QCoreApplication::translate("Report", "校准档位"),
            QStringLiteral("%1 / %2 / %3")
                .arg(settings.range ? engine::RangeText(*settings.range) : QStringLiteral("?"),
                     settings.voltage ? engine::VoltageText(*settings.voltage) : QStringLiteral("?"),
                     settings.gain ? engine::GainText(*settings.gain) : QStringLiteral("?")));
    }
    if (settings.startHz)
        add(QCoreApplication::translate("Report", "起始频率"), analysis::PrefixedFrequencyText(*settings.startHz));
    if (settings.stepHz)
        add(QCoreApplication::translate("Report", "步进频率"), analysis::PrefixedFrequencyText(*settings.stepHz));
    if (settings.cycles)
        add(QCoreApplication::translate("Report", "建立周期"), numeric::PlainNumberText(*settings.cycles));
    if (settings.averages)
        add(QCoreApplication::translate("Report", "平均次数"), QString::number(*settings.averages));
    // Three cases: unset adds no field, while a stored false is still written, as 否.
    if (settings.openCompensated)
        add(QCoreApplication::translate("Report", "开路补偿"), *settings.openCompensated ? QCoreApplication::translate("Report", "是") : QCoreApplication::translate("Report", "否"));
    // "°C" rather than "℃": the Chinese fonts the report embeds lack the latter's glyph.
    if (settings.temperatureC)
        add(QCoreApplication::translate("Report", "芯片温度"), numeric::FixedText(*settings.temperatureC, 1) + QStringLiteral(" °C"));
    if (settings.time.isValid())
        add(QCoreApplication::translate("Report", "测量时间"), timeText(settings.time));
    if (settings.calibrationTemperatureC)
        add(QCoreApplication::translate("Report", "校准温度"), numeric::FixedText(*settings.calibrationTemperatureC, 1) + QStringLiteral(" °C"));
    if (settings.calibrationTime.isValid())
        add(QCoreApplication::translate("Report", "校准时间"), timeText(settings.calibrationTime));
    return fields;
}

// Copies the traces in the report's order, hidden ones included, since visibility travels with
// each trace.
std::vector<control::Trace> PlotTraces(const ReportContent &content)
{
    std::vector<control::Trace> traces;
    traces.reserve(content.traces.size());
    for (const ReportTrace &t : content.traces)
        traces.push_back(t.trace);
    return traces;
}

// Title, date and plot have fixed places on the first page; the sections below them flow on and
// break pages as needed.
QByteArray ReportPdf(const ReportContent &content)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // The writer adds no margins, so page coordinates start at the paper's corner and kMargin
        // alone makes the border.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Must come before the flow is made, which reads the resolution for its scale.
        writer.setResolution(600);
        writer.setTitle(QCoreApplication::translate("Report", "阻抗测量报告"));
        writer.setCreator(QStringLiteral("network-analyser %1").arg(content.programVersion));
        QPainter painter(&writer);
        PageFlow flow(writer, painter);

        painter.setFont(SizedFont(content.font, 16, true));
        painter.drawText(QRectF(kMargin, flow.top(), kTextWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
                         QCoreApplication::translate("Report", "阻抗测量报告"));
        flow.advance(24);
        painter.setFont(SizedFont(content.font, kBodySize));
        painter.drawText(QRectF(kMargin, flow.top(), kTextWidth, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QCoreApplication::translate("Report", "日期：%1    程序：network-analyser %2")
                             .arg(content.created.toString(QStringLiteral("yyyy-MM-dd HH:mm")), content.programVersion));
        flow.advance(kRowHeight + 6);

        // The plot: the window's pixels scaled to the text width, as vectors.
        const double scale = kTextWidth / kPlotWidth;
        // The plot's translation and scale go on top of the page's and must be undone before the
        // flow is used again. No room is reserved: the plot starts at 40 + 24 + 20 = 84 and ends
        // near 406, well inside the first page.
        painter.save();
        painter.translate(kMargin, flow.top());
        painter.scale(scale, scale);
        PaintPlot(painter, QRect(0, 0, kPlotWidth, kPlotHeight), PlotTraces(content), content.view, content.font,
                  content.marks);
        painter.restore();
        flow.advance(kPlotHeight * scale + 2);
        painter.setFont(SizedFont(content.font, kBodySize));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(kMargin, flow.top(), kTextWidth, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         AxesText(content.view));
        flow.advance(kRowHeight);

        DrawHeading(painter, flow, content.font, QCoreApplication::translate("Report", "曲线"));
        DrawTraceList(painter, flow, content.font, content.traces);
        // Either part is enough, as the table copes with an empty header or with no rows.
        if (!content.markerHeader.isEmpty() || !content.markerRows.isEmpty()) {
            DrawHeading(painter, flow, content.font, QCoreApplication::translate("Report", "标记"));
            DrawTable(painter, flow, content.font, content.markerHeader, content.markerRows);
        }
        // The title decides, not the fields: a title without fields gives a heading alone.
        if (!content.fitTitle.isEmpty()) {
            DrawHeading(painter, flow, content.font, content.fitTitle);
            DrawFields(painter, flow, content.font, content.fit);
        }
        if (!content.sweep.empty()) {
            DrawHeading(painter, flow, content.font, QCoreApplication::translate("Report", "扫描与校准"));
            DrawFields(painter, flow, content.font, content.sweep);
        }
    }
    // The block above has ended the painter and then the writer, which completes the PDF while the
    // buffer is still open.
    return bytes;
}

QByteArray PlotPng(const std::vector<control::Trace> &traces, const plot::TraceView &view, const QSize &size,
                   const QFont &font, qreal pixelRatio)
{
    // A size of 480 by 300 at ratio 2 makes an image of 960 by 600. With the ratio set on the
    // image, painting still counts in 480 by 300, so texts and lines keep their proportions and
    // only gain detail.
    QImage image(size * pixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    // A new image's pixels are uninitialised, so they are filled before painting.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PaintPlot(painter, QRect(QPoint(0, 0), size), traces, view, font);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The painter has ended with its block, so the image is finished when it is encoded.
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray PlotSvg(const std::vector<control::Trace> &traces, const plot::TraceView &view, const QSize &size,
                   const QFont &font)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // In pixels: a width of 480 at 96 dpi is written as 5 inches, 127 mm. The view box of the same
    // size makes one drawing unit one pixel.
    generator.setSize(size);
    // Its width and height in millimetres at a screen's 96 dpi: a browser shows it at its pixel size.
    generator.setResolution(96);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(QCoreApplication::translate("Report", "阻抗曲线"));
    {
        QPainter painter(&generator);
        PaintPlot(painter, QRect(QPoint(0, 0), size), traces, view, font);
    }
    // The generator writes out the document when the painter ends, so the block has to close
    // before the bytes are returned.
    return bytes;
}

}  // namespace na::report
