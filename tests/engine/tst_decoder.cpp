#include "decoderfixture.h"

#include "numeric/numtext.h"

#include <QLocale>
#include <QtTest>

#include <cmath>

using namespace na::engine;

class TestDecoder : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other tests, so all of them decode under the Chinese
    // locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    void toSigned16_data()
    {
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::newRow("small stays") << 5.0 << 5.0;
        QTest::newRow("32767 stays") << 32767.0 << 32767.0;
        QTest::newRow("32768 is -32768") << 32768.0 << -32768.0;
        QTest::newRow("65535 is -1") << 65535.0 << -1.0;
        QTest::newRow("beyond 16 bits keeps low 15 bits") << 65536.0 + 7.0 << -32768.0 + 7.0;
        QTest::newRow("negative stays") << -400.0 << -400.0;
    }
    void toSigned16()
    {
        QFETCH(double, in);
        QFETCH(double, out);
        QCOMPARE(DeviceFrameDecoder::toSigned16(in), out);
    }
    void toSigned16Overflows()
    {
        QVERIFY_THROWS_EXCEPTION(na::numeric::OverflowError, DeviceFrameDecoder::toSigned16(2147483648.0));
    }

    // Field values as the real accumulator holds them after "E".
    void realField_data()
    {
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("open");
        QTest::newRow("all ones reads -1") << "R 0F 0F 0F 0F E" << -1.0 << false;
        QTest::newRow("sign bit alone") << "R 08 00 00 00 E" << -32768.0 << false;
        QTest::newRow("largest positive") << "R 07 0F 0F 0F E" << 32767.0 << false;
        // A data byte is not reduced to its low nibble here: 0x33 adds 51, not 3. Temperature
        // fields differ, as the rows of temperature_data show.
        QTest::newRow("ascii digit adds its whole value") << "R 33 E" << 51.0 << false;
        QTest::newRow("repeated marker keeps the value") << "R 01 02 R 03 04 E" << double(0x1234) << false;
        QTest::newRow("S inside the field clears it, field stays open") << "R 05 S 01" << 1.0 << true;
        // A 1 and six zeros make 0x1000000. Its low 15 bits are all zero, so the fold on E leaves
        // -32768.
        QTest::newRow("seven nibbles fold") << "R 01 00 00 00 00 00 00 E" << -32768.0 << false;
        QTest::newRow("E outside a field ignored") << "E 05 R 02 E" << 2.0 << false;
    }
    void realField()
    {
        QFETCH(QString, bytes);
        QFETCH(double, value);
        QFETCH(bool, open);
        DecoderFixture f;
        QVERIFY(f.feed(bytes).isEmpty());
        QCOMPARE(f.fields().realAccumulator, value);
        QCOMPARE(f.fields().receivingReal, open);
    }

    // Eight nibbles from 08 make 0x80000000, which is 2^31, so the conversion on E throws. That
    // happens before the field is closed, hence the flag is still set and the next data byte would
    // go into the same field.
    void eightNibblesOverflowAndKeepTheFieldOpen()
    {
        DecoderFixture f;
        const QByteArray b = StreamBytes("R 08 00 00 00 00 00 00 00 E");
        QCOMPARE(f.feed(b), QVector<int>{int(b.size()) - 1});
        QVERIFY(f.fields().receivingReal);
        // The stream goes on: the next S resets the value, the field still open.
        QVERIFY(f.feed("S 07 E").isEmpty());
        QCOMPARE(f.fields().realAccumulator, 7.0);
        QVERIFY(!f.fields().receivingReal);
    }

    void temperature_data()
    {
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<double>("celsius");
        // The nibbles make 0x0C80, or 3200, and a degree is 128 counts: 3200 / 128 = 25. In the
        // next row 0xFE70 is -400 as a signed 16-bit value, which gives -3.125.
        QTest::newRow("25 degrees") << "T 00 0C 08 00 E" << 25.0;
        QTest::newRow("negative") << "T 0F 0E 07 00 E" << -3.125;
        QTest::newRow("only the low nibble counts") << "T 30 3C 38 30 E" << 25.0;
        QTest::newRow("ascii 3 adds 3") << "T 33 E" << 0.0234375;
        QTest::newRow("largest positive temperature") << "T 07 0F 0F 0F E" << 255.9921875;
    }
    void temperature()
    {
        QFETCH(QString, bytes);
        QFETCH(double, celsius);
        DecoderFixture f;
        QVERIFY(f.feed(bytes).isEmpty());
        // The host must be told exactly once per closed field. The accumulator is then zero again,
        // so the next temperature starts clean without an S.
        QCOMPARE(f.host.temperatures, QVector<double>{celsius});
        QCOMPARE(f.fields().tempAccumulator, 0.0);
        QVERIFY(!f.fields().receivingTemp);
    }

    // A reset differs from S: S zeroes the values but leaves open fields open, while a reset
    // closes them as well. Without that, the nibbles of the next point would also run into the old
    // fields.
    void resetClosesEveryField()
    {
        DecoderFixture f;
        QVERIFY(f.feed("S " + PointFields(1, 2) + "R 01 I 02 T 03").isEmpty());
        f.decoder.reset();
        QCOMPARE(f.fields().pointIndex, 0);
        QVERIFY(!f.fields().receivingReal && !f.fields().receivingImag && !f.fields().receivingTemp);
        QCOMPARE(f.fields().realAccumulator, 0.0);
        QCOMPARE(f.fields().imagAccumulator, 0.0);
        QCOMPARE(f.fields().tempAccumulator, 0.0);
        // A point after the reset is point 0 with only its own nibbles.
        QVERIFY(f.feed(PointFields(5, 0)).isEmpty());
        QCOMPARE(f.fields().pointIndex, 1);
    }

    // Several fields open at once: which accumulator a byte reaches.
    void openFields_data()
    {
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<double>("re");
        QTest::addColumn<double>("im");
        QTest::addColumn<double>("temp");
        QTest::addColumn<QString>("flags");  // R I T
        // Both accumulators take both bytes: 1 * 16 + 2 = 18.
        QTest::newRow("R and I both take data") << "R I 01 02" << 18.0 << 18.0 << 0.0 << "RI";
        QTest::newRow("E closes R first, I stays") << "R I 01 E 02" << 1.0 << 18.0 << 0.0 << "I";
        QTest::newRow("T takes data before R") << "R 01 T 02" << 1.0 << 0.0 << 2.0 << "RT";
        // E ends T, whose value is reported and zeroed, and the 03 then reaches R, which was open
        // all along: 1 * 16 + 3 = 19.
        QTest::newRow("E closes T first") << "R 01 T 02 E 03" << 19.0 << 0.0 << 0.0 << "R";
        QTest::newRow("I then R adds R") << "I 01 R 02" << 2.0 << 18.0 << 0.0 << "RI";
        QTest::newRow("T low nibble only, R whole byte") << "T 3F E R 3F" << 63.0 << 0.0 << 0.0 << "R";
        QTest::newRow("data with nothing open ignored") << "01 02 E 03" << 0.0 << 0.0 << 0.0 << "";
    }
    void openFields()
    {
        QFETCH(QString, bytes);
        QFETCH(double, re);
        QFETCH(double, im);
        QFETCH(double, temp);
        QFETCH(QString, flags);
        DecoderFixture f;
        QVERIFY(f.feed(bytes).isEmpty());
        QCOMPARE(f.fields().realAccumulator, re);
        QCOMPARE(f.fields().imagAccumulator, im);
        QCOMPARE(f.fields().tempAccumulator, temp);
        // The letters are added in the fixed order R, I, T, whatever order the stream opened the
        // fields in, so the expected texts must keep that order.
        QString got;
        if (f.fields().receivingReal) got += 'R';
        if (f.fields().receivingImag) got += 'I';
        if (f.fields().receivingTemp) got += 'T';
        QCOMPARE(got, flags);
    }

    void startClearsAccumulatorsAndNumbering()
    {
        DecoderFixture f;
        QVERIFY(f.feed("S " + PointFields(10, 10) + PointFields(20, 20) + "R 01 I 02 T 03").isEmpty());
        QCOMPARE(int(f.fields().pointIndex), 2);
        QVERIFY(f.feed("S").isEmpty());
        QCOMPARE(int(f.fields().pointIndex), 0);
        QCOMPARE(f.fields().realAccumulator, 0.0);
        QCOMPARE(f.fields().imagAccumulator, 0.0);
        QCOMPARE(f.fields().tempAccumulator, 0.0);
        // S does not touch the open flags. Data that follows it directly would still be taken, as
        // the row with S inside a field in realField_data shows.
        QVERIFY(f.fields().receivingReal && f.fields().receivingImag && f.fields().receivingTemp);
    }

    // One point: its raw parts go to the host as the fields read them, and
    // the point's fields clear.
    void completePoint_data()
    {
        QTest::addColumn<int>("re");
        QTest::addColumn<int>("im");
        QTest::newRow("zero point") << 0 << 0;
        QTest::newRow("positive parts") << 250 << 5;
        QTest::newRow("negative parts") << -3 << -4;
        QTest::newRow("16-bit limits") << 32767 << -32768;
    }
    void completePoint()
    {
        QFETCH(int, re);
        QFETCH(int, im);
        DecoderFixture f;
        QVERIFY(f.feed("S " + PointFields(re, im)).isEmpty());
        QCOMPARE(f.host.raw.size(), 1);
        QCOMPARE(f.host.raw[0].re, double(re));
        QCOMPARE(f.host.raw[0].im, double(im));
        QCOMPARE(int(f.fields().pointIndex), 1);
        QCOMPARE(f.fields().realAccumulator, 0.0);
        QCOMPARE(f.fields().imagAccumulator, 0.0);
        QVERIFY(f.host.segments.isEmpty());  // point 0 is not drawn on its own
    }

    // A raw point's magnitude and phase, with the instrument's pi 3.141592
    // (the true pi would differ in the fifth decimal); on an axis the exact
    // quadrant (a quarter turn is pi/2, 90.0000187 of these degrees).
    void polarOfRawPoints_data()
    {
        QTest::addColumn<int>("re");
        QTest::addColumn<int>("im");
        QTest::addColumn<double>("magnitude");
        QTest::addColumn<double>("phase");
        QTest::newRow("zero point, no signal: m 0.1, phase 0") << 0 << 0 << 0.1 << 0.0;
        QTest::newRow("R zero, I above: a quarter turn up") << 0 << 5 << 5.0 << 90.00001872397223;
        QTest::newRow("R zero, I one: not atan(10)") << 0 << 1 << 1.0 << 90.00001872397223;
        QTest::newRow("R zero, I below: a quarter turn down") << 0 << -5 << 5.0 << -90.00001872397223;
        QTest::newRow("first quadrant") << 3 << 4 << 5.0 << 53.13011340756221;
        QTest::newRow("fourth quadrant") << 3 << -4 << 5.0 << -53.13011340756221;
        QTest::newRow("third quadrant") << -3 << -4 << 5.0 << -126.869886592438;
        QTest::newRow("second quadrant") << -3 << 4 << 5.0 << 126.869886592438;
        QTest::newRow("negative real axis: a half turn") << -3 << 0 << 3.0 << 180.0;
        QTest::newRow("positive real axis: 0") << 3 << 0 << 3.0 << 0.0;
    }
    void polarOfRawPoints()
    {
        QFETCH(int, re);
        QFETCH(int, im);
        QFETCH(double, magnitude);
        QFETCH(double, phase);
        const RawPolar p = PolarOfRaw(re, im);
        QCOMPARE(p.magnitude, magnitude);
        QVERIFY2(std::abs(p.phaseDeg - phase) < 1e-9, qPrintable(QString::number(p.phaseDeg, 'g', 17)));
    }

    void fullMeasurementSweep()
    {
        DecoderFixture f;
        QString s = "S T 00 0C 08 00 E ";
        for (int n = 0; n < 104; ++n)
            s += PointFields(100 + n, -n);
        QVERIFY(f.feed(s).isEmpty());
        QCOMPARE(f.host.endSweeps, 1);
        // A segment joins a point to the one before it, so 104 points give 103 segments, numbered
        // 1 to 103.
        QCOMPARE(f.host.segments.size(), 103);
        QCOMPARE(f.host.segments.first(), 1);
        QCOMPARE(f.host.segments.last(), 103);
        QCOMPARE(int(f.fields().pointIndex), 104);
        // Further points are stored too and end the sweep again.
        QVERIFY(f.feed(PointFields(1, 1)).isEmpty());
        // The point with index 104 reports the end again, so a host must cope with more than one
        // end per S.
        QCOMPARE(f.host.endSweeps, 2);
    }

    void point111IsRefusedWithoutAdvancing()
    {
        DecoderFixture f;
        QVERIFY(f.feed("S " + Points(111, 1, 1)).isEmpty());
        QCOMPARE(int(f.fields().pointIndex), 111);
        const QByteArray extra = StreamBytes(PointFields(7, 9));
        QCOMPARE(f.feed(extra), QVector<int>{int(extra.size()) - 1});
        QCOMPARE(int(f.fields().pointIndex), 111);
        QVERIFY(!f.fields().receivingImag);
        QCOMPARE(f.fields().imagAccumulator, 9.0);   // not cleared: the error came first
        QCOMPARE(f.fields().realAccumulator, 7.0);
        // Every further point is refused the same way, until S.
        QCOMPARE(f.feed(extra).size(), 1);
        QVERIFY(f.feed("S " + PointFields(2, 0)).isEmpty());
        QCOMPARE(int(f.fields().pointIndex), 1);
    }

    // The E of the imaginary field completes a point, not its fourth nibble, so a stream cut off
    // before that E adds nothing to the index.
    void unclosedImagFieldIsNotCounted()
    {
        DecoderFixture f;
        QVERIFY(f.feed("S R 00 00 00 01 E I 00 00 00 01").isEmpty());
        QCOMPARE(int(f.fields().pointIndex), 0);
        QVERIFY(f.fields().receivingImag);
    }
};

QTEST_GUILESS_MAIN(TestDecoder)
#include "tst_decoder.moc"
