// The block path of the decoder (processDeviceBytes) against the byte path
// (processDeviceByte): over every stream of the fuzz corpus and regressions
// and a few made here, cut into blocks of several sizes, both must call the
// host in the same order with the same values (to the bit), fail at the same
// bytes leaving the same fields, and stop after the same byte when the host
// ends the stream.

#include "decoderfixture.h"
#include "numeric/numtext.h"

#include <QDir>
#include <QFile>
#include <QtTest>


using namespace na::engine;

namespace {

QString FieldsText(const DecoderFields &f)
{
    return QStringLiteral("R%1 I%2 T%3 r=%4 i=%5 t=%6 n=%7")
        .arg(f.receivingReal)
        .arg(f.receivingImag)
        .arg(f.receivingTemp)
        .arg(f.realAccumulator, 0, 'g', 17)
        .arg(f.imagAccumulator, 0, 'g', 17)
        .arg(f.tempAccumulator, 0, 'g', 17)
        .arg(f.pointIndex);
}

// Every host call, in order, with its values and the decoder's fields at
// that moment. `restartAt` >= 0 resets the decoder when that point arrives,
// as a start from inside a slot would; `stopAt` >= 0 ends the stream there,
// as a cancel from a slot that discards the tail does.
class LoggingHost : public DecoderHost {
public:
    DeviceFrameDecoder *decoder = nullptr;
    int restartAt = -1;
    int stopAt = -1;
    bool stopped = false;
    QStringList log;

    bool keepDecoding() override { return !stopped; }

    void temperatureMeasured(double celsius) override
    {
        log << QStringLiteral("T %1 %2").arg(celsius, 0, 'g', 17).arg(FieldsText(decoder->fields()));
    }
    void rawPoint(int n, RawParts raw) override
    {
        log << QStringLiteral("P %1 %2 %3 %4")
                   .arg(n)
                   .arg(raw.re, 0, 'g', 17)
                   .arg(raw.im, 0, 'g', 17)
                   .arg(FieldsText(decoder->fields()));
        if (n == restartAt)
            decoder->reset();
        if (n == stopAt)
            stopped = true;
    }
    void sweepEnded() override { log << QStringLiteral("E %1").arg(FieldsText(decoder->fields())); }
};

struct Setup {
    int restartAt = -1;
    int stopAt = -1;
};

// One decoder and its host's log.
struct Run {
    LoggingHost host;
    DeviceFrameDecoder decoder{host};

    explicit Run(const Setup &s)
    {
        host.decoder = &decoder;
        host.restartAt = s.restartAt;
        host.stopAt = s.stopAt;
    }
    // A failure: the byte's index, the exception and the fields it left.
    void failed(qsizetype at, const char *what) { host.log << QStringLiteral("X %1 %2 %3").arg(at).arg(what, FieldsText(decoder.fields())); }
    // The host ended the stream: the bytes before `at` were taken.
    void stopped(qsizetype at) { host.log << QStringLiteral("S %1 %2").arg(at).arg(FieldsText(decoder.fields())); }
};

// The byte path, the host asked after each byte as a session asks itself.
void ByteByByte(Run &r, const QByteArray &stream)
{
    for (qsizetype i = 0; i < stream.size(); ++i) {
        try {
            r.decoder.processDeviceByte(std::uint8_t(stream[i]));
        } catch (const na::numeric::OverflowError &) {
            r.failed(i, "overflow");
        } catch (const IndexError &) {
            r.failed(i, "index");
        }
        if (r.host.stopped) {
            r.stopped(i + 1);
            return;
        }
    }
}

void InBlocks(Run &r, const QByteArray &stream, qsizetype blockSize)
{
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(stream.constData());
    for (qsizetype start = 0; start < stream.size(); start += blockSize) {
        const qsizetype end = std::min(stream.size(), start + blockSize);
        for (qsizetype at = start; at < end;) {
            std::size_t done = 99999;
            try {
                r.decoder.processDeviceBytes(bytes + at, std::size_t(end - at), done);
                QVERIFY(done <= std::size_t(end - at));
                // Short only where the host ended the stream.
                QVERIFY(done == std::size_t(end - at) || r.host.stopped);
                if (r.host.stopped) {
                    r.stopped(at + qsizetype(done));
                    return;
                }
                at = end;
            } catch (const na::numeric::OverflowError &) {
                r.failed(at + qsizetype(done), "overflow");
                at += qsizetype(done) + 1;
            } catch (const IndexError &) {
                r.failed(at + qsizetype(done), "index");
                at += qsizetype(done) + 1;
            }
        }
    }
}

// A sweep as the instrument sends it, with the given raw parts at every point.
// `spread` moves them by n at point n (R up, I down); without it every
// point has the same parts.
QByteArray Sweep(int re, int im, int points = 104, bool spread = true)
{
    return SweepStream([=](int n) { return spread ? RawPoint{re + n, im - n} : RawPoint{re, im}; }, points);
}

}  // namespace

Q_DECLARE_METATYPE(Setup)

class TestBlockDecoding : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    void blockPathMatchesBytePath_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QByteArray>("stream");

        // The fuzz inputs: their first three bytes choose the fuzz target's
        // set-up, which the decoder does not see.
        const QDir root(QStringLiteral(NA_FUZZ_DIR));
        int files = 0;
        for (const char *folder : {"corpus", "regressions"}) {
            const QDir dir(root.filePath(QString::fromLatin1(folder)));
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
                if (name.endsWith(QStringLiteral(".md")))
                    continue;
                QFile f(dir.filePath(name));
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QByteArray data = f.readAll();
                if (data.size() < 3)
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(folder), name))) << Setup{} << data.mid(3);
                ++files;
            }
        }
        QVERIFY2(files >= 10, "the fuzz corpus was not found");

        QTest::newRow("measurement sweep") << Setup{} << Sweep(3000, -400);
        QTest::newRow("a sweep's tail beyond its end") << Setup{} << Sweep(3000, -400, 110);
        QTest::newRow("negative parts") << Setup{} << Sweep(-3000, -400);
        QTest::newRow("parts at 0x7FFF and 0x8000") << Setup{} << Sweep(0x7FFF, 0x8000, 104, false);
        QTest::newRow("points beyond the store raise IndexError") << Setup{} << Sweep(100, 100, 115);
        QTest::newRow("host restarts the decoder inside a block") << Setup{5} << Sweep(700, 90, 12);
        // Points 2..6 begin at each of the five places a point can take in
        // 20-byte blocks of this stream: each ends by another fast path.
        for (int n = 2; n <= 6; ++n)
            QTest::newRow(qPrintable(QStringLiteral("host ends the stream after point %1").arg(n)))
                << Setup{-1, n} << Sweep(700, 90, 12);
        QTest::newRow("host ends the stream at the sweep's end") << Setup{-1, 103} << Sweep(700, 90, 110);
        // A field folded negative and opened again grows past 2^48, where
        // the integer fold hands over to doubles, and on to infinity.
        QString huge = QStringLiteral("S R 0F 0F 0F 0F E R");
        for (int i = 0; i < 140; ++i)
            huge += QStringLiteral(" 0D");
        huge += QStringLiteral(" E I 00 00 00 05 E R 01 E I 02 E T");
        for (int i = 0; i < 12; ++i)
            huge += QStringLiteral(" 0F");
        huge += QStringLiteral(" E T 00 01 E");
        QTest::newRow("fields past 2^48 and 2^31") << Setup{} << StreamBytes(huge);
        QTest::newRow("both parts open at once") << Setup{} << StreamBytes("S R I 01 02 03 E 04 E R I E E");
    }
    void blockPathMatchesBytePath()
    {
        QFETCH(Setup, setup);
        QFETCH(QByteArray, stream);
        Run bytes(setup);
        ByteByByte(bytes, stream);
        for (qsizetype blockSize : {qsizetype(1), qsizetype(7), qsizetype(20), stream.size() + 1}) {
            Run blocks(setup);
            InBlocks(blocks, stream, blockSize);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(blocks.host.log, bytes.host.log);
            QCOMPARE(FieldsText(blocks.decoder.fields()), FieldsText(bytes.decoder.fields()));
            if (QTest::currentTestFailed()) {
                qWarning("block size %lld", static_cast<long long>(blockSize));
                return;
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestBlockDecoding)
#include "tst_blockdecoding.moc"
