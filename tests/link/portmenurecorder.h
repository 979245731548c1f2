/*
 * Each setter stores the new value in a public field and then appends one text line to a shared
 * call list, while the getters read the fields back. A test can therefore preset a field directly
 * without leaving a trace in the list, and later check both the final state and the order of the
 * changes.
 */
#pragma once
// A PortMenuView for tests: keeps the check marks, the panels and the
// enabled states, and records every change in order.

#include "link/portmenuview.h"

#include <QHash>
#include <QStringList>

class PortMenuRecorder : public na::link::PortMenuView {
public:
    bool com1Checked() const override { return com1; }
    bool com2Checked() const override { return com2; }
    void setCom1Checked(bool checked) override
    {
        com1 = checked;
        // The bool is written as a number, so checking the item records "com1 1" and clearing it
        // "com1 0".
        calls.append(QStringLiteral("com1 %1").arg(checked));
    }
    void setCom2Checked(bool checked) override
    {
        com2 = checked;
        calls.append(QStringLiteral("com2 %1").arg(checked));
    }
    void setPortItemsEnabled(bool enabled) override
    {
        portItemsEnabled = enabled;
        calls.append(QStringLiteral("items %1").arg(enabled));
    }
    void setStatusText(const QString &key, const QString &text) override
    {
        panels.insert(key, text);
        calls.append(QStringLiteral("panel %1 %2").arg(key, text));
    }
    QString statusText(const QString &key) const override { return panels.value(key); }
    void setStartButtonEnabled(bool enabled) override
    {
        command1 = enabled;
        calls.append(QStringLiteral("command1 %1").arg(enabled));
    }

    // The calls whose text starts with `prefix`.
    QStringList callsOf(const QString &prefix) const
    {
        QStringList out;
        for (const QString &c : calls) {
            // A plain prefix match: "com1 " with its blank finds the COM1 changes alone, while
            // "com" would find those of both items.
            if (c.startsWith(prefix))
                out.append(c);
        }
        return out;
    }

    bool com1 = true;
    bool com2 = false;
    bool portItemsEnabled = true;
    bool command1 = false;
    // The initial text is no recorded call, so a test can tell an untouched panel from a rewritten
    // one.
    QHash<QString, QString> panels{{QStringLiteral("status"), QStringLiteral("连接状态")}};
    QStringList calls;
};
