#include "platform/qtwindoworder.h"

#include <QWidget>
#include <QWindow>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace na::platform {

void QtWindowOrder::setTopmost(QWidget *window, bool topmost)
{
    if (!window)
        return;
    QWidget *top = window->window();
#ifdef Q_OS_WIN
    ::SetWindowPos(reinterpret_cast<HWND>(top->winId()), topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE);
    // Keep Qt's idea of the flags in step without telling the window system again.
    top->overrideWindowFlags(topmost ? top->windowFlags() | Qt::WindowStaysOnTopHint
                                     : top->windowFlags() & ~Qt::WindowStaysOnTopHint);
#else
    if (QWindow *native = top->windowHandle()) {
        top->overrideWindowFlags(topmost ? top->windowFlags() | Qt::WindowStaysOnTopHint
                                         : top->windowFlags() & ~Qt::WindowStaysOnTopHint);
        native->setFlag(Qt::WindowStaysOnTopHint, topmost);
    } else {
        // Not created yet: the flag goes with the window when it is shown.
        top->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    }
#endif
}

}  // namespace na::platform
