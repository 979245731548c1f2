// Resident memory over a long run of automatic sweeps: the whole program in
// this process, as a user runs it, on a pseudo-terminal with the simulated
// instrument streaming as fast as the line takes it. Start-up discovery opens
// the main window, the 10KΩ range is calibrated on its standard resistor,
// then automatic analysis with an interval of "0" repeats measurement sweeps.
// The resident set is read after 100 sweeps and after 1000 (or --sweeps N).
//
//   bench_sweeps [--sweeps N] [--first N] [--timeout S]

#include "control/instrument.h"
#include "ui/discoverywindow.h"
#include "support/memorysettingsstore.h"
#include "platform/portmap.h"
#include "platform/qtserialfactory.h"
#include "support/recordingwindoworder.h"
#include "support/scriptedboxservice.h"
#include "sim/ptyinstrument.h"
#include "support/mainwindowdriver.h"
#include "ui/mainwindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace na;

namespace {

// A line of /proc/self/status such as "VmRSS:     41236 kB", in KiB.
long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

void summary(const char *what, const QString &figure, const char *target, bool met)
{
    std::printf("summary: %s|%s|%s|%s\n", what, qPrintable(figure), target, met ? "met" : "MISSED");
}

// Runs the event loop until `done` holds or `ms` pass; true when it held.
// `done` is asked each time the loop has handled what was pending and is
// about to sleep, so the wait neither spins nor adds a delay of its own
// (processEvents with a time limit ignores WaitForMoreEvents and spins).
template <typename Done>
bool runUntil(Done done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                     [&] {
                         if (done())
                             loop.quit();
                     });
    deadline.start(ms);
    loop.exec();
    return done();
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

    int total = 1000;
    int first = 100;
    int timeoutS = 600;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--sweeps") && hasValue)
            total = std::max(2, args[++i].toInt());
        else if (args[i] == QLatin1String("--first") && hasValue)
            first = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--timeout") && hasValue)
            timeoutS = std::max(1, args[++i].toInt());
        else {
            std::fprintf(stderr, "usage: bench_sweeps [--sweeps N] [--first N] [--timeout S]\n");
            return 2;
        }
    }
    first = std::min(first, total - 1);

    sim::PtyInstrument instrument;
    instrument.setTimeScale(0);
    if (!instrument.start()) {
        std::fprintf(stderr, "bench_sweeps: no pseudo-terminal for the instrument\n");
        return 1;
    }
    platform::PortMap ports;
    ports.setDevice(1, instrument.devicePath());
    ports.setDevice(2, QStringLiteral("/nonexistent/ttyNA2"));
    platform::QtSerialFactory serial(ports);
    platform::ScriptedBoxService boxes;
    platform::MemorySettingsStore settings;
    platform::RecordingWindowOrder order;
    platform::Services services;
    services.boxes = &boxes;
    services.settings = &settings;
    services.windowOrder = &order;
    services.clock = [] { return QTime::currentTime(); };
    engine::Calibration calibration;
    ui::Preferences preferences;
    control::Instrument instrumentControl(serial);
    std::unique_ptr<ui::MainWindow> form1;
    ui::DiscoveryWindow form3(instrumentControl, boxes, [&] {
        form1 = std::make_unique<ui::MainWindow>(calibration, preferences, services, instrumentControl);
        form1->setStartupWindow(&form3);
        form1->load();
        form1->show();
    });
    form3.load();
    if (!runUntil([&] { return form1 != nullptr; }, 5000)) {
        std::fprintf(stderr, "bench_sweeps: the main window did not open\n");
        return 1;
    }
    ui::MainWindow &f = *form1;
    const ui::MainWindowDriver ui(f);
    auto idle = [&] { return ui.startButton()->isEnabled() && !f.sweep().isRunning(); };

    // Calibration of the 10KΩ range on its standard resistor (the box asking
    // for the resistor answers OK).
    instrument.setRange(1);
    if (!instrument.setLoad(QStringLiteral("10k"))) {
        std::fprintf(stderr, "bench_sweeps: the instrument does not take the load\n");
        return 1;
    }
    ui.calibrateButton()->click();
    if (!runUntil([&] { return idle() && calibration.isCalibrated(1, 0); }, 10000)) {
        std::fprintf(stderr, "bench_sweeps: the calibration sweep did not end\n");
        return 1;
    }
    instrument.setLoad(QStringLiteral("R=2k,L=10m,C=22n"));
    const qsizetype boxesBefore = boxes.boxes().size();

    int sweeps = 0;
    long rssFirst = 0, rssLast = 0, rssStart = statusKb("VmRSS");
    double firstSeconds = 0;
    QElapsedTimer clock;
    // A measurement sweep ends when the instrument's request for the next
    // one arrives: count the requests.
    QObject::connect(&instrument, &sim::PtyInstrument::requestReceived, &app, [&] {
        ++sweeps;
        const int ended = sweeps - 1;
        if (ended == first) {
            rssFirst = statusKb("VmRSS");
            firstSeconds = clock.elapsed() / 1000.0;
        }
        if (ended == total) {
            rssLast = statusKb("VmRSS");
            ui.repeatCheck()->click();  // automatic analysis off
        }
    });
    ui.repeatIntervalEdit()->setText(QStringLiteral("0"));
    clock.start();
    ui.repeatCheck()->click();
    const bool finished = runUntil([&] { return sweeps > total; }, timeoutS * 1000);
    const double seconds = clock.elapsed() / 1000.0;
    if (ui.repeatCheck()->isChecked())
        ui.repeatCheck()->click();
    runUntil(idle, 5000);

    const qsizetype newBoxes = boxes.boxes().size() - boxesBefore;
    std::printf("sweeps: %d measured in %.1f s (%.2f ms each), %lld boxes\n", sweeps - 1, seconds,
                seconds * 1000 / std::max(1, sweeps - 1), static_cast<long long>(newBoxes));
    // The sweeps measured the load: its series resonance near 10.7 kHz, 2 kohm.
    const control::SweepModel &trace = f.sweepModel();
    int low = 0;
    for (int n = 1; n < protocol::kSweepPoints; ++n) {
        if (trace.magnitude(n) < trace.magnitude(low))
            low = n;
    }
    const double startHz = ui.startFrequencyEdit()->text().toDouble(), stepHz = ui.stepEdit()->text().toDouble();
    std::printf("last sweep: smallest |Z| %.1f ohms at %.0f Hz\n", trace.magnitude(low),
                startHz + stepHz * low);
    for (qsizetype i = boxesBefore; i < boxes.boxes().size() && i < boxesBefore + 5; ++i)
        std::printf("  box: %s\n", qPrintable(boxes.boxes()[i].box.text));
    std::printf("resident: %ld KiB before, %ld KiB after %d sweeps (%.1f s), %ld KiB after %d; "
                "peak %ld KiB\n",
                rssStart, rssFirst, first, firstSeconds, rssLast, total, statusKb("VmHWM"));
    if (!finished) {
        std::fprintf(stderr, "bench_sweeps: only %d sweeps within %d s\n", sweeps - 1, timeoutS);
        return 1;
    }
    const double growthMb = double(rssLast - rssFirst) * 1024.0 / 1e6;
    summary("resident memory growth, automatic sweeps",
            QStringLiteral("%1 MB from sweep %2 to %3 (%4 -> %5 KiB)")
                .arg(growthMb, 0, 'f', 2)
                .arg(first)
                .arg(total)
                .arg(rssFirst)
                .arg(rssLast),
            "< 1 MB", growthMb < 1.0 && newBoxes == 0);
    return 0;
}
