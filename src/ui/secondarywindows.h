#pragma once
// The modeless secondary windows that the main window's menu opens.

#include "ui/placebeside.h"
#include "ui/preferences.h"
#include "platform/services.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

namespace na::engine {
class Calibration;
}
namespace na::control {
class ProductionTest;
class SweepNotes;
}

namespace na::ui {

class MainWindow;

// Each returns a new top-level window (not yet shown); the main window keeps
// at most one of each and unloads them when it unloads.
QWidget *MakeOptionsDialog(MainWindow &main, Preferences &prefs, const platform::Services &services);
QWidget *MakeColourDialog(MainWindow &main, Preferences &prefs, const platform::Services &services);
QWidget *MakeAboutWindow(const platform::Services &services);
QWidget *MakeSupportWindow(const platform::Services &services);

// The main window's secondary windows: at most one of each, secondary
// windows of the main window (PlaceSecondaryWindow), deleted on close. The main window's unload closes them; its destructor
// deletes those still open (they hold references to its parts).
class SecondaryWindows {
public:
    enum class Window { Options, Colours, About, Support, CalibrationInfo, TestResults, Circuit, Discovery, Count };

    // The windows of `main`, over its preferences and services.
    SecondaryWindows(MainWindow &main, Preferences &prefs, const platform::Services &services)
        : m_main(main), m_prefs(prefs), m_services(services)
    {
    }
    SecondaryWindows(const SecondaryWindows &) = delete;
    SecondaryWindows &operator=(const SecondaryWindows &) = delete;

    // 选项, 颜色, 关于, 支持; 校准信息 and 测试结果 placed beside the main window.
    void showOptions();
    void showColours();
    void showAbout();
    void showSupport();
    void showCalibrationInfo(const engine::Calibration &calibration, const control::SweepNotes &notes);
    void showTestResults(control::ProductionTest &test);

    // The one window of `which`, made by `make` the first time and then
    // placed on its side of the main window (SideOf); shown, raised and
    // activated. True when it was made now.
    bool show(Window which, const std::function<QWidget *()> &make);
    // The window of `which` while it is open, else null.
    QWidget *window(Window which) const { return m_windows[std::size_t(which)]; }
    // The start-up window, closed with the others (it is not ours to delete).
    void setDiscoveryWindow(QWidget *discovery) { m_windows[std::size_t(Window::Discovery)] = discovery; }
    // Closes the open ones in the unload's order: about, support, colours,
    // discovery, options, test results, circuit analysis, calibration information.
    void closeAll();
    // Deletes those still open, but the start-up window.
    void deleteOpen();
    // The side of the main window a window opens on where there is room:
    // 校准信息 below, 测试结果 left, the others right.
    static Side SideOf(Window which);

private:
    MainWindow &m_main;
    Preferences &m_prefs;
    const platform::Services &m_services;
    std::array<QPointer<QWidget>, std::size_t(Window::Count)> m_windows;
};

}  // namespace na::ui
