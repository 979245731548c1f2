#pragma once
// Pictures of the program's windows, for the README and for looking at them.

#include <QPoint>
#include <QString>

class QPixmap;
class QWidget;

namespace na::app {

class Program;

// Saves a window as PNG: the screen's picture of it where a window manager
// draws its frame and the screen shows the window as it paints itself, else
// the window's own rendering. Prints the path.
void SaveScreenshot(QWidget *window, const QString &path);

// Whether `screen` (a picture of part of the screen) holds `picture` at
// `offset` (in logical pixels), pixel for pixel, at the same pixel ratio.
bool ShowsPicture(const QPixmap &screen, const QPixmap &picture, QPoint offset);

// Saves the main window, the simulator window and the options, colour,
// about and support windows into `folder`; on the simulated instrument also
// the analysis window and the main window with a reference and a fitted
// curve (after a calibration and two sweeps).
void SaveGallery(Program &program, const QString &folder);

}  // namespace na::app
