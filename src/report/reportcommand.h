#pragma once
// `network-analyser report FILE... --output report.pdf`: measurement files
// read back as traces and written as the analysis window's report, without
// a window. The line is read here (pure); the run paints on whatever
// QGuiApplication the caller made (the offscreen platform).

#include "report/report.h"

#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

namespace na::report {

// The exit statuses of `report`.
enum ReportExit : int {
    kReportDone = 0,
    kReportNotWritten = 1,  // the output could not be written
    kReportUsage = 2,       // an option, no file, a file that cannot be read, an output's folder that is not there
};

struct ReportOptions {
    QStringList files;
    QString outputPath;  // --output
    plot::TraceView view;
};

struct ParsedReportLine {
    std::optional<ReportOptions> options;  // set when the line is usable
    bool help = false;                     // --help or -h
    QString message;                       // why the line was refused (Chinese)
};

// Reads the arguments after "report". --view names the quantity (z, phase,
// r, x, q, d, ls, cs, lp, cp, rp; z when not given); --value-axis log or
// linear (the window's choice for the quantity when not given: linear for
// phase, R and X, else log); --log-frequency.
ParsedReportLine ParseReportArguments(const QStringList &arguments);
// The options of `report`, aligned, for --help.
QString ReportHelp();

// The most traces a report draws: each its own colour.
constexpr int kMostReportTraces = 9;

struct ReportRun {
    int status = kReportDone;
    QString message;  // for a status other than done: the refusal (names the file, and the line where one applies)
};

// Reads the files (each through formats::ReadMeasurementFile), paints the
// report (the first trace's sweep settings as its sweep section) and writes
// it whole.
ReportRun RunReport(const ReportOptions &options, const QFont &font, const QDateTime &created);

}  // namespace na::report
