// Streams that fuzz_receiveblock found (fuzz/regressions/), as decoder cases.
//
// A real-part field folded to a negative value can be opened again, and its
// bytes then keep multiplying it by 16 without bound: the fold only folds
// values above 32767. Past about 1e154 its square no longer fits a double.
// Such a point is an overflow, reported like a field of 2^31 or more: its
// "E" raises, nothing infinite is stored, the point index does not move.

#include "decoderfixture.h"

#include <QtTest>

#include <cmath>

using namespace na::engine;

namespace {

// "S", a real field folded to -1, the same field opened again with `bytes`
// data bytes 01, and an imaginary field of 5.
QString HugeNegativeRealPoint(int bytes)
{
    QString s = QStringLiteral("S R 0F 0F 0F 0F E R");
    for (int i = 0; i < bytes; ++i)
        s += QStringLiteral(" 01");
    return s + QStringLiteral(" E I 00 00 00 05 E");
}

// Index of the last byte of a stream: the "E" that completes its point.
int LastByte(const QString &notation) { return int(StreamBytes(notation).size()) - 1; }

bool AllFinite(const DecoderFixture &f)
{
    for (const RawParts &raw : f.host.raw) {
        if (!std::isfinite(raw.re) || !std::isfinite(raw.im))
            return false;
    }
    return std::isfinite(f.fields().realAccumulator) && std::isfinite(f.fields().imagAccumulator)
           && std::isfinite(f.fields().tempAccumulator);
}

}  // namespace

class TestFuzzRegressions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    void pointWithAHugeRealPartIsAnOverflow_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QVector<int>>("failing");

        const QString huge = HugeNegativeRealPoint(130);
        QTest::newRow("a point whose square is infinite") << StreamBytes(huge) << QVector<int>{LastByte(huge)};
        // fuzz/regressions/calibration-infinite-factor without its three set-up
        // bytes (calibration sweep, 1KΩ range, drive code 0): the real field is
        // folded to -164, then opened again and fed 0xFF bytes.
        QTest::newRow("fuzz: calibration-infinite-factor")
            << QByteArray::fromHex(
                   "530003084552000b0f0f050c4552000b07ffffffffffffffffffffffffffffffffffffffff"
                   "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
                   "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
                   "ffffffffffffff006effffffffffffffffffffffffffffffffffffffff0745490f0f050f45"
                   "520f0f06024552060d450945")
            << QVector<int>{147};
    }
    void pointWithAHugeRealPartIsAnOverflow()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QVector<int>, failing);

        DecoderFixture f;
        QCOMPARE(f.feed(stream), failing);
        QVERIFY(AllFinite(f));
        // The failing point is neither handed on nor counted.
        QCOMPARE(int(f.fields().pointIndex), 0);
        QVERIFY(f.host.raw.isEmpty());
        QVERIFY(!f.fields().receivingImag);
    }

    void fieldBeyondTheDoubleRangeIsAnOverflowUntilTheNextSweep()
    {
        DecoderFixture f;
        // 300 bytes take -1 past 16^256, the largest double.
        const QString run = HugeNegativeRealPoint(300);
        const QVector<int> failed = f.feed(run);
        QVERIFY(!failed.isEmpty());
        const int runStart = int(StreamBytes(QStringLiteral("S R 0F 0F 0F 0F E R")).size());
        QVERIFY2(failed.first() > runStart + 250 && failed.first() < runStart + 300,
                 qPrintable(QString::number(failed.first() - runStart)));
        QVERIFY(AllFinite(f));
        QCOMPARE(int(f.fields().pointIndex), 0);

        // "S" clears the accumulators: the next point decodes as usual.
        QVERIFY(f.feed(QStringLiteral("S ") + PointFields(300, -400)).isEmpty());
        QCOMPARE(int(f.fields().pointIndex), 1);
        QCOMPARE(f.host.raw.size(), 1);
        QCOMPARE(f.host.raw[0].re, 300.0);
        QCOMPARE(f.host.raw[0].im, -400.0);
    }
};

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
