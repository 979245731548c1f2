#pragma once
// Records each setTopmost() call for tests, as (window object name, topmost).

#include "platform/windoworder.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace na::platform {

class RecordingWindowOrder : public WindowOrder {
public:
    void setTopmost(QWidget *window, bool topmost) override;

    const QList<QPair<QString, bool>> &calls() const { return m_calls; }
    // The latest state asked for `objectName`, nullopt when never asked.
    std::optional<bool> topmostOf(const QString &objectName) const;
    void clear() { m_calls.clear(); }

private:
    QList<QPair<QString, bool>> m_calls;
};

}  // namespace na::platform
