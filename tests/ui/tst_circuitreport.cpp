// The analysis window's 保存报告... and 保存图片...: the report is written
// whole as a PDF holding the traces and the fit; the picture is PNG or SVG
// by the extension typed, else by the type chosen; a file that cannot be
// written gets a box naming it; a cancelled dialog writes nothing.

#include "plot/traceplot.h"
#include "support/scriptedboxservice.h"
#include "ui/circuitwindow.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

using namespace na;
using platform::SaveFileResult;
using platform::SaveOutcome;

namespace {

// A flat sweep: every point has the same magnitude and is marked Valid, so none is left out as
// unusable. The chip temperature of 26.5 is one of the texts the report test looks for in the PDF.
engine::MeasuredSweep SweepOfMagnitude(double ohm)
{
    engine::MeasuredSweep s;
    s.magnitudeOhm.fill(ohm);
    s.temperatureC = 26.5;
    for (engine::PointQuality &q : s.quality)
        q = {engine::PointValidity::Valid, 0.01};
    return s;
}

// An unreadable file gives the same empty array as an empty one, so a missing output fails the
// caller's content checks.
QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A window with two traces: the 100 ohm sweep stored, the 300 ohm one live. `boxes` is declared
// before `window` so that it is destroyed after it, since the window is handed a pointer to it.
struct Bench {
    platform::ScriptedBoxService boxes;
    ui::CircuitWindow window;
    Bench()
    {
        // The fixed clock gives the stored trace a name the report test can search for, 14:05:09,
        // so it must be set before the store button is clicked.
        window.setWorkbenchServices(&boxes, [] { return QTime(14, 5, 9); });
        window.setSweep(SweepOfMagnitude(100));
        window.storeTraceButton->click();
        window.setSweep(SweepOfMagnitude(300));
    }
};

// poppler's pdftotext, empty when it is not installed.
QString PdfToText() { return QStandardPaths::findExecutable(QStringLiteral("pdftotext")); }

// The text of a PDF file as pdftotext reads it (empty when it cannot).
QString PdfText(const QString &path)
{
    QProcess p;
    // The "-" sends the text to standard output instead of a file beside the PDF.
    p.start(PdfToText(), {path, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// The test functions share one temporary directory, so files written by earlier ones are still
// there; each test therefore uses its own file name.
class CircuitReportTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void theReportIsAPdfOfTheTracesAndTheFit()
    {
        Bench b;
        const QString path = m_dir.filePath(QStringLiteral("报告.pdf"));
        // The answer is queued before the click, because the dialog is asked for and the file
        // written while the click is being handled.
        b.boxes.answerSave(SaveFileResult(SaveOutcome::Accepted, path));
        b.window.saveReportButton->click();
        QVERIFY(b.boxes.problems().isEmpty());
        QVERIFY(b.boxes.messages().isEmpty());
        QCOMPARE(b.boxes.boxes().size(), 1);
        QCOMPARE(b.boxes.boxes()[0].file.filters, QStringList{QStringLiteral("PDF 文件 (*.pdf)")});
        const QByteArray pdf = FileBytes(path);
        // Checked ahead of the skip, so the PDF signature is tested even where pdftotext is
        // missing.
        QVERIFY(pdf.startsWith("%PDF-"));
        if (PdfToText().isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString text = PdfText(path);
        QVERIFY2(text.contains(QStringLiteral("14:05:09")), qPrintable(text));  // the stored trace's name
        QVERIFY(text.contains(b.window.traces().live()->name));
        QVERIFY(text.contains(QStringLiteral("拟合")));
        QVERIFY(text.contains(QStringLiteral("10KΩ")));  // the sweep's slot
        QVERIFY(text.contains(QStringLiteral("26.5")));   // its chip temperature
    }

    // The window's markers reach the report: its table's rows, as the
    // window lists them.
    void theReportCarriesTheMarkerTable()
    {
        Bench b;
        // Emitting the plot's signal places a marker at 10000 without having to work out a mouse
        // position.
        emit b.window.tracePlot->clicked(10000.0);
        const QList<QStringList> rows = b.window.markerRows();
        // The header and one marker. A mismatch ends the test here, so the row indexes used below
        // are in range.
        QCOMPARE(rows.size(), 2);
        const QString path = m_dir.filePath(QStringLiteral("标记.pdf"));
        b.boxes.answerSave(SaveFileResult(SaveOutcome::Accepted, path));
        b.window.saveReportButton->click();
        if (PdfToText().isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString text = PdfText(path);
        QVERIFY2(text.contains(rows[0][1]), qPrintable(text));  // the table's header: 频率
        QVERIFY2(text.contains(rows[1][1]), qPrintable(rows[1][1] + QStringLiteral(" not in ") + text));  // the marker's frequency
    }

    void thePictureTakesItsTypeFromTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("chosen");  // 0 PNG, 1 SVG
        QTest::addColumn<bool>("svg");
        QTest::newRow("a typed .svg wins over PNG chosen") << "a.svg" << 0 << true;
        QTest::newRow("a typed .PNG wins over SVG chosen") << "b.PNG" << 1 << false;
        QTest::newRow("no extension: the type chosen") << "c" << 1 << true;
    }
    void thePictureTakesItsTypeFromTheName()
    {
        QFETCH(QString, name);
        QFETCH(int, chosen);
        QFETCH(bool, svg);
        Bench b;
        // Indexed by the `chosen` column, so the order must stay PNG, SVG. For "a.svg" with 0 the
        // dialog reports the PNG filter, yet an SVG is expected.
        const QStringList filters{QStringLiteral("PNG 图像 (*.png)"), QStringLiteral("SVG 图像 (*.svg)")};
        const QString path = m_dir.filePath(name);
        b.boxes.answerSave(SaveFileResult(SaveOutcome::Accepted, path, {}, filters[chosen]));
        b.window.savePictureButton->click();
        QVERIFY(b.boxes.problems().isEmpty());
        QVERIFY(b.boxes.messages().isEmpty());
        // Read back under exactly the name typed: for "c" no extension may be added.
        const QByteArray bytes = FileBytes(path);
        if (svg) {
            QSvgRenderer renderer(bytes);
            QVERIFY(renderer.isValid());
            // The SVG is measured in the plot's logical pixels, whereas the PNG below has device
            // pixels: a 600 x 400 plot at ratio 2 gives 1200 x 800.
            QCOMPARE(renderer.viewBox().size(), b.window.tracePlot->size());
        } else {
            const QImage image = QImage::fromData(bytes, "PNG");
            QCOMPARE(image.size(), b.window.tracePlot->size() * b.window.tracePlot->devicePixelRatioF());
            // The live trace's colour is in it, as on the screen.
            const QImage shown = b.window.tracePlot->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(image.convertToFormat(QImage::Format_RGB32).pixel(image.width() / 2, image.height() / 2),
                     shown.pixel(shown.width() / 2, shown.height() / 2));
        }
    }

    void aFileThatCannotBeWrittenIsNamedInABox()
    {
        Bench b;
        // The directory "nowhere" is never created, so the file cannot be opened for writing.
        const QString path = m_dir.filePath(QStringLiteral("nowhere/r.pdf"));
        b.boxes.answerSave(SaveFileResult(SaveOutcome::Accepted, path));
        b.window.saveReportButton->click();
        const QStringList texts = b.boxes.messageTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].contains(path) && texts[0].startsWith(QStringLiteral("无法写入报告")), qPrintable(texts[0]));
        QVERIFY(!QFile::exists(path));
    }

    void aCancelledDialogWritesNothing()
    {
        Bench b;
        // Compared with the listing afterwards rather than with an empty one, as other tests may
        // have left files here.
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
        b.boxes.answerSave(SaveFileResult(SaveOutcome::Cancelled, {}));
        b.window.saveReportButton->click();
        b.boxes.answerSave(SaveFileResult(SaveOutcome::Cancelled, {}));
        b.window.savePictureButton->click();
        // Shows that both dialogs really opened; a button that did nothing would pass the other
        // checks.
        QCOMPARE(b.boxes.boxes().size(), 2);
        QVERIFY(b.boxes.messages().isEmpty());
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
    }

    void theButtonsNeedTheBoxes()
    {
        // Never given its services, unlike the window in Bench.
        ui::CircuitWindow window;
        QVERIFY(!window.saveReportButton->isEnabled());
        QVERIFY(!window.savePictureButton->isEnabled());
        Bench b;
        QVERIFY(b.window.saveReportButton->isEnabled());
        QVERIFY(b.window.savePictureButton->isEnabled());
    }
};

// Supplies the application object the widgets need. The include after it is required because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(CircuitReportTest)
#include "tst_circuitreport.moc"
