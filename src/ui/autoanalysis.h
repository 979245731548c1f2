#pragma once
// 自动分析 on the main window: the box that turns it on, the interval entry
// beside it, and the timer (Timer1) whose tick starts the next sweep. Ticked,
// the first sweep comes the interval plus 100 ms later; after each completed
// measurement the next comes the interval plus 2 ms later.

#include <QObject>

class QLineEdit;
class QTimer;

namespace na::platform {
class BoxService;
}

namespace na::ui {

class AutoAnalysis : public QObject {
    Q_OBJECT
public:
    // `timer` is the window's; its timeout is the window's to connect.
    AutoAnalysis(QLineEdit &interval, QTimer &timer, platform::BoxService &boxes, QObject *parent = nullptr);

    // The box was ticked or cleared. An interval too large for the timer
    // gives the box "数值太大。" and no timer.
    void setTicked(bool ticked);
    // A measurement sweep completed: the next one is due when ticked. An
    // interval typed too large after the box was ticked gives the
    // communication error's box and no timer.
    void measurementFinished(const QString &overflowText);
    // No sweep is due (a sweep starts, or the window goes idle).
    void stop();

private:
    QLineEdit &m_interval;
    QTimer &m_timer;
    platform::BoxService &m_boxes;
    bool m_ticked = false;
};

}  // namespace na::ui
