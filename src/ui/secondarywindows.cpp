#include "ui/secondarywindows.h"

#include "platform/windoworder.h"
#include "plot/display.h"
#include "ui/color_form1.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/form4.h"
#include "ui/frmoptions.h"

#include <QPointer>

namespace na::ui {

namespace {

// Redraws the main window's grid, if the main window and its plot are still
// there.
std::function<void()> drawGridOf(Form1 &main)
{
    return [form = QPointer<Form1>(&main)] {
        if (form && form->Display)
            form->Display->DrawGrid();
    };
}

}  // namespace

QWidget *MakeOptionsDialog(Form1 &main, Preferences &prefs, const platform::Services &services)
{
    platform::WindowOrder *order = services.windowOrder;
    auto applyMainTopmost = [form = QPointer<Form1>(&main), &prefs, order] {
        if (form)
            order->setTopmost(form, prefs.Always_Top);
    };
    return new frmOptions(prefs, drawGridOf(main), applyMainTopmost, *services.windowOrder, *services.boxes);
}

QWidget *MakeColourDialog(Form1 &main, Preferences &prefs, const platform::Services &services)
{
    return new Color_Form1(prefs.colours, drawGridOf(main), *services.windowOrder, *services.boxes);
}

QWidget *MakeAboutWindow(const platform::Services &services)
{
    return new Form2(*services.windowOrder);
}

QWidget *MakeSupportWindow(const platform::Services &services)
{
    return new Form4(*services.windowOrder);
}

}  // namespace na::ui
