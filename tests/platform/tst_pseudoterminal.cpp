// The pseudo-terminal's hang-up reaches the host even when the far end's
// program has started other programs since the line was opened.

#include "platform/pseudoterminal.h"

#include <QProcess>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using na::platform::PseudoTerminal;

class TestPseudoTerminal : public QObject {
    Q_OBJECT
private slots:
    void hangUpReachesTheHostDespiteAChildProcess()
    {
        PseudoTerminal pty;
        QVERIFY(pty.isValid());
        const int host = ::open(QFile::encodeName(pty.slavePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(host >= 0);
        // A child started now would inherit the master if it did not close
        // on exec, and keep the line up for as long as it runs.
        QProcess child;
        child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(child.waitForStarted());

        pty.hangUp();
        pollfd p{host, POLLIN, 0};
        const int ready = ::poll(&p, 1, 3000);
        child.kill();
        child.waitForFinished();
        ::close(host);
        QCOMPARE(ready, 1);
        QVERIFY2(p.revents & (POLLHUP | POLLERR), qPrintable(QString::number(p.revents)));
    }
};

QTEST_GUILESS_MAIN(TestPseudoTerminal)
#include "tst_pseudoterminal.moc"
