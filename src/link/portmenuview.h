#pragma once
// What port selection and the connection test ask of the main window.

#include <QString>

namespace na::link {

class PortMenuView {
public:
    virtual ~PortMenuView() = default;
    // The check marks of the menu items COM1 and COM2.
    virtual bool com1Checked() const = 0;
    virtual bool com2Checked() const = 0;
    virtual void setCom1Checked(bool checked) = 0;
    virtual void setCom2Checked(bool checked) = 0;
    // Enabled state of the menu items COM1 and COM2 together.
    virtual void setPortItemsEnabled(bool enabled) = 0;
    // A status-bar panel by key ("status", "temperature", "time").
    virtual void setStatusText(const QString &key, const QString &text) = 0;
    virtual QString statusText(const QString &key) const = 0;
    // The start button.
    virtual void setStartButtonEnabled(bool enabled) = 0;
};

}  // namespace na::link
