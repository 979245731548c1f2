/*
 * Arms and stops one timer according to the tick and the interval entry. The entry is read again
 * after each completed measurement, so an edited interval takes effect from the next one on.
 */
#include "ui/autoanalysis.h"

#include "numeric/numtext.h"
#include "platform/boxes.h"

#include <QLineEdit>
#include <QTimer>

#include <algorithm>

namespace na::ui {

AutoAnalysis::AutoAnalysis(QLineEdit &interval, QTimer &timer, platform::BoxService &boxes, QObject *parent)
    : QObject(parent), m_interval(interval), m_timer(timer), m_boxes(boxes)
{
}

void AutoAnalysis::setTicked(bool ticked)
{
    if (ticked) {
        m_interval.setEnabled(true);
        m_ticked = true;
        const double value = numeric::NumericValue(m_interval.text());
        m_interval.setText(numeric::PlainNumberText(value));
        try {
            // An entry of 500 gives 600 ms; -200 gives -100, which is raised to 0 because a timer
            // takes no negative interval.
            m_timer.setInterval(std::max(0, numeric::ToInt32(value + 100.0)));
            m_timer.start();
        } catch (const numeric::OverflowError &) {
            // Stops a timer still running from before. The tick stays set, so a later completed
            // measurement tries the entry again.
            m_timer.stop();
            platform::ShowMessage(m_boxes, QStringLiteral("数值太大。"), platform::ApplicationTitle());
        }
    } else {
        m_interval.setEnabled(false);
        m_ticked = false;
        m_timer.stop();
    }
}

void AutoAnalysis::measurementFinished(const QString &overflowText)
{
    // The box may have been cleared while the sweep was running; then nothing further is due.
    if (!m_ticked) {
        m_timer.stop();
        return;
    }
    try {
        const int interval = numeric::ToInt32(numeric::NumericValue(m_interval.text()) + 2.0);
        m_timer.setInterval(std::max(0, interval));
        m_timer.start();
    } catch (const numeric::OverflowError &) {
        // An interval typed too large after the box was ticked.
        m_timer.stop();
        platform::ShowMessage(m_boxes, overflowText, platform::ApplicationTitle(), platform::BoxIcon::Exclamation);
    }
}

void AutoAnalysis::stop() { m_timer.stop(); }

}  // namespace na::ui
