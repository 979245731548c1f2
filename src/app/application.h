#pragma once
// The window front end: its command line, the application object, and the
// program object that wires everything.

#include <QString>

namespace na::app {

// Runs the windows; returns the exit code. --help and --version are answered
// before any window system is touched; with no display to open the windows on
// (none named, or one named that cannot be reached) it says so in one
// sentence on standard error and returns 1.
int Run(int &argc, char **argv);

// The window front end's usage, options aligned by display width.
QString WindowUsageText();

}  // namespace na::app
