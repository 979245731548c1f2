/*
 * Keeps the traces to draw and emits changed() after each change, so a view can simply read
 * everything again. The live and reference traces are rebuilt from a sweep, while stored ones are
 * copies that later sweeps do not touch. Visibility of the live and reference traces is held apart
 * from the traces themselves, so it survives their absence.
 */
#include "control/traceset.h"

#include <algorithm>

namespace na::control {

TraceSet::TraceSet(QObject *parent) : QObject(parent) {}

void TraceSet::setLive(const std::optional<engine::MeasuredSweep> &sweep)
{
    if (!sweep) {
        m_live.reset();
    } else {
        m_live = Trace{tr("当前测量"), analysis::TraceOfSweep(*sweep), 0, m_liveVisible};
    }
    emit changed();
}

void TraceSet::setReference(const std::optional<engine::MeasuredSweep> &sweep)
{
    if (!sweep) {
        // Clearing a reference that is not set changes nothing, so no signal goes out.
        if (!m_reference)
            return;
        m_reference.reset();
    } else {
        m_reference = Trace{tr("参考曲线"), analysis::TraceOfSweep(*sweep), kReferenceColourIndex, m_referenceVisible};
    }
    emit changed();
}

// The pointers lead into m_reference and m_stored; a later add(), remove() or setReference() can
// leave them dangling, so fetch them anew after a change.
std::vector<const Trace *> TraceSet::kept() const
{
    std::vector<const Trace *> traces;
    if (m_reference)
        traces.push_back(&*m_reference);
    for (const Trace &t : m_stored)
        traces.push_back(&t);
    return traces;
}

bool TraceSet::storeLive(const QTime &time)
{
    if (!m_live)
        return false;
    return add(time.toString(QStringLiteral("HH:mm:ss")), m_live->points);
}

bool TraceSet::add(const QString &name, analysis::ImpedanceTrace points)
{
    if (isFull() || points.size() == 0)
        return false;
    // The colour is chosen before the new trace joins m_stored, so the trace does not count
    // against itself.
    m_stored.push_back(Trace{name, std::move(points), freeColourIndex(), true});
    emit changed();
    return true;
}

void TraceSet::remove(int i)
{
    if (i < 0 || i >= int(m_stored.size()))
        return;
    m_stored.erase(m_stored.begin() + i);
    emit changed();
}

void TraceSet::setStoredVisible(int i, bool visible)
{
    if (i < 0 || i >= int(m_stored.size()) || m_stored[std::size_t(i)].visible == visible)
        return;
    m_stored[std::size_t(i)].visible = visible;
    emit changed();
}

void TraceSet::setLiveVisible(bool visible)
{
    if (m_liveVisible == visible)
        return;
    m_liveVisible = visible;
    if (m_live)
        m_live->visible = visible;
    emit changed();
}

void TraceSet::setReferenceVisible(bool visible)
{
    if (m_referenceVisible == visible)
        return;
    m_referenceVisible = visible;
    if (m_reference)
        m_reference->visible = visible;
    emit changed();
}

int TraceSet::freeColourIndex() const
{
    // With colours 1, 2 and 3 in use, removing the trace with 2 makes the next one take 2, and the
    // others keep theirs. add() refuses a full set, so at most seven are taken here and the loop
    // finds a free one.
    for (int index = 1; index <= kMostStored; ++index) {
        if (std::none_of(m_stored.begin(), m_stored.end(), [index](const Trace &t) { return t.colourIndex == index; }))
            return index;
    }
    return kMostStored;
}

}  // namespace na::control
