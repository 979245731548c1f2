#pragma once
// The modeless secondary windows that the main window's menu opens.

#include "ui/preferences.h"
#include "platform/services.h"

class QWidget;

namespace na::ui {

class MainWindow;

// Each returns a new top-level window (not yet shown); the main window keeps
// at most one of each and unloads them when it unloads.
QWidget *MakeOptionsDialog(MainWindow &main, Preferences &prefs, const platform::Services &services);
QWidget *MakeColourDialog(MainWindow &main, Preferences &prefs, const platform::Services &services);
QWidget *MakeAboutWindow(const platform::Services &services);
QWidget *MakeSupportWindow(const platform::Services &services);

}  // namespace na::ui
