/*
 * Drives a simulated instrument in virtual time and checks what it sends. Host bytes go in through
 * Feed with a time in milliseconds and come back as input events; the emissions that result are
 * drawn with take up to a given time, or with TakeAll to the end. BytesOf turns emissions into raw
 * bytes and DecodeStream reads these strictly into points, temperatures and filler, so many tests
 * first require an empty error. Faults, holds, load, range, fixture and noise are set on an
 * instrument before or during a sweep, and the outcome is often compared with that of an untouched
 * instrument. No real clock is involved, so a late answer or a long hold costs no test time.
 */
#include "streamdecoder.h"

#include "protocol/wire.h"
#include "sim/instrument.h"

#include <QtTest>

#include <cmath>
#include <complex>
#include <numbers>

using namespace na::sim;
namespace wire = na::protocol;

// Qt needs these types registered before they can serve as test columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Misbehaviour)
Q_DECLARE_METATYPE(std::complex<double>)

namespace {

// Starts at 5000 Hz, steps by 100 Hz, drive code 0 (2Vp-p X5), 30 settling cycles (0x1E). The gap
// in the text is skipped by fromHex.
const QByteArray kDefaultRequest = QByteArray::fromHex("AA5503B42600 12F7001E000055");

// Lets byte strings be written in spaced pairs.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Adds each comparison as 0 or 1. Counting by kind matters for SweepEnd and HangUp, which leave no
// trace in the byte stream.
int countKind(const std::vector<Emission> &es, Emission::Kind kind)
{
    int n = 0;
    for (const auto &e : es)
        n += e.kind == kind;
    return n;
}

// The text must be one that LoadModel::parse accepts, because the result is dereferenced at once.
// Range is an index from 0 to 3 for the 1k, 10k, 100k and 1M standards.
Instrument withLoad(const char *text, int range = kDefaultRange)
{
    Instrument inst;
    inst.setLoad(*LoadModel::parse(QString::fromUtf8(text)));
    inst.setRange(range);
    return inst;
}

}  // namespace

// Each slot builds its own instruments, so settings do not leak between tests or between rows of
// one test.
class TestInstrument : public QObject {
    Q_OBJECT
private slots:
    void probeAnswer_data()
    {
        QTest::addColumn<Misbehaviour>("mb");
        // A byte is 0 to 255, so -1 cannot be confused with a real answer.
        QTest::addColumn<int>("answer");  // -1: none
        QTest::addColumn<int>("holdMs");
        Misbehaviour m;
        QTest::newRow("answers A") << m << 0x41 << 0;
        // The same variable serves row after row; resetting it keeps one row's fault out of the
        // next.
        m = {};
        m.noAnswer = true;
        QTest::newRow("no answer") << m << -1 << 0;
        m = {};
        m.answerByte = 'a';
        QTest::newRow("wrong answer a") << m << int('a') << 0;
        m = {};
        m.answerByte = 'B';
        QTest::newRow("wrong answer B") << m << int('B') << 0;
        m = {};
        m.answerDelayMs = 1500;
        QTest::newRow("late answer is held back") << m << 0x41 << 1500;
    }
    void probeAnswer()
    {
        QFETCH(Misbehaviour, mb);
        QFETCH(int, answer);
        QFETCH(int, holdMs);
        Instrument inst;
        inst.setMisbehaviour(mb);
        // 0x54 is the probe. It is fed at 40 ms rather than 0, so that the due time checked below
        // has to follow the time of feeding.
        const auto events = Feed(inst, hex("54"), 40.0);
        QCOMPARE(events.size(), std::size_t(1));
        QCOMPARE(events[0].kind, InputEvent::Kind::Probe);
        const auto out = TakeAll(inst);
        if (answer < 0) {
            // A silent instrument still reports the probe as an input event; just the answer is
            // missing.
            QVERIFY(out.empty());
            return;
        }
        QCOMPARE(out.size(), std::size_t(1));
        QCOMPARE(out[0].kind, Emission::Kind::ProbeAnswer);
        QCOMPARE(int(out[0].byte), answer);
        // The delay travels in holdMs, apart from the due time. In the late row holdMs is 1500
        // while dueMs still lies within two byte times of 40 ms, so a caller that looks at dueMs
        // alone would send too early.
        QCOMPARE(out[0].holdMs, holdMs);
        QVERIFY(out[0].dueMs >= 40.0 && out[0].dueMs < 40.0 + 2 * kByteMs);
    }

    void defaultRequest()
    {
        Instrument inst;
        const auto events = Feed(inst, kDefaultRequest, 0);
        QCOMPARE(events.size(), std::size_t(1));
        QCOMPARE(events[0].kind, InputEvent::Kind::Request);
        const SweepRequest &r = events[0].request;
        // One word unit is about 0.0206 Hz.
        QVERIFY2(std::fabs(r.startHz - 5000) < 0.03, qPrintable(QString::number(r.startHz)));
        QVERIFY2(std::fabs(r.stepHz - 100) < 0.03, qPrintable(QString::number(r.stepHz)));
        QCOMPARE(r.driveCode, 0);
        QCOMPARE(r.settlingCycles, 30);
        // Streaming begins when the request is fed, before anything has been taken.
        QVERIFY(inst.streaming());
    }

    void negativeStepWordIsSigned()
    {
        Instrument inst;
        const auto events = Feed(inst, hex("AA 55 0B 1C 72 FF ED 09 03 0A 00 00 55"), 0);
        QCOMPARE(events.size(), std::size_t(1));
        QVERIFY(std::fabs(events[0].request.startHz - 15000) < 0.03);
        // FF ED 09 is -4855 in 24-bit two's complement, about -100.01 Hz, so adding 100 must leave
        // nearly nothing. Read as unsigned it would be a step of some 345500 Hz.
        QVERIFY2(std::fabs(events[0].request.stepHz + 100) < 0.03,
                 qPrintable(QString::number(events[0].request.stepHz)));
        QCOMPARE(events[0].request.driveCode, 3);
        QCOMPARE(events[0].request.settlingCycles, 10);
    }

    // What the host's bytes amount to, fed whole and one byte at a time.
    void framing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("probes");
        QTest::addColumn<int>("cancels");
        QTest::newRow("the default request") << kDefaultRequest << 1 << 0 << 0;
        QTest::newRow("noise before a request") << hex("01 02 FE 0D") + kDefaultRequest << 1 << 0 << 0;
        // The input starts AA AA 55. When the second AA fails to be 55, it must still be tried as
        // a header itself, or the request is lost.
        QTest::newRow("lone header byte before a request") << hex("AA") + kDefaultRequest << 1 << 0 << 0;
        // Counted from the first AA, the thirteenth byte is the 1E of the real request, not 55.
        // The parser then has to search again within the bytes it already holds, where the second
        // AA 55 starts a valid frame.
        QTest::newRow("request starting inside a broken one") << hex("AA 55 01") + kDefaultRequest << 1 << 0 << 0;
        QTest::newRow("wrong trailer is no request") << kDefaultRequest.left(12) + hex("56") << 0 << 0 << 0;
        // After the bad trailer nothing of the following request may have been swallowed.
        QTest::newRow("wrong trailer, then a request") << kDefaultRequest.left(12) + hex("00") + kDefaultRequest
                                                       << 1 << 0 << 0;
        // 43 is cancel and 54 is probe, here placed in the start and step words. Inside a frame
        // that proves complete they must raise no event of their own.
        QTest::newRow("cancel and probe values inside a request are data")
            << hex("AA 55 43 54 43 00 54 43 00 1E 00 00 55") << 1 << 0 << 0;
        // Eleven of thirteen bytes are not enough, and they must not raise other events while they
        // wait.
        QTest::newRow("short request is no request") << kDefaultRequest.left(11) << 0 << 0 << 0;
        QTest::newRow("probe and cancel outside a request") << hex("54 43") << 0 << 1 << 1;
        // AA could open a header, but 54 is not the 55 that must follow, so the 54 is judged on
        // its own.
        QTest::newRow("header then probe: the probe counts") << hex("AA 54") << 0 << 1 << 0;
        QTest::newRow("two requests back to back") << kDefaultRequest + kDefaultRequest << 2 << 0 << 0;
    }
    void framing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, requests);
        QFETCH(int, probes);
        QFETCH(int, cancels);
        // A serial link may deliver a request in pieces of any size, so the events must not depend
        // on how the bytes are divided between calls.
        for (const bool split : {false, true}) {
            Instrument inst;
            std::vector<InputEvent> events;
            if (split) {
                for (int i = 0; i < bytes.size(); ++i) {
                    const auto ev = Feed(inst, bytes.mid(i, 1), i);
                    events.insert(events.end(), ev.begin(), ev.end());
                }
            } else {
                events = Feed(inst, bytes, 0);
            }
            int r = 0, p = 0, c = 0;
            for (const auto &e : events) {
                r += e.kind == InputEvent::Kind::Request;
                p += e.kind == InputEvent::Kind::Probe;
                c += e.kind == InputEvent::Kind::Cancel;
            }
            QCOMPARE(r, requests);
            QCOMPARE(p, probes);
            QCOMPARE(c, cancels);
            // Nothing is taken here, so an accepted request leaves the instrument streaming. No
            // row mixes a request with a cancel, which would break this rule.
            QCOMPARE(inst.streaming(), requests > 0);
        }
    }

    void streamGrammar()
    {
        Instrument inst;
        const auto out = RunSweep(inst, kDefaultRequest);
        const DecodedStream d = DecodeStream(BytesOf(out));
        QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
        QVERIFY(d.beforeStart.isEmpty());
        QCOMPARE(d.points.size(), wire::kSweepPoints);
        // "S", 104 points of 12 bytes and 4 temperature fields of 6 bytes make 1 + 1248 + 24 =
        // 1273 bytes. Seven zeros fill this up to 1280, which is 64 blocks of 20.
        QCOMPARE(d.fromStart % wire::kBlockSize, 0);
        QVERIFY(d.tail < wire::kBlockSize);
        QCOMPARE(d.filler, QByteArray(d.tail, '\0'));  // nothing but padding
        QCOMPARE(d.temperatures, (QVector<int>{3200, 3200, 3200, 3200}));
        // A temperature field comes before points 0, 26, 52 and 78, counted from zero. None
        // follows the last point, although 104 is a multiple of 26 too.
        QCOMPARE(d.temperatureAfter, (QVector<int>{0, 26, 52, 78}));
        QCOMPARE(countKind(out, Emission::Kind::SweepEnd), 1);
        // SweepEnd has to come after the last byte, padding included, since a reader takes it as
        // the end of the sweep.
        QCOMPARE(out.back().kind, Emission::Kind::SweepEnd);
        QVERIFY(!inst.streaming());
    }

    void temperatureField_data()
    {
        QTest::addColumn<double>("celsius");
        QTest::addColumn<int>("value");
        // One degree is 128 units: 25 * 128 = 3200, and -3.125 * 128 = -400.
        QTest::newRow("25 degrees is 3200") << 25.0 << 3200;
        QTest::newRow("below zero in two's complement") << -3.125 << -400;
        QTest::newRow("zero") << 0.0 << 0;
        // 300 * 128 = 38400 does not fit 16 signed bits; it is held at 32767 instead of wrapping
        // to a negative temperature.
        QTest::newRow("too hot saturates") << 300.0 << 32767;
    }
    void temperatureField()
    {
        QFETCH(double, celsius);
        QFETCH(int, value);
        Instrument inst;
        inst.setTemperature(celsius);
        const QByteArray bytes = BytesOf(RunSweep(inst, kDefaultRequest));
        // "S", then the first T field.
        const unsigned v = unsigned(value) & 0xFFFF;
        // Four nibbles go out high first, one in each byte. For -400 the masked value is 0xFE70,
        // giving 0F 0E 07 00; without the mask the shifted value would keep its upper bits.
        const QByteArray field = QByteArray("T") + char(v >> 12) + char((v >> 8) & 0xF) + char((v >> 4) & 0xF)
                               + char(v & 0xF) + 'E';
        // Compared as hex because the nibble bytes are unprintable and a failure message would
        // otherwise be unreadable.
        QCOMPARE(bytes.mid(1, 6).toHex(' '), field.toHex(' '));
        QCOMPARE(DecodeStream(bytes).temperatures.value(0), value);
    }

    void cancelStopsTheStream()
    {
        Instrument inst;
        Feed(inst, kDefaultRequest, 0);
        // Takes what is due by 200 ms and leaves the rest queued, so the cancel arrives in
        // mid-sweep.
        const auto first = inst.take(200.0);
        QVERIFY(!first.empty());
        const auto events = Feed(inst, hex("43"), 200.0);
        QCOMPARE(events.size(), std::size_t(1));
        QCOMPARE(events[0].kind, InputEvent::Kind::Cancel);
        QVERIFY(!inst.streaming());
        // The cancel drops what was still to come, and no SweepEnd is sent for a cancelled sweep.
        QVERIFY(TakeAll(inst).empty());
        // The cut may fall inside a field, so the decoder's error is not looked at here. fromStart
        // is set before any field is read and holds either way; a full sweep would be 1280 bytes.
        QVERIFY(DecodeStream(BytesOf(first)).fromStart < 400);

        // The instrument listens again: a probe is answered, a new request streams in full.
        Feed(inst, hex("54"), 210.0);
        const auto answer = TakeAll(inst);
        QCOMPARE(answer.size(), std::size_t(1));
        QCOMPARE(answer[0].kind, Emission::Kind::ProbeAnswer);
        Feed(inst, kDefaultRequest, 220.0);
        const DecodedStream again = DecodeStream(BytesOf(TakeAll(inst)));
        QVERIFY2(again.error.isEmpty(), qPrintable(again.error));
        // A leftover byte of the cancelled sweep would show up before the new "S".
        QVERIFY(again.beforeStart.isEmpty());
        QCOMPARE(again.points.size(), wire::kSweepPoints);
    }

    void cancelWhileIdleIsHarmless()
    {
        Instrument inst;
        // The cancel is still reported as an event, though there is nothing to stop.
        QCOMPARE(Feed(inst, hex("43"), 0).size(), std::size_t(1));
        QVERIFY(TakeAll(inst).empty());
        // The idle cancel must not have left a state in which probes go unanswered.
        Feed(inst, hex("54"), 1.0);
        QCOMPARE(TakeAll(inst).size(), std::size_t(1));
    }

    void requestWhileStreamingRestarts()
    {
        Instrument inst;
        Feed(inst, kDefaultRequest, 0);
        QVERIFY(!inst.take(300.0).empty());
        // No cancel is sent first: the new request alone must discard the rest of the old sweep.
        Feed(inst, RequestOf(1000, 50, 0, 5), 300.0);
        const auto rest = TakeAll(inst);
        const DecodedStream d = DecodeStream(BytesOf(rest));
        QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
        QVERIFY(d.beforeStart.isEmpty());  // nothing of the old sweep
        QCOMPARE(d.points.size(), wire::kSweepPoints);
        QCOMPARE(d.fromStart % wire::kBlockSize, 0);
        QCOMPARE(countKind(rest, Emission::Kind::SweepEnd), 1);
        // The new sweep is timed from the moment of its request, not from where the old schedule
        // stood.
        QVERIFY(rest.front().dueMs >= 300.0);
    }

    void probeWhileStreamingIsIgnored()
    {
        Instrument inst;
        Feed(inst, kDefaultRequest, 0);
        inst.take(100.0);
        const auto events = Feed(inst, hex("54"), 100.0);
        QCOMPARE(events.size(), std::size_t(1));
        // The probe is recognised but reported under another kind, so a log can show it without
        // suggesting that an answer follows.
        QCOMPARE(events[0].kind, InputEvent::Kind::ProbeIgnored);
        QCOMPARE(countKind(TakeAll(inst), Emission::Kind::ProbeAnswer), 0);
    }

    // The stream under each way of going wrong.
    void misbehavingStream_data()
    {
        QTest::addColumn<Misbehaviour>("mb");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("padded");
        QTest::addColumn<bool>("hangsUp");
        QTest::addColumn<int>("garbageBytes");  // -1: a random lot
        Misbehaviour m;
        m.extraPoints = 7;
        // 104 + 7 = 111 points, after which the stream is still padded to whole blocks.
        QTest::newRow("extra points") << m << 111 << true << false << 0;
        m = {};
        m.truncateAfter = 50;
        QTest::newRow("truncated after 50 points, no padding") << m << 50 << false << false << 0;
        m = {};
        // Zero is a real setting, distinct from "no truncation": "S" is sent and the stream ends
        // there.
        m.truncateAfter = 0;
        QTest::newRow("truncated before the first point") << m << 0 << false << false << 0;
        m = {};
        m.hangUpAfter = 30;
        QTest::newRow("hang-up after 30 points") << m << 30 << false << true << 0;
        m = {};
        m.extraPoints = 10;
        m.truncateAfter = 108;
        // The limit applies to the extended sweep: of 104 + 10 = 114 points, 108 are sent.
        QTest::newRow("truncation cuts the extra points") << m << 108 << false << false << 0;
        m = {};
        m.garbage = GarbageMode::Random;
        QTest::newRow("random garbage") << m << 104 << true << false << -1;
        m = {};
        m.garbage = GarbageMode::Fixed;
        // 0x13 is neither a marker nor zero, so the decoder accepts it as filler and it can be
        // counted apart from the padding.
        m.garbageByte = 0x13;
        // one after "S", one after each of 208 R/I fields and 4 T fields
        QTest::newRow("fixed garbage byte") << m << 104 << true << false << 1 + 208 + 4;
    }
    void misbehavingStream()
    {
        QFETCH(Misbehaviour, mb);
        QFETCH(int, points);
        QFETCH(bool, padded);
        QFETCH(bool, hangsUp);
        QFETCH(int, garbageBytes);
        Instrument plain;
        const DecodedStream reference = DecodeStream(BytesOf(RunSweep(plain, kDefaultRequest)));

        Instrument inst;
        inst.setMisbehaviour(mb);
        const auto out = RunSweep(inst, kDefaultRequest);
        const DecodedStream d = DecodeStream(BytesOf(out));
        QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
        QCOMPARE(d.points.size(), points);
        // The values do not depend on the misbehaviour; extra points go on measuring.
        QCOMPARE(d.points.mid(0, 104), reference.points.mid(0, points));
        if (padded) {
            QCOMPARE(d.fromStart % wire::kBlockSize, 0);
        } else {
            QCOMPARE(d.tail, 0);  // the stream ends with the last field's "E"
        }
        // A hang-up takes the place of the normal end, so exactly one of the two kinds appears,
        // and it comes last.
        QCOMPARE(countKind(out, Emission::Kind::HangUp), hangsUp ? 1 : 0);
        QCOMPARE(countKind(out, Emission::Kind::SweepEnd), hangsUp ? 0 : 1);
        QVERIFY(out.back().kind == (hangsUp ? Emission::Kind::HangUp : Emission::Kind::SweepEnd));

        if (garbageBytes < 0) {
            // The tail holds padding plus any garbage after the last field, so it is subtracted.
            // There are 1 + 208 + 4 = 213 places for garbage, which makes more than 200 bytes
            // before the tail a modest demand.
            QVERIFY(d.filler.size() - d.tail > 200);
            // Mostly zero filler would mean that padding, not random bytes, was being measured.
            QVERIFY(d.filler.count('\0') < d.filler.size() / 2);
        } else if (mb.garbage == GarbageMode::Fixed) {
            QCOMPARE(int(d.filler.count(char(mb.garbageByte))), garbageBytes);
            QCOMPARE(int(d.filler.count('\0')), int(d.filler.size()) - garbageBytes);
        } else {
            QCOMPARE(d.filler, QByteArray(d.tail, '\0'));  // nothing but padding
        }
    }

    // Point 50's R field carries eight nibble bytes too many; the rest of the
    // stream is the stream of an instrument that behaves.
    void longFieldAtAPoint()
    {
        Instrument plain;
        QByteArray reference = BytesOf(RunSweep(plain, kDefaultRequest));
        Misbehaviour m;
        m.longFieldAt = 50;
        Instrument inst;
        inst.setMisbehaviour(m);
        // The raw bytes are compared, because DecodeStream requires exactly four nibbles in a
        // field and would stop at this one with an error.
        QByteArray bytes = BytesOf(RunSweep(inst, kDefaultRequest));
        // The eight additional bytes raise 1273 to 1281, so the padding grows from 7 to 19 and the
        // total becomes 1300.
        QCOMPARE(bytes.size() % 20, 0);  // still padded to whole blocks
        // The 51st R field: R, four nibbles, eight 0F, E.
        int at = -1;
        // Searching for the marker is exact, since nibbles and padding stay at or below 0x0F and
        // cannot look like 'R'. The index counts from zero, so point 50 is the 51st match.
        for (int k = 0; k <= 50; ++k)
            at = int(bytes.indexOf('R', at + 1));
        // Up to this point both streams are identical, which is why the same offset finds the same
        // field in the reference.
        QCOMPARE(bytes.mid(at, 14).toHex(' '), (QByteArray("R") + reference.mid(at + 1, 4) + QByteArray(8, '\x0F') + "E").toHex(' '));
        // Without those eight, and the padding aside, it is the stream that behaves.
        bytes.remove(at + 5, 8);
        // Stops at the "E" of the last field, so zero nibbles inside a field are not touched.
        while (bytes.endsWith('\0'))
            bytes.chop(1);
        while (reference.endsWith('\0'))
            reference.chop(1);
        QCOMPARE(bytes.toHex(' '), reference.toHex(' '));
    }

    // An instrument that hangs: the request is read, nothing comes back.
    void noSweepSendsNothing()
    {
        Misbehaviour m;
        m.noSweep = true;
        Instrument inst;
        inst.setMisbehaviour(m);
        const auto events = Feed(inst, kDefaultRequest, 0);
        QCOMPARE(events.size(), std::size_t(1));
        QCOMPARE(events[0].kind, InputEvent::Kind::Request);
        QVERIFY(TakeAll(inst).empty());
        // The request is accepted as an event, yet no sweep is started, so a later probe would not
        // find the instrument busy.
        QVERIFY(!inst.streaming());
    }

    // Misbehaviour and load set while a sweep runs reach the points not yet measured.
    void changesReachTheRunningSweep()
    {
        Instrument inst;
        Feed(inst, kDefaultRequest, 0);
        QByteArray bytes = BytesOf(inst.take(150.0));
        // 'I' cannot occur in field data, so its count is the number of points whose imaginary
        // part has begun.
        const int before = int(bytes.count('I'));
        // At least one point must carry the old load, and the hang-up after 20 must still lie
        // ahead, or the test would show nothing.
        QVERIFY(before > 0 && before < 20);
        inst.setLoad(*LoadModel::parse("short"));
        Misbehaviour m;
        m.hangUpAfter = 20;
        inst.setMisbehaviour(m);
        const auto rest = TakeAll(inst);
        bytes += BytesOf(rest);
        const DecodedStream d = DecodeStream(bytes);
        QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
        QCOMPARE(d.points.size(), 20);
        QCOMPARE(rest.back().kind, Emission::Kind::HangUp);
        QVERIFY(d.points[before - 1].first < 32767);
        // Point number "before" is passed over: it may have been measured already when the load
        // changed, so either value would be right for it.
        QCOMPARE(d.points[before + 1].first, 32767);  // the short saturates
    }

    // The stream stops before the hold point and goes on, unchanged, after
    // the release.
    void holdAndRelease_data()
    {
        QTest::addColumn<int>("holdAt");
        QTest::addColumn<int>("truncateAfter");
        QTest::addColumn<int>("pointsBefore");  // points sent while held
        QTest::addColumn<bool>("holds");
        QTest::newRow("after 10 points") << 10 << -1 << 10 << true;
        // With a hold at 0 the "S" still goes out, but the temperature field due before the first
        // point waits.
        QTest::newRow("right after S") << 0 << -1 << 0 << true;
        // A temperature field belongs to the point it precedes, so it is held back too and must
        // come after the release.
        QTest::newRow("before a temperature field") << 26 << -1 << 26 << true;
        QTest::newRow("before the last point") << 103 << -1 << 103 << true;
        // Where no point is left to wait for, the sweep ends normally instead of hanging at its
        // end. The next row has the same rule for a truncated sweep.
        QTest::newRow("no hold at the end of a sweep") << 104 << -1 << 104 << false;
        QTest::newRow("no hold where a truncated sweep ends") << 5 << 5 << 5 << false;
    }
    void holdAndRelease()
    {
        QFETCH(int, holdAt);
        QFETCH(int, truncateAfter);
        QFETCH(int, pointsBefore);
        QFETCH(bool, holds);
        Misbehaviour mb;
        mb.truncateAfter = truncateAfter;
        Instrument plain;
        plain.setMisbehaviour(mb);
        const QByteArray reference = BytesOf(RunSweep(plain, kDefaultRequest));

        Instrument inst;
        inst.setMisbehaviour(mb);
        // Set before the request, so the sweep meets the hold point in its normal course.
        inst.hold(holdAt, 0);
        const auto before = RunSweep(inst, kDefaultRequest);
        const QByteArray first = BytesOf(before);
        const DecodedStream d = DecodeStream(first);
        QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
        QCOMPARE(d.points.size(), pointsBefore);
        QCOMPARE(inst.held(), holds);
        QCOMPARE(inst.streaming(), holds);
        QCOMPARE(countKind(before, Emission::Kind::SweepEnd), holds ? 0 : 1);
        // The endsPoint flags must agree with the points found in the bytes, since a consumer may
        // count by the flags alone.
        QCOMPARE(int(std::count_if(before.begin(), before.end(), [](const Emission &e) { return e.endsPoint; })),
                 pointsBefore);
        if (!holds) {
            QCOMPARE(first.toHex(' '), reference.toHex(' '));
            return;
        }
        // A point ends with its I field.
        QVERIFY(holdAt == 0 ? first == "S" : first.right(6).startsWith('I'));
        // Even unlimited time brings nothing while the sweep is held; it needs a release.
        QVERIFY(TakeAll(inst).empty());

        const double releasedAt = before.back().dueMs + 5000.0;
        inst.release(releasedAt);
        QVERIFY(!inst.held());
        const auto rest = TakeAll(inst);
        QVERIFY(!rest.empty());
        // The remaining bytes are scheduled anew from the release. On their old due times, 5
        // seconds past, they would come out in one burst.
        QVERIFY(rest.front().dueMs >= releasedAt);
        // Joined together, the two parts must equal an uninterrupted sweep, which rules out a
        // lost, repeated or early field at the seam.
        QCOMPARE((first + BytesOf(rest)).toHex(' '), reference.toHex(' '));
        QCOMPARE(countKind(rest, Emission::Kind::SweepEnd), 1);
    }

    void cancelWhileHeld()
    {
        Instrument inst;
        inst.hold(10, 0);
        const auto before = RunSweep(inst, kDefaultRequest);
        QVERIFY(inst.held());
        const double now = before.back().dueMs + 100.0;
        const auto events = Feed(inst, hex("43"), now);
        QCOMPARE(events.size(), std::size_t(1));
        QCOMPARE(events[0].kind, InputEvent::Kind::Cancel);
        // held() tells whether a sweep is waiting now, not whether a hold point is set; the cancel
        // ends the first and keeps the second.
        QVERIFY(!inst.held());
        QVERIFY(!inst.streaming());
        QVERIFY(TakeAll(inst).empty());
        // Listening again: the probe is answered at once.
        Feed(inst, hex("54"), now + 1);
        const auto answer = TakeAll(inst);
        QCOMPARE(answer.size(), std::size_t(1));
        QCOMPARE(answer[0].kind, Emission::Kind::ProbeAnswer);
        // The hold stays set: the next sweep stops at the same point.
        Feed(inst, kDefaultRequest, now + 2);
        QByteArray again = BytesOf(TakeAll(inst));
        QCOMPARE(DecodeStream(again).points.size(), 10);
        QVERIFY(inst.held());
        // The release lets this sweep run through to all 104 points; the same hold point does not
        // catch it a second time.
        inst.release(now + 3);
        again += BytesOf(TakeAll(inst));
        const DecodedStream d = DecodeStream(again);
        QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
        QCOMPARE(d.points.size(), 104);
        QVERIFY(!inst.streaming());
    }

    // A later hold point lets a held sweep go on, from the time it was set,
    // as far as the new point; an earlier one keeps it where it is.
    void holdPointMoves()
    {
        Instrument inst;
        inst.hold(10, 0);
        QByteArray bytes = BytesOf(RunSweep(inst, kDefaultRequest));
        QVERIFY(inst.held());
        // The second argument is the present time, from which the freed sweep is paced.
        inst.hold(20, 9000.0);
        QVERIFY(!inst.held());
        const auto more = TakeAll(inst);
        QVERIFY(!more.empty());
        QVERIFY(more.front().dueMs >= 9000.0);
        bytes += BytesOf(more);
        QCOMPARE(DecodeStream(bytes).points.size(), 20);
        QVERIFY(inst.held());
        // 20 points are already out, so 15 lies behind. The sweep stays held where it is and
        // nothing is sent twice.
        inst.hold(15, 9500.0);
        QVERIFY(inst.held());
        QVERIFY(TakeAll(inst).empty());
        inst.release(9600.0);
        bytes += BytesOf(TakeAll(inst));
        QCOMPARE(DecodeStream(bytes).points.size(), 104);
    }

    // A hold set while a sweep runs stops it before its next point.
    void holdReachesARunningSweep()
    {
        Instrument inst;
        Feed(inst, kDefaultRequest, 0);
        QByteArray bytes = BytesOf(inst.take(150.0));
        const int sent = int(bytes.count('I'));
        QVERIFY(sent > 2 && sent < 20);
        // The hold point has been passed already, so the sweep must stop at the next chance rather
        // than wait for an exact match.
        inst.hold(2, 150.0);
        bytes += BytesOf(TakeAll(inst));
        QVERIFY(inst.held());
        const DecodedStream d = DecodeStream(bytes);
        QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
        // sent counts 'I' markers. If the cut fell after the marker, that point is already
        // counted; if it fell before it, finishing the point adds one.
        QVERIFY(d.points.size() == sent || d.points.size() == sent + 1);  // a point half taken is finished
        // The stop must fall between fields, or the bytes after a release would continue a broken
        // one.
        QVERIFY(bytes.endsWith('E'));
    }

    void pacing()
    {
        Instrument inst;
        const auto out = RunSweep(inst, kDefaultRequest);
        double last = -1;
        for (const auto &e : out) {
            // Emissions such as SweepEnd occupy no time on the line, so they are left out of the
            // spacing.
            if (!e.hasByte())
                continue;
            // The factor 0.999 allows for rounding in the sums of due times. Gaps may be longer
            // than a byte time, since settling and measuring come between points.
            if (last >= 0)
                QVERIFY2(e.dueMs - last >= kByteMs * 0.999, qPrintable(QString::number(e.dueMs - last)));
            last = e.dueMs;
        }
        // 5000 Hz up by 100 Hz, 30 cycles: about one and a half seconds.
        QVERIFY2(out.back().dueMs > 1200 && out.back().dueMs < 1800, qPrintable(QString::number(out.back().dueMs)));
    }

    void settlingCyclesLengthenTheSweep()
    {
        Instrument fast, slow;
        const double a = RunSweep(fast, RequestOf(5000, 100, 0, 30)).back().dueMs;
        const double b = RunSweep(slow, RequestOf(5000, 100, 0, 255)).back().dueMs;
        double extra = 0;
        // The 225 added cycles last 225 / f seconds: 45 ms at 5000 Hz, 14.7 ms at the last point's
        // 15300 Hz, and about 2.5 seconds over the sweep.
        for (int n = 0; n < 104; ++n)
            extra += 225.0 * 1000.0 / (5000.0 + 100.0 * n);
        QVERIFY2(std::fabs((b - a) - extra) < 0.01 * extra, qPrintable(QString::number(b - a)));
    }

    void zeroHertzSettlesInBoundedTime()
    {
        Instrument inst;
        // A cycle at 0 Hz never ends, so a settling time computed from the frequency alone would
        // be infinite.
        const auto out = RunSweep(inst, RequestOf(0, 0, 0, 255));
        QCOMPARE(DecodeStream(BytesOf(out)).points.size(), 104);
        QVERIFY(std::isfinite(out.back().dueMs));
        // Each point may take the longest settling, one measurement and 30 byte times. The stream
        // averages little more than 12 bytes a point, so "S", temperatures and padding fit in as
        // well.
        QVERIFY(out.back().dueMs < 104 * (kMaxSettleMs + kMeasureMs + 30 * kByteMs));
    }

    // The range's own standard resistor gives |raw| about 3000 at 2Vp-p X5,
    // scaled by drive and gain, with a small system phase.
    void standardResistor_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("drive");
        QTest::addColumn<double>("magnitude");
        const char *names[] = {"1k", "10k", "100k", "1M"};
        for (int r = 0; r < 4; ++r)
            QTest::addRow("%s 2Vp-p X5", names[r]) << r << 0 << 3000.0;
        // The size is 3000 * (volts / 2) * (gain / 5). Here that is 3000 * 1 / 5 = 600; for
        // 0.2Vp-p X1 it is 3000 * 0.1 / 5 = 60.
        QTest::newRow("2Vp-p X1") << 1 << 1 << 600.0;
        QTest::newRow("0.2Vp-p X5") << 1 << 2 << 300.0;
        QTest::newRow("0.2Vp-p X1") << 1 << 3 << 60.0;
        QTest::newRow("0.4Vp-p X5") << 1 << 4 << 600.0;
        QTest::newRow("0.4Vp-p X1") << 1 << 5 << 120.0;
        QTest::newRow("1Vp-p X5") << 1 << 6 << 1500.0;
        QTest::newRow("1Vp-p X1") << 2 << 7 << 300.0;
    }
    void standardResistor()
    {
        QFETCH(int, range);
        QFETCH(int, drive);
        QFETCH(double, magnitude);
        const char *standards[] = {"1k", "10k", "100k", "1M"};
        Instrument inst = withLoad(standards[range], range);
        const DecodedStream d = DecodeStream(BytesOf(RunSweep(inst, RequestOf(5000, 100, drive, 30))));
        QCOMPARE(d.points.size(), 104);
        for (const auto &[re, im] : d.points) {
            const double m = std::hypot(double(re), double(im));
            // Rounding each part to a whole number shifts the magnitude by about 0.7 at most, so a
            // margin of 1 is enough at any drive.
            QVERIFY2(std::fabs(m - magnitude) <= 1.0, qPrintable(QString::number(m)));
            const double deg = std::atan2(double(im), double(re)) * 180 / std::numbers::pi;
            // Rounding can turn the phase by more than half a degree at magnitude 60, which the
            // wide limits allow for.
            QVERIFY2(deg < -1.0 && deg > -6.0, qPrintable(QString::number(deg)));
        }
        // The system phase moves with frequency, so one offset for a whole
        // sweep would not calibrate it.
        const auto phaseOf = [](const QPair<int, int> &p) { return std::atan2(double(p.second), double(p.first)); };
        // The phase grows more negative as the frequency rises, so the first point minus the last
        // is positive.
        QVERIFY((phaseOf(d.points.first()) - phaseOf(d.points.last())) * 180 / std::numbers::pi > 0.5);
    }

    void saturation_data()
    {
        QTest::addColumn<QString>("load");
        QTest::addColumn<int>("range");
        QTest::addColumn<double>("hz");
        QTest::addColumn<int>("re");
        QTest::addColumn<int>("im");
        // Each part is clamped on its own. The current is unbounded and the system phase slightly
        // negative, so the real part ends at the upper limit and the imaginary part at the lower.
        QTest::newRow("short saturates, no division by zero") << "short" << 1 << 5000.0 << 32767 << -32768;
        QTest::newRow("ten ohms on 10k saturates") << "10" << 1 << 5000.0 << 32767 << -32768;
        // The raw value follows the conjugate of the admittance, so a capacitor points to -90
        // degrees. The system phase turns it a little further and makes the real part negative
        // too.
        QTest::newRow("big capacitor saturates its way") << "C=1" << 0 << 5000.0 << -32768 << -32768;
        // An inductor points to +90 degrees, and the same small negative turn leaves both parts
        // positive.
        QTest::newRow("small inductor saturates upwards") << "L=1u" << 3 << 5000.0 << 32767 << 32767;
        QTest::newRow("open reads zero") << "open" << 0 << 5000.0 << 0 << 0;
        // At 0 Hz a capacitor passes no current, so it reads like an open load.
        QTest::newRow("series capacitor at 0 Hz reads zero") << "C=1n" << 3 << 0.0 << 0 << 0;
        QTest::newRow("shorted parallel branch saturates") << "R=0||10k" << 1 << 5000.0 << 32767 << -32768;
    }
    void saturation()
    {
        QFETCH(QString, load);
        QFETCH(int, range);
        QFETCH(double, hz);
        QFETCH(int, re);
        QFETCH(int, im);
        Instrument inst;
        inst.setLoad(*LoadModel::parse(load));
        inst.setRange(range);
        // The second argument is the drive code; 0 is the strongest setting, 2Vp-p X5.
        const RawPoint p = inst.rawPoint(hz, 0);
        QCOMPARE(int(p.re), re);
        QCOMPARE(int(p.im), im);
    }

    // The impedance a host recovers against the range's standard without a
    // fixture is the load in parallel with the fixture.
    void fixtureParallelsTheLoad_data()
    {
        using Complex = std::complex<double>;
        QTest::addColumn<QString>("load");
        QTest::addColumn<double>("fixture");
        QTest::addColumn<int>("range");
        QTest::addColumn<double>("hz");
        QTest::addColumn<Complex>("z");
        // 1.5915494 nF is -j10 kΩ at 10 kHz.
        QTest::newRow("open behind a fixture reads the fixture") << "open" << 1.5915494309e-9 << 1 << 1e4
                                                                  << Complex(0, -1e4);
        // 10k * (-j) / (1 - j) = 5k - j5k.
        QTest::newRow("10k parallel -j10k is 5k-j5k") << "10k" << 1.5915494309e-9 << 1 << 1e4 << Complex(5000, -5000);
        QTest::newRow("the standard itself is behind the fixture") << "100k" << 4.7e-12 << 2 << 1e5
                                                                    << Complex(91978.73, -27162.21);
        // Without a fixture the recovered value must be the load itself, which checks the
        // calibration formula apart from the parallel sum.
        QTest::newRow("no fixture leaves the load") << "4.7k" << 0.0 << 1 << 1e4 << Complex(4700, 0);
        QTest::newRow("a fixture is open at 0 Hz") << "10k" << 1e-9 << 1 << 0.0 << Complex(1e4, 0);
        // The setter holds a negative capacitance at zero; otherwise it would act like an inductor
        // across the load.
        QTest::newRow("a negative fixture counts as none") << "10k" << -1e-9 << 1 << 1e4 << Complex(1e4, 0);
    }
    void fixtureParallelsTheLoad()
    {
        using Complex = std::complex<double>;
        QFETCH(QString, load);
        QFETCH(double, fixture);
        QFETCH(int, range);
        QFETCH(double, hz);
        QFETCH(Complex, z);
        // Measured without a fixture, so that the fixture shows up in the result. With one on both
        // instruments part of its effect would cancel.
        Instrument standard;
        standard.setRange(range);
        standard.setLoad(LoadModel::resistor(kFeedbackOhms[range]));
        Instrument inst;
        inst.setRange(range);
        inst.setLoad(*LoadModel::parse(load));
        inst.setFixture(fixture);
        QCOMPARE(inst.fixture(), std::max(0.0, fixture));
        const RawPoint s = standard.rawPoint(hz, 0);
        const RawPoint p = inst.rawPoint(hz, 0);
        // The host's calibration: Z = Zstd * conj(raw_std / raw).
        const Complex got = kFeedbackOhms[range] * std::conj(Complex(s.re, s.im) / Complex(p.re, p.im));
        // The limit is relative because raw values are whole numbers: near 3000, rounding in both
        // readings amounts to about 5e-4.
        QVERIFY2(std::abs(got - z) <= 1e-3 * std::abs(z),
                 qPrintable(QStringLiteral("got %1 %2j").arg(got.real()).arg(got.imag())));
        // The stream carries the same values.
        const DecodedStream d = DecodeStream(BytesOf(RunSweep(inst, RequestOf(hz, 0, 0, 30))));
        QCOMPARE(d.points.value(0), qMakePair(int(p.re), int(p.im)));
    }

    void shortStaysShortBehindAFixture()
    {
        Instrument inst = withLoad("short");
        inst.setFixture(1e-9);
        // The result must be exactly zero, not merely small or undefined: the parallel sum has to
        // treat a short apart from the general division.
        QCOMPARE(inst.terminalImpedance(1e4), std::complex<double>(0, 0));
        const RawPoint p = inst.rawPoint(1e4, 0);
        QCOMPARE(int(p.re), 32767);
        QCOMPARE(int(p.im), -32768);
    }

    // The same seed gives the same noisy stream; another seed another one;
    // no noise gives the plain stream.
    void noiseIsSeeded()
    {
        auto run = [](double noise, std::uint32_t seed) {
            // A new instrument for every run, so that equal seeds start from equal states.
            Instrument inst;
            inst.setNoise(noise);
            inst.setNoiseSeed(seed);
            return BytesOf(RunSweep(inst, kDefaultRequest));
        };
        Instrument plain;
        const QByteArray reference = BytesOf(RunSweep(plain, kDefaultRequest));
        QCOMPARE(run(0.01, 7).toHex(), run(0.01, 7).toHex());
        QVERIFY(run(0.01, 7) != run(0.01, 8));
        QVERIFY(run(0.01, 7) != reference);
        QCOMPARE(run(0.0, 7).toHex(), reference.toHex());
        // A negative spread counts as no noise at all.
        QCOMPARE(run(-0.5, 7).toHex(), reference.toHex());
        const DecodedStream d = DecodeStream(run(0.01, 7));
        QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
        QCOMPARE(d.points.size(), 104);
        QCOMPARE(d.temperatures, (QVector<int>{3200, 3200, 3200, 3200}));  // no noise on the temperature
    }

    // Each part's deviation from the noiseless point, over its magnitude,
    // has the standard deviation set and no bias.
    void noiseSpreadScales_data()
    {
        QTest::addColumn<double>("noise");
        QTest::newRow("0.1 %") << 0.001;
        QTest::newRow("1 %") << 0.01;
        QTest::newRow("5 %") << 0.05;
    }
    void noiseSpreadScales()
    {
        QFETCH(double, noise);
        Instrument plain;  // the 10k standard: |raw| about 3000
        const DecodedStream ref = DecodeStream(BytesOf(RunSweep(plain, kDefaultRequest)));
        Instrument inst;
        inst.setNoise(noise);
        inst.setNoiseSeed(1234);
        QCOMPARE(inst.noise(), noise);
        double sum = 0, squares = 0;
        int n = 0;
        for (int sweep = 0; sweep < 10; ++sweep) {
            // A sweep takes about one and a half seconds, so starts 10 seconds apart keep the
            // sweeps from running into each other.
            Feed(inst, kDefaultRequest, sweep * 10000.0);
            const DecodedStream d = DecodeStream(BytesOf(TakeAll(inst)));
            QCOMPARE(d.points.size(), 104);
            for (int i = 0; i < 104; ++i) {
                // Both parts are divided by the magnitude of the whole point. Relative to the
                // small imaginary part alone the deviation would look far too large.
                const double m = std::hypot(double(ref.points[i].first), double(ref.points[i].second));
                for (const double dev : {double(d.points[i].first - ref.points[i].first),
                                         double(d.points[i].second - ref.points[i].second)}) {
                    sum += dev / m;
                    squares += (dev / m) * (dev / m);
                    ++n;
                }
            }
        }
        const double mean = sum / n;
        // The variance is the mean square less the square of the mean.
        const double spread = std::sqrt(squares / n - mean * mean);
        // 10 sweeps of 104 points with two parts give 2080 samples, so chance moves the spread by
        // about 1.6 % and the mean by about 2.2 % of the noise. Both limits of 10 % lie well
        // outside that.
        QVERIFY2(spread > 0.9 * noise && spread < 1.1 * noise, qPrintable(QString::number(spread)));
        QVERIFY2(std::fabs(mean) < 0.1 * noise, qPrintable(QString::number(mean)));
    }

    // Noise near the 16-bit limits saturates, never wraps round.
    void noiseSaturates()
    {
        Instrument inst = withLoad("1k");  // on 10k: |raw| about 30000
        // The spread is about 3000 around 30000, so values beyond 32767 are frequent while a true
        // value below zero would be ten spreads away.
        inst.setNoise(0.1);
        const DecodedStream d = DecodeStream(BytesOf(RunSweep(inst, kDefaultRequest)));
        QCOMPARE(d.points.size(), 104);
        int atLimit = 0;
        for (const auto &[re, im] : d.points) {
            // A sum that wrapped would be negative: 33000 would turn into -32536.
            QVERIFY2(re > 0, qPrintable(QString::number(re)));
            atLimit += re == 32767;
        }
        // Without a point at the limit the check above would not have tested saturation.
        QVERIFY(atLimit > 0);

        Instrument shorted = withLoad("short");
        shorted.setNoise(0.5);
        // The noiseless value lies so far beyond the limits that noise must not bring it back
        // inside. The loop refers to a member of a temporary, whose lifetime is thereby extended
        // to the end of the loop.
        for (const auto &p : DecodeStream(BytesOf(RunSweep(shorted, kDefaultRequest))).points)
            QCOMPARE(p, qMakePair(32767, -32768));
    }

    void aDecadeBelowTheRangeStillFits()
    {
        for (int r = 0; r < 4; ++r) {
            Instrument inst;
            inst.setRange(r);
            // A tenth of the standard draws ten times the current, so |raw| rises from about 3000
            // to about 30000, close to the limit of 32767.
            inst.setLoad(LoadModel::resistor(kFeedbackOhms[r] / 10));
            for (double hz : {1.0, 5000.0, 100000.0, 300000.0}) {
                const RawPoint p = inst.rawPoint(hz, 0);
                // Strict comparisons, because a value equal to a limit could have been clamped.
                QVERIFY(p.re > -32768 && p.re < 32767 && p.im > -32768 && p.im < 32767);
                QVERIFY(std::hypot(double(p.re), double(p.im)) > 25000);
            }
        }
    }
};

// Runs with a core application and no display, which also suits machines without a screen.
QTEST_GUILESS_MAIN(TestInstrument)
#include "tst_instrument.moc"
