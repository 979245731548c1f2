#pragma once
// The analysis window's report and pictures, painted with QtGui alone (no
// widget, no window system): the report is one or two A4 pages of PDF
// (QPdfWriter) holding the plot as vectors, the trace list, the marker
// table, the fit, the sweep's settings and calibration, the program's
// version and the date; the plot's picture is a PNG or an SVG. The window's
// 保存报告... and 保存图片... and the `report` command paint through it.

#include "control/traceset.h"
#include "formats/measurementreader.h"
#include "plot/traceplot.h"

#include <QByteArray>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace na::report {

// One trace as the report lists it: the trace as the plot draws it and
// where it came from (its file, or the time it was kept).
struct ReportTrace {
    control::Trace trace;
    QString source;
};

// A caption and its value ("量程", "1KΩ"); without a caption, a note that
// stands on its own across the page.
struct ReportField {
    QString caption;
    QString value;
};

struct ReportContent {
    std::vector<ReportTrace> traces;
    plot::TraceView view;
    // The markers as the window's table lists them: its header and a row a
    // marker; no header and no row: no marker table.
    QStringList markerHeader;
    QList<QStringList> markerRows;
    plot::TraceMarks marks;         // the markers, band and maths curve drawn on the plot
    QString fitTitle;               // "拟合：R+L+C 串联"; empty: no fit section
    std::vector<ReportField> fit;   // its values and quality as the window shows them
    std::vector<ReportField> sweep; // the sweep's settings, its calibration's slot, temperature and time
    QString programVersion;
    QDateTime created;              // the report's date
    QFont font;                     // a font with Chinese glyphs (the program's)
};

// The sweep section of a report: the range, voltage and gain (the
// calibration's slot), start, step, cycles and averages, the open's
// correction, the chip temperature and time of the sweep and of its
// calibration; each where the settings say it.
std::vector<ReportField> SweepFields(const formats::FileSweepSettings &settings);

// The traces of the content as the plot takes them.
std::vector<control::Trace> PlotTraces(const ReportContent &content);

// The report as a whole PDF file.
QByteArray ReportPdf(const ReportContent &content);

// The plot alone, as the window shows it, `size` pixels (scaled by
// `pixelRatio` for a sharper PNG).
QByteArray PlotPng(const std::vector<control::Trace> &traces, const plot::TraceView &view, const QSize &size,
                   const QFont &font, qreal pixelRatio = 1);
QByteArray PlotSvg(const std::vector<control::Trace> &traces, const plot::TraceView &view, const QSize &size,
                   const QFont &font);

}  // namespace na::report
