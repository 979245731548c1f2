#include "ui/placebeside.h"

#include <QScreen>
#include <QWidget>

namespace na::ui {

void PlaceBeside(QWidget &window, const QWidget *mainWindow, PlacementRule rule)
{
    const QScreen *screen = mainWindow ? mainWindow->screen() : nullptr;
    if (!screen)
        return;
    QSize frame = window.frameGeometry().size();
    if (!window.isVisible() && frame == window.size())
        frame += mainWindow->frameGeometry().size() - mainWindow->size();
    window.move(rule(mainWindow->frameGeometry(), frame, screen->availableGeometry()));
}

}  // namespace na::ui
