#pragma once
// The program (or the simulator) in a process of its own, with no window
// system named and the test's own configuration folder, waited for without
// an event loop: for the tests that need no instrument inside the test.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace na::test {

struct ProgramResult {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
};

// Starts `program` in `folder` (its configuration in folder/config), with
// DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed and `variables`
// ("NAME=value") set.
inline void StartProgram(QProcess &p, const QString &program, const QStringList &arguments, const QString &folder,
                         const QStringList &variables = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    for (const QString &v : variables)
        env.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(program, arguments);
}

// Waits for the end (a minute at most, then kills it).
inline ProgramResult FinishProgram(QProcess &p)
{
    ProgramResult r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("no exit within the time-out");
        return r;
    }
    r.exitCode = p.exitCode();
    r.exitStatus = p.exitStatus();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline QString Describe(const ProgramResult &r)
{
    return QStringLiteral("exit %1, stdout [%2], stderr [%3]").arg(r.exitCode).arg(r.out.left(2000), r.err);
}

}  // namespace na::test
