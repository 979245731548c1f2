#pragma once
// The console reporter the benchmark programs share: it prints the usual table
// and keeps every run, so a program can print its summary lines (figure,
// target, verdict) after the table; and the printing of those lines.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace na::bench {

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so the figures can be read from a log.
    SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run> &reports) override
    {
        for (const Run &r : reports)
            m_runs[r.benchmark_name()] = r;
        ConsoleReporter::ReportRuns(reports);
    }
    // The run of a benchmark, or the median of its repetitions when it was
    // repeated (--benchmark_repetitions=N); null for a failed or missing run.
    const Run *find(const std::string &name) const
    {
        auto it = m_runs.find(name + "_median");
        if (it == m_runs.end())
            it = m_runs.find(name);
        return it == m_runs.end() || it->second.error_occurred ? nullptr : &it->second;
    }

private:
    std::map<std::string, Run> m_runs;
};

// A user counter of a run, NaN when the run has none of that name.
inline double Counter(const benchmark::BenchmarkReporter::Run &r, const char *name)
{
    const auto it = r.counters.find(name);
    return it == r.counters.end() ? NAN : double(it->second);
}

// printf into a string, for a summary's figure.
inline std::string Format(const char *fmt, double a, double b = 0)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

// One line of the summary that tools/bench.sh gathers: what, the figure, the
// target and the verdict ("-" for a figure without a target).
inline void PrintSummary(const std::string &what, const std::string &figure, const char *target, bool met)
{
    const char *verdict = std::strcmp(target, "-") == 0 ? "-" : met ? "met" : "MISSED";
    std::printf("summary: %s|%s|%s|%s\n", what.c_str(), figure.c_str(), target, verdict);
}

}  // namespace na::bench
