#pragma once
// Keeping a window above all other windows, or not, without hiding or moving it.

class QWidget;

namespace na::platform {

class WindowOrder {
public:
    virtual ~WindowOrder() = default;
    // HWND_TOPMOST when `topmost`, HWND_NOTOPMOST otherwise.
    virtual void setTopmost(QWidget *window, bool topmost) = 0;
};

}  // namespace na::platform
