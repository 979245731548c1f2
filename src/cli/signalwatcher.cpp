/*
 * Carries a signal from the handler to the event loop through a non-blocking pipe. The pipe and
 * the earlier handlers are globals, because a signal handler gets no object pointer; that is why
 * only one watcher can be active.
 */
#include "cli/signalwatcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace na::cli {

namespace {

int g_pipe[2] = {-1, -1};
struct sigaction g_previousInt;
struct sigaction g_previousTerm;

// Async-signal-safe: one write() and errno kept.
void onSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

SignalWatcher::SignalWatcher(QObject *parent) : QObject(parent)
{
    // A read end that is already open belongs to another watcher; this one then stays inactive and
    // owns nothing.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_ownsPipe = true;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGINT, &action, &g_previousInt) != 0)
        return;
    // Both handlers or neither: SIGINT gets its earlier handler back when SIGTERM cannot be set.
    if (::sigaction(SIGTERM, &action, &g_previousTerm) != 0) {
        ::sigaction(SIGINT, &g_previousInt, nullptr);
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatcher::onReadable);
}

SignalWatcher::~SignalWatcher()
{
    if (!m_ownsPipe)
        return;
    if (m_notifier) {
        ::sigaction(SIGINT, &g_previousInt, nullptr);
        ::sigaction(SIGTERM, &g_previousTerm, nullptr);
    }
    // The handlers are restored and the notifier deleted before the pipe closes, so neither uses a
    // closed descriptor.
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void SignalWatcher::onReadable()
{
    // Drains the pipe, since several signals may wait; O_NONBLOCK makes the read on an empty pipe
    // fail and end the loop.
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1)
        emit caught(int(byte));
}

}  // namespace na::cli
