/*
 * Keeps one sunken label for each key in a hash, so callers read and write a status panel by its
 * name instead of by a position or pointer.
 */
#include "keyedstatusbar.h"

#include <QLabel>

namespace na::ui {

KeyedStatusBar::KeyedStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
}

void KeyedStatusBar::addPanel(const QString &key, int width, const QString &text, const QString &toolTip)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(key);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setFixedWidth(width);
    label->setToolTip(toolTip);
    addWidget(label);
    m_panels.insert(key, label);
}

void KeyedStatusBar::setPanelText(const QString &key, const QString &text)
{
    // The hash gives null for an unknown key, so a mistyped key changes nothing and raises no
    // error; panelText returns an empty string then.
    if (QLabel *p = m_panels.value(key))
        p->setText(text);
}

QString KeyedStatusBar::panelText(const QString &key) const
{
    QLabel *p = m_panels.value(key);
    return p ? p->text() : QString();
}

QLabel *KeyedStatusBar::panel(const QString &key) const
{
    return m_panels.value(key);
}

}  // namespace na::ui
