#pragma once
// The modeless secondary windows that the main window's menu opens.

#include "ui/preferences.h"
#include "platform/services.h"

class QWidget;

namespace na::ui {

class Form1;

// Each returns a new top-level window (not yet shown); the main window keeps
// at most one of each and unloads them when it unloads.
QWidget *MakeOptionsDialog(Form1 &main, Preferences &prefs, const platform::Services &services);
QWidget *MakeColourDialog(Form1 &main, Preferences &prefs, const platform::Services &services);
QWidget *MakeAboutWindow(const platform::Services &services);
QWidget *MakeSupportWindow(const platform::Services &services);

}  // namespace na::ui
