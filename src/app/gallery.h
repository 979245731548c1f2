#pragma once
// Pictures of the program's windows, for the README and for looking at them.

#include <QString>

class QWidget;

namespace na::app {

class Program;

// Saves a window as PNG: the screen's picture of it where a window manager
// draws its frame, else the window's own rendering. Prints the path.
void SaveScreenshot(QWidget *window, const QString &path);

// Saves the main window, the simulator window and the options, colour,
// about and support windows into `folder`; on the simulated instrument also
// the analysis window and the main window with a reference and a fitted
// curve (after a calibration and two sweeps).
void SaveGallery(Program &program, const QString &folder);

}  // namespace na::app
