#include "sweepwatchdog.h"

#include "engine/sweepsession.h"
#include "platform/serialcontrol.h"
#include "protocol/wire.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace na::engine {

namespace {

// Converting a point and sending its two 6-byte fields (about 2 ms at
// 57600 baud), rounded up well beyond what the instrument takes.
constexpr double kPointOverheadMs = 20;
// A block of 20 bytes spans parts of at most two points the instrument has
// not sent yet (a point is 12 bytes; a temperature field adds 6).
constexpr int kPointsPerBlock = 2;
constexpr double kMargin = 4;
constexpr int kFloorMs = 2000;
constexpr double kLowestCountedHz = 1;

}  // namespace

SweepWatchdog::SweepWatchdog(SweepSession &session, QObject *parent) : QObject(parent), m_session(session)
{
    m_timer.setSingleShot(true);
    // A coarse timer may fire 5 % early; the limit is a promise to the user.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SweepWatchdog::onSilence);
    connect(&session, &SweepSession::phaseChanged, this, [this](SweepPhase phase) { onPhase(int(phase)); });
    // Connected after the session's own receive handler: a block that makes
    // the session fail (a lost port) finds the watchdog already disarmed.
    connect(&session.port(), &platform::SerialControl::comm, this, &SweepWatchdog::onBlock);
}

int SweepWatchdog::silenceLimitMs(const SweepRequest &request)
{
    double lowest = std::numeric_limits<double>::infinity();
    for (int n = 0; n < protocol::kSweepPoints; ++n)
        lowest = std::min(lowest, std::fabs(request.frequencyHz(n)));
    if (!(lowest >= kLowestCountedHz))
        lowest = kLowestCountedHz;  // also a frequency that is not a number
    const double cycles = std::isfinite(request.cycles) ? std::clamp(request.cycles, 0.0, 255.0) : 255.0;
    const double pointMs = cycles * 1000.0 / lowest + kPointOverheadMs;
    const double limit = std::ceil(kMargin * kPointsPerBlock * pointMs);
    return int(std::clamp(limit, double(kFloorMs), double(std::numeric_limits<int>::max())));
}

void SweepWatchdog::onPhase(int phase)
{
    switch (SweepPhase(phase)) {
    case SweepPhase::Running:
        m_stalled = false;
        m_timer.setInterval(silenceLimitMs(m_session.request()));
        m_timer.start();
        return;
    case SweepPhase::Requested:
        m_stalled = false;
        m_timer.stop();
        return;
    case SweepPhase::Idle:
    case SweepPhase::Finished:
    case SweepPhase::Cancelled:
    case SweepPhase::Failed:
        m_timer.stop();
        return;
    }
}

void SweepWatchdog::onBlock()
{
    if (m_timer.isActive() && m_session.isRunning())
        m_timer.start();
}

void SweepWatchdog::onSilence()
{
    m_timer.stop();
    if (!m_session.isRunning())
        return;
    m_stalled = true;
    // An instrument that went silent mid-sweep: what it may still send later
    // is no tail to decode.
    m_session.cancel(SweepSession::Tail::Discard);
    emit stalled();
}

}  // namespace na::engine
