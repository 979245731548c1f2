#include "formats/calibrationfile.h"
#include "formats/setupfile.h"
#include "platform/filereader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <limits>

using namespace na;

namespace {

// What a reader made of the file at path: its refusal, empty when it read it.
QString Refusal(const QString &reader, const QString &path)
{
    if (reader == QLatin1String("calibration"))
        return formats::ReadCalibrationFile(path).message;
    const formats::SetupReadResult read = formats::ReadSetupFile(path, {});
    return read.error ? read.error->message : QString();
}

}  // namespace

// The calibration and setup readers open only a regular file of a bounded
// size: a link to a device that never ends, a FIFO nobody writes and a huge
// file are refused at once, naming the file and why.
class TestBoundedReaders : public QObject {
    Q_OBJECT
private slots:
    void refusedBeforeReading_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("file");  // "zero": a link to /dev/zero, "fifo", "huge": one byte over the bound
        QTest::addColumn<QString>("message");  // %1: the path, %2: the bound in bytes
        const QString notRegularCal = QStringLiteral("无法读取校准文件“%1”：不是普通文件。");
        const QString notRegularSetup = QStringLiteral("配置文件 %1 不是普通文件");
        QTest::newRow("calibration: link to /dev/zero") << "calibration" << "zero" << notRegularCal;
        QTest::newRow("calibration: FIFO") << "calibration" << "fifo" << notRegularCal;
        QTest::newRow("calibration: over the bound")
            << "calibration" << "huge" << QStringLiteral("无法读取校准文件“%1”：文件太大（67108865 字节，最多 %2 字节）。");
        QTest::newRow("setup: link to /dev/zero") << "setup" << "zero" << notRegularSetup;
        QTest::newRow("setup: FIFO") << "setup" << "fifo" << notRegularSetup;
        QTest::newRow("setup: over the bound")
            << "setup" << "huge" << QStringLiteral("配置文件 %1 太大（67108865 字节，最多 %2 字节）");
    }
    void refusedBeforeReading()
    {
        QFETCH(QString, reader);
        QFETCH(QString, file);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("文件.json"));
        if (file == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (file == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QFile huge(path);
            QVERIFY(huge.open(QIODevice::WriteOnly));
            QVERIFY(huge.resize(platform::kMaxReadFileBytes + 1));  // sparse: no disk taken
        }
        QCOMPARE(Refusal(reader, path), message.arg(path).arg(platform::kMaxReadFileBytes));
    }

    // A file of exactly the bound is read (and refused for what it holds).
    void fileAtTheBoundIsRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(16));
        file.close();
        const platform::FileRead read = platform::ReadWholeFile(path, 16);
        QCOMPARE(read.fault, platform::FileRead::Fault::None);
        QCOMPARE(read.bytes, std::optional<QByteArray>(QByteArray(16, '\0')));
        QCOMPARE(platform::ReadWholeFile(path, 15).fault, platform::FileRead::Fault::TooLarge);
    }

    // The bound is a limit, not a buffer: a small file under a bound beyond
    // any buffer's size (the settings store's is 256 MiB) is read whole, in
    // pieces, and a file longer than the piece still arrives complete.
    void boundBeyondAnyBufferStillReadsTheFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("a few bytes") << 5;
        QTest::newRow("longer than one piece read") << 200000;
    }
    void boundBeyondAnyBufferStillReadsTheFile()
    {
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.conf"));
        QByteArray bytes(size, 'k');
        bytes[size - 1] = 'e';
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(size));
        file.close();
        const platform::FileRead read = platform::ReadWholeFile(path, std::numeric_limits<qint64>::max() - 1);
        QCOMPARE(read.fault, platform::FileRead::Fault::None);
        QCOMPARE(read.bytes, std::optional<QByteArray>(bytes));
    }
};

QTEST_GUILESS_MAIN(TestBoundedReaders)
#include "tst_boundedreaders.moc"
