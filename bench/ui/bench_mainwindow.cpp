// What the main window costs the host, as a user sees it, on fake serial
// controls with the instrument found on COM1 and the sweep's slot calibrated.
// Offscreen by default; under an X server with QT_QPA_PLATFORM=xcb (for
// example `env QT_QPA_PLATFORM=xcb xvfb-run -a bench_mainwindow`).
//  - BM_SliderStepUntilPainted: one cursor step, then the event loop until the
//    window has painted it; /drag:0 sets the slider's value (a click or a
//    key), /drag:1 moves the held thumb with a mouse event. Median of steps.
//  - BM_SweepHostWork: one measurement sweep as the main window runs it:
//    startSweep, then the 20-byte blocks through the data port's receive
//    notification (live segments, EndSweep, the cursor refresh); /repaint:1
//    lets the event loop paint after every block, as between the line's
//    notifications.
//  - BM_UpdateCursorReadout: the cursor refresh alone (plot and readouts,
//    without the repaint that follows), the slider moving across the
//    points; the median of single calls.
// A summary with the targets follows the usual table.

#include "control/instrument.h"
#include "engine/calibration.h"
#include "engine/sweepsession.h"
#include "plot/plotview.h"
#include "support/fakeserialcontrol.h"
#include "support/mainwindowdriver.h"
#include "support/fakeserialfactory.h"
#include "support/memorysettingsstore.h"
#include "support/recordingwindoworder.h"
#include "support/scriptedboxservice.h"
#include "support/sliderhandle.h"
#include "ui/mainwindow.h"
#include "ui/programfont.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QWindow>

#include <benchmark/benchmark.h>

#include "common/summaryreporter.h"
#include "common/sweepstream.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace na;
using na::bench::Calibrate;
using na::bench::LoadSweepStream;

namespace {

constexpr double kWireBytesPerSecond = 5760.0;
using Clock = std::chrono::steady_clock;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct Window : ui::MainWindowFixture {
    QByteArray sweepBytes = LoadSweepStream();
    PaintCounter plotPaints;

    Window() : MainWindowFixture(1, false)
    {
        now = QTime(12, 0, 0);
        open();
        Calibrate(state.calibration);
        form->show();
        const auto t0 = Clock::now();
        while (!(form->windowHandle() && form->windowHandle()->isExposed())
               && Clock::now() - t0 < std::chrono::seconds(10))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
        plotView()->installEventFilter(&plotPaints);
    }

    platform::FakeSerialControl &port() { return dataPort(); }

    // One sweep; `paint` lets the event loop run after each block, as it
    // does between the line's notifications.
    void sweep(bool paint)
    {
        form->startSweep();
        platform::FakeSerialControl &p = port();
        for (qsizetype at = 0; at < sweepBytes.size(); at += protocol::kBlockSize) {
            p.inject(sweepBytes.mid(at, protocol::kBlockSize));
            if (paint)
                QCoreApplication::processEvents();
        }
    }

    // Empty when the sweep went as it should.
    std::string problem() const
    {
        if (!boxes.boxes().isEmpty())
            return "a box came up: " + boxes.boxes().first().box.text.toStdString();
        if (!form->sweep().traceComplete() || form->sweep().isRunning())
            return "the sweep did not end";
        return {};
    }

    // The event loop until the plot has painted again; false when it did
    // not within a second.
    bool untilPainted(int paintsBefore)
    {
        const auto t0 = Clock::now();
        while (plotPaints.paints == paintsBefore) {
            QCoreApplication::processEvents();
            if (Clock::now() - t0 > std::chrono::seconds(1))
                return false;
        }
        return true;
    }
};

// Made on first use, gone before the application object.
std::unique_ptr<Window> g_window;

Window &TheWindow()
{
    if (!g_window)
        g_window = std::make_unique<Window>();
    return *g_window;
}

void setMedian(benchmark::State &state, std::vector<double> &ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
}

void sendMouse(QSlider *slider, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), QPointF(slider->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(slider, &e);
}

void BM_SliderStepUntilPainted(benchmark::State &state)
{
    const bool drag = state.range(0) != 0;
    Window &w = TheWindow();
    w.sweep(true);
    if (const std::string problem = w.problem(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    QCoreApplication::processEvents();
    QSlider *slider = w.cursorSlider();
    slider->setValue(40);
    QCoreApplication::processEvents();
    QPoint grip;
    if (drag) {
        grip = platform::SliderHandleRect(slider).center();
        sendMouse(slider, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        if (!slider->isSliderDown()) {
            state.SkipWithError("the press missed the slider's handle");
            return;
        }
    }
    std::vector<double> ms;
    ms.reserve(1 << 16);
    int n = 40;
    int step = 0;
    for (auto _ : state) {
        const int paints = w.plotPaints.paints;
        const auto t0 = Clock::now();
        if (drag) {
            // Back and forth by some points: every step is a new position.
            sendMouse(slider, QEvent::MouseMove, grip + QPoint((step++ % 2) ? 0 : 23, 0), Qt::NoButton, Qt::LeftButton);
        } else {
            n = (n + 7) % (slider->maximum() + 1);
            slider->setValue(n);
        }
        const bool painted = w.untilPainted(paints);
        const auto t1 = Clock::now();
        if (!painted) {
            state.SkipWithError("the step was not painted");
            break;
        }
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        if (ms.size() < ms.capacity())
            ms.push_back(seconds * 1e3);
    }
    if (drag)
        sendMouse(slider, QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    setMedian(state, ms);
}
BENCHMARK(BM_SliderStepUntilPainted)->ArgName("drag")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SweepHostWork(benchmark::State &state)
{
    const bool paint = state.range(0) != 0;
    Window &w = TheWindow();
    for (auto _ : state) {
        w.sweep(paint);
        state.PauseTiming();
        const std::string problem = w.problem();
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            break;
        }
        w.serial.clearLog();  // the fake's call log would grow without end
        if (!paint)
            QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    const double wireSeconds = double(w.sweepBytes.size()) / kWireBytesPerSecond;
    // Host time per sweep over the sweep's time on the wire.
    state.counters["wire_share"] = benchmark::Counter(double(state.iterations()) * wireSeconds,
                                                      benchmark::Counter::kIsRate
                                                          | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SweepHostWork)->ArgName("repaint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_UpdateCursorReadout(benchmark::State &state)
{
    Window &w = TheWindow();
    w.sweep(false);
    if (const std::string problem = w.problem(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    ui::MainWindow &f = *w.form;
    QSlider *slider = w.cursorSlider();
    std::vector<double> ms;
    ms.reserve(1 << 16);
    int n = 0;
    long calls = 0;
    for (auto _ : state) {
        {
            const QSignalBlocker block(slider);
            slider->setValue(n);
        }
        n = (n + 7) % (slider->maximum() + 1);
        const auto t0 = Clock::now();
        f.updateCursorReadout();
        const auto t1 = Clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        if (ms.size() < ms.capacity())
            ms.push_back(seconds * 1e3);
        // The event loop now and then, as it runs between moves, so that
        // updates do not pile up; outside the timed call.
        if ((++calls & 255) == 0)
            QCoreApplication::processEvents();
    }
    setMedian(state, ms);
}
BENCHMARK(BM_UpdateCursorReadout)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A summary line, the platform added.
void summary(const std::string &what, const std::string &figure, const char *target, bool met)
{
    na::bench::PrintSummary(what + " (" + QGuiApplication::platformName().toStdString() + ")", figure, target, met);
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(ui::ProgramFont(QApplication::font()));  // as the program does
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    na::bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n");
    for (const char *name : {"BM_SliderStepUntilPainted/drag:0/manual_time", "BM_SliderStepUntilPainted/drag:1/manual_time"}) {
        if (const auto *r = reporter.find(name)) {
            const double median = na::bench::Counter(*r, "median_ms");
            summary(std::strstr(name, "drag:1") ? "slider drag step until painted, median"
                                                : "slider setValue step until painted, median",
                    na::bench::Format("%.3f ms (p95 %.3f ms)", median, na::bench::Counter(*r, "p95_ms")), "<= 0.15 ms", median <= 0.15);
        }
    }
    if (const auto *r = reporter.find("BM_SweepHostWork/repaint:0")) {
        const double ms = r->GetAdjustedRealTime();
        summary("host work of a sweep in the main window",
                na::bench::Format("%.3f ms (%.2f%% of the wire time)", ms, 100 * na::bench::Counter(*r, "wire_share")), "<= 2 ms",
                ms <= 2.0);
    }
    if (const auto *r = reporter.find("BM_SweepHostWork/repaint:1")) {
        const double ms = r->GetAdjustedRealTime();
        summary("same, painting after every block",
                na::bench::Format("%.3f ms (%.2f%% of the wire time)", ms, 100 * na::bench::Counter(*r, "wire_share")), "<= 1.5 ms",
                ms <= 1.5);
    }
    if (const auto *r = reporter.find("BM_UpdateCursorReadout/manual_time")) {
        const double median = na::bench::Counter(*r, "median_ms");
        summary("UpdateCursorReadout, median of single calls",
                na::bench::Format("%.3f ms (p95 %.3f ms)", median, na::bench::Counter(*r, "p95_ms")), "<= 0.06 ms", median <= 0.06);
    }
    std::fflush(stdout);
    g_window.reset();
    benchmark::Shutdown();
    return 0;
}
