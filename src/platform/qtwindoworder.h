#pragma once
// Keeps a window on top, or not, without hiding or moving it: SetWindowPos
// on Windows; elsewhere the stays-on-top flag, set on the native window once
// there is one (the window manager's "above" state on X11), since
// QWidget::setWindowFlags would hide a shown window.

#include "platform/windoworder.h"

namespace na::platform {

class QtWindowOrder : public WindowOrder {
public:
    void setTopmost(QWidget *window, bool topmost) override;
};

}  // namespace na::platform
