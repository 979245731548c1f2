#pragma once
// The dialog "串口设备": the serial devices found, and which device COM1 and
// COM2 stand for. Each chooser offers "自动" and every device found, and takes
// a path typed by hand (a pseudo-terminal, a /dev/serial/by-id/ link). 刷新
// lists the devices again, keeping what the choosers say; 确定 stores both
// choices in the settings store's "devices" group (the device name, or
// "自动", and the adapter's USB identity when the chosen device has one);
// 取消 and the close box store nothing.

#include "platform/devicecatalogue.h"
#include "platform/devicesettings.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace na::platform {
class SettingsStore;
}

namespace na::ui {

class DeviceDialog : public QDialog {
    Q_OBJECT
public:
    // Lists the devices and shows the stored choices: "自动" when nothing is
    // stored, an adapter found again by its identity under its current name.
    DeviceDialog(platform::DeviceCatalogue &catalogue, platform::SettingsStore &store, QWidget *parent = nullptr);

    // Shows the dialog modally over `parent`; true when 确定 stored a choice.
    static bool choose(QWidget *parent, platform::DeviceCatalogue &catalogue, platform::SettingsStore &store);

    // Lists the devices again; the choosers keep their texts.
    void refresh();
    // Stores both choices, then closes with Accepted.
    void accept() override;

    // The chooser of slot 1 (COM1) or 2 (COM2).
    QComboBox *chooser(int slot) const;
    QTableWidget *table() const { return m_table; }
    QLabel *summary() const { return m_summary; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    // Fills the table and the choosers from m_devices; each chooser then says `texts`.
    void showDevices(const std::array<QString, 2> &texts);
    // The first entry of each chooser, for the stored automatic choice.
    static QString automaticText();
    void fillChooser(QComboBox *box, const QString &text);

    platform::DeviceCatalogue &m_catalogue;
    platform::SettingsStore &m_store;
    QList<platform::SerialDeviceInfo> m_devices;    // as last listed, in name order
    std::array<platform::StoredDevice, 2> m_stored;  // as read when the dialog opened
    std::array<QString, 2> m_shown;                  // what each chooser said then
    QTableWidget *m_table = nullptr;
    QLabel *m_summary = nullptr;
    std::array<QComboBox *, 2> m_choosers{};
    QPushButton *m_refresh = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

}  // namespace na::ui
