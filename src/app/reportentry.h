#pragma once
// `network-analyser report`, called from main() before any application
// object exists: it paints on a QGuiApplication of the offscreen platform
// (unless QT_QPA_PLATFORM names another), so it needs no window system.

namespace na::app {

// True when the first argument is "report".
bool IsReportCommand(int argc, char **argv);
// Runs it; returns its exit status (report::ReportExit).
int RunReportCommand(int argc, char **argv);

}  // namespace na::app
