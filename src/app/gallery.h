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
// about and support windows into `folder`.
void SaveGallery(Program &program, const QString &folder);

}  // namespace na::app
