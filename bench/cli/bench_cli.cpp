// Runs `network-analyser measure` on its built-in simulator at the fastest
// pace as a whole process, again and again, and reports how long a run
// takes from start to exit and how much memory it holds at its peak.
//
//   bench_cli [--program PATH] [--runs N]
//
// First a calibration file is made (`calibrate --range 1K --simulate 1k`),
// then each run is `measure --range 1K --simulate R=100,L=10m,C=22n
// --simulate-pace 0 --calibration FILE --output FILE --quiet`: one sweep of
// 104 points, written as CSV. For comparison the same number of
// `measure --help` runs give the cost of starting and ending the process
// alone. Then `report FILE --output FILE.pdf` over that CSV, run as often:
// the report's start to exit (QtGui on the offscreen platform, the font, the
// PDF written). The runs see no DISPLAY and no QT_QPA_PLATFORM, and a settings
// folder of their own (XDG_CONFIG_HOME). Peak memory is the child's
// ru_maxrss as wait4() reports it.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

struct RunResult {
    double ms = 0;
    long maxRssKb = 0;
    int exitCode = -1;
};

std::vector<std::string> childEnvironment(const std::string &configDir)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("XDG_CONFIG_HOME=", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0
            || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 || entry.rfind("QT_QPA_PLATFORM=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("XDG_CONFIG_HOME=" + configDir);
    return env;
}

RunResult runOnce(const std::string &program, std::vector<std::string> args, const std::string &configDir)
{
    RunResult r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    args.insert(args.begin(), program);
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = childEnvironment(configDir);
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const Clock::time_point t0 = Clock::now();
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        std::fprintf(stderr, "bench_cli: cannot start %s: %s\n", program.c_str(), std::strerror(rc));
        return r;
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    r.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    r.maxRssKb = usage.ru_maxrss;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void summary(const std::string &what, const std::string &figure, const char *target, bool met)
{
    std::printf("summary: %s|%s|%s|%s\n", what.c_str(), figure.c_str(), target, met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char **argv)
{
    std::string program = NA_PROGRAM_PATH;
    int runs = 21;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--program" && i + 1 < argc)
            program = argv[++i];
        else if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: %s [--program PATH] [--runs N]\n", argv[0]);
            return 2;
        }
    }
    char dirTemplate[] = "/tmp/na-bench-cli-XXXXXX";
    const char *dir = mkdtemp(dirTemplate);
    if (!dir) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = dir;
    const std::string calibration = folder + "/cal.json";
    const std::string output = folder + "/out.csv";
    std::printf("program: %s\n", program.c_str());

    const RunResult made = runOnce(program, {"calibrate", "--range", "1K", "--simulate", "1k", "--simulate-pace", "0",
                                             "--calibration", calibration, "--quiet"}, folder);
    if (made.exitCode != 0) {
        std::fprintf(stderr, "bench_cli: calibrate exited with %d\n", made.exitCode);
        return 1;
    }
    const std::vector<std::string> measure{"measure", "--range", "1K", "--simulate", "R=100,L=10m,C=22n",
                                           "--simulate-pace", "0", "--calibration", calibration,
                                           "--output", output, "--quiet"};
    runOnce(program, measure, folder);  // the files into the page cache, as on a second start

    std::vector<double> times, rss, helpTimes;
    for (int i = 0; i < runs; ++i) {
        const RunResult r = runOnce(program, measure, folder);
        if (r.exitCode != 0) {
            std::fprintf(stderr, "bench_cli: run %d exited with %d\n", i + 1, r.exitCode);
            return 1;
        }
        times.push_back(r.ms);
        rss.push_back(double(r.maxRssKb));
        std::printf("measure run %2d: %.1f ms, peak resident %ld KiB\n", i + 1, r.ms, r.maxRssKb);
    }
    for (int i = 0; i < runs; ++i) {
        const RunResult r = runOnce(program, {"measure", "--help"}, folder);
        if (r.exitCode != 0) {
            std::fprintf(stderr, "bench_cli: measure --help exited with %d\n", r.exitCode);
            return 1;
        }
        helpTimes.push_back(r.ms);
    }
    std::vector<double> reportTimes;
    const std::vector<std::string> report{"report", output, "--output", folder + "/report.pdf"};
    runOnce(program, report, folder);  // the fonts and plugins into the page cache
    for (int i = 0; i < runs; ++i) {
        const RunResult r = runOnce(program, report, folder);
        if (r.exitCode != 0) {
            std::fprintf(stderr, "bench_cli: report exited with %d\n", r.exitCode);
            return 1;
        }
        reportTimes.push_back(r.ms);
        std::printf("report run %2d: %.1f ms, peak resident %ld KiB\n", i + 1, r.ms, r.maxRssKb);
    }
    const std::string remove = "rm -rf '" + folder + "'";
    if (std::system(remove.c_str()) != 0)
        std::fprintf(stderr, "bench_cli: could not remove %s\n", folder.c_str());

    std::printf("\n");
    char buf[200];
    const double m = median(times);
    const double help = median(helpTimes);
    std::snprintf(buf, sizeof buf, "%.1f ms (min %.1f, max %.1f, %d runs; measure --help alone %.1f ms)", m,
                  *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
                  runs, help);
    // The sweep's own time is counted as nothing, so the target is met only
    // when start, sweep, file and exit together stay within 100 ms.
    summary("measure --simulate at the fastest pace, start to exit, median", buf, "<= 100 ms + the sweep", m <= 100);
    const double peakMb = median(rss) * 1024.0 / 1e6;
    std::snprintf(buf, sizeof buf, "%.1f MB (median of %d, max %.1f MB)", peakMb, runs,
                  *std::max_element(rss.begin(), rss.end()) * 1024.0 / 1e6);
    summary("measure --simulate peak resident memory", buf, "<= 25 MB", peakMb <= 25);
    const double reportMs = median(reportTimes);
    std::snprintf(buf, sizeof buf, "%.1f ms (min %.1f, max %.1f, %d runs)", reportMs,
                  *std::min_element(reportTimes.begin(), reportTimes.end()),
                  *std::max_element(reportTimes.begin(), reportTimes.end()), runs);
    summary("report of one sweep to PDF, start to exit, median", buf, "<= 300 ms", reportMs <= 300);
    return 0;
}
