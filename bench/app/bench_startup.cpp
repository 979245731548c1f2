// Starts the program on its simulated instrument again and again and
// reports how long it takes and how much memory it holds at its peak.
//
//   bench_startup [--program PATH] [--baseline PATH] [--runs N] [--memory-runs N] [--stay MS]
//
// The baseline: bare_window (a bare Qt Widgets window of the main window's
// size, built with the same flags), started N times in the same run,
// alternating with the program; it writes the same "shown" line. The
// start-up figure is then also the ratio of the two medians, which holds
// better than absolute times from one run to the next.
//
// Start-up: `network-analyser --simulate --quit-after 0`, N times. The
// program is asked (NA_REPORT_SHOWN=1) to write a line "shown ..." to its
// standard error once the main window is shown; the time from starting the
// process to reading that line is the start-up time. A program that writes
// no such line is timed from start to exit instead (the main window shown,
// closed at once, settings saved).
// Memory: `network-analyser --simulate --quit-after MS` (1000 by default);
// the peak resident set of the process as the kernel counts it (ru_maxrss).
//
// The program runs offscreen unless QT_QPA_PLATFORM is set, with a settings
// folder of its own (XDG_CONFIG_HOME) so the user's settings stay untouched.
//
// No start can hang the benchmark: each child's output (standard output and
// error) is kept, and a child that has not shown its window 10 s after its
// start, or has not exited 10 s after it should have, is stopped. Before it
// is killed the benchmark prints where it stood: its output so far, the state
// and kernel wait of each of its threads, and (when gdb is installed) the
// stack of each thread.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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
#include <optional>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// How long a child may take to show its window, and to exit once it should.
constexpr double kShowTimeoutMs = 10000;
constexpr double kExitTimeoutMs = 10000;

struct RunResult {
    bool ok = false;
    std::string output;             // the child's standard output and error, as written
    std::optional<double> shownMs;  // start to the "shown" line
    double exitMs = 0;              // start to exit
    long maxRssKb = 0;
    int exitCode = -1;
    std::string error;
};

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

std::vector<std::string> childEnvironment(const std::string &configDir)
{
    std::vector<std::string> env;
    bool platformSet = false;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("XDG_CONFIG_HOME=", 0) == 0 || entry.rfind("NA_REPORT_SHOWN=", 0) == 0)
            continue;
        if (entry.rfind("QT_QPA_PLATFORM=", 0) == 0)
            platformSet = true;
        env.push_back(entry);
    }
    if (!platformSet)
        env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("XDG_CONFIG_HOME=" + configDir);
    env.push_back("NA_REPORT_SHOWN=1");
    return env;
}

std::string fileText(const std::string &path)
{
    std::string text;
    if (FILE *f = std::fopen(path.c_str(), "r")) {
        char buf[4096];
        std::size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, got);
        std::fclose(f);
    }
    return text;
}

// Where a child that did not get on stood: what it wrote, the state and the
// kernel wait of each thread, and each thread's stack when gdb is there.
void describeStuckChild(pid_t pid, const std::string &what, const std::string &output)
{
    std::fprintf(stderr, "bench_startup: process %d %s; its output so far:\n%s%s", int(pid), what.c_str(),
                 output.c_str(), output.empty() || output.back() == '\n' ? "" : "\n");
    const std::string task = "/proc/" + std::to_string(pid) + "/task";
    if (DIR *dir = opendir(task.c_str())) {
        while (const dirent *e = readdir(dir)) {
            if (e->d_name[0] == '.')
                continue;
            const std::string base = task + "/" + e->d_name;
            std::string name = fileText(base + "/comm");
            if (!name.empty() && name.back() == '\n')
                name.pop_back();
            const std::string stat = fileText(base + "/stat");
            const std::size_t close = stat.rfind(')');
            const char state = close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
            std::fprintf(stderr, "bench_startup:   thread %s (%s): state %c, waiting in %s\n", e->d_name,
                         name.c_str(), state, fileText(base + "/wchan").c_str());
        }
        closedir(dir);
    }
    if (std::system("command -v gdb >/dev/null 2>&1") == 0) {
        const std::string gdb = "timeout 60 gdb -batch -nx -p " + std::to_string(pid)
                                + " -ex 'thread apply all bt 30' 2>/dev/null | grep -E '^(Thread|#)' >&2";
        if (std::system(gdb.c_str()) != 0)
            std::fprintf(stderr, "bench_startup:   (gdb gave no stacks)\n");
    }
}

// quitAfterMs < 0: the program alone, without arguments (the baseline).
RunResult runOnce(const std::string &program, int quitAfterMs, const std::string &configDir)
{
    RunResult r;
    int out[2];
    if (pipe(out) != 0) {
        r.error = std::strerror(errno);
        return r;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);

    const std::string quit = std::to_string(quitAfterMs);
    std::vector<std::string> args = {program, "--simulate", "--quit-after", quit};
    if (quitAfterMs < 0)
        args = {program};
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
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        r.error = std::string("cannot start ") + program + ": " + std::strerror(rc);
        return r;
    }

    // Read the child's output until it closes, watching for "shown"; the
    // deadline moves from showing the window to exiting once it is shown.
    std::string pending;
    double deadlineMs = kShowTimeoutMs;
    int status = 0;
    rusage usage{};
    bool reaped = false;  // exited while something it started still holds the output open
    for (;;) {
        const double left = deadlineMs - msSince(t0);
        if (left <= 0) {
            const std::string what = r.shownMs ? "has not exited " + std::to_string(int(kExitTimeoutMs / 1000))
                                                     + " s after it should have"
                                               : "has not shown its window "
                                                     + std::to_string(int(kShowTimeoutMs / 1000)) + " s after its start";
            describeStuckChild(pid, what, r.output);
            kill(pid, SIGKILL);
            r.error = what;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int n = poll(&p, 1, int(std::min(left, 1000.0)) + 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (wait4(pid, &status, WNOHANG, &usage) == pid) {
                reaped = true;
                break;
            }
            continue;
        }
        char buf[4096];
        const ssize_t got = read(out[0], buf, sizeof buf);
        if (got <= 0)
            break;
        r.output.append(buf, std::size_t(got));
        pending.append(buf, std::size_t(got));
        std::size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            if (!r.shownMs && line.rfind("shown", 0) == 0) {
                r.shownMs = msSince(t0);
                deadlineMs = *r.shownMs + std::max(0, quitAfterMs) + kExitTimeoutMs;
            }
        }
    }
    close(out[0]);

    while (!reaped && wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    r.exitMs = msSince(t0);
    r.maxRssKb = usage.ru_maxrss;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r.error.empty() && r.exitCode != 0)
        r.error = "exit code " + std::to_string(r.exitCode) + "; its output:\n" + r.output;
    r.ok = r.error.empty();
    return r;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One line of the summary that tools/bench.sh gathers, the platform added.
void summary(const std::string &what, const std::string &figure, const char *target, bool met)
{
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("summary: %s (%s)|%s|%s|%s\n", what.c_str(), platform ? platform : "offscreen",
                figure.c_str(), target, met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char **argv)
{
    std::string program = NA_PROGRAM_PATH;
    std::string baseline = NA_BASELINE_PATH;
    int runs = 15;
    int memoryRuns = 3;
    int stayMs = 1000;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--program" && hasValue)
            program = argv[++i];
        else if (a == "--baseline" && hasValue)
            baseline = argv[++i];
        else if (a == "--runs" && hasValue)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--memory-runs" && hasValue)
            memoryRuns = std::max(1, std::atoi(argv[++i]));
        else if (a == "--stay" && hasValue)
            stayMs = std::max(0, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: %s [--program PATH] [--baseline PATH] [--runs N] [--memory-runs N] [--stay MS]\n",
                         argv[0]);
            return 2;
        }
    }

    char dirTemplate[] = "/tmp/na-bench-startup-XXXXXX";
    const char *configDir = mkdtemp(dirTemplate);
    if (!configDir) {
        std::perror("mkdtemp");
        return 1;
    }
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("program: %s\nplatform: %s\n", program.c_str(), platform ? platform : "offscreen");

    // One run first so the files are in the page cache, as on a second start.
    const RunResult warm = runOnce(program, 0, configDir);
    if (!warm.ok) {
        std::fprintf(stderr, "bench_startup: %s\n", warm.error.c_str());
        return 1;
    }

    const RunResult warmBaseline = runOnce(baseline, -1, configDir);
    if (!warmBaseline.ok || !warmBaseline.shownMs) {
        std::fprintf(stderr, "bench_startup: baseline %s: %s\n", baseline.c_str(),
                     warmBaseline.ok ? "no \"shown\" line" : warmBaseline.error.c_str());
        return 1;
    }

    std::vector<double> shown, exits, baselineShown;
    for (int i = 0; i < runs; ++i) {
        const RunResult b = runOnce(baseline, -1, configDir);
        if (!b.ok || !b.shownMs) {
            std::fprintf(stderr, "bench_startup: baseline run %d: %s\n", i + 1, b.error.c_str());
            return 1;
        }
        baselineShown.push_back(*b.shownMs);
        const RunResult r = runOnce(program, 0, configDir);
        if (!r.ok) {
            std::fprintf(stderr, "bench_startup: run %d: %s\n", i + 1, r.error.c_str());
            return 1;
        }
        exits.push_back(r.exitMs);
        if (r.shownMs)
            shown.push_back(*r.shownMs);
        if (r.shownMs)
            std::printf("start-up run %2d: shown after %.1f ms, exit after %.1f ms; bare window shown after %.1f ms\n",
                        i + 1, *r.shownMs, r.exitMs, *b.shownMs);
        else
            std::printf("start-up run %2d: exit after %.1f ms\n", i + 1, r.exitMs);
    }

    std::vector<double> rss;
    for (int i = 0; i < memoryRuns; ++i) {
        const RunResult r = runOnce(program, stayMs, configDir);
        if (!r.ok) {
            std::fprintf(stderr, "bench_startup: memory run %d: %s\n", i + 1, r.error.c_str());
            return 1;
        }
        rss.push_back(double(r.maxRssKb));
        std::printf("memory run %d: up %d ms after start-up, peak resident %ld KiB\n", i + 1, stayMs,
                    r.maxRssKb);
    }
    // The settings the runs wrote, and their folder.
    const std::string remove = "rm -rf '" + std::string(configDir) + "'";
    if (std::system(remove.c_str()) != 0)
        std::fprintf(stderr, "bench_startup: could not remove %s\n", configDir);

    std::printf("\n");
    char buf[160];
    if (shown.size() == exits.size()) {
        const double m = median(shown);
        std::snprintf(buf, sizeof buf, "%.1f ms (min %.1f, max %.1f, %d runs)", m,
                      *std::min_element(shown.begin(), shown.end()),
                      *std::max_element(shown.begin(), shown.end()), runs);
        summary("start-up to main window shown, median", buf, "<= 200 ms", m <= 200);
        const double bare = median(baselineShown);
        std::snprintf(buf, sizeof buf, "%.2fx (%.1f ms against %.1f ms, medians of %d runs each)", m / bare, m,
                      bare, runs);
        summary("start-up to main window shown, against a bare Qt window of its size", buf, "<= 2x",
                m / bare <= 2.0);
    } else {
        const double m = median(exits);
        std::snprintf(buf, sizeof buf, "%.1f ms (min %.1f, max %.1f, %d runs)", m,
                      *std::min_element(exits.begin(), exits.end()),
                      *std::max_element(exits.begin(), exits.end()), runs);
        summary("start-up, --quit-after 0 start to exit, median", buf, "<= 200 ms", m <= 200);
    }
    const double peakMb = median(rss) * 1024.0 / 1e6;
    std::snprintf(buf, sizeof buf, "%.1f MB (median of %d, up %d ms)", peakMb, memoryRuns, stayMs);
    summary("peak resident memory with the simulator", buf, "<= 50 MB", peakMb <= 50);
    return 0;
}
