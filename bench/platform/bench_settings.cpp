// The settings store with a store of about 50 MB on disk (a user's file that
// grew, or junk a hand edit left), through the program's own load and save:
//  - BM_StartWithLargeStore: opening the store and loading the nine keys;
//  - BM_ExitWithLargeStore: the save at exit, with a preference changed
//    (the file is rewritten) or with none (nothing is written).
// Shape 0: many short keys (about 100 bytes a line); shape 1: long values
// (about 1000 bytes a line). A summary with the target follows the table.

#include "platform/qsettingsstore.h"
#include "ui/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "common/summaryreporter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <unistd.h>

using namespace na;

namespace {

// Builds the store's text once per shape and hands out a reference to the cached copy. The
// reference stays good when the other shape is added later, since std::map does not move its
// elements.
const QByteArray &largeStore(int shape)
{
    static std::map<int, QByteArray> stores;
    QByteArray &bytes = stores[shape];
    if (bytes.isEmpty()) {
        // The [bulk] header comes last so that the filler lines appended below fall in that group,
        // apart from the nine keys.
        bytes = "[settings]\nBack_Color=16777215\nGrid_Color=33023\nMid_Line_Color=8404992\n"
                "Wave_Color=16711680\nPoint_Color=0\nPhase_Zero_Color=0\nPhase_Color=0\n"
                "Port_Address=COM1\nAlways_Top=True\n[other]\nKeep_Me=yes\n[bulk]\n";
        const QByteArray value(shape == 0 ? 80 : 1000, 'x');
        // The size is tested before each line, so the text ends at or less than one line past
        // 52428800 bytes. The index keeps the keys distinct: in shape 0 a line with a six-digit
        // index takes 4 + 6 + 1 + 80 + 1 = 92 bytes.
        for (int i = 0; bytes.size() < 50 * 1024 * 1024; ++i)
            bytes += "Key_" + QByteArray::number(i) + '=' + value + '\n';
    }
    return bytes;
}

// A fresh folder holding the large store.
struct StoreOnDisk {
    // Must be declared before folder, whose initializer calls it. Its destructor removes the
    // directory with the store in it.
    QTemporaryDir top;
    QString folder = top.filePath(QStringLiteral("网络分析仪"));
    explicit StoreOnDisk(int shape)
    {
        // QFile does not create missing directories, so the folder has to exist before the open.
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/网络分析仪.conf"));
        // A failed open or short write ends the program, so no figure comes from a partial store.
        if (!file.open(QIODevice::WriteOnly) || file.write(largeStore(shape)) != largeStore(shape).size())
            std::abort();
    }
};

void BM_StartWithLargeStore(benchmark::State &state)
{
    const int shape = int(state.range(0));
    for (auto _ : state) {
        // Writing the file stays outside the timer. Declared before the store, the folder also
        // outlives it.
        StoreOnDisk disk(shape);
        QElapsedTimer timer;
        timer.start();
        platform::QSettingsStore store(disk.folder);
        ui::Preferences prefs;
        ui::LoadSettings(store, prefs);
        benchmark::DoNotOptimize(store.state(ui::SettingsApplication()).damaged);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
// The iteration count and manual time become part of the run's name, which main looks up
// literally; change them in both places.
BENCHMARK(BM_StartWithLargeStore)->ArgName("shape")->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ExitWithLargeStore(benchmark::State &state)
{
    const int shape = int(state.range(0));
    const bool changed = state.range(1) != 0;
    for (auto _ : state) {
        StoreOnDisk disk(shape);
        platform::QSettingsStore store(disk.folder);
        ui::Preferences prefs;
        ui::LoadSettings(store, prefs);
        // 0x123456 is 1193046, which differs from the 16777215 in the file.
        if (changed)
            prefs.colours.Back_Color = 0x123456;
        QElapsedTimer timer;
        timer.start();
        // Only the save call is timed; loading comes before the timer starts, and the store is
        // destroyed after the time is taken.
        const bool saved = ui::SaveSettings(store, prefs);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!saved)
            state.SkipWithError("the store could not be saved");
    }
}
BENCHMARK(BM_ExitWithLargeStore)->ArgNames({"shape", "changed"})->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void summary(const char *what, double ms, const char *target, bool met)
{
    // A target of "-" overrides met. The verdict uses the unrounded time, so 999.6 ms prints as
    // 1000 ms and still meets a limit of 1000.
    const char *verdict = std::strcmp(target, "-") == 0 ? "-" : met ? "met" : "MISSED";
    std::printf("summary: %s|%.0f ms|%s|%s\n", what, ms, target, verdict);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    na::bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n");
    // The order must match the shape numbers that largeStore takes.
    const char *shapes[] = {"short keys", "long values"};
    for (int shape = 0; shape < 2; ++shape) {
        const std::string s = std::to_string(shape);
        char what[128];
        // A run left out by a command-line filter is not found, and its line is skipped. The time
        // is already in milliseconds, the unit set at registration.
        if (const auto *r = reporter.find("BM_ExitWithLargeStore/shape:" + s + "/changed:1/iterations:3/manual_time")) {
            std::snprintf(what, sizeof what, "exit with a 50 MB store (%s), a preference changed", shapes[shape]);
            summary(what, r->GetAdjustedRealTime(), "< 1000 ms", r->GetAdjustedRealTime() < 1000);
        }
        if (const auto *r = reporter.find("BM_ExitWithLargeStore/shape:" + s + "/changed:0/iterations:3/manual_time")) {
            std::snprintf(what, sizeof what, "exit with a 50 MB store (%s), nothing changed", shapes[shape]);
            summary(what, r->GetAdjustedRealTime(), "< 1000 ms", r->GetAdjustedRealTime() < 1000);
        }
        if (const auto *r = reporter.find("BM_StartWithLargeStore/shape:" + s + "/iterations:3/manual_time")) {
            std::snprintf(what, sizeof what, "loading the nine keys from a 50 MB store (%s)", shapes[shape]);
            summary(what, r->GetAdjustedRealTime(), "-", true);
        }
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
