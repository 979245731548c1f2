// The lines added to the open-error box: the group to join when the user may
// not open a device, and the program that holds a device by a lock file.

#include "platform/portdiagnosis.h"
#include "platform/pseudoterminal.h"
#include "platform/qtserialcontrol.h"
#include "platform/serialcontrol.h"

#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace na::platform;

namespace {

// permissionAdvice() as a user who is neither the owner of the test's files
// nor in their group: root's tests ask it from a child process running as
// nobody; other users' tests take away the owner's rights instead (see
// modeFor()).
QString adviceAsOtherUser(const QString &path)
{
    if (::geteuid() != 0)
        return permissionAdvice(path);
    int fds[2];
    if (::pipe(fds) != 0)
        return QStringLiteral("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const QByteArray text = permissionAdvice(path).toUtf8();
        if (::write(fds[1], text.constData(), size_t(text.size())) != text.size())
            ::_exit(3);
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray text;
    char buf[512];
    long n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        text.append(buf, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("child failed %1").arg(status);
    return QString::fromUtf8(text);
}

// The file mode that gives the other user of adviceAsOtherUser() the group's
// rights and nothing else ("group") or no rights at all ("none").
mode_t modeFor(const QString &rights)
{
    const bool root = ::geteuid() == 0;
    if (rights == QLatin1String("group"))
        return root ? 0660 : 0060;
    if (rights == QLatin1String("none"))
        return root ? 0600 : 0000;
    return 0666;
}

QString ownGroupName()
{
    const group *g = ::getgrgid(::getegid());
    return g ? QString::fromLocal8Bit(g->gr_name) : QString();
}

// A process id that no process has: a child that has ended and been reaped.
qint64 endedPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

class TestPortDiagnosis : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The other user must be able to reach the files.
        QVERIFY(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) == 0);
        m_sleeper.start(QStringLiteral("sleep"), {QStringLiteral("300")});
        QVERIFY(m_sleeper.waitForStarted());
    }
    void cleanupTestCase()
    {
        m_sleeper.kill();
        m_sleeper.waitForFinished();
    }

    void groupAdviceText()
    {
        QCOMPARE(groupAdvice(QStringLiteral("dialout")),
                 QStringLiteral("当前用户没有打开该设备的权限：请把用户加入 dialout 组（sudo usermod -aG dialout $USER），然后重新登录。"));
    }

    void permission_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("viaLink");
        QTest::addColumn<QString>("expected");   // GROUP stands for the file's group
        const QString groupLine = QStringLiteral("当前用户没有打开该设备的权限：请把用户加入 GROUP 组（sudo usermod -aG GROUP $USER），然后重新登录。");
        const QString rightsLine = QStringLiteral("当前用户没有打开该设备的权限：请让管理员给该设备开放读写权限。");
        QTest::newRow("group may read and write: join it") << "group" << false << groupLine;
        QTest::newRow("through a link: the device's own group") << "group" << true << groupLine;
        QTest::newRow("group has no rights: joining would not help") << "none" << false << rightsLine;
        QTest::newRow("device may be opened: nothing to add") << "all" << false << QString();
        QTest::newRow("link to an open device: nothing to add") << "all" << true << QString();
        QTest::newRow("missing device: nothing to add") << "missing" << false << QString();
    }
    void permission()
    {
        QFETCH(QString, rights);
        QFETCH(bool, viaLink);
        QFETCH(QString, expected);
        const QString device = m_dir.filePath(QStringLiteral("ttyNA_") + QTest::currentDataTag());
        if (rights != QLatin1String("missing")) {
            QVERIFY(writeFile(device, "x"));
            QVERIFY(::chmod(QFile::encodeName(device).constData(), modeFor(rights)) == 0);
        }
        QString path = device;
        if (viaLink) {
            path = m_dir.filePath(QStringLiteral("link_") + QTest::currentDataTag());
            QVERIFY(QFile::link(device, path));
        }
        QCOMPARE(adviceAsOtherUser(path), QString(expected).replace(QStringLiteral("GROUP"), ownGroupName()));
    }

    void holder_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("lockName");   // empty: no lock file
        QTest::addColumn<QByteArray>("content"); // LIVE, ENDED, SELF stand for process ids
        QTest::addColumn<bool>("inSecondFolder");
        QTest::addColumn<bool>("held");
        QTest::newRow("uucp lock, padded pid") << "/dev/ttyUSB0" << "LCK..ttyUSB0" << QByteArray("      LIVE\n")
                                              << false << true;
        QTest::newRow("Qt lock, pid then program") << "/dev/ttyUSB0" << "LCK..ttyUSB0"
                                                   << QByteArray("LIVE\nminicom\nhost\n") << false << true;
        QTest::newRow("pid without a line end") << "/dev/ttyACM1" << "LCK..ttyACM1" << QByteArray("LIVE") << false
                                                << true;
        QTest::newRow("pseudo-terminal lock name") << "/dev/pts/3" << "LCK..pts_3" << QByteArray("LIVE\n") << false
                                                   << true;
        QTest::newRow("lock in a later folder") << "/dev/ttyUSB0" << "LCK..ttyUSB0" << QByteArray("LIVE\n") << true
                                                << true;
        QTest::newRow("no lock file") << "/dev/ttyUSB0" << "" << QByteArray() << false << false;
        QTest::newRow("another device's lock") << "/dev/ttyUSB0" << "LCK..ttyUSB1" << QByteArray("LIVE\n") << false
                                               << false;
        QTest::newRow("stale lock of an ended process") << "/dev/ttyUSB0" << "LCK..ttyUSB0" << QByteArray("ENDED\n")
                                                        << false << false;
        QTest::newRow("this program's own lock") << "/dev/ttyUSB0" << "LCK..ttyUSB0" << QByteArray("SELF\n") << false
                                                 << false;
        QTest::newRow("text that is no pid") << "/dev/ttyUSB0" << "LCK..ttyUSB0" << QByteArray("minicom\n") << false
                                             << false;
        QTest::newRow("binary pid is not read") << "/dev/ttyUSB0" << "LCK..ttyUSB0" << QByteArray("\x01\x00\x00\x00", 4)
                                                << false << false;
        QTest::newRow("pid zero") << "/dev/ttyUSB0" << "LCK..ttyUSB0" << QByteArray("0\n") << false << false;
        QTest::newRow("empty lock file") << "/dev/ttyUSB0" << "LCK..ttyUSB0" << QByteArray() << false << false;
    }
    void holder()
    {
        QFETCH(QString, device);
        QFETCH(QString, lockName);
        QFETCH(QByteArray, content);
        QFETCH(bool, inSecondFolder);
        QFETCH(bool, held);
        QTemporaryDir first;
        QTemporaryDir second;
        const qint64 live = m_sleeper.processId();
        content.replace("LIVE", QByteArray::number(live));
        content.replace("ENDED", QByteArray::number(endedPid()));
        content.replace("SELF", QByteArray::number(QCoreApplication::applicationPid()));
        if (!lockName.isEmpty())
            QVERIFY(writeFile((inSecondFolder ? second : first).filePath(lockName), content));
        const QStringList folders{first.path(), m_dir.filePath(QStringLiteral("no-such-folder")), second.path()};
        const QString line = lockHolderLine(device, folders);
        if (held)
            QCOMPARE(line, QStringLiteral("串口正被其它程序使用（进程 %1）。").arg(live));
        else
            QCOMPARE(line, QString());
        QCOMPARE(openErrorHint(kErrPortInUse, device, folders), line);
        QCOMPARE(openErrorHint(kErrOther, device, folders), QString());
        QCOMPARE(openErrorHint(kErrInvalidPortNumber, device, folders), QString());
    }

    // A link such as /dev/serial/by-id/...: another program locks the device
    // the link points to, by its own name.
    void lockOfTheLinkTarget()
    {
        QTemporaryDir locks;
        const QString target = m_dir.filePath(QStringLiteral("ttyNA9"));
        const QString link = m_dir.filePath(QStringLiteral("usb-NA_Analyser-if00"));
        QVERIFY(writeFile(target, "x"));
        QVERIFY(QFile::link(target, link));
        QVERIFY(writeFile(locks.filePath(QStringLiteral("LCK..ttyNA9")), QByteArray::number(m_sleeper.processId())));
        QCOMPARE(na::platform::lockHolder(link, {locks.path()}), std::optional<qint64>(m_sleeper.processId()));
    }

    // The lock QSerialPort itself leaves has a name lockFileNames() knows, and
    // this program's own lock names nobody.
    void qtSerialPortLock()
    {
        PseudoTerminal pty;
        QVERIFY(pty.isValid());
        PortMap ports;
        ports.setDevice(1, pty.slavePath());
        QtSerialControl control(ports);
        control.setCommPort(1);
        control.open();
        const QString name = lockFileNames(pty.slavePath()).first();
        QString found;
        for (const QString &folder : uucpLockFolders()) {
            if (QFile::exists(QDir(folder).filePath(name))) {
                found = QDir(folder).filePath(name);
                break;
            }
        }
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        QFile lock(found);
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QCOMPARE(lock.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
        QCOMPARE(na::platform::lockHolder(pty.slavePath()), std::nullopt);
        QCOMPARE(openErrorHint(kErrPortInUse, pty.slavePath()), QString());
    }

    // Another program holds the device by QSerialPort's own lock: the open
    // fails as in use, and the open-error box's line names its process.
    void portHeldByAnotherProgramIsNamed()
    {
        PseudoTerminal pty;
        QVERIFY(pty.isValid());
        PortMap ports;
        ports.setDevice(1, pty.slavePath());
        // Where QSerialPort keeps its lock for this device.
        QString lockPath;
        {
            QtSerialControl control(ports);
            control.setCommPort(1);
            control.open();
            for (const QString &folder : uucpLockFolders()) {
                const QString path = QDir(folder).filePath(lockFileNames(pty.slavePath()).first());
                if (QFile::exists(path)) {
                    lockPath = path;
                    break;
                }
            }
        }
        QVERIFY(!lockPath.isEmpty());
        QVERIFY(!QFile::exists(lockPath));
        // The lock as a running "sleep" would have left it: pid, program, host.
        const QByteArray lock = QByteArray::number(m_sleeper.processId()) + "\nsleep\n"
                                + QSysInfo::machineHostName().toUtf8() + "\n";
        QVERIFY(writeFile(lockPath, lock));
        QtSerialControl control(ports);
        control.setCommPort(1);
        try {
            control.open();
            QFile::remove(lockPath);
            QFAIL("the device opened although another program holds it");
        } catch (const SerialError &e) {
            const QString text = withOpenErrorHint(QStringLiteral("其它错误。错误号:8010"), e, pty.slavePath());
            QFile::remove(lockPath);
            QCOMPARE(e.number(), int(kErrPortInUse));
            QCOMPARE(text, QStringLiteral("其它错误。错误号:8010\n串口正被其它程序使用（进程 %1）。").arg(m_sleeper.processId()));
        }
        // Freed, it opens, and this program's own hold names nobody.
        control.open();
        QtSerialControl second(ports);
        second.setCommPort(1);
        try {
            second.open();
            QFAIL("two controls opened the same device");
        } catch (const SerialError &e) {
            QCOMPARE(e.number(), int(kErrPortInUse));
            QCOMPARE(withOpenErrorHint(QStringLiteral("x"), e, pty.slavePath()), QStringLiteral("x"));
        }
    }

private:
    QTemporaryDir m_dir;
    QProcess m_sleeper;   // a running process other than this one
};

QTEST_GUILESS_MAIN(TestPortDiagnosis)
#include "tst_portdiagnosis.moc"
