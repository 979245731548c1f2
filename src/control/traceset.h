#pragma once
// The traces of the analysis window: the live measurement (always first,
// following each new sweep), the reference curve while one is set (the
// main window's 设为参考曲线; it is not one of the stored ones) and up to
// kMostStored stored ones, each with a name, a colour of its own (an index
// into the plot's trace colours: 0 for the live trace, kReferenceColourIndex
// for the reference, the lowest free one of 1..kMostStored for a stored one)
// and whether it is shown. It holds no widget; the window lists it and the
// plot draws it.

#include "analysis/impedancetrace.h"
#include "engine/measurement.h"

#include <QObject>
#include <QString>
#include <QTime>

#include <optional>
#include <vector>

namespace na::control {

struct Trace {
    QString name;
    analysis::ImpedanceTrace points;
    int colourIndex = 0;
    bool visible = true;
};

class TraceSet : public QObject {
    Q_OBJECT
public:
    static constexpr int kMostStored = 8;
    static constexpr int kReferenceColourIndex = kMostStored + 1;

    explicit TraceSet(QObject *parent = nullptr);

    // The live trace follows the last complete measurement (none: no live trace).
    void setLive(const std::optional<engine::MeasuredSweep> &sweep);
    const std::optional<Trace> &live() const { return m_live; }
    const std::vector<Trace> &stored() const { return m_stored; }
    bool isFull() const { return int(m_stored.size()) >= kMostStored; }
    // The reference curve, named "参考曲线" (none: no reference trace). A new
    // one replaces the last; whether it is shown outlasts both.
    void setReference(const std::optional<engine::MeasuredSweep> &sweep);
    const std::optional<Trace> &reference() const { return m_reference; }
    // What trace maths may take as memory and markers may read besides the
    // live trace: the reference first, then the stored ones.
    std::vector<const Trace *> kept() const;

    // Keeps the live trace as a stored one named after `time` ("14:05:09");
    // false when there is no live trace or the set is full.
    bool storeLive(const QTime &time);
    // Adds a stored trace (one read from a file); false when the set is full
    // or the trace has no point.
    bool add(const QString &name, analysis::ImpedanceTrace points);
    // Stored trace i (0 the first stored); out of range does nothing.
    void remove(int i);
    void setStoredVisible(int i, bool visible);
    void setLiveVisible(bool visible);
    void setReferenceVisible(bool visible);

signals:
    // Any trace came, went, changed its points or its visibility.
    void changed();

private:
    int freeColourIndex() const;

    std::optional<Trace> m_live;
    bool m_liveVisible = true;
    std::optional<Trace> m_reference;
    bool m_referenceVisible = true;
    std::vector<Trace> m_stored;
};

}  // namespace na::control
