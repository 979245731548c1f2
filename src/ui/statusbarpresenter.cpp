/*
 * Feeds a status bar of three panels: status, temperature and time. The constructor adds each
 * panel under a key from keyOf(), and later updates and reads address it by that same key. The
 * last status line is also kept in the presenter, and the temperature text is cached between
 * updates.
 */
#include "statusbarpresenter.h"

#include "engine/messages.h"
#include "plot/twips.h"
#include "ui/keyedstatusbar.h"

#include <QTime>

namespace na::ui {

namespace {

// The switch has no default, so a compiler can warn when a new panel is not handled; Time leaves
// it for the final return.
QString keyOf(StatusBarPresenter::Panel panel)
{
    switch (panel) {
    case StatusBarPresenter::Panel::Status:
        return QStringLiteral("status");
    case StatusBarPresenter::Panel::Temperature:
        return QStringLiteral("temperature");
    case StatusBarPresenter::Panel::Time:
        break;
    }
    return QStringLiteral("time");
}

// The system's time format with hours, minutes and seconds, without a zone.
QString timeOfDayText(const QTime &t)
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // In a Qt time format `t` stands for the time zone. Removing it turns "HH:mm:ss t" into
    // "HH:mm:ss " and the trim drops the space left over.
    format.remove(QLatin1Char('t'));
    format = format.trimmed();
    if (!format.contains(QLatin1Char('s')))
        format = QStringLiteral("HH:mm:ss");
    return QLocale().toString(t, format);
}

}  // namespace

StatusBarPresenter::StatusBarPresenter(QWidget *window, QObject *parent) : QObject(parent)
{
    // Set before the panels are added, because the status panel takes its first text from it.
    m_line.text = tr("连接状态");
    m_bar = new KeyedStatusBar(window);
    m_bar->setObjectName(QStringLiteral("StatusBar1"));
    m_bar->setFixedHeight(plot::Twips(375));
    m_bar->addPanel(keyOf(Panel::Status), plot::Twips(4000), m_line.text, tr("设备连接状态"));
    m_bar->addPanel(keyOf(Panel::Temperature), plot::Twips(2600), QString(), tr("系统温度"));
    m_bar->addPanel(keyOf(Panel::Time), plot::Twips(1000), QString(), tr("系统时间"));
}

void StatusBarPresenter::show(Note note, const QString &text)
{
    m_line = Line{note, text};
    // Counts each call, even one that repeats the text already shown.
    ++m_showCount;
    m_bar->setPanelText(keyOf(Panel::Status), text);
}

void StatusBarPresenter::showTemperature(double celsius)
{
    // The instrument repeats the same temperature many times a sweep.
    const QLocale locale;
    // The locale is compared too, so a change of default locale renews the text even when the
    // temperature stays the same.
    if (celsius != m_lastTemperature || locale != m_lastLocale) {
        m_lastTemperature = celsius;
        m_lastLocale = locale;
        m_lastTemperatureText = engine::TemperatureText(celsius);
    }
    m_bar->setPanelText(keyOf(Panel::Temperature), m_lastTemperatureText);
}

void StatusBarPresenter::showTime(const QTime &time) { m_bar->setPanelText(keyOf(Panel::Time), timeOfDayText(time)); }

QString StatusBarPresenter::text(Panel panel) const { return m_bar->panelText(keyOf(panel)); }

}  // namespace na::ui
