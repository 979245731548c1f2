#pragma once
// Wiring of the program: command line, services, the start-up window and the
// main window, and the built-in simulated instrument.

#include <QString>

namespace na::app {

struct Options {
    QString com1;          // device behind COM1 ("" for the default)
    QString com2;
    bool simulate = false;
    QString screenshot;    // save a picture of the main window there, then quit
    int quitAfterMs = -1;  // quit this long after the main window is shown
};

// Runs the program; returns its exit code.
int Run(int &argc, char **argv);

}  // namespace na::app
