// Arbitrary byte streams from the instrument, and arbitrary things a user
// does meanwhile. Two modes, chosen by bit 3 of the first byte.
//
// Stream mode (bit 3 clear): one sweep, the stream taken five ways at once:
//  - through the data port: a FakeSerialControl gets the bytes in chunks and
//    SweepSession::receiveBlock decodes its 20-byte blocks;
//  - straight into DeviceFrameDecoder::processDeviceByte, on records of its
//    own, with a host that does what the session does with each raw point
//    (calibrates it, or records it into the slot) and at a sweep's end, up
//    to the sweep's end or its first failing byte (then the decoder resets);
//  - straight into DeviceFrameDecoder::processDeviceBytes in blocks of the
//    chunk size, over the same bytes, on records of its own, with the same
//    kind of host;
//  - the same over every byte the port took, the host stopping a block after
//    the sweep's end and the first failure ending the stream, as the session
//    feeds it: it must take exactly the bytes the byte path took;
//  - through the main window (offscreen, fake ports, scripted boxes), whose
//    boxes must be exactly the failures: none or one.
// The first four must end in the same records (and the session must have
// thrown away exactly the bytes after the end or the failure), and the direct
// paths must fail at the same byte leaving the same fields; along the way the
// decoder's own rules are checked after every byte.
//
// Script mode (bit 3 set): the main window, driven by a script of actions
// (see Op below): bytes from the instrument, start, calibrate, cancel, the
// timers' ticks (the watchdog's among them), the automatic analysis box, a
// lost port, acting inside the next box. After every action: at most one error box per sweep, none while
// nothing runs, and the window usable (start enabled whenever no sweep runs,
// cancel never enabled then, automatic repetition stopped by a failure).
//
// The first three bytes of an input choose the set-up; the rest is the
// stream or the script:
//   byte 0  bit 0     calibration sweep instead of a measurement
//           bits 1-2  range (RangeIndex 0..3)
//           bit 3     script mode
//           bits 4-5  the slot's calibration: 0 all zero, 1 as a standard
//                     resistor gives it, 2 spread by byte 2, 3 extreme values
//           bits 6-7  (unused)
//   byte 1  bits 0-1  voltage ("2Vp-p", "1Vp-p", "0.4Vp-p", "0.2Vp-p")
//           bit 2     gain ("X5" or "X1")
//           bits 3-7  chunk size handed to the port: 1 + 4 * value bytes
//   byte 2            seed of the spread calibration values

#include "engine/messages.h"
#include "control/instrument.h"
#include "control/sweepmodel.h"
#include "engine/calibration.h"
#include "engine/deviceframedecoder.h"
#include "engine/sweepsession.h"
#include "engine/sweepwatchdog.h"

#include "numeric/numtext.h"
#include "support/fakeserialcontrol.h"
#include "support/fakeserialfactory.h"
#include "support/mainwindowdriver.h"
#include "support/memorysettingsstore.h"
#include "support/recordingwindoworder.h"
#include "support/scriptedboxservice.h"
#include "support/sweepstream.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace na;

namespace {

[[noreturn]] void fail(const char *what, int detail)
{
    std::fprintf(stderr, "fuzz_receiveblock: %s (%d)\n", what, detail);
    std::abort();
}

#define CHECK(cond, detail)               \
    do {                                  \
        if (!(cond))                      \
            fail(#cond, int(detail));     \
    } while (0)


struct Setup {
    bool calibrating = false;
    int range = 1;
    int factorMode = 0;
    int voltage = 0;
    bool gainX1 = false;
    int chunk = 20;
    std::uint8_t seed = 0;

    static Setup from(const std::uint8_t *data)
    {
        Setup s;
        s.calibrating = data[0] & 1;
        s.range = (data[0] >> 1) & 3;
        s.factorMode = (data[0] >> 4) & 3;
        s.voltage = data[1] & 3;
        s.gainX1 = (data[1] >> 2) & 1;
        s.chunk = 1 + 4 * (data[1] >> 3);
        s.seed = data[2];
        return s;
    }
    engine::SweepRequest request() const
    {
        engine::SweepRequest r;
        r.range = engine::kAllRanges[std::size_t(range)];
        r.voltage = engine::kAllVoltages[std::size_t(voltage)];
        r.gain = gainX1 ? engine::Gain::X1 : engine::Gain::X5;
        return r;
    }
    int drive() const { return engine::DriveCode(request().voltage, request().gain); }
};

// The points as a sweep shows them.
struct Trace {
    std::array<double, engine::kPoints> magnitude{};
    std::array<double, engine::kPoints> phase{};
    std::array<engine::RawParts, engine::kPoints> raw{};
};

// The records a decoder's points go to, and the slot they belong to.
struct Records {
    engine::Calibration calibration;
    Trace trace;
    int range = 0;
    int drive = 0;
    bool calibrating = false;
};

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What the session does with a point and at a sweep's end, nothing more: a
// point is calibrated with its slot (a calibration sweep records it instead),
// and a calibration sweep's end marks its slot calibrated and the next points
// are measurements.
class ModelHost : public engine::DecoderHost {
public:
    ModelHost(Records &r, engine::DeviceFrameDecoder *&decoder) : m_records(r), m_decoder(decoder) {}

    void temperatureMeasured(double celsius) override
    {
        CHECK(std::isfinite(celsius), 0);
        ++temperatures;
    }
    void sweepEnded() override
    {
        CHECK(m_decoder->fields().pointIndex >= protocol::kSweepPoints - 1, m_decoder->fields().pointIndex);
        ++endSweeps;
        ended = true;
        if (m_records.calibrating) {
            m_records.calibrating = false;
            m_records.calibration.markDone(m_records.range, m_records.drive, std::nullopt, {});
            return;
        }
        ++measurementEnds;
    }
    void rawPoint(int n, engine::RawParts raw, bool damaged) override
    {
        // Damaged exactly when a part's field held other than four nibbles.
        CHECK(damaged == (m_decoder->fields().realNibbles != 4 || m_decoder->fields().imagNibbles != 4), n);
        // The parts as the fields hold them when the point completes.
        CHECK(n == m_decoder->fields().pointIndex, n);
        CHECK(n >= 0 && n < engine::kPoints, n);
        CHECK(sameBits(raw.re, m_decoder->fields().realAccumulator), n);
        CHECK(sameBits(raw.im, m_decoder->fields().imagAccumulator), n);
        ++rawPoints;
        const engine::RawPolar polar = engine::PolarOfRaw(raw.re, raw.im);
        Records &r = m_records;
        const auto i = std::size_t(n);
        r.trace.raw[i] = raw;
        if (r.calibrating) {
            r.calibration.record(r.range, r.drive, n, polar.magnitude, polar.phaseDeg);
            r.trace.phase[i] = polar.phaseDeg;
            return;  // a calibration sweep draws nothing
        }
        r.trace.magnitude[i] = r.calibration.magnitude(r.range, r.drive, n, polar.magnitude);
        r.trace.phase[i] = r.calibration.phase(r.range, r.drive, n, polar.phaseDeg);
        if (n > 0)
            ++segments;
    }

    // A block goes on after the sweep's end only when told to, as the
    // session's host does not.
    bool keepDecoding() override { return !(ended && stopAtEnd); }

    int rawPoints = 0;
    int temperatures = 0;
    int segments = 0;
    int endSweeps = 0;
    int measurementEnds = 0;
    bool ended = false;  // the sweep reached its end: what follows is not its own
    bool stopAtEnd = false;

private:
    Records &m_records;
    engine::DeviceFrameDecoder *&m_decoder;
};

void fillCalibration(engine::Calibration &cal, const Setup &s, int r, int d)
{
    std::uint32_t x = 0x9E3779B9u * (s.seed + 1u);
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    for (int n = 0; n < engine::kPoints; ++n) {
        double factor = 0, offset = 0;
        switch (s.factorMode) {
        case 0:
            break;
        case 1:
            factor = 3000.0 * cal.standardResistance(r);
            offset = -2.0 - 0.01 * n;
            break;
        case 2:
            factor = double(next() % 100000) * 37.5;
            offset = double(int(next() % 3601) - 1800) / 10.0;
            break;
        default: {
            static const double extremes[] = {1e300, 5e-324, 0.0, 1.0};
            factor = extremes[next() % 4];
            offset = (next() & 1) ? 180.0 : -180.0;
            break;
        }
        }
        cal.setMagnitudeFactor(r, d, n, factor);
        cal.setPhaseOffset(r, d, n, offset);
    }
}

// NA_FUZZ_VERBOSE=1 prints what each input did (for replays of the corpus).
bool verbose()
{
    static const bool on = qEnvironmentVariableIntValue("NA_FUZZ_VERBOSE") != 0;
    return on;
}

void checkRecordsEqual(const engine::DeviceFrameDecoder &da, const Records &a,
                       const engine::DeviceFrameDecoder &db, const Records &b)
{
    const engine::DecoderFields &x = da.fields(), &y = db.fields();
    CHECK(x.receivingReal == y.receivingReal, 1);
    CHECK(x.receivingImag == y.receivingImag, 2);
    CHECK(x.receivingTemp == y.receivingTemp, 3);
    CHECK(x.pointIndex == y.pointIndex, x.pointIndex - y.pointIndex);
    CHECK(a.calibrating == b.calibrating, 4);
    CHECK(sameBits(x.realAccumulator, y.realAccumulator), 5);
    CHECK(sameBits(x.imagAccumulator, y.imagAccumulator), 6);
    CHECK(sameBits(x.tempAccumulator, y.tempAccumulator), 7);
    CHECK(x.realNibbles == y.realNibbles && x.imagNibbles == y.imagNibbles && x.tempNibbles == y.tempNibbles, 8);
    for (int n = 0; n < engine::kPoints; ++n) {
        const auto i = std::size_t(n);
        CHECK(sameBits(a.trace.magnitude[i], b.trace.magnitude[i]), n);
        CHECK(sameBits(a.trace.phase[i], b.trace.phase[i]), n);
        CHECK(sameBits(a.trace.raw[i].re, b.trace.raw[i].re) && sameBits(a.trace.raw[i].im, b.trace.raw[i].im), n);
    }
    for (int r = 0; r < engine::kRanges; ++r) {
        for (int d = 0; d < engine::kDriveCodes; ++d) {
            CHECK(a.calibration.isCalibrated(r, d) == b.calibration.isCalibrated(r, d), 10);
            for (int n = 0; n < engine::kPoints; ++n) {
                CHECK(sameBits(a.calibration.magnitudeFactor(r, d, n), b.calibration.magnitudeFactor(r, d, n)), 8);
                CHECK(sameBits(a.calibration.phaseOffset(r, d, n), b.calibration.phaseOffset(r, d, n)), 9);
            }
        }
    }
}

// The rules every stored point keeps.
void checkPoint(const Records &d, int n)
{
    if (n < 0 || n >= engine::kPoints)
        return;
    const double m = d.trace.magnitude[std::size_t(n)], p = d.trace.phase[std::size_t(n)];
    CHECK(std::isfinite(m) && m >= 0.0, n);
    // Offsets lie within +-180, so one wrap each way brings every phase
    // back within +-180.
    CHECK(std::isfinite(p) && std::fabs(p) <= 180.0, n);
    // What a calibration stores for this point is a usable factor and offset.
    const int r = d.range, dc = d.drive;
    const double factor = d.calibration.magnitudeFactor(r, dc, n);
    CHECK(std::isfinite(factor) && factor >= 0.0, n);
    CHECK(std::fabs(d.calibration.phaseOffset(r, dc, n)) <= 180.0, n);
}

// After a byte: the index stays within the kept points plus one, and the
// point it wrote (the one before the index, or the index itself when the
// store failed) keeps the rules.
void checkAfterByte(const engine::DeviceFrameDecoder &dec, const Records &d)
{
    const int p = dec.fields().pointIndex;
    CHECK(p >= 0 && p <= engine::kPoints, p);
    checkPoint(d, p - 1);
    checkPoint(d, p);
}

void checkTrace(const Records &d)
{
    for (int n = 0; n < engine::kPoints; ++n)
        checkPoint(d, n);
}

// A byte the byte path refused, and the fields it left.
struct FailedByte {
    std::size_t index;
    bool overflow;
    engine::DecoderFields fields;
};

struct Engine {
    Engine() : port(std::make_shared<platform::FakeSerialBus>()), session(port, records.calibration, model)
    {
        QObject::connect(&session, &engine::SweepSession::failed, [this](engine::SweepFailure f) {
            CHECK(f == engine::SweepFailure::StreamError, int(f));
            ++streamErrors;
        });
        QObject::connect(&model, &control::SweepModel::pointsChanged, [this](int n, int last) {
            CHECK(n == last, last - n);  // no run's mean: one sweep
            CHECK(n >= 0 && n < engine::kPoints, n);
            if (n > 0)
                ++segments;
        });
        QObject::connect(&session, &engine::SweepSession::temperatureMeasured, [this](double) { ++temperatures; });
        QObject::connect(&session, &engine::SweepSession::phaseChanged, [this](engine::SweepPhase p) {
            if (p == engine::SweepPhase::Finished && session.kind() == engine::SweepKind::Measurement)
                ++measurementEnds;
        });
    }
    // The session's records as the direct paths keep theirs.
    Records shown() const
    {
        Records r = records;
        for (int n = 0; n < engine::kPoints; ++n) {
            const auto i = std::size_t(n);
            r.trace.magnitude[i] = model.magnitude(n);
            r.trace.phase[i] = model.phase(n);
            r.trace.raw[i] = model.rawParts(n);
        }
        r.calibrating = session.calibrating();
        return r;
    }
    Records records;
    control::SweepModel model;
    platform::FakeSerialControl port;
    engine::SweepSession session;
    int streamErrors = 0;
    int segments = 0;
    int temperatures = 0;
    int measurementEnds = 0;
};

// --- The main window ---------------------------------------------------------

// The boxes a sweep that goes wrong shows (not the questions before a sweep).
bool isErrorBox(const platform::BoxRecord &b)
{
    const QString &t = b.box.text;
    return t == engine::CommErrorText() || t.startsWith(engine::OpenErrorText())
           || t == engine::PortLostText() || t == engine::ParameterErrorText()
           || t == engine::NoResponseText();
}

// The main window after its load steps, the instrument found on COM1, fake
// ports, boxes answered with their default button (OK).
struct WindowRig : ui::MainWindowFixture {
    int starts = 0;

    explicit WindowRig(const Setup &setup) : MainWindowFixture(1, false)
    {
        now = QTime(12, 0, 0);
        const int r = setup.range, d = setup.drive();
        fillCalibration(calibration, setup, r, d);
        if (!setup.calibrating)
            calibration.markDone(r, d, std::nullopt, {});
        open();
        rangeCombo()->setCurrentIndex(setup.range);
        voltageCombo()->setCurrentIndex(setup.voltage);
        gainCombo()->setEditText(setup.gainX1 ? QStringLiteral("X1") : QStringLiteral("X5"));
        repeatIntervalEdit()->setText(QStringLiteral("10"));
        // A sweep's boxes are those from its start to the next one's.
        QObject::connect(&form->sweep(), &engine::SweepSession::phaseChanged, [this](engine::SweepPhase p) {
            if (p == engine::SweepPhase::Requested) {
                CHECK(errorBoxes() - sweepStartBoxes <= 1, errorBoxes() - sweepStartBoxes);
                sweepStartBoxes = errorBoxes();
                ++starts;
            }
        });
    }
    engine::SweepSession &sweep() { return form->sweep(); }
    platform::FakeSerialControl &port() { return dataPort(); }

    int errorBoxes() const
    {
        int n = 0;
        for (const platform::BoxRecord &b : boxes.boxes())
            n += isErrorBox(b);
        return n;
    }
    void start(bool calibrate)
    {
        if (calibrate)
            calibrateButton()->click();
        else
            startButton()->click();
    }
    void inject(const std::uint8_t *bytes, std::size_t n, int chunk)
    {
        for (std::size_t at = 0; at < n; at += std::size_t(chunk)) {
            const std::size_t k = std::min(n - at, std::size_t(chunk));
            port().inject(QByteArray(reinterpret_cast<const char *>(bytes + at), qsizetype(k)));
        }
    }

    // The rules after every action, outside any box; `action` names it.
    void check(int boxesBefore, bool wasRunning, int action)
    {
        const int added = errorBoxes() - boxesBefore;
        CHECK(errorBoxes() - sweepStartBoxes <= 1, action * 100 + errorBoxes() - sweepStartBoxes);
        const bool started = starts != startsBefore;
        // Nothing running: bytes and a lost port show nothing. (A start
        // counts as running: its own failure shows its box.)
        if (!wasRunning && !started)
            CHECK(added == 0, action);
        const bool running = sweep().isRunning();
        CHECK(startButton()->isEnabled() == !running, action * 10 + running);
        CHECK(!cancelButton()->isEnabled() || running, action);
        CHECK(scaleCombo()->isEnabled() == !running, action);
        // A failure of the sweep that ran (and no new one since): stopped,
        // with the controls as after a cancel.
        if (added > 0 && !started) {
            const QString &last = boxes.boxes().last().box.text;
            const bool stalled = last == engine::NoResponseText();
            CHECK(!running, action);
            // The watchdog gives up as a cancel does; the others fail the sweep.
            CHECK(sweep().phase() == (stalled ? engine::SweepPhase::Cancelled : engine::SweepPhase::Failed),
                  int(sweep().phase()));
            CHECK(!sweep().isDecoding(), action);
            CHECK(!repeatTimer()->isActive(), action);
            CHECK(!cancelEnableTimer()->isActive(), action);
            CHECK(calibrateButton()->isEnabled(), action);
            if (last == engine::CommErrorText() || stalled)
                CHECK(port().writes().last() == QByteArray(1, char(protocol::kCancel)), action);
        }
        CHECK(boxes.openCount() == 0, boxes.openCount());
    }
    int startsBefore = 0;
    int sweepStartBoxes = 0;
};

// Well-formed points for the script: a temperature field before point 0,
// then `count` points with parts from the seed.
QByteArray goodPoints(int count, std::uint32_t &x, bool withStart)
{
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    QByteArray out;
    if (withStart) {
        out.append(char(protocol::kMarkStart));
        AppendField(out, char(protocol::kMarkTemp), 25 * 128);
    }
    for (int i = 0; i < count; ++i) {
        AppendField(out, char(protocol::kMarkReal), std::uint16_t(next() % 6000 + 100));
        AppendField(out, char(protocol::kMarkImag), std::uint16_t(next()));
    }
    return out;
}

// The script: each op is one byte, kind = bits 0-2, arg = bits 3-7.
enum Op {
    OpBytes = 0,     // the next 4 * arg + 1 bytes of the input arrive
    OpPoints = 1,    // arg + 1 well-formed points arrive, after "S" and a temperature for an even arg below 8
    OpStart = 2,     // the start button (arg odd: the calibrate button)
    OpCancel = 3,    // the cancel button
    OpTick = 4,      // the timers that are running fire (arg bit 0: the repeat timer too, bit 1: the watchdog too)
    OpRepeat = 5,    // the automatic analysis box is clicked
    OpLosePort = 6,  // the adapter is pulled (arg odd: it stays missing until the next such op)
    OpInsideBox = 7, // inside the next box: the next 4 * arg + 1 bytes arrive, then (arg odd) a cancel click
};

void runScript(const Setup &setup, const std::uint8_t *data, std::size_t size)
{
    WindowRig w(setup);
    std::uint32_t seed = 0x9E3779B9u * (setup.seed + 1u);
    bool missing = false;
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t op = data[at++];
        const int kind = op & 7, arg = op >> 3;
        const int boxesBefore = w.errorBoxes();
        const bool wasRunning = w.sweep().isRunning();
        w.startsBefore = w.starts;
        switch (kind) {
        case OpBytes: {
            const std::size_t n = std::min(size - at, std::size_t(4 * arg + 1));
            w.inject(data + at, n, setup.chunk);
            at += n;
            break;
        }
        case OpPoints: {
            const QByteArray b = goodPoints(arg + 1, seed, (arg & 1) == 0 && arg < 8);
            w.inject(reinterpret_cast<const std::uint8_t *>(b.constData()), std::size_t(b.size()), setup.chunk);
            break;
        }
        case OpStart:
            w.start(arg & 1);
            break;
        case OpCancel:
            w.cancelButton()->click();
            break;
        case OpTick:
            if (w.cancelEnableTimer()->isActive())
                w.f().onCancelEnableTick();
            if ((arg & 1) && w.repeatTimer()->isActive())
                w.fireRepeatTimer();
            if ((arg & 2) && w.f().controller().watchdog().isArmed())
                w.f().controller().watchdog().onSilence();
            break;
        case OpRepeat:
            w.repeatCheck()->click();
            break;
        case OpLosePort:
            w.port().vanish();
            if (arg & 1) {
                missing = !missing;
                w.serial.setPortExists(1, !missing);
            }
            break;
        case OpInsideBox: {
            const std::size_t n = std::min(size - at, std::size_t(4 * arg + 1));
            const QByteArray bytes(reinterpret_cast<const char *>(data + at), qsizetype(n));
            at += n;
            const bool cancel = arg & 1;
            w.boxes.answerMessage(platform::BoxButton::Ok, [&w, bytes, cancel, &setup](const platform::BoxRecord &) {
                w.inject(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()),
                         setup.chunk);
                if (cancel)
                    w.cancelButton()->click();
            });
            break;
        }
        }
        if (verbose()) {
            QStringList texts;
            for (int i = 0; i < int(w.boxes.boxes().size()); ++i)
                texts << w.boxes.boxes()[i].box.text.left(8);
            std::fprintf(stderr, "op %d arg %d: phase %d, writes %d, boxes %s\n", kind, arg,
                         int(w.sweep().phase()), int(w.port().writes().size()), qPrintable(texts.join('|')));
        }
        w.check(boxesBefore, wasRunning, kind + 1);
    }
    if (verbose())
        std::fprintf(stderr, "script: %zu bytes, %d starts, %d error boxes, phase %d\n", size, w.starts,
                     w.errorBoxes(), int(w.sweep().phase()));
}

// The stream of stream mode through the window: exactly `errors` boxes.
void runStreamThroughWindow(const Setup &setup, const std::uint8_t *stream, std::size_t length, int errors)
{
    WindowRig w(setup);
    w.start(setup.calibrating);
    CHECK(w.sweep().isRunning(), int(w.sweep().phase()));
    w.inject(stream, length, setup.chunk);
    CHECK(w.errorBoxes() == errors, w.errorBoxes() - errors);
    CHECK(w.startButton()->isEnabled() == !w.sweep().isRunning(), 0);
    if (errors > 0) {
        CHECK(w.sweep().phase() == engine::SweepPhase::Failed, int(w.sweep().phase()));
        CHECK(w.startButton()->isEnabled() && !w.cancelButton()->isEnabled(), 0);
    }
}

}  // namespace

// Fontconfig keeps its caches until the process ends; they are no leak of ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static int argc = 1;
    static char name[] = "fuzz_receiveblock";
    static char *argv[] = {name, nullptr};
    // The main window runs offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    // Regional formatting with digit grouping, as a user in China has it.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const Setup setup = Setup::from(data);
    const std::uint8_t *stream = data + 3;
    const std::size_t length = size - 3;

    if (data[0] & 0x08) {
        runScript(setup, stream, length);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return 0;
    }

    // Through the data port.
    auto e = std::make_unique<Engine>();
    {
        const int r = setup.range, d = setup.drive();
        fillCalibration(e->records.calibration, setup, r, d);
        if (!setup.calibrating)
            e->records.calibration.markDone(r, d, std::nullopt, {});
        e->session.start(setup.request(),
                         setup.calibrating ? engine::SweepKind::Calibration : engine::SweepKind::Measurement, 1);
        CHECK(e->session.calibrating() == setup.calibrating, 0);
        e->records.range = r;
        e->records.drive = d;
        e->records.calibrating = setup.calibrating;
        CHECK(e->session.phase() == engine::SweepPhase::Running, int(e->session.phase()));
        CHECK(e->port.isOpen() && e->port.writes().size() == 1, e->port.writes().size());
    }
    // The records as the request left them, for the direct decoder.
    auto direct = std::make_unique<Records>(e->records);
    auto direct0 = std::make_unique<Records>(e->records);
    Records &model = *direct;

    for (std::size_t at = 0; at < length; at += std::size_t(setup.chunk)) {
        const std::size_t n = std::min(length - at, std::size_t(setup.chunk));
        e->port.inject(QByteArray(reinterpret_cast<const char *>(stream + at), qsizetype(n)));
    }
    // Whole blocks are taken; the rest waits for more bytes.
    const std::size_t handed = length - length % protocol::kBlockSize;
    CHECK(e->port.inBufferCount() == int(length % protocol::kBlockSize), e->port.inBufferCount());
    checkTrace(e->shown());

    // Straight into the decoder, byte by byte, to the sweep's end or its
    // first failure.
    engine::DeviceFrameDecoder *decoderRef = nullptr;
    ModelHost host(model, decoderRef);
    engine::DeviceFrameDecoder decoder(host);
    decoderRef = &decoder;
    int errors = 0;
    std::vector<FailedByte> failures;
    // The bytes the byte path took: the block path is given the same.
    std::size_t decoded = 0;
    for (std::size_t i = 0; i < handed && errors == 0 && !host.ended; ++i) {
        decoded = i + 1;
        const std::uint8_t b = stream[i];
        try {
            decoder.processDeviceByte(b);
        } catch (const engine::IndexError &) {
            ++errors;
            failures.push_back({i, false, decoder.fields()});
            // Only the store of a point beyond the kept ones fails, after its
            // I field was closed and before the index moves on.
            CHECK(b == protocol::kMarkEnd, b);
            CHECK(decoder.fields().pointIndex >= engine::kPoints, decoder.fields().pointIndex);
            CHECK(!decoder.fields().receivingImag, 0);
        } catch (const numeric::OverflowError &) {
            ++errors;
            failures.push_back({i, true, decoder.fields()});
            const engine::DecoderFields &s = decoder.fields();
            if (b == protocol::kMarkEnd) {
                // A field too long to fold stays open; a point whose parts
                // square beyond the range of a double is not stored.
                const double squares = s.realAccumulator * s.realAccumulator
                                       + s.imagAccumulator * s.imagAccumulator;
                CHECK(s.receivingTemp || s.receivingReal || s.receivingImag || !std::isfinite(squares), 0);
            } else {
                // A data byte overflows only a field whose next value lies
                // beyond the range of a double.
                auto beyond = [](double acc) { return !std::isfinite(16.0 * acc + 255.0); };
                CHECK((s.receivingTemp && beyond(s.tempAccumulator))
                          || (s.receivingReal && beyond(s.realAccumulator))
                          || (s.receivingImag && beyond(s.imagAccumulator)),
                      b);
            }
        }
        checkAfterByte(decoder, model);
    }
    // The session starts afresh after a failure, and what follows is no
    // calibration.
    if (errors > 0) {
        decoder.reset();
        model.calibrating = false;
    }
    checkTrace(model);

    // Straight into the decoder, a block at a time.
    auto blockRecords = std::make_unique<Records>(*direct0);
    engine::DeviceFrameDecoder *blockRef = nullptr;
    ModelHost blockHost(*blockRecords, blockRef);
    engine::DeviceFrameDecoder blockDecoder(blockHost);
    blockRef = &blockDecoder;
    std::size_t nextFailure = 0;
    auto failedAt = [&](std::size_t i, bool overflow) {
        CHECK(nextFailure < failures.size(), int(i));
        const FailedByte &f = failures[nextFailure++];
        CHECK(f.index == i, int(i) - int(f.index));
        CHECK(f.overflow == overflow, int(i));
        const engine::DecoderFields &x = blockDecoder.fields();
        CHECK(x.receivingReal == f.fields.receivingReal && x.receivingImag == f.fields.receivingImag
                  && x.receivingTemp == f.fields.receivingTemp && x.pointIndex == f.fields.pointIndex,
              int(i));
        CHECK(sameBits(x.realAccumulator, f.fields.realAccumulator)
                  && sameBits(x.imagAccumulator, f.fields.imagAccumulator)
                  && sameBits(x.tempAccumulator, f.fields.tempAccumulator)
                  && x.realNibbles == f.fields.realNibbles && x.imagNibbles == f.fields.imagNibbles
                  && x.tempNibbles == f.fields.tempNibbles,
              int(i));
    };
    for (std::size_t start = 0; start < decoded; start += std::size_t(setup.chunk)) {
        const std::size_t end = std::min(decoded, start + std::size_t(setup.chunk));
        for (std::size_t at = start; at < end;) {
            std::size_t done = 0;
            try {
                blockDecoder.processDeviceBytes(stream + at, end - at, done);
                CHECK(done == end - at, int(done));
                at = end;
            } catch (const engine::IndexError &) {
                failedAt(at + done, false);
                at += done + 1;
            } catch (const numeric::OverflowError &) {
                failedAt(at + done, true);
                at += done + 1;
            }
        }
    }
    CHECK(nextFailure == failures.size(), int(failures.size() - nextFailure));
    if (errors > 0) {
        blockDecoder.reset();
        blockRecords->calibrating = false;
    }
    checkRecordsEqual(blockDecoder, *blockRecords, decoder, model);
    CHECK(blockHost.segments == host.segments, blockHost.segments - host.segments);
    CHECK(blockHost.temperatures == host.temperatures, blockHost.temperatures - host.temperatures);
    CHECK(blockHost.endSweeps == host.endSweeps, blockHost.endSweeps - host.endSweeps);
    CHECK(blockHost.rawPoints == host.rawPoints, blockHost.rawPoints - host.rawPoints);

    // As the session feeds it: every block, the host stopping a block after
    // the sweep's end, and the first failure ending the stream. It must take
    // exactly the bytes the byte path took.
    auto stopRecords = std::make_unique<Records>(*direct0);
    engine::DeviceFrameDecoder *stopRef = nullptr;
    ModelHost stopHost(*stopRecords, stopRef);
    stopHost.stopAtEnd = true;
    engine::DeviceFrameDecoder stopDecoder(stopHost);
    stopRef = &stopDecoder;
    std::size_t taken = 0;
    int stopErrors = 0;
    for (std::size_t start = 0; start < handed; start += std::size_t(setup.chunk)) {
        const std::size_t n = std::min(handed - start, std::size_t(setup.chunk));
        std::size_t done = n + 1;
        bool failed = false;
        try {
            stopDecoder.processDeviceBytes(stream + start, n, done);
            CHECK(done <= n, int(done));
            // Short only where the sweep ended, right after its last byte.
            CHECK(done == n || stopHost.ended, int(done));
            taken = start + done;
        } catch (const engine::IndexError &) {
            CHECK(done < n, int(done));
            failed = true;
            CHECK(failures.size() == 1 && !failures[0].overflow, int(start + done));
        } catch (const numeric::OverflowError &) {
            CHECK(done < n, int(done));
            failed = true;
            CHECK(failures.size() == 1 && failures[0].overflow, int(start + done));
        }
        if (failed) {
            ++stopErrors;
            taken = start + done + 1;
            const engine::DecoderFields &x = stopDecoder.fields(), &f = failures[0].fields;
            CHECK(start + done == failures[0].index, int(start + done) - int(failures[0].index));
            CHECK(x.receivingReal == f.receivingReal && x.receivingImag == f.receivingImag
                      && x.receivingTemp == f.receivingTemp && x.pointIndex == f.pointIndex,
                  int(start + done));
            CHECK(sameBits(x.realAccumulator, f.realAccumulator) && sameBits(x.imagAccumulator, f.imagAccumulator)
                      && sameBits(x.tempAccumulator, f.tempAccumulator),
                  int(start + done));
            stopDecoder.reset();
            stopRecords->calibrating = false;
            break;
        }
        if (stopHost.ended)
            break;
    }
    CHECK(taken == decoded, int(taken) - int(decoded));
    CHECK(stopErrors == errors, stopErrors - errors);
    checkRecordsEqual(stopDecoder, *stopRecords, decoder, model);
    CHECK(stopHost.segments == host.segments, stopHost.segments - host.segments);
    CHECK(stopHost.temperatures == host.temperatures, stopHost.temperatures - host.temperatures);
    CHECK(stopHost.endSweeps == host.endSweeps, stopHost.endSweeps - host.endSweeps);
    CHECK(stopHost.rawPoints == host.rawPoints, stopHost.rawPoints - host.rawPoints);

    checkRecordsEqual(e->session.decoder(), e->shown(), decoder, model);
    CHECK(e->streamErrors == errors, e->streamErrors - errors);
    CHECK(e->segments == host.segments, e->segments - host.segments);
    CHECK(e->temperatures == host.temperatures, e->temperatures - host.temperatures);
    CHECK(e->measurementEnds == host.measurementEnds, e->measurementEnds - host.measurementEnds);
    // Every byte the session read after the sweep's end or its failure was
    // thrown away, and no other.
    const qint64 thrownAway = qint64(handed - decoded);
    CHECK(e->session.discardedBytes() == thrownAway, e->session.discardedBytes() - thrownAway);
    // A failure stops the sweep with the cancel byte; an end or a stream
    // still going sends nothing more.
    CHECK(int(e->port.writes().size()) == 1 + errors, e->port.writes().size());
    if (errors > 0)
        CHECK(e->port.writes().last() == QByteArray(1, char(protocol::kCancel)), 0);
    CHECK(e->session.phase() == (errors > 0 ? engine::SweepPhase::Failed
                                 : host.ended ? engine::SweepPhase::Finished
                                              : engine::SweepPhase::Running),
          int(e->session.phase()));

    runStreamThroughWindow(setup, stream, length, errors);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (verbose())
        std::fprintf(stderr,
                     "%s range %d drive %d chunk %d: %zu bytes, %d errors, %d segments, "
                     "%d sweep ends, %d temperatures, point index %d\n",
                     setup.calibrating ? "calibration" : "measurement", setup.range,
                     setup.drive(), setup.chunk, length, errors,
                     host.segments, host.endSweeps, host.temperatures,
                     decoder.fields().pointIndex);
    return 0;
}
