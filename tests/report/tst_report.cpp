// The report and the plot's pictures: the PDF renders (pdftoppm) with the
// plot's colours on its first page, holds its texts (pdftotext) and stays
// within two pages with every part full; the SVG parses and the PNG holds
// the plot's pixels at either pixel ratio; the command's line is read with
// its refusals.

#include "report/report.h"
#include "report/reportcommand.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace na;

namespace {

// Builds a synthetic sweep of 104 points from 5000 Hz to 15300 Hz in 100 Hz steps. At scale 1 the
// impedance runs from 100 + 50j at n = 0 to 1130 - 53j at n = 103, so the reactance changes sign
// at n = 50, which is 10 kHz. A different scale moves the curve, which keeps traces from lying on
// top of each other and hiding a colour a test looks for.
control::Trace RampTrace(const QString &name, int colourIndex, double scale)
{
    control::Trace t;
    t.name = name;
    t.colourIndex = colourIndex;
    for (int n = 0; n < 104; ++n) {
        t.points.frequencyHz.push_back(5000 + 100.0 * n);
        t.points.impedanceOhm.push_back({scale * (100 + 10 * n), scale * (50 - n)});
    }
    return t;
}

// Fills every part of a report. Trace i gets colour index i and scale 1 + i, so names run from
// part-0 to part-(traceCount - 1), while marker rows count from 1. With markerCount 0 the header
// is still set and only the rows are empty. The searched texts are single words without spaces, so
// a line wrap at a space cannot split them.
report::ReportContent FullContent(int traceCount, int markerCount)
{
    report::ReportContent c;
    for (int i = 0; i < traceCount; ++i)
        c.traces.push_back({RampTrace(QStringLiteral("part-%1").arg(i), i, 1 + i), QStringLiteral("/tmp/part-%1.s1p").arg(i)});
    c.markerHeader = {QStringLiteral("标记"), QStringLiteral("频率"), QStringLiteral("|Z|")};
    for (int m = 0; m < markerCount; ++m)
        c.markerRows << QStringList{QStringLiteral("M%1").arg(m + 1), QStringLiteral("%1 kHz").arg(6 + m),
                                    QStringLiteral("marker-row-%1").arg(m + 1)};
    c.fitTitle = QStringLiteral("拟合：R+L+C 串联");
    // The first entry has no caption and a long value. The run of 60 x has no space to break at,
    // and end_of_note comes last, so finding it shows that the end of the text was laid out too.
    c.fit = {{QString(), QStringLiteral("拟合未收敛：一段说明拟合为何没有数值的长文字，") + QString(60, QLatin1Char('x'))
                             + QStringLiteral(" end_of_note")},
             {QStringLiteral("R"), QStringLiteral("fit-r-99.5")},
             {QStringLiteral("拟合质量"), QStringLiteral("拟合良好")}};
    // Start and step agree with the frequencies RampTrace produces. The range set here is what the
    // PDF test later looks for as 1KΩ.
    formats::FileSweepSettings s;
    s.startHz = 5000;
    s.stepHz = 100;
    s.range = engine::Range::R1K;
    s.voltage = engine::Voltage::V1;
    s.gain = engine::Gain::X1;
    s.temperatureC = 25.5;
    c.sweep = report::SweepFields(s);
    c.programVersion = QStringLiteral("7.8.9-report");
    c.created = QDateTime(QDate(2026, 3, 4), QTime(10, 20));
    c.font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    return c;
}

// Whether some pixel of the image is within `tolerance` of `colour` in each channel.
bool HasColour(const QImage &image, const QColor &colour, int tolerance = 24)
{
    // The conversion gives 32 bits per pixel, which the cast of each scan line to QRgb below
    // depends on.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (std::abs(qRed(line[x]) - colour.red()) <= tolerance
                && std::abs(qGreen(line[x]) - colour.green()) <= tolerance
                && std::abs(qBlue(line[x]) - colour.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

// Returns an empty string when the program is not on the PATH; the tests then skip instead of
// failing.
QString Tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// A tool that cannot start, runs past 60 seconds or exits with a non-zero code gives an empty
// string, the same as one that printed nothing. Callers therefore have to check the text or the
// file they expected.
QString RunTool(const QString &tool, const QStringList &arguments)
{
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. A failed check only returns from the function it stands in, so the
// helpers above return values and leave the checking to the slots.
class ReportTest : public QObject {
    Q_OBJECT

private slots:
    void pdfFirstPageShowsThePlotInItsColours()
    {
        const QString pdftoppm = Tool("pdftoppm");
        if (pdftoppm.isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = report::ReportPdf(FullContent(2, 2));
        QVERIFY(bytes.startsWith("%PDF-"));
        file.write(bytes);
        // Closing flushes the buffered bytes, without which the external tool could read a short
        // file.
        file.close();
        // Renders page 1 alone at 100 dpi, where A4's 210 x 297 mm comes to 826.8 x 1169.3 pixels.
        // The last argument is only a prefix: pdftoppm appends the page number, giving page-1.png
        // as long as the document has fewer than ten pages. The result is not looked at here,
        // since a failed run shows up as a null image.
        RunTool(pdftoppm, {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"), QStringLiteral("1"),
                           QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), pdf,
                           dir.filePath(QStringLiteral("page"))});
        QImage page(dir.filePath(QStringLiteral("page-1.png")));
        QVERIFY2(!page.isNull(), "pdftoppm rendered no page");
        // A4 at 100 dpi.
        QVERIFY(std::abs(page.width() - 827) <= 2 && std::abs(page.height() - 1169) <= 2);
        QVERIFY(HasColour(page, Qt::black, 40));
        QVERIFY(HasColour(page, plot::TraceColour(0)));
        QVERIFY(HasColour(page, plot::TraceColour(1)));
        // The tolerance is tighter than the default so that a blend of other colours is less
        // likely to pass for the third trace.
        QVERIFY(!HasColour(page, plot::TraceColour(2), 10));  // no third trace painted
    }

    void pdfHoldsItsTextsOnAtMostTwoPages_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<int>("markers");
        QTest::newRow("one trace, no marker") << 1 << 0;
        // The fullest case: as many traces as a report takes, together with marker rows, fit and
        // sweep fields, all competing for the two pages.
        QTest::newRow("every trace and six markers") << report::kMostReportTraces << 6;
    }
    void pdfHoldsItsTextsOnAtMostTwoPages()
    {
        QFETCH(int, traces);
        QFETCH(int, markers);
        const QString pdftotext = Tool("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(report::ReportPdf(FullContent(traces, markers)));
        file.close();
        // The dash sends the text to standard output, where RunTool picks it up. pdftotext ends
        // each page with a form feed, the last one included, so two pages give a count of two.
        const QString text = RunTool(pdftotext, {pdf, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("7.8.9-report")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("2026-03-04")));
        QVERIFY(text.contains(QStringLiteral("阻抗测量报告")));
        // Names count from 0, so this is the last trace; with a single trace it is part-0.
        QVERIFY(text.contains(QStringLiteral("part-%1").arg(traces - 1)));
        QVERIFY(text.contains(QStringLiteral("fit-r-99.5")));
        QVERIFY2(text.contains(QStringLiteral("end_of_note")), qPrintable(text));  // a note is wrapped whole, not elided
        QVERIFY(text.contains(QStringLiteral("1KΩ")));
        // Checks both ways: rows must appear when there are markers and must be absent when there
        // are none.
        QCOMPARE(text.contains(QStringLiteral("marker-row-")), markers > 0);
        if (markers > 0)
            QVERIFY(text.contains(QStringLiteral("marker-row-%1").arg(markers)));
        // Pages are parted by form feeds.
        QVERIFY2(text.count(QLatin1Char('\f')) <= 2, qPrintable(QString::number(text.count(QLatin1Char('\f')))));
    }

    void svgParsesAndDrawsTheTraces()
    {
        const std::vector<control::Trace> traces{RampTrace(QStringLiteral("a"), 0, 1), RampTrace(QStringLiteral("b"), 3, 2)};
        const QByteArray svg = report::PlotSvg(traces, {}, QSize(480, 300), QFont());
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBox(), QRect(0, 0, 480, 300));
        QImage image(480, 300, QImage::Format_RGB32);
        // Starting from black means that any white found later was drawn by the SVG itself.
        image.fill(Qt::black);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        QVERIFY(HasColour(image, Qt::white, 0));
        QVERIFY(HasColour(image, plot::TraceColour(0)));
        QVERIFY(HasColour(image, plot::TraceColour(3)));
    }

    void pngHoldsThePlotsPixels_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("ratio 1") << qreal(1);
        QTest::newRow("ratio 2: twice the pixels") << qreal(2);
    }
    void pngHoldsThePlotsPixels()
    {
        QFETCH(qreal, ratio);
        const std::vector<control::Trace> traces{RampTrace(QStringLiteral("a"), 0, 1), RampTrace(QStringLiteral("b"), 5, 2)};
        const QImage image = QImage::fromData(report::PlotPng(traces, {}, QSize(480, 300), QFont(), ratio), "PNG");
        QVERIFY(!image.isNull());
        // At ratio 2 the file must measure 960 x 600 pixels for the same 480 x 300 plot.
        QCOMPARE(image.size(), QSize(480, 300) * ratio);
        QVERIFY(HasColour(image, plot::TraceColour(0)));
        QVERIFY(HasColour(image, plot::TraceColour(5)));
        // The same picture the window paints.
        QImage painted(QSize(480, 300) * ratio, QImage::Format_RGB32);
        // Set before painting, so the painter works in 480 x 300 logical units at either ratio and
        // the rectangle passed to PaintTraces covers the whole image.
        painted.setDevicePixelRatio(ratio);
        painted.fill(Qt::white);
        QPainter painter(&painted);
        QFont font;
        // PlotPng was given a default QFont, so the match relies on it drawing text at 12 pixels.
        // A change of that size has to be made here as well.
        font.setPixelSize(12);
        painter.setFont(font);
        plot::PaintTraces(painter, QRect(0, 0, 480, 300), traces, {});
        painter.end();
        // QCOMPARE on images compares the device pixel ratio too, and a decoded PNG has ratio 1.
        painted.setDevicePixelRatio(1);  // as the file reads back
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32), painted.convertToFormat(QImage::Format_RGB32));
    }

    void sweepFieldsSayWhatTheFileSays()
    {
        // Settings with nothing set give no fields at all, not fields with empty values.
        QVERIFY(report::SweepFields({}).empty());
        formats::FileSweepSettings s;
        s.range = engine::Range::R10K;
        s.voltage = engine::Voltage::V2;
        s.gain = engine::Gain::X5;
        s.calibrationTemperatureC = 24.25;
        const std::vector<report::ReportField> fields = report::SweepFields(s);
        // Four settings make two fields, because range and voltage share the first. The size is
        // checked first, as the indexing below needs both entries.
        QCOMPARE(fields.size(), std::size_t(2));
        QCOMPARE(fields[0].caption, QStringLiteral("校准档位"));
        QVERIFY2(fields[0].value.contains(QStringLiteral("10KΩ")) && fields[0].value.contains(QStringLiteral("2Vp-p")),
                 qPrintable(fields[0].value));
        QCOMPARE(fields[1].caption, QStringLiteral("校准温度"));
    }

    void commandLineIsRead_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("refusal");  // part of the message; empty: accepted
        QTest::addColumn<int>("quantity");
        QTest::addColumn<bool>("logValues");
        QTest::addColumn<bool>("logFrequency");
        // The quantity travels through the data table as a plain int, and the test casts the
        // parsed value the same way before comparing.
        const auto q = [](analysis::TraceQuantity t) { return int(t); };
        QTest::newRow("defaults: |Z| on a log axis")
            << QStringList{"a.s1p", "--output", "r.pdf"} << QString() << q(analysis::TraceQuantity::Magnitude) << true << false;
        QTest::newRow("phase is linear by default")
            << QStringList{"a.s1p", "--view", "phase", "--output", "r.pdf"} << QString()
            << q(analysis::TraceQuantity::Phase) << false << false;
        // Also shows that options may come before the files and that several files are accepted.
        QTest::newRow("an axis given wins, any case of the view")
            << QStringList{"--view", "LS", "--value-axis", "linear", "--log-frequency", "a.s1p", "b.csv", "--output", "r.pdf"}
            << QString() << q(analysis::TraceQuantity::SeriesInductance) << false << true;
        // In the refusal rows the last three columns are fillers; the test returns before fetching
        // them.
        QTest::newRow("no file") << QStringList{"--output", "r.pdf"} << "至少一个测量文件" << 0 << false << false;
        QTest::newRow("no output") << QStringList{"a.s1p"} << "--output" << 0 << false << false;
        QTest::newRow("an unknown view") << QStringList{"a.s1p", "--output", "r.pdf", "--view", "zz"} << "--view"
                                         << 0 << false << false;
        QTest::newRow("an unknown axis") << QStringList{"a.s1p", "--output", "r.pdf", "--value-axis", "ln"}
                                         << "--value-axis" << 0 << false << false;
        QTest::newRow("an option without its value") << QStringList{"a.s1p", "--output"} << "缺少" << 0 << false << false;
        QTest::newRow("an unknown option") << QStringList{"a.s1p", "--output", "r.pdf", "--bogus"} << "--bogus" << 0
                                           << false << false;
    }
    void commandLineIsRead()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, refusal);
        const report::ParsedReportLine parsed = report::ParseReportArguments(arguments);
        QVERIFY(!parsed.help);
        // A refused line carries no options, only a message naming the cause, so the test must
        // return before the options are dereferenced below.
        if (!refusal.isEmpty()) {
            QVERIFY(!parsed.options);
            QVERIFY2(parsed.message.contains(refusal), qPrintable(parsed.message));
            return;
        }
        QVERIFY2(parsed.options, qPrintable(parsed.message));
        QFETCH(int, quantity);
        QFETCH(bool, logValues);
        QFETCH(bool, logFrequency);
        QCOMPARE(int(parsed.options->view.quantity), quantity);
        QCOMPARE(parsed.options->view.logValues, logValues);
        QCOMPARE(parsed.options->view.logFrequency, logFrequency);
        QCOMPARE(parsed.options->outputPath, QStringLiteral("r.pdf"));
        QVERIFY(!parsed.options->files.isEmpty());
    }
};

// Supplies main with the application object that fonts and text painting need. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ReportTest)
#include "tst_report.moc"
