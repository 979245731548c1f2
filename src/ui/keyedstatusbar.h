#pragma once
// A status bar whose panels are addressed by key.

#include <QHash>
#include <QStatusBar>

class QLabel;

namespace na::ui {

class KeyedStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit KeyedStatusBar(QWidget *parent = nullptr);
    // Adds a panel of the given width in logical pixels.
    void addPanel(const QString &key, int width, const QString &text, const QString &toolTip);
    void setPanelText(const QString &key, const QString &text);
    QString panelText(const QString &key) const;
    QLabel *panel(const QString &key) const;

private:
    QHash<QString, QLabel *> m_panels;
};

}  // namespace na::ui
