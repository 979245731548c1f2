/*
 * Lets the user tie two COM slots to serial devices and saves the choice with the adapter's USB
 * identity, so that an adapter can be found again under another name. The constructor lists the
 * devices, reads both stored choices and remembers what each chooser first showed. refresh()
 * replaces only the device list, while accept() compares the choosers with that remembered state
 * to decide which identity to save. Array indexes run from 0, but slots in the store and in
 * chooser() run from 1.
 */
#include "ui/devicedialog.h"

#include "platform/deviceresolver.h"
#include "platform/settingsstore.h"
#include "ui/appicon.h"
#include "ui/placebeside.h"
#include "ui/settings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace na::ui {

using platform::SerialDeviceInfo;
using platform::StoredDevice;

namespace {

// The sort is stable, so devices whose names compare equal stay in the catalogue's order.
QList<SerialDeviceInfo> listInNameOrder(const platform::DeviceCatalogue &catalogue)
{
    QList<SerialDeviceInfo> devices = catalogue.devices();
    std::stable_sort(devices.begin(), devices.end(), [](const SerialDeviceInfo &a, const SerialDeviceInfo &b) {
        return platform::deviceNameLess(a.device, b.device);
    });
    return devices;
}

}  // namespace

DeviceDialog::DeviceDialog(platform::DeviceCatalogue &catalogue, platform::SettingsStore &store, QWidget *parent)
    : QDialog(parent), m_catalogue(catalogue), m_store(store)
{
    setObjectName(QStringLiteral("DeviceDialog"));
    setWindowTitle(tr("串口设备"));
    setWindowIcon(AppIcon());

    m_table = new QTableWidget(0, 5, this);
    m_table->setHorizontalHeaderLabels({tr("设备"), tr("描述"), tr("制造商"),
                                        tr("USB 厂商:产品"), tr("序列号")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_summary = new QLabel(this);

    auto *form = new QFormLayout;
    for (int i = 0; i < 2; ++i) {
        auto *box = new QComboBox(this);
        box->setObjectName(QStringLiteral("COM%1").arg(i + 1));
        box->setEditable(true);
        // Without NoInsert, pressing Enter on a typed path would add it to the list as an entry.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumContentsLength(28);
        m_choosers[std::size_t(i)] = box;
        form->addRow(tr("COM%1：").arg(i + 1), box);
    }

    m_refresh = new QPushButton(tr("刷新"), this);
    m_ok = new QPushButton(tr("确定"), this);
    m_cancel = new QPushButton(tr("取消"), this);
    m_ok->setDefault(true);
    connect(m_refresh, &QPushButton::clicked, this, &DeviceDialog::refresh);
    // accept() is virtual, so whatever accepts the dialog goes through the override below and
    // stores the choices.
    connect(m_ok, &QPushButton::clicked, this, &DeviceDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &DeviceDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_refresh);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_summary);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(680, 380);

    // The stored choices, an adapter shown under the name it has now.
    m_devices = listInNameOrder(m_catalogue);
    const QString app = SettingsApplication();
    for (int i = 0; i < 2; ++i) {
        const StoredDevice stored = platform::loadStoredDevice(m_store, app, i + 1);
        m_stored[std::size_t(i)] = stored;
        QString shown = automaticText();
        if (!stored.isAutomatic()) {
            // An adapter stored as ttyUSB0 that is now ttyUSB1 is shown as ttyUSB1. If it is not
            // found, the stored name is shown, so that the choice stays visible.
            const auto adapter = platform::findAdapter(stored.usbIdentity, stored.device, m_devices);
            shown = adapter ? adapter->device : stored.device;
        }
        // Kept for accept(), which takes an equal text to mean that the user left this chooser
        // alone.
        m_shown[std::size_t(i)] = shown;
    }
    showDevices(m_shown);
}

bool DeviceDialog::choose(QWidget *parent, platform::DeviceCatalogue &catalogue, platform::SettingsStore &store)
{
    DeviceDialog dialog(catalogue, store, parent);
    // Placed before exec(), which shows the dialog and blocks until it closes.
    PlaceSecondaryWindow(dialog, parent, Side::Right);
    return dialog.exec() == QDialog::Accepted;
}

QComboBox *DeviceDialog::chooser(int slot) const
{
    // Any slot other than 1 or 2 gives null, so callers with a computed slot must check.
    return slot >= 1 && slot <= 2 ? m_choosers[std::size_t(slot - 1)] : nullptr;
}

void DeviceDialog::refresh()
{
    // The texts are copied out first because fillChooser() clears the boxes. m_stored and m_shown
    // are deliberately not updated here: they describe the moment the dialog opened.
    std::array<QString, 2> texts;
    for (int i = 0; i < 2; ++i)
        texts[std::size_t(i)] = m_choosers[std::size_t(i)]->currentText();
    m_devices = listInNameOrder(m_catalogue);
    showDevices(texts);
}

void DeviceDialog::showDevices(const std::array<QString, 2> &texts)
{
    m_table->clearContents();
    m_table->setRowCount(int(m_devices.size()));
    for (int row = 0; row < m_devices.size(); ++row) {
        const SerialDeviceInfo &d = m_devices[row];
        const QStringList cells{d.device, d.description, d.manufacturer, d.usbVendorProduct(), d.serialNumber};
        for (int col = 0; col < cells.size(); ++col)
            m_table->setItem(row, col, new QTableWidgetItem(cells[col]));
    }
    m_table->resizeColumnsToContents();
    m_summary->setText(m_devices.isEmpty() ? tr("没有找到串口设备。")
                                           : tr("找到 %n 个串口设备。", nullptr, int(m_devices.size())));
    for (int i = 0; i < 2; ++i)
        fillChooser(m_choosers[std::size_t(i)], texts[std::size_t(i)]);
}

QString DeviceDialog::automaticText()
{
    // The stored value stays platform::automaticDevice() whatever is shown.
    return tr("自动");
}

// Also called on a filled box, so it starts from empty. The automatic entry comes first, then the
// devices in the order of m_devices.
void DeviceDialog::fillChooser(QComboBox *box, const QString &text)
{
    box->clear();
    box->addItem(automaticText());
    for (const SerialDeviceInfo &d : m_devices)
        box->addItem(d.device);
    // findText() matches the whole text and its case by default. A typed path, or a device that is
    // gone, gives -1 and goes into the edit field without becoming an entry; the current index
    // then doesn't describe the text, which is why readers use currentText().
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
    else
        box->setEditText(text);
}

void DeviceDialog::accept()
{
    const QString app = SettingsApplication();
    for (int i = 0; i < 2; ++i) {
        const QString text = m_choosers[std::size_t(i)]->currentText().trimmed();
        StoredDevice choice;
        // The automatic choice may appear as the translated label or be typed in its stored form.
        // Both, like a blank field, leave `choice` as default-constructed.
        if (!text.isEmpty() && text != automaticText() && text != platform::automaticDevice()) {
            choice.device = text;
            const auto listed = std::find_if(m_devices.cbegin(), m_devices.cend(),
                                             [&](const SerialDeviceInfo &d) { return d.device == text; });
            const StoredDevice &before = m_stored[std::size_t(i)];
            // Example: the stored adapter was ttyUSB0 and is unplugged, and a different one is now
            // listed as ttyUSB0. The text is unchanged and findAdapter() finds nothing, so the old
            // identity is kept. This test must come before the `listed` one, which would save the
            // newcomer's identity instead.
            if (text == m_shown[std::size_t(i)] && !before.isAutomatic()
                && !platform::findAdapter(before.usbIdentity, before.device, m_devices)) {
                // Left as it was while its adapter is away: the identity still
                // finds it when it is back, whatever else took its name.
                choice.usbIdentity = before.usbIdentity;
            } else if (listed != m_devices.cend()) {
                // A path that is not in the list reaches neither branch and is saved by name, with
                // the identity left at its default.
                choice.usbIdentity = listed->usbIdentity();
            }
        }
        // Runs for both slots even when nothing changed, so a switch to automatic replaces the
        // device stored before.
        platform::saveStoredDevice(m_store, app, i + 1, choice);
    }
    // The base class is named explicitly, since a plain accept() would call this override again
    // without end.
    QDialog::accept();
}

}  // namespace na::ui
