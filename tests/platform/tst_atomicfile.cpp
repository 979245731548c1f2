#include "platform/atomicfile.h"
#include "support/fiforeader.h"
#include "support/filebytes.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

using na::platform::WriteFileAtomically;
using na::platform::WriteTarget;
using na::platform::WriteTargetOf;
using na::platform::WriteWholeFile;
using na::platform::FileSizeLimit;
using na::testsupport::FileBytes;
using na::testsupport::PathKind;
using na::testsupport::ReadFifo;
using na::testsupport::PutFileBytes;

namespace {

const QByteArray kEarlier = QByteArrayLiteral("earlier content that must survive\n");

// Root writes into any folder whatever its mode; to see a read-only folder
// refuse, the write runs under the ordinary user "nobody" for a moment.
class OrdinaryUser {
public:
    OrdinaryUser()
    {
        if (::geteuid() == 0)
            m_switched = ::seteuid(65534) == 0;
    }
    ~OrdinaryUser()
    {
        if (m_switched && ::seteuid(0) != 0)
            qFatal("cannot become root again");
    }
    bool permissionsBind() const { return ::geteuid() != 0; }

private:
    bool m_switched = false;
};

}  // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT
private slots:
    void writesANewFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("测量数据.csv"));
        QString error = QStringLiteral("untouched");
        QVERIFY(WriteFileAtomically(path, "a,b\n1,2\n", &error));
        QCOMPARE(FileBytes(path), QByteArray("a,b\n1,2\n"));
        QCOMPARE(error, QStringLiteral("untouched"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("测量数据.csv")});
    }

    void replacesAnEarlierFileWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.json"));
        QVERIFY(PutFileBytes(path, kEarlier));
        QVERIFY(WriteFileAtomically(path, "{}\n", nullptr));
        QCOMPARE(FileBytes(path), QByteArray("{}\n"));  // no tail of the longer earlier file
        QVERIFY(WriteFileAtomically(path, QByteArray(), nullptr));
        QCOMPARE(QFileInfo(path).size(), 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // no temporary left
    }

    void readOnlyFolderKeepsTheEarlierFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.csv"));
        QVERIFY(PutFileBytes(path, kEarlier));
        // The file itself may be written: only writing it in place could
        // change it, which would leave it half written on a failure.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        bool written = true;
        QString error;
        {
            OrdinaryUser user;
            if (!user.permissionsBind()) {
                QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("running as root and cannot take an ordinary user's identity");
            }
            written = WriteFileAtomically(path, "new", &error);
        }
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(!written);
        QVERIFY2(!error.isEmpty(), "no reason given");
        QCOMPARE(FileBytes(path), kEarlier);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("data.csv")});
    }

    void failureKeepsTheEarlierFile_data()
    {
        QTest::addColumn<QString>("name");        // the file written, in a fresh folder
        QTest::addColumn<bool>("hasEarlierFile"); // whether a file of that name is there first
        // The temporary file's name is the target's plus ".XXXXXX": for a name
        // near the system's limit only the temporary cannot be made, and a
        // writer that then writes the target directly would cut it short.
        QTest::newRow("no room for the temporary name") << QString(250, QLatin1Char('m')) + ".csv" << true;
        QTest::newRow("folder missing") << "missing/data.csv" << false;
        QTest::newRow("folder is a file") << "plain/data.csv" << false;
        QTest::newRow("target is a folder") << "folder" << false;
    }
    void failureKeepsTheEarlierFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, hasEarlierFile);
        QTemporaryDir dir;
        QVERIFY(PutFileBytes(dir.filePath("plain"), kEarlier));
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        const QString path = dir.filePath(name);
        if (hasEarlierFile)
            QVERIFY(PutFileBytes(path, kEarlier));
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        QString error;
        QVERIFY(!WriteFileAtomically(path, "new content", &error));
        QVERIFY2(!error.isEmpty(), "no reason given");
        QVERIFY(!WriteFileAtomically(path, "new content", nullptr));  // no reason wanted
        if (hasEarlierFile)
            QCOMPARE(FileBytes(path), kEarlier);
        QCOMPARE(FileBytes(dir.filePath("plain")), kEarlier);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    // The disk fills part way through the write. A small file stays in the
    // file's buffer until the end, where a short last write must still
    // count as a failure.
    void fullDiskKeepsTheEarlierFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("small file, written at the end") << 4000;
        QTest::newRow("large file, written at once") << 400000;
    }
    void fullDiskKeepsTheEarlierFile()
    {
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("校准.json"));
        QVERIFY(PutFileBytes(path, kEarlier));
        bool written = true;
        QString error;
        {
            FileSizeLimit full(1000);
            QVERIFY(full.active());
            written = WriteFileAtomically(path, QByteArray(size, 'n'), &error);
        }
        QVERIFY(!written);
        // The system's words for the failed write, not Qt's "Unknown error"
        // of a write that fell short.
        QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
        QCOMPARE(FileBytes(path), kEarlier);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("校准.json")});
        QVERIFY(WriteFileAtomically(path, QByteArray(size, 'n'), nullptr));  // room again
        QCOMPARE(QFileInfo(path).size(), size);
    }

    // What is no regular file is written where it is, never replaced by a
    // file: a device, the descriptors' links; a folder is refused.
    void targetsWrittenInPlace_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("target");
        QTest::newRow("a device is not replaced by a file") << "/dev/null" << int(WriteTarget::InPlace);
        QTest::newRow("standard output is its descriptor, not a file") << "/dev/stdout" << int(WriteTarget::InPlace);
        QTest::newRow("a descriptor's link is its descriptor") << "/dev/fd/2" << int(WriteTarget::InPlace);
        QTest::newRow("a folder is refused") << "/tmp" << int(WriteTarget::folder);
        QTest::newRow("a new path is written whole") << "/tmp/no such folder/x.csv" << int(WriteTarget::Replaced);
    }
    void targetsWrittenInPlace()
    {
        QFETCH(QString, path);
        QFETCH(int, target);
        QCOMPARE(int(WriteTargetOf(path)), target);
    }

    void writesADeviceInPlace_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("reason");
        QTest::newRow("/dev/null takes everything") << "/dev/null" << true << QString();
        QTest::newRow("/dev/full says the disk is full") << "/dev/full" << false << QStringLiteral("磁盘空间不足");
    }
    void writesADeviceInPlace()
    {
        QFETCH(QString, device);
        QFETCH(bool, written);
        QFETCH(QString, reason);
        const auto before = PathKind(device);
        if (before.first != S_IFCHR)
            QSKIP("no such device here");
        // As root a writer that replaced the device would replace it for
        // good: look at the decision before anything is written.
        QCOMPARE(int(WriteTargetOf(device)), int(WriteTarget::InPlace));
        QString error;
        int systemError = -1;
        QCOMPARE(WriteWholeFile(device, QByteArray(5000, 'd'), &error, &systemError), written);
        QCOMPARE(error, reason);
        QCOMPARE(systemError, written ? 0 : ENOSPC);
        QCOMPARE(PathKind(device), before);
    }

    // A FIFO's reader gets the bytes, whole and in order, and the FIFO stays
    // one: written whole, and as a repeated run's records.
    void writesAFifoInPlace()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("测量.csv"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const auto before = PathKind(fifo);
        const QByteArray bytes = QByteArray(100000, 'w') + "end\n";  // more than the pipe holds at once

        std::future<QByteArray> reader = ReadFifo(fifo);
        QString error;
        QVERIFY2(WriteWholeFile(fifo, bytes, &error), qPrintable(error));
        QCOMPARE(reader.get(), bytes);
        QCOMPARE(PathKind(fifo), before);

        reader = ReadFifo(fifo);
        {
            QFile records;
            QVERIFY2(na::platform::OpenForRecords(records, fifo, false, &error), qPrintable(error));
            QVERIFY2(na::platform::AppendWhole(records, "sweep 1\n", &error), qPrintable(error));
            QVERIFY2(na::platform::AppendWhole(records, "sweep 2\n", &error), qPrintable(error));
        }
        QCOMPARE(reader.get(), QByteArray("sweep 1\nsweep 2\n"));
        QCOMPARE(PathKind(fifo), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("测量.csv")});  // a FIFO is a "system" entry
    }

    // A reader that leaves part way is a failed write the caller hears of
    // (EPIPE), never SIGPIPE ending the process, which here keeps SIGPIPE's
    // default action.
    void aReaderThatLeavesIsAFailedWrite()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("out"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        std::signal(SIGPIPE, SIG_DFL);
        std::future<QByteArray> reader = ReadFifo(fifo, 100);
        QString error;
        int systemError = 0;
        QVERIFY(!WriteWholeFile(fifo, QByteArray(1 << 20, 'p'), &error, &systemError));
        QCOMPARE(reader.get().size(), 100);
        QCOMPARE(systemError, EPIPE);
        QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EPIPE)));
    }

    // A regular file behind a descriptor (`> out.csv` then /dev/stdout) is
    // the shell's: appended to where it is, not swapped for another file.
    void aDescriptorsFileIsWrittenWhereItIs()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shell.csv"));
        QVERIFY(PutFileBytes(path, kEarlier));
        QFile shell(path);
        QVERIFY(shell.open(QIODevice::ReadWrite));
        const QString descriptor = QStringLiteral("/dev/fd/%1").arg(shell.handle());
        const auto before = PathKind(path);
        QCOMPARE(int(WriteTargetOf(descriptor)), int(WriteTarget::InPlace));
        QString error;
        QVERIFY2(WriteWholeFile(descriptor, "a,b\n", &error), qPrintable(error));
        QCOMPARE(FileBytes(path), kEarlier + "a,b\n");
        QCOMPARE(PathKind(path), before);
    }

    void aFolderIsRefused()
    {
        QTemporaryDir dir;
        QString error;
        int systemError = 0;
        QVERIFY(!WriteWholeFile(dir.path(), "x", &error, &systemError));
        QCOMPARE(systemError, EISDIR);
        QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EISDIR)));
        QVERIFY(QFileInfo(dir.path()).isDir());
        QVERIFY(QDir(dir.path()).isEmpty());
        QFile records;
        QVERIFY(!na::platform::OpenForRecords(records, dir.path(), true, &error));
    }

    // A device with no room at all fails each write with ENOSPC, which the
    // messages put in words.
    void appendToAFullDiskSaysSo()
    {
        QFile full(QStringLiteral("/dev/full"));
        if (!full.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            QSKIP("no /dev/full here");
        QString error;
        QVERIFY(!na::platform::AppendWhole(full, "1,2027-01-03T21:16:15Z,C2,true\n", &error));
        QCOMPARE(error, QStringLiteral("磁盘空间不足"));
    }

    // A record that fits only in part: the reason is the system's, and the
    // file keeps whole records only.
    void shortAppendNamesTheCauseAndCutsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("parts.csv"));
        QVERIFY(PutFileBytes(path, kEarlier));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
        bool appended = true;
        QString error;
        {
            FileSizeLimit full(kEarlier.size() + 10);
            QVERIFY(full.active());
            appended = na::platform::AppendWhole(file, QByteArray(100, 'r'), &error);
        }
        QVERIFY(!appended);
        QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
        file.close();
        QCOMPARE(FileBytes(path), kEarlier);
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
