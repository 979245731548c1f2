/*
 * Sends UTF-8 text straight to the two standard descriptors with write(2), so no stdio buffer
 * holds a line back. Each printed line first clears a progress line still on screen, which
 * m_progressShown remembers between calls.
 */
#include "cli/console.h"

#include <cerrno>
#include <unistd.h>

namespace na::cli {

Console Console::forStandardError(bool quiet) { return Console(quiet, ::isatty(STDERR_FILENO) == 1); }

void Console::put(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, std::size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // nowhere left to say it
        p += n;
        left -= n;
    }
}

void Console::error(const QString &text)
{
    endProgress();
    put(STDERR_FILENO, (text + QLatin1Char('\n')).toUtf8());
}

void Console::note(const QString &text)
{
    if (m_quiet)
        return;
    endProgress();
    put(STDERR_FILENO, (text + QLatin1Char('\n')).toUtf8());
}

void Console::progress(const QString &text)
{
    if (!showsProgress())
        return;
    // Back to the line's start, the text, the rest of the line cleared.
    put(STDERR_FILENO, "\r" + text.toUtf8() + "\x1b[K");
    m_progressShown = true;
}

void Console::endProgress()
{
    // Nothing is sent unless a progress line was drawn, so redirected errors carry no escape
    // codes.
    if (!m_progressShown)
        return;
    put(STDERR_FILENO, "\r\x1b[K");
    m_progressShown = false;
}

void Console::result(const QString &text)
{
    if (m_quiet)
        return;
    // The progress line is on standard error, but both streams often share one terminal.
    endProgress();
    put(STDOUT_FILENO, (text + QLatin1Char('\n')).toUtf8());
}

}  // namespace na::cli
