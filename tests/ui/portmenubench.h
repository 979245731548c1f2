#pragma once
// The main window's port menu over an Instrument, on its own: the COM1, COM2
// and device items, the status bar and the start button the window hands
// it, with every change the Instrument's signals make recorded in order.

#include "control/instrument.h"
#include "support/scriptedboxservice.h"
#include "ui/portmenu.h"
#include "ui/statusbarpresenter.h"

#include <QAction>
#include <QEvent>
#include <QWidget>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <memory>

struct PortMenuBench : public QObject {
    explicit PortMenuBench(na::platform::SerialFactory &serial) : instrument(serial)
    {
        for (QAction *item : {&com1Item, &com2Item})
            item->setCheckable(true);
        com1Item.setChecked(true);
        start.setEnabled(false);
        connect(&com1Item, &QAction::toggled, this, [this](bool on) { calls.append(QStringLiteral("com1 %1").arg(on)); });
        connect(&com2Item, &QAction::toggled, this, [this](bool on) { calls.append(QStringLiteral("com2 %1").arg(on)); });
        connect(&com1Item, &QAction::enabledChanged, this,
                [this](bool on) { calls.append(QStringLiteral("items %1").arg(on)); });
        start.installEventFilter(this);
        menu = std::make_unique<na::ui::PortMenu>(instrument,
                                                  na::ui::PortMenu::Controls{&com1Item, &com2Item, &deviceItem, &status, &start},
                                                  boxes);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &start && event->type() == QEvent::EnabledChange)
            calls.append(QStringLiteral("command1 %1").arg(start.isEnabled()));
        return false;
    }

    // Makes `port` the port in use, with its check mark, and forgets the calls so far.
    void check(int port)
    {
        instrument.usePort(port);
        com1Item.setChecked(port == 1);
        com2Item.setChecked(port == 2);
        calls.clear();
    }

    bool com1() const { return com1Item.isChecked(); }
    bool com2() const { return com2Item.isChecked(); }
    bool portItemsEnabled() const { return com1Item.isEnabled() && com2Item.isEnabled() && deviceItem.isEnabled(); }
    bool command1() const { return start.isEnabled(); }
    QString statusText() const { return status.text(na::ui::StatusBarPresenter::Panel::Status); }

    // The calls whose text starts with `prefix`.
    QStringList callsOf(const QString &prefix) const
    {
        QStringList out;
        for (const QString &c : calls) {
            if (c.startsWith(prefix))
                out.append(c);
        }
        return out;
    }

    na::control::Instrument instrument;
    QAction com1Item{QStringLiteral("COM1")};
    QAction com2Item{QStringLiteral("COM2")};
    QAction deviceItem{QStringLiteral("选择设备(&D)...")};
    QWidget statusHost;
    na::ui::StatusBarPresenter status{&statusHost};
    QPushButton start;
    na::platform::ScriptedBoxService boxes;
    std::unique_ptr<na::ui::PortMenu> menu;
    QStringList calls;
};
