/*
 * Follows one part from sweepStarted() to judge() or sweepAbandoned() and keeps the counters. The
 * stage is the gate: both endings act only while it is Measuring, so a sweep is counted at most
 * once. Each change of state is told by changed().
 */
#include "control/productiontest.h"

namespace na::control {

ProductionTest::ProductionTest(QObject *parent) : QObject(parent) {}

ProductionTest::Tally ProductionTest::emptyTally() const
{
    Tally tally;
    // Three tolerances give four counters, entry 0 being for good parts in no bin.
    if (m_bins)
        tally.perBin.assign(m_bins->tolerancesPercent.size() + 1, 0);
    return tally;
}

void ProductionTest::setLimits(std::vector<analysis::Limit> limits, std::optional<analysis::Bins> bins)
{
    if (limits == m_limits && bins == m_bins)
        return;
    // Counters of another test mean nothing for this one.
    m_limits = std::move(limits);
    m_bins = std::move(bins);
    // Limits changed during a sweep leave it unjudged, since judge() needs stage Measuring.
    m_stage = Stage::Waiting;
    m_verdict.reset();
    m_tally = emptyTally();
    emit changed();
}

void ProductionTest::sweepStarted()
{
    if (!isActive())
        return;
    m_stage = Stage::Measuring;
    m_verdict.reset();
    emit changed();
}

void ProductionTest::sweepAbandoned()
{
    if (m_stage != Stage::Measuring)
        return;
    m_stage = Stage::NoVerdict;
    emit changed();
}

std::optional<analysis::Verdict> ProductionTest::judge(const engine::MeasuredSweep &sweep)
{
    if (!isActive() || m_stage != Stage::Measuring)
        return std::nullopt;
    m_verdict = analysis::Evaluate(sweep, m_limits, m_bins);
    m_stage = Stage::Judged;
    ++m_tally.tested;
    if (m_verdict->pass)
        ++m_tally.passed;
    if (m_verdict->invalid)
        ++m_tally.invalid;
    // The size check also covers missing bins, when perBin is empty.
    if (m_verdict->bin && std::size_t(*m_verdict->bin) < m_tally.perBin.size())
        ++m_tally.perBin[std::size_t(*m_verdict->bin)];
    emit changed();
    return m_verdict;
}

void ProductionTest::resetTally()
{
    m_tally = emptyTally();
    emit changed();
}

}  // namespace na::control
