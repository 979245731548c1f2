// The analysis window's workbench: the live trace follows each sweep,
// "存为曲线" keeps it under its time, "打开..." loads a measurement file (a
// log: the sweep the user names), a damaged file gets a box naming the file,
// the line and the fault and changes nothing, "删除" drops the chosen stored
// trace, the boxes show and hide, and the plot draws each shown trace in its
// colour.

#include "analysis/derivedquantities.h"
#include "formats/sweepfile.h"
#include "plot/traceplot.h"
#include "support/scriptedboxservice.h"
#include "ui/circuitwindow.h"

#include <QFile>
#include <QImage>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <complex>
#include <vector>

using namespace na;
using platform::SaveFileResult;
using platform::SaveOutcome;

// Drives a CircuitWindow through its buttons, list and combo boxes, as a user would, and compares
// the list rows, the stored traces and what the plot holds after each step. File dialogs and
// message boxes never open: the tests queue the answers in a scripted service before they click,
// and read back what was shown. A second group leaves the window out and calls the plot's own
// functions for axes, texts, colours and painting, with hand-made traces. These declarations let
// the table-driven tests carry vectors and a view through addColumn and QFETCH, which need a
// registered type.
Q_DECLARE_METATYPE(std::vector<std::complex<double>>)
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(na::plot::TraceView)

namespace {

// Gives all points the same magnitude and a valid quality, and leaves the other fields as a new
// MeasuredSweep has them. Two such sweeps therefore differ in magnitude alone, so a test can tell
// from a single point which sweep a trace came from.
engine::MeasuredSweep SweepOfMagnitude(double ohm)
{
    engine::MeasuredSweep s;
    s.magnitudeOhm.fill(ohm);
    for (engine::PointQuality &q : s.quality)
        q = {engine::PointValidity::Valid, 0.01};
    return s;
}

// Returns the full path, or an empty string when the file cannot be opened or takes fewer bytes
// than given. The QFile closes as it leaves scope, so the content is on disk before the caller
// hands the path to the window.
QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Reads the labels in row order, so one QCOMPARE checks the names, their number and their order
// together.
QStringList RowTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// A window with its scripted boxes. The window is given the address of boxes, and members are
// destroyed in reverse order, so boxes has to stay declared first to outlive it.
struct Bench {
    platform::ScriptedBoxService boxes;
    ui::CircuitWindow window;
    // The fixed clock makes the name of a stored trace predictable: it is 14:05:09 in every test
    // that uses a Bench. Two traces stored in one test share that name.
    Bench() { window.setWorkbenchServices(&boxes, [] { return QTime(14, 5, 9); }); }
    // "打开..." on the file at path; `thenInput` answers the box that asks
    // for a log's sweep (nullopt: cancels it).
    void open(const QString &path, std::optional<std::optional<QString>> thenInput = std::nullopt)
    {
        // The answers are queued before the click because the click runs the whole opening, with
        // its boxes, before it returns.
        boxes.answerOpen(SaveFileResult(SaveOutcome::Accepted, path));
        // The nested optional has three states: an empty outer one queues no second answer, a text
        // inside queues that text, and an outer one holding an empty inner one queues a cancel.
        if (thenInput && *thenInput)
            boxes.answerInput(**thenInput);
        else if (thenInput)
            boxes.answerInputCancel();
        window.openTraceButton->click();
    }
};

}  // namespace

// QTest runs the private slots as tests and feeds a slot whose name ends in _data to the test of
// the same name. The class has no fields: a test builds the windows and traces it needs, so no
// trace passes from one to the next.
class TestTraceWorkbench : public QObject {
    Q_OBJECT
private slots:
    void liveTraceFollowsTheSweepsAndIsKeptUnderItsTime()
    {
        Bench b;
        QCOMPARE(b.window.traceList->count(), 0);
        // There is nothing to keep before the first sweep, so the button becomes usable with the
        // live trace.
        QVERIFY(!b.window.storeTraceButton->isEnabled());
        b.window.setSweep(SweepOfMagnitude(100));
        QCOMPARE(RowTexts(b.window.traceList), QStringList{QStringLiteral("当前测量")});
        QVERIFY(b.window.storeTraceButton->isEnabled());
        b.window.storeTraceButton->click();
        // The new sweep takes the place of the live trace and adds no row. The stored trace has to
        // keep its own points: 100 Ω there, 300 Ω in the live one.
        b.window.setSweep(SweepOfMagnitude(300));
        QCOMPARE(RowTexts(b.window.traceList), (QStringList{QStringLiteral("当前测量"), QStringLiteral("14:05:09")}));
        QCOMPARE(std::abs(b.window.traces().stored()[0].points.impedanceOhm[0]), 100.0);
        QCOMPARE(std::abs(b.window.traces().live()->points.impedanceOhm[0]), 300.0);
        QCOMPARE(b.window.tracePlot->traces().size(), std::size_t(2));
        QVERIFY(b.boxes.boxes().isEmpty());
    }

    void openedFilesBecomeTracesAndALogAsksForItsSweep()
    {
        Bench b;
        QTemporaryDir dir;
        const engine::MeasuredSweep sweep = SweepOfMagnitude(470);
        // The file comes from the program's own Touchstone writer, so this checks that what it
        // writes can be opened again. The trace takes the file's name without its suffix.
        const QString touchstone = WriteFile(dir, QStringLiteral("零件.s1p"), formats::TouchstoneDocument(sweep, {}));
        b.open(touchstone);
        QCOMPARE(RowTexts(b.window.traceList), QStringList{QStringLiteral("零件")});
        // The value has gone out to text and back, so it is compared within 1e-6 Ω and not with
        // QCOMPARE, whose tolerance for doubles is far tighter.
        QVERIFY(std::abs(std::abs(b.window.traces().stored()[0].points.impedanceOhm[5]) - 470) < 1e-6);
        // The open dialog offers the measurement files and starts where the last one was.
        QCOMPARE(b.boxes.boxes().back().file.filters.first(), QStringLiteral("测量文件 (*.s1p *.csv *.json *.jsonl)"));
        // A log is one JSON line after another, one for each sweep. The three magnitudes differ,
        // so the value of the opened trace shows which line was read.
        const QString log = WriteFile(dir, QStringLiteral("log.jsonl"),
                                      formats::SweepJsonLine(SweepOfMagnitude(10), {{QStringLiteral("sweep"), 1}})
                                          + formats::SweepJsonLine(SweepOfMagnitude(20), {{QStringLiteral("sweep"), 2}})
                                          + formats::SweepJsonLine(SweepOfMagnitude(30), {{QStringLiteral("sweep"), 3}}));
        b.open(log, std::optional(QStringLiteral("2")));
        // Box 0 was the dialog for the Touchstone file, which asked nothing more, so box 1 is the
        // dialog for the log. It starts in the folder of the file opened before.
        QCOMPARE(b.boxes.boxes().at(1).fileName, dir.path());
        QCOMPARE(b.boxes.boxes().back().box.text, QStringLiteral("文件中有 3 次扫描，打开第几次（1–3）？"));
        QCOMPARE(RowTexts(b.window.traceList), (QStringList{QStringLiteral("零件"), QStringLiteral("log #2")}));
        // The number typed counts from 1: "2" gives the 20 Ω sweep, where an index counted from 0
        // would have given the 30 Ω one.
        QCOMPARE(std::abs(b.window.traces().stored()[1].points.impedanceOhm[0]), 20.0);
        // A number outside the log, or a cancel, adds nothing.
        b.open(log, std::optional(QStringLiteral("4")));
        QCOMPARE(b.boxes.messageTexts().last(), QStringLiteral("请输入 1 到 3 之间的整数。"));
        // An empty optional<QString> passed here becomes the inner value of an outer optional that
        // is set, so it queues a cancel. Passing std::nullopt would leave the outer one empty and
        // queue no answer at all.
        b.open(log, std::optional<QString>());
        QCOMPARE(b.window.traceList->count(), 2);
        QVERIFY(b.boxes.problems().isEmpty());
    }

    void aDamagedFileGetsABoxAndChangesNothing()
    {
        Bench b;
        // A live trace is there beforehand so that the test can see it survive the failed opening.
        b.window.setSweep(SweepOfMagnitude(100));
        QTemporaryDir dir;
        const QString path = WriteFile(dir, QStringLiteral("坏.s1p"), "# Hz S RI R 50\n1000 0.1 0.2\n1100 0.1\n");
        b.open(path);
        QCOMPARE(b.boxes.messageTexts(),
                 QStringList{QStringLiteral("测量文件 %1 第 3 行：应有 3 个数（频率和一对值，单端口），实有 2 个").arg(path)});
        QCOMPARE(b.boxes.messages().first().box.icon, platform::BoxIcon::Critical);
        QCOMPARE(RowTexts(b.window.traceList), QStringList{QStringLiteral("当前测量")});
        // Cancelling the file dialog is no error: the count of messages stays at the one from the
        // damaged file.
        b.boxes.answerOpen(SaveFileResult(SaveOutcome::Cancelled, QString()));
        b.window.openTraceButton->click();
        QCOMPARE(b.boxes.messageTexts().size(), 1);
        QCOMPARE(b.window.traceList->count(), 1);
    }

    void deleteAndVisibility()
    {
        Bench b;
        b.window.setSweep(SweepOfMagnitude(100));
        b.window.storeTraceButton->click();
        // The second press falls on the same clock time and gives a second trace of the same name.
        // Equal names do not replace each other, so the list has the live trace and two stored
        // ones.
        b.window.storeTraceButton->click();
        QCOMPARE(b.window.traceList->count(), 3);
        b.window.traceList->setCurrentRow(0);
        QVERIFY(!b.window.deleteTraceButton->isEnabled());  // the live trace stays
        // Row 0 is the live trace, so with no reference set row 1 is stored()[0].
        b.window.traceList->setCurrentRow(1);
        QVERIFY(b.window.deleteTraceButton->isEnabled());
        b.window.deleteTraceButton->click();
        QCOMPARE(b.window.traceList->count(), 2);
        QCOMPARE(b.window.traces().stored().size(), std::size_t(1));
        // The stored traces had colours 1 and 2, with 0 for the live one. The colour belongs to
        // the trace and not to its place, so the one that moves up to index 0 is still drawn in
        // colour 2.
        QCOMPARE(b.window.traces().stored()[0].colourIndex, 2);  // the second one's stays
        // Unticking hides a trace from the plot, ticking shows it again.
        b.window.traceList->item(0)->setCheckState(Qt::Unchecked);
        QVERIFY(!b.window.traces().live()->visible);
        // A hidden trace stays in the plot's vector with its flag cleared. The positions of the
        // others do not shift, and its row in the list remains to be ticked again.
        QVERIFY(!b.window.tracePlot->traces()[0].visible);
        QCOMPARE(b.window.traceList->item(0)->checkState(), Qt::Unchecked);
        b.window.traceList->item(1)->setCheckState(Qt::Unchecked);
        QVERIFY(!b.window.traces().stored()[0].visible);
        b.window.traceList->item(1)->setCheckState(Qt::Checked);
        QVERIFY(b.window.traces().stored()[0].visible);
    }

    // The reference curve handed to the window: a trace after the live one,
    // in its own colour, with its box, beside the eight stored ones.
    void referenceIsATraceOfItsOwn()
    {
        Bench b;
        b.window.setSweep(SweepOfMagnitude(100));
        // The reference takes row 1, directly after the live trace, which moves the stored ones
        // down to start at row 2.
        b.window.setReference(SweepOfMagnitude(250));
        QCOMPARE(RowTexts(b.window.traceList), (QStringList{QStringLiteral("当前测量"), QStringLiteral("参考曲线")}));
        QCOMPARE(std::abs(b.window.traces().reference()->points.impedanceOhm[3]), 250.0);
        QCOMPARE(b.window.tracePlot->traces().size(), std::size_t(2));
        QCOMPARE(b.window.tracePlot->traces()[1].colourIndex, control::TraceSet::kReferenceColourIndex);
        // Its box hides and shows it; a new reference keeps the choice.
        b.window.traceList->item(1)->setCheckState(Qt::Unchecked);
        QVERIFY(!b.window.tracePlot->traces()[1].visible);
        QVERIFY(b.window.tracePlot->traces()[0].visible);
        // Replacing the reference changes its points and keeps its visible flag, so a curve the
        // user has hidden does not come back with new data.
        b.window.setReference(SweepOfMagnitude(300));
        QVERIFY(!b.window.traces().reference()->visible);
        QCOMPARE(b.window.traceList->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(std::abs(b.window.tracePlot->traces()[1].points.impedanceOhm[3]), 300.0);
        b.window.traceList->item(1)->setCheckState(Qt::Checked);
        QVERIFY(b.window.tracePlot->traces()[1].visible);
        // Eight stored ones beside it; the ninth is refused.
        for (int i = 0; i < control::TraceSet::kMostStored; ++i) {
            QVERIFY(b.window.storeTraceButton->isEnabled());
            b.window.storeTraceButton->click();
        }
        QVERIFY(!b.window.storeTraceButton->isEnabled());
        QCOMPARE(int(b.window.traces().stored().size()), control::TraceSet::kMostStored);
        // The limit counts stored traces alone. The live trace and the reference are the two rows
        // beyond it.
        QCOMPARE(b.window.traceList->count(), control::TraceSet::kMostStored + 2);
        QCOMPARE(b.window.traceList->item(1)->text(), QStringLiteral("参考曲线"));
        // 删除 on it asks the main window, which holds the reference, to clear it.
        QSignalSpy clearAsked(&b.window, &ui::CircuitWindow::referenceClearRequested);
        b.window.traceList->setCurrentRow(1);
        QVERIFY(b.window.deleteTraceButton->isEnabled());
        b.window.deleteTraceButton->click();
        QCOMPARE(clearAsked.size(), 1);
        // The delete button on the reference's row sends the request and removes no stored trace.
        QCOMPARE(int(b.window.traces().stored().size()), control::TraceSet::kMostStored);
        // The test now plays the part of the main window and clears the reference, which takes its
        // row away: the live trace and the stored ones remain.
        b.window.setReference(std::nullopt);
        QCOMPARE(b.window.traceList->count(), control::TraceSet::kMostStored + 1);
        QVERIFY(!b.window.traces().reference());
    }

    void fullSetOffersNoMore()
    {
        Bench b;
        b.window.setSweep(SweepOfMagnitude(100));
        for (int i = 0; i < control::TraceSet::kMostStored; ++i)
            b.window.storeTraceButton->click();
        QCOMPARE(b.window.traceList->count(), control::TraceSet::kMostStored + 1);
        QVERIFY(!b.window.storeTraceButton->isEnabled());
        // An opened file becomes a stored trace too, so a full set closes both ways in.
        QVERIFY(!b.window.openTraceButton->isEnabled());
        // The list shows all nine without scrolling.
        const QRect last = b.window.traceList->visualItemRect(b.window.traceList->item(control::TraceSet::kMostStored));
        QVERIFY(b.window.traceList->viewport()->rect().contains(last));
    }

    void withoutBoxesNoFileIsOffered()
    {
        // This window never gets setWorkbenchServices, so it has no box service to ask for a file
        // with and keeps the button disabled.
        ui::CircuitWindow window;
        QVERIFY(!window.openTraceButton->isEnabled());
    }

    void plotDrawsEachShownTraceInItsColour()
    {
        // Two flat traces at 100 Ω and 10 kΩ: each lies on a decade line.
        control::Trace low{QStringLiteral("low"), {{1000, 2000}, {{100, 0}, {100, 0}}}, 0, true};
        control::Trace high{QStringLiteral("high"), {{1000, 2000}, {{1e4, 0}, {1e4, 0}}}, 1, true};
        // Paints the traces into an image of 400 by 300 and counts the pixels near the given
        // colour, which tells whether a curve was drawn without fixing where it lies.
        const auto colourCount = [](const std::vector<control::Trace> &traces, const QColor &colour) {
            QImage image(400, 300, QImage::Format_RGB32);
            QPainter painter(&image);
            plot::PaintTraces(painter, image.rect(), traces);
            painter.end();
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                {
                    // Near the colour: the anti-aliased line's own pixels.
                    const QColor c = image.pixelColor(x, y);
                    // The distance is the sum over the three channels. A pixel 19 off in each has
                    // 57 and counts, one 20 off in each has 60 and does not.
                    const int distance = std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                                         + std::abs(c.blue() - colour.blue());
                    count += distance < 60 ? 1 : 0;
                }
            return count;
        };
        const QColor liveColour = plot::TraceColour(0), storedColour = plot::TraceColour(1);
        QVERIFY(colourCount({low, high}, liveColour) > 200);   // a line across the plot
        QVERIFY(colourCount({low, high}, storedColour) > 200);
        high.visible = false;
        // Zero also shows that nothing else in the picture, such as grid or labels, comes near
        // this colour. Otherwise the counts above would prove little.
        QCOMPARE(colourCount({low, high}, storedColour), 0);
        low.visible = false;
        QCOMPARE(colourCount({low, high}, liveColour), 0);
        // Hidden traces give no span, so with both hidden there are no axes at all.
        QVERIFY(!plot::AxesOfTraces({low, high}));
        // Axes: the shown traces' span, whole decades of |Z| around them
        // with room: 10 kΩ lies a decade inside the frame, not on it.
        high.visible = true;
        const std::optional<plot::TraceAxes> axes = plot::AxesOfTraces({low, high});
        QVERIFY(axes);
        QCOMPARE(axes->lowHz, 1000.0);
        QCOMPARE(axes->highHz, 2000.0);
        // The hidden 100 Ω trace has no say here: counted in, it would pull the lower end below
        // 100 Ω.
        QCOMPARE(axes->lowValue, 1e3);
        QCOMPARE(axes->highValue, 1e5);
    }

    // The rows hold the enums as int, which needs no registration; the test casts them back. An
    // empty expected vector stands for no axes.
    void axesOfEachView_data()
    {
        QTest::addColumn<std::vector<std::complex<double>>>("impedances");
        QTest::addColumn<std::vector<double>>("frequencies");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<bool>("logValues");
        QTest::addColumn<bool>("logFrequency");
        QTest::addColumn<std::vector<double>>("expected");  // low and high Hz, low and high value; empty: none
        using Z = std::complex<double>;
        using V = std::vector<double>;
        using Zs = std::vector<Z>;
        const int phase = int(analysis::TraceQuantity::Phase);
        const int reactance = int(analysis::TraceQuantity::Reactance);
        const int resistance = int(analysis::TraceQuantity::Resistance);
        const int magnitude = int(analysis::TraceQuantity::Magnitude);
        // The shortened pi matters. With the full value the angle would be 45 exactly, about 1e-5
        // degrees away from this one, and the test compares within 1e-9.
        const double deg45 = std::atan2(1.0, 1.0) * 180 / 3.141592;  // the points' own conversion
        // The phases are +45 and -45 degrees, a span of 90. Five per cent of that is 4.5 at either
        // end, which makes 49.5, or 1.1 times 45.
        QTest::newRow("linear: 5 % beyond the values")
            << Zs{Z(1, 1), Z(1, -1)} << V{1000, 2000} << phase << false << false
            << V{1000, 2000, -deg45 * 1.1, deg45 * 1.1};
        // Five per cent of a span of 0 would leave an axis without height, so a constant 100 gets
        // 99 to 101.
        QTest::newRow("linear: a constant gets ±1")
            << Zs{Z(100, 0), Z(100, 0)} << V{1000, 2000} << resistance << false << false << V{1000, 2000, 99, 101};
        // The point at 2000 Hz has reactance -1 and drops out whole. What is left is a single
        // frequency, widened by 1 Hz to 1000 to 1001, and the value 1, which lies on a decade and
        // so gets a decade on either side.
        QTest::newRow("logarithmic: a value of 0 or below is left out, frequency with it")
            << Zs{Z(1, 1), Z(1, -1)} << V{1000, 2000} << reactance << true << false << V{1000, 1001, 0.1, 10};
        // The 5 Ω go with the 0 Hz they were measured at. The remaining 50 and 500 Ω lie inside 10
        // to 1000; with the 5 Ω the axis would have to start lower.
        QTest::newRow("logarithmic frequency: 0 Hz is left out")
            << Zs{Z(5, 0), Z(50, 0), Z(500, 0)} << V{0, 1000, 10000} << magnitude << true << true
            << V{1000, 10000, 10, 1000};
        // Both phases are negative, so no point can be placed on a logarithmic axis and the
        // function returns nothing.
        QTest::newRow("logarithmic: nothing above 0")
            << Zs{Z(1, -1), Z(1, -2)} << V{1000, 2000} << phase << true << false << V{};
    }
    void axesOfEachView()
    {
        QFETCH(std::vector<std::complex<double>>, impedances);
        QFETCH(std::vector<double>, frequencies);
        QFETCH(int, quantity);
        QFETCH(bool, logValues);
        QFETCH(bool, logFrequency);
        QFETCH(std::vector<double>, expected);
        const control::Trace trace{QStringLiteral("t"), {frequencies, impedances}, 0, true};
        const plot::TraceView view{analysis::TraceQuantity(quantity), logValues, logFrequency};
        const std::optional<plot::TraceAxes> axes = plot::AxesOfTraces({trace}, view);
        // Returning here keeps the lines below from reading an empty axes or indexing an empty
        // vector.
        if (expected.empty()) {
            QVERIFY(!axes);
            return;
        }
        QVERIFY(axes);
        QCOMPARE(axes->lowHz, expected[0]);
        QCOMPARE(axes->highHz, expected[1]);
        // QVERIFY2 prints the value found with 12 digits, since a bare failed condition would not
        // show how far off it was.
        QVERIFY2(std::abs(axes->lowValue - expected[2]) < 1e-9, qPrintable(QString::number(axes->lowValue, 'g', 12)));
        QVERIFY2(std::abs(axes->highValue - expected[3]) < 1e-9, qPrintable(QString::number(axes->highValue, 'g', 12)));
    }

    void viewChooserSetsThePlotsView()
    {
        ui::CircuitWindow window;
        QCOMPARE(window.viewCombo->count(), 11);
        QCOMPARE(window.tracePlot->view(), plot::TraceView{});
        // A quantity that changes sign goes onto a linear axis, one that does
        // not back onto a logarithmic one; the user's choice then holds.
        window.viewCombo->setCurrentIndex(window.viewCombo->findText(QStringLiteral("相位")));
        // The flags after the quantity are the logarithmic value axis and the logarithmic
        // frequency axis. The phase can be negative, so the first is switched off with the choice.
        QCOMPARE(window.tracePlot->view(), (plot::TraceView{analysis::TraceQuantity::Phase, false, false}));
        window.logFrequencyCheck->setChecked(true);
        QCOMPARE(window.tracePlot->view(), (plot::TraceView{analysis::TraceQuantity::Phase, false, true}));
        window.viewCombo->setCurrentIndex(window.viewCombo->findText(QStringLiteral("Cs")));
        // Choosing Cs sets the value axis back to logarithmic but leaves the frequency axis as the
        // user ticked it.
        QCOMPARE(window.tracePlot->view(), (plot::TraceView{analysis::TraceQuantity::SeriesCapacitance, true, true}));
        window.logValuesCheck->setChecked(false);
        QCOMPARE(window.tracePlot->view(), (plot::TraceView{analysis::TraceQuantity::SeriesCapacitance, false, true}));
    }

    void mathsOfTheLiveTraceAgainstAStoredOne()
    {
        Bench b;
        b.window.setSweep(SweepOfMagnitude(100));
        b.window.storeTraceButton->click();
        b.window.setSweep(SweepOfMagnitude(400));
        QVERIFY(!b.window.tracePlot->marks().maths);  // 无 at first
        QCOMPARE(b.window.memoryCombo->count(), 1);
        // Picks the entry by its text, so the test does not depend on the order of the list.
        const auto choose = [&](const char *text) {
            b.window.mathsCombo->setCurrentIndex(b.window.mathsCombo->findText(QString::fromUtf8(text)));
        };
        choose("数据−记忆");
        QVERIFY(b.window.tracePlot->marks().maths);
        QCOMPARE(b.window.tracePlot->marks().maths->maths, plot::TraceMaths::Difference);
        // The live trace is 400 Ω and the memory 100 Ω. The sweeps differ in magnitude alone, so
        // the magnitude of the complex difference is simply 300, and the ratio below is 4.
        QCOMPARE(std::abs(b.window.tracePlot->marks().maths->points.impedanceOhm[7]), 300.0);
        choose("数据/记忆");
        QCOMPARE(std::abs(b.window.tracePlot->marks().maths->points.impedanceOhm[7]), 4.0);
        // It follows the live trace, and holds its memory when another trace is stored.
        b.window.setSweep(SweepOfMagnitude(200));
        QCOMPARE(std::abs(b.window.tracePlot->marks().maths->points.impedanceOhm[0]), 2.0);
        b.window.storeTraceButton->click();
        QCOMPARE(b.window.memoryCombo->count(), 2);
        QCOMPARE(b.window.memoryCombo->currentText(), QStringLiteral("14:05:09"));
        // Both entries read 14:05:09, so the text cannot tell which is chosen. The ratio can:
        // 200/100 is 2, while a jump to the new trace would give 200/200, which is 1.
        QCOMPARE(std::abs(b.window.tracePlot->marks().maths->points.impedanceOhm[0]), 2.0);
        b.window.memoryCombo->setCurrentIndex(1);
        QCOMPARE(std::abs(b.window.tracePlot->marks().maths->points.impedanceOhm[0]), 1.0);
        // A deleted memory takes the curve with it when no trace is left.
        b.window.traceList->setCurrentRow(2);
        b.window.deleteTraceButton->click();
        b.window.traceList->setCurrentRow(1);
        b.window.deleteTraceButton->click();
        QCOMPARE(b.window.memoryCombo->count(), 0);
        QVERIFY(!b.window.tracePlot->marks().maths);
    }

    void mathsAgainstTheReference()
    {
        Bench b;
        b.window.setSweep(SweepOfMagnitude(400));
        b.window.setReference(SweepOfMagnitude(100));
        // The reference counts as a memory without having been stored, and it comes first in the
        // list.
        QCOMPARE(b.window.memoryCombo->count(), 1);
        QCOMPARE(b.window.memoryCombo->currentText(), QStringLiteral("参考曲线"));
        b.window.mathsCombo->setCurrentIndex(b.window.mathsCombo->findText(QStringLiteral("数据/记忆")));
        QCOMPARE(std::abs(b.window.tracePlot->marks().maths->points.impedanceOhm[7]), 4.0);
        // A stored trace comes after it and leaves the memory as it was.
        b.window.storeTraceButton->click();
        QCOMPARE(b.window.memoryCombo->count(), 2);
        QCOMPARE(b.window.memoryCombo->itemText(1), QStringLiteral("14:05:09"));
        QCOMPARE(b.window.memoryCombo->currentText(), QStringLiteral("参考曲线"));
        // A replaced reference stays the memory; a cleared one leaves the stored trace.
        b.window.setReference(SweepOfMagnitude(200));
        // The live trace is still 400 Ω, so against the new 200 Ω reference the ratio falls from 4
        // to 2.
        QCOMPARE(std::abs(b.window.tracePlot->marks().maths->points.impedanceOhm[7]), 2.0);
        b.window.setReference(std::nullopt);
        QCOMPARE(b.window.memoryCombo->count(), 1);
        // With the reference gone, the memory passes to the trace stored from the live 400 Ω, and
        // 400/400 is 1.
        QCOMPARE(std::abs(b.window.tracePlot->marks().maths->points.impedanceOhm[7]), 1.0);
    }

    void markersReadTheChosenReference()
    {
        Bench b;
        b.window.setSweep(SweepOfMagnitude(100));
        b.window.setReference(SweepOfMagnitude(250));
        // Sends the plot's signal directly with 5 kHz, which places the marker without working out
        // a pixel position.
        emit b.window.tracePlot->clicked(5000.0);
        QCOMPARE(b.window.markerRows()[1][2], analysis::ResistanceText(100));
        // The markers read the trace chosen in the list: before this they gave the live 100 Ω, now
        // the reference's 250 Ω.
        b.window.traceList->setCurrentRow(1);
        QCOMPARE(b.window.markerRows()[1][2], analysis::ResistanceText(250));
        b.window.setReference(SweepOfMagnitude(330));  // replaced while chosen: read again
        QCOMPARE(b.window.markerRows()[1][2], analysis::ResistanceText(330));
    }

    void mathsCurveHasItsOwnAxis_data()
    {
        QTest::addColumn<int>("maths");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        const int difference = int(plot::TraceMaths::Difference), ratio = int(plot::TraceMaths::Ratio);
        QTest::newRow("a difference keeps ohms") << difference << int(analysis::TraceQuantity::Magnitude) << 1500.0
                                                 << QStringLiteral("1.500 kΩ");
        // Dividing ohms by ohms leaves a plain number, so 1.5 has neither unit nor prefix. The
        // phase of a ratio is still an angle and keeps its degree sign.
        QTest::newRow("a ratio has no ohms") << ratio << int(analysis::TraceQuantity::Magnitude) << 1.5
                                             << QStringLiteral("1.500");
        QTest::newRow("a ratio's phase is in degrees") << ratio << int(analysis::TraceQuantity::Phase) << -3.0
                                                       << QStringLiteral("-3.00°");
    }
    void mathsCurveHasItsOwnAxis()
    {
        QFETCH(int, maths);
        QFETCH(int, quantity);
        QFETCH(double, value);
        QFETCH(QString, text);
        // Sets the decimal point, so the expected texts do not depend on the language of the
        // machine.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(plot::MathsValueText(plot::TraceMaths(maths), analysis::TraceQuantity(quantity), value), text);
        // The right-hand axis spans the maths curve alone, the left one the traces.
        const control::Trace trace{QStringLiteral("t"), {{1000, 2000}, {{100, 0}, {100, 0}}}, 0, true};
        plot::TraceMarks marks;
        marks.maths = plot::MathsCurve{plot::TraceMaths(maths), {{1000, 2000}, {{3, 0}, {3, 0}}}};
        const plot::TraceView view{analysis::TraceQuantity::Magnitude, true, false, false};
        const std::optional<plot::TraceAxes> axes = plot::AxesOfTraces({trace}, view, marks);
        QVERIFY(axes && axes->right);
        // The trace's 100 Ω lies on a decade line and gets 10 to 1000. The maths curve is a
        // constant 3 on a linear axis and gets 2 to 4, so neither widens the other's axis.
        QCOMPARE(axes->lowValue, 10.0);
        QCOMPARE(axes->highValue, 1000.0);
        QCOMPARE(axes->right->first, 2.0);
        QCOMPARE(axes->right->second, 4.0);
        // Without marks and without a second quantity there is no right-hand axis.
        QVERIFY(!plot::AxesOfTraces({trace}, view)->right);
    }

    void secondQuantityAndFixedSpans_data()
    {
        QTest::addColumn<plot::TraceView>("view");
        QTest::addColumn<std::vector<double>>("expected");  // Hz low, high; left low, high; right low, high
        using V = std::vector<double>;
        using Q = analysis::TraceQuantity;
        plot::TraceView second{Q::Magnitude, true, false, false};
        second.secondQuantity = Q::Resistance;
        // The resistances 10 to 60 Ω span 50, and five per cent is 2.5, which gives 7.5 to 62.5.
        // On the left, |Z| from 50 to 300 Ω takes the decades 10 to 1000.
        QTest::newRow("the right axis spans the second quantity alone") << second << V{1000, 3000, 10, 1000, 7.5, 62.5};
        plot::TraceView zoomed = second;
        zoomed.frequencyRange = plot::AxisRange{1500, 2500};
        // Only the point at 2000 Hz lies between 1500 and 2500. Its 300 Ω give 100 to 1000 on the
        // left, and its single resistance of 30 gets 29 to 31 on the right.
        QTest::newRow("a fixed frequency span: the values of its points alone")
            << zoomed << V{1500, 2500, 100, 1000, 29, 31};
        zoomed.valueRange = plot::AxisRange{20, 40};
        zoomed.rightValueRange = plot::AxisRange{-1, 1};
        QTest::newRow("fixed value spans hold whatever the curves do") << zoomed << V{1500, 2500, 20, 40, -1, 1};
        plot::TraceView nothingInside{Q::Magnitude, true, false, false};
        nothingInside.frequencyRange = plot::AxisRange{5000, 6000};
        nothingInside.valueRange = plot::AxisRange{1, 10};
        // No point lies between 5000 and 6000 Hz, so the axes come from the two fixed spans. There
        // is no second quantity, hence four expected numbers and not six.
        QTest::newRow("a span without points still has axes") << nothingInside << V{5000, 6000, 1, 10};
    }
    void secondQuantityAndFixedSpans()
    {
        QFETCH(plot::TraceView, view);
        QFETCH(std::vector<double>, expected);
        // R 10, 30, 60 Ω with |Z| 50, 300, 60 Ω.
        const control::Trace trace{QStringLiteral("t"),
                                   {{1000, 2000, 3000}, {{10, 49}, {30, std::sqrt(300.0 * 300 - 900)}, {60, 0}}},
                                   0,
                                   true};
        const std::optional<plot::TraceAxes> axes = plot::AxesOfTraces({trace}, view);
        QVERIFY(axes);
        const std::vector<double> got{axes->lowHz, axes->highHz, axes->lowValue, axes->highValue};
        for (std::size_t i = 0; i < 4; ++i)
            QVERIFY2(std::abs(got[i] - expected[i]) < 1e-9, qPrintable(QStringLiteral("%1: %2").arg(i).arg(got[i])));
        // A right-hand axis has to be there exactly when the row has six numbers. A mismatch ends
        // the test here, before expected[4] is read from a shorter vector.
        QCOMPARE(axes->right.has_value(), expected.size() == 6);
        if (axes->right) {
            QVERIFY2(std::abs(axes->right->first - expected[4]) < 1e-9, qPrintable(QString::number(axes->right->first)));
            QVERIFY2(std::abs(axes->right->second - expected[5]) < 1e-9, qPrintable(QString::number(axes->right->second)));
        }
    }

    void wheelRectangleAndDoubleClickZoom()
    {
        plot::TracePlotView view;
        view.resize(480, 300);
        view.setTraces({{QStringLiteral("t"), {{1000, 2000, 3000}, {{100, 0}, {1000, 0}, {100, 0}}}, 0, true}});
        QSignalSpy changed(&view, &plot::TracePlotView::viewChanged);
        // A copy, taken before the zoom: layout() follows the view, and the checks below need the
        // positions as they were.
        const plot::TraceLayout fit = *view.layout();
        // A notch up narrows the span by a fifth about the pointer's frequency.
        const QPointF at(fit.xOf(1500), fit.yOf(300));
        // An angle delta of 120 is one notch of a common wheel. The event is built by hand and
        // sent straight to the view.
        QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &wheel);
        QCOMPARE(changed.size(), 1);
        QVERIFY(view.view().frequencyRange);
        const double pointerHz = fit.hzAt(at.x());
        // The span goes from 2000 to 1600 Hz. About 1500 Hz that means roughly 1100 to 2700: both
        // ends move a fifth of their distance towards the pointer.
        QVERIFY(std::abs(view.view().frequencyRange->high - view.view().frequencyRange->low - 0.8 * 2000) < 1e-6);
        // The frequency under the pointer stays where it was, which is what makes this a zoom
        // about the pointer and not about the middle.
        QVERIFY(std::abs(view.layout()->hzAt(at.x()) - pointerHz) < 1e-6);
        // A dragged rectangle: its corners become the spans.
        const plot::TraceLayout before = *view.layout();
        const QPoint from(before.frame.left() + 100, before.frame.top() + 50);
        const QPoint to(before.frame.left() + 300, before.frame.top() + 200);
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&view, to);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);
        // The whole drag adds one signal, so the view changes once and not at every mouse move.
        QCOMPARE(changed.size(), 2);
        QVERIFY(std::abs(view.view().frequencyRange->low - before.hzAt(from.x())) < 1e-6);
        QVERIFY(std::abs(view.view().frequencyRange->high - before.hzAt(to.x())) < 1e-6);
        // Pixel rows grow downwards, so the lower corner, to, gives the low value and the upper
        // one, from, the high value.
        QVERIFY(std::abs(view.view().valueRange->low - before.valueAt(to.y())) < 1e-9);
        QVERIFY(std::abs(view.view().valueRange->high - before.valueAt(from.y())) < 1e-9);
        // A click is not a zoom; a double click fits all.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, from);
        QCOMPARE(changed.size(), 2);
        QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, from);
        // Both spans are dropped, and since the zooms had changed nothing else, the view equals a
        // new one.
        QCOMPARE(view.view(), plot::TraceView{});
        QCOMPARE(view.layout()->axes.lowHz, 1000.0);
    }

    void windowsSecondAxisAndFixedScale()
    {
        Bench b;
        b.window.setSweep(SweepOfMagnitude(100));
        b.window.secondCombo->setCurrentIndex(b.window.secondCombo->findText(QStringLiteral("相位")));
        QCOMPARE(b.window.tracePlot->view().secondQuantity, std::optional(analysis::TraceQuantity::Phase));
        // 固定刻度 holds the axes while the sweeps change.
        const plot::TraceAxes before = *plot::AxesOfTraces(b.window.tracePlot->traces(), b.window.tracePlot->view());
        b.window.fixedScaleCheck->setChecked(true);
        // For 100 Ω the axis ends at 1000. 5000 Ω would need more, so an unchanged upper end shows
        // that the scale is held.
        b.window.setSweep(SweepOfMagnitude(5000));
        const plot::TraceAxes held = *plot::AxesOfTraces(b.window.tracePlot->traces(), b.window.tracePlot->view());
        QCOMPARE(held.highValue, before.highValue);
        QCOMPARE(held.right, before.right);
        b.window.fixedScaleCheck->setChecked(false);
        QVERIFY(plot::AxesOfTraces(b.window.tracePlot->traces(), b.window.tracePlot->view())->highValue
                > before.highValue);
        // A double click on the plot unticks it again after a zoom.
        b.window.fixedScaleCheck->setChecked(true);
        QTest::mouseDClick(b.window.tracePlot, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
        QVERIFY(!b.window.fixedScaleCheck->isChecked());
        // A maths curve takes the right axis from the second quantity.
        b.window.storeTraceButton->click();
        b.window.mathsCombo->setCurrentIndex(2);
        QVERIFY(!b.window.secondCombo->isEnabled());
    }

    void plotShowsNoStalePicture()
    {
        // The view keeps a picture of its traces and paints markers over it:
        // after each change it shows what PaintTraces paints for the state.
        plot::TracePlotView view;
        view.resize(480, 300);
        // Paints the view's present state afresh and compares it with the widget pixel by pixel.
        // Size and font have to match the widget's, or the labels would differ; both images are
        // brought to one format because images of different formats do not compare equal.
        const auto same = [&view]() {
            QImage direct(view.size(), QImage::Format_RGB32);
            QPainter painter(&direct);
            painter.setFont(view.font());
            plot::PaintTraces(painter, view.rect(), view.traces(), view.view(), view.marks());
            painter.end();
            return view.grab().toImage().convertToFormat(QImage::Format_RGB32) == direct;
        };
        // At another pixel ratio the grabbed picture has a different number of pixels from the
        // directly painted one, so the comparison would fail without any fault in the view.
        if (view.grab().devicePixelRatio() != 1)
            QSKIP("compared at a pixel ratio of 1");
        control::Trace trace{QStringLiteral("t"), {{1000, 2000, 3000}, {{100, 0}, {1000, 0}, {100, 0}}}, 0, true};
        view.setTraces({trace});
        QVERIFY(same());
        plot::TraceMarks marks;
        // The marker's value of 550 lies on the curve: 1500 Hz is halfway between 1000 and 2000
        // Hz, and 550 is halfway between 100 and 1000 Ω.
        marks.markers = {{1500, 550, QStringLiteral("1"), true}};
        view.setMarks(marks);
        QVERIFY(same());
        marks.markers[0].frequencyHz = 2500;  // a marker moved: the traces stay
        view.setMarks(marks);
        QVERIFY(same());
        // One value changes while the name, the frequencies and the number of points stay, so the
        // view cannot tell by those that its picture is out of date.
        trace.points.impedanceOhm[1] = {5000, 0};
        view.setTraces({trace});
        QVERIFY(same());
        marks.band = plot::AxisRange{1200, 1800};
        view.setMarks(marks);
        QVERIFY(same());
        marks.maths = plot::MathsCurve{plot::TraceMaths::Ratio, {{1000, 3000}, {{2, 0}, {3, 0}}}};
        view.setMarks(marks);
        QVERIFY(same());
        plot::TraceView linear;
        linear.logValues = false;
        view.setView(linear);
        QVERIFY(same());
        const QPointF at(240, 150);
        QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &wheel);
        // Makes sure that the wheel did zoom. Otherwise the last comparison would only repeat the
        // one before it.
        QVERIFY(view.view().frequencyRange);
        QVERIFY(same());
    }

    // Takes each pair once, from the live trace's colour 0 up to and including the reference's,
    // and names the two indexes if they share a colour.
    void traceColoursAreDistinct()
    {
        for (int i = 0; i <= control::TraceSet::kReferenceColourIndex; ++i)
            for (int j = i + 1; j <= control::TraceSet::kReferenceColourIndex; ++j)
                QVERIFY2(plot::TraceColour(i) != plot::TraceColour(j), qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
    }
};

// Makes the application object the widgets need and runs the slots. The class is declared in a
// source file, so the moc output has to be included here, after it.
QTEST_MAIN(TestTraceWorkbench)
#include "tst_traceworkbench.moc"
