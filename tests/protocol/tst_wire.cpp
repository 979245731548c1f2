/*
 * Pins the byte-level protocol helpers to literal values: frequency words, the 13-byte sweep
 * command and its parser, the drive codes and the stream markers. Where a slot has a partner with
 * _data appended, Qt Test runs it once for each row that partner adds, so the expected bytes stand
 * beside their inputs. A command is built, compared as hex text and then parsed back, which ties
 * encoder and decoder to one layout. The tests share no state and can run in any order.
 */
#include "protocol/wire.h"

#include <QtTest>

using namespace na::protocol;

// Gives upper-case pairs separated by spaces, because the expected columns are written that way
// and the comparison is on text.
static QByteArray hex(const RequestBytes &r)
{
    return QByteArray(reinterpret_cast<const char *>(r.data()), int(r.size())).toHex(' ').toUpper();
}

class TestWire : public QObject {
    Q_OBJECT
private slots:
    void frequencyWord_data()
    {
        QTest::addColumn<double>("hertz");
        QTest::addColumn<qint64>("word");
        QTest::addColumn<QString>("bytes");
        // The scale is 2^24 / 345600, about 48.545 units per hertz, and the product is rounded: 1
        // Hz gives 48.545 -> 49 = 0x31, 100 Hz gives 4854.52 -> 4855 = 0x12F7, sent high byte
        // first.
        QTest::newRow("1 Hz") << 1.0 << qint64(49) << "00 00 31";
        QTest::newRow("100 Hz") << 100.0 << qint64(4855) << "00 12 F7";
        QTest::newRow("5000 Hz") << 5000.0 << qint64(242726) << "03 B4 26";
        QTest::newRow("15000 Hz") << 15000.0 << qint64(728178) << "0B 1C 72";
        QTest::newRow("highest that fits") << 345599.0 << qint64(16777167) << "FF FF CF";
        // The full word is 0x1000000, one bit too long for three bytes, so 345600 Hz goes out
        // exactly like 0 Hz.
        QTest::newRow("2^24 truncated to zero") << 345600.0 << qint64(16777216) << "00 00 00";
        QTest::newRow("zero") << 0.0 << qint64(0) << "00 00 00";
        // 2^24 - 4855 = 16772361 = 0xFFED09.
        QTest::newRow("negative step two's complement") << -100.0 << qint64(-4855) << "FF ED 09";
        // The frequency is rounded first, halves to even: 2.5 -> 2, 3.5 -> 4.
        QTest::newRow("half rounds to even down") << 2.5 << qint64(97) << "00 00 61";
        // Rounding only once, at the end, would give 3.5 * 48.545 = 169.9 -> 170; rounding to 4 Hz
        // first gives 194.2 -> 194.
        QTest::newRow("half rounds to even up") << 3.5 << qint64(194) << "00 00 C2";
    }
    void frequencyWord()
    {
        QFETCH(double, hertz);
        QFETCH(qint64, word);
        QFETCH(QString, bytes);
        // The untruncated word is checked as well, since the bytes alone cannot tell 345600 Hz
        // from zero.
        QCOMPARE(qint64(FrequencyWordFull(hertz)), word);
        std::uint8_t b[3];
        PutWord24(b, FrequencyWord(hertz));
        QCOMPARE(QByteArray(reinterpret_cast<char *>(b), 3).toHex(' ').toUpper(), bytes.toLatin1());
    }

    void sweepCommand_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("drive");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<QString>("expected");
        // The layout is AA 55, three bytes of start, three of step, the drive code, the settling
        // cycles, 00 00 and the trailer 55. Here 30 cycles appear as 1E.
        QTest::newRow("defaults") << 5000.0 << 100.0 << (kVoltage2Vpp + kGainX5) << 30
                                  << "AA 55 03 B4 26 00 12 F7 00 1E 00 00 55";
        QTest::newRow("0.2Vp-p X1") << 5000.0 << 100.0 << (kVoltage02Vpp + kGainX1) << 1
                                    << "AA 55 03 B4 26 00 12 F7 03 01 00 00 55";
        QTest::newRow("1Vp-p X5") << 1.0 << -100.0 << (kVoltage1Vpp + kGainX5) << 255
                                  << "AA 55 00 00 31 FF ED 09 06 FF 00 00 55";
    }
    void sweepCommand()
    {
        QFETCH(double, start);
        QFETCH(double, step);
        QFETCH(int, drive);
        QFETCH(int, cycles);
        QFETCH(QString, expected);
        const RequestBytes r = SweepCommand(start, step, std::uint8_t(drive), std::uint8_t(cycles));
        QCOMPARE(hex(r), expected.toLatin1());
        DecodedRequest d;
        QVERIFY(ParseSweepCommand(r.data(), d));
        // Words are compared rather than hertz, because encoding rounds and the original frequency
        // cannot be recovered exactly.
        QCOMPARE(d.startWord, FrequencyWord(start));
        QCOMPARE(d.stepWord, FrequencyWord(step));
        QCOMPARE(int(d.driveCode), drive);
        QCOMPARE(int(d.settlingCycles), cycles);
    }

    void parseRejectsBrokenFrames()
    {
        RequestBytes r = SweepCommand(5000, 100, 0, 30);
        DecodedRequest d;
        // These are the two header bytes and the trailer. Flipping the lowest bit makes AA into AB
        // and 55 into 54, and one such change must be enough for rejection.
        for (int offset : {0, 1, 12}) {
            RequestBytes bad = r;
            bad[offset] ^= 0x01;
            QVERIFY2(!ParseSweepCommand(bad.data(), d), qPrintable(QString::number(offset)));
        }
    }

    void driveCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("volts");
        QTest::addColumn<int>("gain");
        // The code is twice the voltage index plus the gain bit: an even code means X5, an odd one
        // X1, so 5 = 2 * 2 + 1 is 0.4Vp-p X1.
        QTest::newRow("0 2Vp-p X5") << 0 << 2.0 << 5;
        QTest::newRow("1 2Vp-p X1") << 1 << 2.0 << 1;
        QTest::newRow("2 0.2Vp-p X5") << 2 << 0.2 << 5;
        QTest::newRow("3 0.2Vp-p X1") << 3 << 0.2 << 1;
        QTest::newRow("4 0.4Vp-p X5") << 4 << 0.4 << 5;
        QTest::newRow("5 0.4Vp-p X1") << 5 << 0.4 << 1;
        QTest::newRow("6 1Vp-p X5") << 6 << 1.0 << 5;
        QTest::newRow("7 1Vp-p X1") << 7 << 1.0 << 1;
    }
    void driveCodes()
    {
        QFETCH(int, code);
        QFETCH(double, volts);
        QFETCH(int, gain);
        QCOMPARE(DriveVoltsPeakToPeak(std::uint8_t(code)), volts);
        QCOMPARE(DriveGainFactor(std::uint8_t(code)), gain);
    }

    // Exactly S, R, I, T and E mark the stream; the simulator's garbage must
    // avoid them, so a byte next to one must not count.
    void markers_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<bool>("marker");
        QTest::newRow("S starts a sweep") << 0x53 << true;
        QTest::newRow("R opens the real part") << 0x52 << true;
        QTest::newRow("I opens the imaginary part") << 0x49 << true;
        QTest::newRow("T opens the temperature") << 0x54 << true;
        QTest::newRow("E closes a field") << 0x45 << true;
        QTest::newRow("A, the probe answer, is none") << 0x41 << false;
        QTest::newRow("lower-case s is none") << 0x73 << false;
        QTest::newRow("a digit is none") << 0x30 << false;
        QTest::newRow("zero is none") << 0x00 << false;
        QTest::newRow("0xFF is none") << 0xFF << false;
    }
    void markers()
    {
        QFETCH(int, byte);
        QFETCH(bool, marker);
        QCOMPARE(IsMarker(std::uint8_t(byte)), marker);
    }

    // One unit is 345600 / 2^24 = 0.0206 Hz, hence the 0.0103 bound. The inputs are whole hertz,
    // so the rounding to whole hertz adds no error of its own.
    void wordRoundTrip()
    {
        // A word stands for a frequency within half a unit of the one asked for.
        for (double f : {1.0, 5000.0, 10700.0, 345599.0})
            QVERIFY(std::abs(FrequencyOfWord(FrequencyWord(f)) - f) <= 0.0103);
    }
};

// These tests need no event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestWire)
#include "tst_wire.moc"
