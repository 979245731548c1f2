/*
 * Logs each topmost request and finds a window's latest one by searching from the newest entry
 * back.
 */
#include "support/recordingwindoworder.h"

#include <QWidget>

namespace na::platform {

void RecordingWindowOrder::setTopmost(QWidget *window, bool topmost)
{
    // A null window is logged under an empty name.
    m_calls.append({window ? window->objectName() : QString(), topmost});
}

std::optional<bool> RecordingWindowOrder::topmostOf(const QString &objectName) const
{
    for (auto it = m_calls.crbegin(); it != m_calls.crend(); ++it) {
        if (it->first == objectName)
            return it->second;
    }
    return std::nullopt;
}

}  // namespace na::platform
