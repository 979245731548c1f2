#pragma once
// The command line's standard error: errors always, notes unless --quiet,
// and a progress line that rewrites itself, only while standard error is a
// terminal. Results go to standard output.

#include <QString>

namespace na::cli {

class Console {
public:
    // `quiet`: --quiet. `terminal`: standard error is a terminal.
    Console(bool quiet, bool terminal) : m_quiet(quiet), m_terminal(terminal) {}

    // The same, with `terminal` asked of the system (isatty).
    static Console forStandardError(bool quiet);

    // A line on standard error, never silenced.
    void error(const QString &text);
    // A note on standard error, unless quiet.
    void note(const QString &text);
    // Replaces the progress line (terminal and not quiet only).
    void progress(const QString &text);
    // Removes the progress line, if one is shown.
    void endProgress();
    // A line on standard output (a result), unless quiet.
    void result(const QString &text);

    bool showsProgress() const { return m_terminal && !m_quiet; }

private:
    void put(int fd, const QByteArray &bytes);

    bool m_quiet;
    bool m_terminal;
    bool m_progressShown = false;
};

}  // namespace na::cli
