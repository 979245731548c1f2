/*
 * Opens, places and closes the secondary windows, each kind in its own slot of an array of guarded
 * pointers. The named show functions hand a factory to show(), which calls it only when the slot
 * is empty. Windows delete themselves on close, which empties the slot, so a later request builds
 * a new one. closeAll() asks the windows to close, while deleteOpen() destroys them directly.
 */
#include "ui/secondarywindows.h"

#include "platform/windoworder.h"
#include "plot/plotview.h"
#include "ui/colourdialog.h"
#include "ui/mainwindow.h"
#include "ui/aboutwindow.h"
#include "ui/calibrationinfowindow.h"
#include "ui/placebeside.h"
#include "ui/testresultswindow.h"
#include "ui/supportwindow.h"
#include "ui/optionsdialog.h"

#include <initializer_list>

namespace na::ui {

namespace {

// Redraws the main window's plot in the colours of now (its curves and
// cursor kept), if the main window is still there.
std::function<void()> redrawPlotOf(MainWindow &main)
{
    // Holds a guarded pointer by value: a callback that outlives the main window finds null and
    // does nothing.
    return [form = QPointer<MainWindow>(&main)] {
        if (form)
            form->redrawPlotInColours();
    };
}

}  // namespace

Side SecondaryWindows::SideOf(Window which)
{
    switch (which) {
    case Window::CalibrationInfo:
        return Side::Below;
    case Window::TestResults:
        return Side::Left;  // the simulator's window takes the right
    default:
        return Side::Right;
    }
}

QWidget *MakeOptionsDialog(MainWindow &main, Preferences &prefs, const platform::Services &services)
{
    platform::WindowOrder *order = services.windowOrder;
    // `prefs` is captured by reference, so the callback applies the flag as it stands when called,
    // not as it was when the dialog was made. The preferences must therefore outlive the dialog.
    auto applyMainTopmost = [form = QPointer<MainWindow>(&main), &prefs, order] {
        if (form)
            order->setTopmost(form, prefs.Always_Top);
    };
    return new OptionsDialog(prefs, redrawPlotOf(main), applyMainTopmost, *services.windowOrder, *services.boxes,
                             *services.settings);
}

QWidget *MakeColourDialog(MainWindow &main, Preferences &prefs, const platform::Services &services)
{
    return new ColourDialog(prefs.colours, redrawPlotOf(main), *services.windowOrder, *services.boxes);
}

QWidget *MakeAboutWindow(const platform::Services &services)
{
    return new AboutWindow(*services.windowOrder);
}

QWidget *MakeSupportWindow(const platform::Services &services)
{
    return new SupportWindow(*services.windowOrder);
}

void SecondaryWindows::showOptions()
{
    show(Window::Options, [this] { return MakeOptionsDialog(m_main, m_prefs, m_services); });
}

void SecondaryWindows::showColours()
{
    show(Window::Colours, [this] { return MakeColourDialog(m_main, m_prefs, m_services); });
}

void SecondaryWindows::showAbout()
{
    show(Window::About, [this] { return MakeAboutWindow(m_services); });
}

void SecondaryWindows::showSupport()
{
    show(Window::Support, [this] { return MakeSupportWindow(m_services); });
}

void SecondaryWindows::showCalibrationInfo(const engine::Calibration &calibration, const control::SweepNotes &notes)
{
    // The arguments matter only when the window is made now; one that is already open is just
    // brought to the front. Capturing them by reference works because show() calls the factory
    // before it returns and does not keep it.
    show(Window::CalibrationInfo, [&] { return new CalibrationInfoWindow(calibration, notes); });
}

void SecondaryWindows::showTestResults(control::ProductionTest &test)
{
    show(Window::TestResults, [&] { return new TestResultsWindow(test); });
}

bool SecondaryWindows::show(Window which, const std::function<QWidget *()> &make)
{
    QPointer<QWidget> &slot = m_windows[std::size_t(which)];
    const bool made = !slot;
    if (made) {
        slot = make();
        // Without this attribute a closed window would only be hidden, its slot would stay filled,
        // and the next request would show the old window again.
        slot->setAttribute(Qt::WA_DeleteOnClose);
        // Placed only when new, so a window the user has moved stays where it is on later
        // requests.
        PlaceSecondaryWindow(*slot, &m_main, SideOf(which));
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
    return made;
}

void SecondaryWindows::closeAll()
{
    for (Window which : {Window::About, Window::Support, Window::Colours, Window::Discovery, Window::Options,
                         Window::TestResults, Window::Circuit, Window::CalibrationInfo}) {
        // Each slot is read at its own turn, so a window that has gone by then is skipped.
        if (QWidget *w = window(which))
            w->close();
    }
}

void SecondaryWindows::deleteOpen()
{
    // Discovery is left out because it is not owned here. Deleting null does nothing, so empty
    // slots need no test, and each deletion clears its guarded pointer.
    for (Window which : {Window::Options, Window::Colours, Window::About, Window::Support, Window::CalibrationInfo,
                         Window::TestResults, Window::Circuit})
        delete window(which);
}

}  // namespace na::ui
