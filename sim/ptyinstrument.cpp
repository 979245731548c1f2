/*
 * Carries bytes between a pseudo-terminal and m_core, which works in instrument time. Input enters
 * through onReadable(), which feeds the core, drops output that a new request or cancel has
 * overtaken, and calls pump(). pump() moves due emissions into m_out, writes them and lets
 * schedule() arm the timer that calls it again. Both bring m_virtualMs up to date and apply hold
 * wishes before they use the core. hold() and release() record their wish under a lock and queue
 * pump(), so the core is changed in the instrument's thread. Nothing moves until start() has
 * opened a line.
 */
#include "ptyinstrument.h"

#include "platform/pseudoterminal.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

namespace na::sim {

namespace {
// How soon to try again when the line takes no more bytes.
constexpr int kRetryMs = 2;
}  // namespace

PtyInstrument::PtyInstrument(QObject *parent) : QObject(parent)
{
    m_timer.setParent(this);  // moves with the instrument to another thread
    // Single-shot, because pump() works out each wait afresh; precise, because a coarse timer may
    // be off by several percent.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PtyInstrument::pump);
    m_wall.start();
}

PtyInstrument::~PtyInstrument()
{
    // Goes before m_pty closes the descriptor it watches.
    delete m_notifier;
}

// Also reopens: an open line is closed first, without hungUp. If no terminal can be had it returns
// false and leaves the instrument without a line.
bool PtyInstrument::start()
{
    if (m_pty) {
        delete m_notifier;
        m_notifier = nullptr;
        m_pty.reset();
    }
    m_timer.stop();
    m_core.reset();
    m_out.clear();
    m_holding = false;
    m_pointsSent = 0;
    m_held = false;

    auto pty = std::make_unique<platform::PseudoTerminal>();
    if (!pty->isValid())
        return false;
    m_pty = std::move(pty);
    m_notifier = new QSocketNotifier(m_pty->masterFd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyInstrument::onReadable);
    advanceClock();
    return true;
}

bool PtyInstrument::isRunning() const
{
    return m_pty && m_pty->isValid();
}

QString PtyInstrument::devicePath() const
{
    return isRunning() ? m_pty->slavePath() : QString();
}

bool PtyInstrument::setLoad(const QString &text, QString *error)
{
    const auto load = LoadModel::parse(text, error);
    if (!load)
        return false;
    setLoad(*load);
    return true;
}

void PtyInstrument::setLoad(const LoadModel &load)
{
    m_core.setLoad(load);
    emit settingsChanged();
}

QString PtyInstrument::loadText() const
{
    return m_core.load().text();
}

void PtyInstrument::setRange(int index)
{
    m_core.setRange(index);
    emit settingsChanged();
}

int PtyInstrument::range() const
{
    return m_core.range();
}

void PtyInstrument::setTemperature(double celsius)
{
    m_core.setTemperature(celsius);
    emit settingsChanged();
}

void PtyInstrument::setFixture(double farads)
{
    m_core.setFixture(farads);
    emit settingsChanged();
}

void PtyInstrument::setNoise(double fraction)
{
    m_core.setNoise(fraction);
    emit settingsChanged();
}

void PtyInstrument::setSeed(std::uint32_t seed)
{
    m_core.setNoiseSeed(seed);
    m_core.setGarbageSeed(seed);
}

void PtyInstrument::setTimeScale(double scale)
{
    // Charges the time so far at the old scale before the new one takes over.
    advanceClock();
    m_scale = std::isfinite(scale) ? std::max(0.0, scale) : 1.0;
    if (isRunning())
        m_timer.start(0);  // the next write time changes with the scale
}

void PtyInstrument::setMisbehaviour(const Misbehaviour &m)
{
    m_core.setMisbehaviour(m);
}

Misbehaviour PtyInstrument::misbehaviour() const
{
    return m_core.misbehaviour();
}

void PtyInstrument::hold(int points)
{
    {
        QMutexLocker lock(&m_holdLock);
        m_wantedHold = std::max(-1, points);
    }
    QMetaObject::invokeMethod(this, &PtyInstrument::pump, Qt::QueuedConnection);
}

// Counts releases instead of just clearing the wish: after release() and hold(5) in quick
// succession, an earlier hold of 5 would look unchanged and the release would be lost.
void PtyInstrument::release()
{
    {
        QMutexLocker lock(&m_holdLock);
        m_wantedHold = -1;
        ++m_releases;
    }
    QMetaObject::invokeMethod(this, &PtyInstrument::pump, Qt::QueuedConnection);
}

// Called in the instrument's thread before it reads or sends, so a hold
// asked for before a request arrived applies to that request.
void PtyInstrument::syncHold()
{
    int wanted = -1;
    quint64 releases = 0;
    {
        QMutexLocker lock(&m_holdLock);
        wanted = m_wantedHold;
        releases = m_releases;
    }
    // The release goes first, so a hold asked for after it starts afresh.
    if (releases != m_releasesApplied) {
        m_releasesApplied = releases;
        m_core.release(m_virtualMs);
    }
    if (wanted != m_core.holdAfter())
        m_core.hold(wanted, m_virtualMs);
}

// Held means that the core has stopped and the sweep bytes before the stop are written; waiting
// probe answers do not count. holdReached is sent once per change to held.
void PtyInstrument::updateHeld()
{
    const bool held = isRunning() && m_core.held()
                   && std::none_of(m_out.begin(), m_out.end(),
                                   [](const Emission &e) { return e.kind != Emission::Kind::ProbeAnswer; });
    if (held == m_held.load())
        return;
    m_held = held;
    if (held)
        emit holdReached(m_pointsSent.load());
}

bool PtyInstrument::isStreaming() const
{
    return m_core.streaming()
        || std::any_of(m_out.begin(), m_out.end(),
                       [](const Emission &e) { return e.kind != Emission::Kind::ProbeAnswer; });
}

// The signal comes last, with everything already cleared, so a slot can call start() again.
void PtyInstrument::hangUp()
{
    if (!m_pty)
        return;
    m_timer.stop();
    delete m_notifier;
    m_notifier = nullptr;
    m_pty->hangUp();
    m_pty.reset();
    m_out.clear();
    m_holding = false;
    m_core.reset();
    m_held = false;
    emit hungUp();
}

// Writes past the queue, so the bytes can land between those of a running sweep. False may come
// after part of them has gone out.
bool PtyInstrument::sendRaw(const QByteArray &bytes)
{
    if (!isRunning())
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const long n = m_pty->writeMaster(bytes.constData() + done, long(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Instrument time runs at 1/scale of the wall clock, and stands still while
// the firmware holds back a late answer.
void PtyInstrument::advanceClock()
{
    const double now = double(m_wall.nsecsElapsed()) / 1e6;
    const double delta = now - m_lastWallMs;
    // Moves on even during a hold, so the held time is not added afterwards. Otherwise 10 ms of
    // wall time at scale 0.1 add 100 ms of instrument time; at scale 0 pump() moves the clock
    // instead.
    m_lastWallMs = now;
    if (m_holding || m_scale <= 0)
        return;
    m_virtualMs += delta / m_scale;
}

void PtyInstrument::dropPendingSweep()
{
    m_out.erase(std::remove_if(m_out.begin(), m_out.end(),
                               [](const Emission &e) { return e.kind != Emission::Kind::ProbeAnswer; }),
                m_out.end());
}

void PtyInstrument::onReadable()
{
    advanceClock();
    syncHold();
    std::uint8_t buf[256];
    while (isRunning()) {
        const long n = m_pty->readMaster(buf, sizeof buf);
        if (n <= 0)
            break;  // EAGAIN: all read
        const std::vector<InputEvent> events = m_core.feed(buf, std::size_t(n), m_virtualMs);
        // Bytes in m_out were taken for the previous sweep, so a request or cancel discards them;
        // probe answers stay. This pass finishes before any signal goes out, as a slot may hang
        // up.
        for (const InputEvent &e : events) {
            if (e.kind == InputEvent::Kind::Request || e.kind == InputEvent::Kind::Cancel)
                dropPendingSweep();
            if (e.kind == InputEvent::Kind::Request)
                m_pointsSent = 0;
        }
        for (const InputEvent &e : events) {
            switch (e.kind) {
            case InputEvent::Kind::Probe:
            case InputEvent::Kind::ProbeIgnored:
                emit probeReceived();
                break;
            case InputEvent::Kind::Request:
                emit requestReceived(e.request.startHz, e.request.stepHz, e.request.driveCode,
                                     e.request.settlingCycles);
                break;
            case InputEvent::Kind::Cancel:
                emit cancelReceived();
                break;
            }
            if (!isRunning())
                return;
        }
    }
    pump();
}

void PtyInstrument::pump()
{
    m_timer.stop();
    advanceClock();
    syncHold();
    while (isRunning()) {
        if (m_out.empty()) {
            const bool fast = m_scale <= 0;
            const std::vector<Emission> due =
                m_core.take(fast ? std::numeric_limits<double>::infinity() : m_virtualMs);
            // At scale 0 the core is asked for everything up to infinity, and the clock jumps to
            // the last emission's time, never backwards.
            if (fast && !due.empty())
                m_virtualMs = std::max(m_virtualMs, due.back().dueMs);
            m_out.insert(m_out.end(), due.begin(), due.end());
        }
        if (m_out.empty())
            break;

        Emission &head = m_out.front();
        // A hold counts real time. One of 50 ms first seen at wall time 1000 ends at 1050; a
        // wake-up at 1049.4 waits 1 ms more. holdMs is then cleared, so the byte goes out in this
        // same pass.
        if (head.holdMs > 0) {
            if (!m_holding) {
                m_holding = true;
                m_holdUntilWallMs = m_lastWallMs + head.holdMs;
            }
            if (m_lastWallMs < m_holdUntilWallMs) {
                m_timer.start(std::max(1, int(std::ceil(m_holdUntilWallMs - m_lastWallMs))));
                return;
            }
            m_holding = false;
            head.holdMs = 0;
        }
        if (head.kind == Emission::Kind::SweepEnd) {
            m_out.pop_front();
            emit sweepStreamed();
            continue;
        }
        if (head.kind == Emission::Kind::HangUp) {
            m_out.pop_front();
            hangUp();
            return;
        }

        // A run of bytes, up to the next mark or held byte.
        char buf[512];
        long size = 0;
        // Stopping at a mark keeps sweepStreamed and the hang-up behind the bytes that precede
        // them.
        for (auto it = m_out.begin(); it != m_out.end() && size < long(sizeof buf); ++it) {
            if (!it->hasByte() || (it != m_out.begin() && it->holdMs > 0))
                break;
            buf[size++] = char(it->byte);
        }
        const long written = m_pty->writeMaster(buf, size);
        if (written < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                m_timer.start(kRetryMs);
                return;
            }
            // The line is broken for good: nothing can be sent any more.
            m_out.clear();
            m_core.reset();
            return;
        }
        // Answers are counted here and announced after the loop, because a slot may hang up and
        // clear m_out.
        int answers = 0;
        for (long i = 0; i < written; ++i) {
            if (m_out.front().kind == Emission::Kind::ProbeAnswer)
                ++answers;
            if (m_out.front().endsPoint)
                ++m_pointsSent;
            m_out.pop_front();
        }
        for (int i = 0; i < answers && isRunning(); ++i)
            emit probeAnswered();
        if (written < size) {
            m_timer.start(kRetryMs);
            return;
        }
    }
    updateHeld();
    schedule();
}

void PtyInstrument::schedule()
{
    if (!isRunning())
        return;
    if (!m_out.empty()) {
        m_timer.start(kRetryMs);
        return;
    }
    const std::optional<double> due = m_core.nextDueMs();
    // With nothing due, the next input, release or change of scale wakes pump().
    if (!due)
        return;
    if (m_scale <= 0) {
        m_timer.start(0);
        return;
    }
    // Due at 250 with the clock at 200 and scale 0.1 gives 5 ms. Rounding up keeps the timer from
    // firing too early.
    const double waitMs = (*due - m_virtualMs) * m_scale;
    m_timer.start(std::max(0, int(std::ceil(waitMs))));
}

}  // namespace na::sim
