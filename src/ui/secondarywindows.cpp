#include "ui/secondarywindows.h"

#include "platform/windoworder.h"
#include "plot/plotview.h"
#include "ui/colourdialog.h"
#include "ui/mainwindow.h"
#include "ui/aboutwindow.h"
#include "ui/supportwindow.h"
#include "ui/optionsdialog.h"

#include <QPointer>

namespace na::ui {

namespace {

// Redraws the main window's grid, if the main window and its plot are still
// there.
std::function<void()> drawGridOf(MainWindow &main)
{
    return [form = QPointer<MainWindow>(&main)] {
        if (form)
            form->drawPlotGrid();
    };
}

}  // namespace

QWidget *MakeOptionsDialog(MainWindow &main, Preferences &prefs, const platform::Services &services)
{
    platform::WindowOrder *order = services.windowOrder;
    auto applyMainTopmost = [form = QPointer<MainWindow>(&main), &prefs, order] {
        if (form)
            order->setTopmost(form, prefs.Always_Top);
    };
    return new OptionsDialog(prefs, drawGridOf(main), applyMainTopmost, *services.windowOrder, *services.boxes);
}

QWidget *MakeColourDialog(MainWindow &main, Preferences &prefs, const platform::Services &services)
{
    return new ColourDialog(prefs.colours, drawGridOf(main), *services.windowOrder, *services.boxes);
}

QWidget *MakeAboutWindow(const platform::Services &services)
{
    return new AboutWindow(*services.windowOrder);
}

QWidget *MakeSupportWindow(const platform::Services &services)
{
    return new SupportWindow(*services.windowOrder);
}

}  // namespace na::ui
