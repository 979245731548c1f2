// Arbitrary byte streams from the instrument, taken two ways at once:
//  - through the data port: a FakeSerialControl gets the bytes in chunks and
//    SweepSession::ReceiveBlock decodes its 20-byte blocks;
//  - straight into DeviceFrameDecoder::ProcessDeviceByte, on records of its
//    own, with a host that does what the session does at a sweep's end;
//  - straight into DeviceFrameDecoder::ProcessDeviceBytes in blocks of the
//    chunk size, on records of its own, with the same kind of host.
// All must end in the same records, with one stream error per failing byte,
// and the two direct paths must fail at the same bytes leaving the same fields.
// Along the way the decoder's own rules are checked after every byte.
//
// The first three bytes of an input choose the set-up; the rest is the
// stream:
//   byte 0  bit 0     calibration sweep instead of a measurement
//           bits 1-2  range (RangeIndex 0..3)
//           bit 3     (unused)
//           bits 4-5  the slot's calibration: 0 all zero, 1 as a standard
//                     resistor gives it, 2 spread by byte 2, 3 extreme values
//           bits 6-7  (unused)
//   byte 1  bits 0-1  voltage ("2Vp-p", "1Vp-p", "0.4Vp-p", "0.2Vp-p")
//           bit 2     gain ("X5" or "X1")
//           bits 3-7  chunk size handed to the port: 1 + 4 * value bytes
//   byte 2            seed of the spread calibration values

#include "engine/calibration.h"
#include "engine/deviceframedecoder.h"
#include "engine/sweepsession.h"

#include "numeric/numtext.h"
#include "support/fakeserialcontrol.h"

#include <QCoreApplication>
#include <QLocale>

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

// The records a decoder works on, and what it has told.
struct Records {
    engine::Calibration calibration;
    engine::SweepTrace trace;
};

// What the session does at a sweep's end, nothing more: a calibration sweep
// marks its slot calibrated and the next points are measurements.
class ModelHost : public engine::DecoderHost {
public:
    ModelHost(Records &r, engine::DeviceFrameDecoder *&decoder) : m_records(r), m_decoder(decoder) {}

    void temperatureMeasured(double celsius) override
    {
        CHECK(std::isfinite(celsius), 0);
        ++temperatures;
    }
    void pointStored(int n) override
    {
        CHECK(!m_decoder->calibrating(), n);  // a calibration sweep draws nothing
        CHECK(n >= 0 && n < engine::kPoints, n);
        if (n > 0)
            ++segments;
    }
    void sweepEnded() override
    {
        CHECK(m_decoder->fields().pointIndex >= protocol::kSweepPoints - 1, m_decoder->fields().pointIndex);
        ++endSweeps;
        if (m_decoder->calibrating()) {
            m_decoder->setCalibrating(false);
            m_records.calibration.markDone(m_decoder->range(), m_decoder->drive(), std::nullopt, {});
            return;
        }
        ++measurementEnds;
    }

    int temperatures = 0;
    int segments = 0;
    int endSweeps = 0;
    int measurementEnds = 0;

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

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void checkRecordsEqual(const engine::DeviceFrameDecoder &da, const Records &a,
                       const engine::DeviceFrameDecoder &db, const Records &b)
{
    const engine::DecoderFields &x = da.fields(), &y = db.fields();
    CHECK(x.receivingReal == y.receivingReal, 1);
    CHECK(x.receivingImag == y.receivingImag, 2);
    CHECK(x.receivingTemp == y.receivingTemp, 3);
    CHECK(x.pointIndex == y.pointIndex, x.pointIndex - y.pointIndex);
    CHECK(da.calibrating() == db.calibrating(), 4);
    CHECK(sameBits(x.realAccumulator, y.realAccumulator), 5);
    CHECK(sameBits(x.imagAccumulator, y.imagAccumulator), 6);
    CHECK(sameBits(x.tempAccumulator, y.tempAccumulator), 7);
    for (int n = 0; n < engine::kPoints; ++n) {
        CHECK(sameBits(a.trace.magnitude(n), b.trace.magnitude(n)), n);
        CHECK(sameBits(a.trace.phase(n), b.trace.phase(n)), n);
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
void checkPoint(const engine::DeviceFrameDecoder &dec, const Records &d, int n)
{
    if (n < 0 || n >= engine::kPoints)
        return;
    const double m = d.trace.magnitude(n), p = d.trace.phase(n);
    CHECK(std::isfinite(m) && m >= 0.0, n);
    // Offsets lie within +-180, so one wrap each way brings every phase
    // back within +-180.
    CHECK(std::isfinite(p) && std::fabs(p) <= 180.0, n);
    // What a calibration stores for this point is a usable factor and offset.
    const int r = dec.range(), dc = dec.drive();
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
    checkPoint(dec, d, p - 1);
    checkPoint(dec, d, p);
}

void checkTrace(const engine::DeviceFrameDecoder &dec, const Records &d)
{
    for (int n = 0; n < engine::kPoints; ++n)
        checkPoint(dec, d, n);
}

// A byte the byte path refused, and the fields it left.
struct FailedByte {
    std::size_t index;
    bool overflow;
    engine::DecoderFields fields;
};

struct Engine {
    Engine() : port(std::make_shared<platform::FakeSerialBus>()), session(port, records.calibration, records.trace)
    {
        QObject::connect(&session, &engine::SweepSession::streamError, [this] { ++streamErrors; });
        QObject::connect(&session, &engine::SweepSession::pointStored, [this](int n) {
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
    Records records;
    platform::FakeSerialControl port;
    engine::SweepSession session;
    int streamErrors = 0;
    int segments = 0;
    int temperatures = 0;
    int measurementEnds = 0;
};

}  // namespace
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static int argc = 1;
    static char name[] = "fuzz_receiveblock";
    static char *argv[] = {name, nullptr};
    // The sweep control's timers want an application object.
    new QCoreApplication(argc, argv);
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

    // Through the data port.
    auto e = std::make_unique<Engine>();
    {
        const int r = setup.range, d = setup.drive();
        fillCalibration(e->records.calibration, setup, r, d);
        if (!setup.calibrating)
            e->records.calibration.markDone(r, d, std::nullopt, {});
        e->session.start(setup.request(),
                         setup.calibrating ? engine::SweepKind::Calibration : engine::SweepKind::Measurement, 1);
        CHECK(e->session.decoder().calibrating() == setup.calibrating, 0);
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
    checkTrace(e->session.decoder(), e->records);

    // Straight into the decoder, byte by byte.
    engine::DeviceFrameDecoder *decoderRef = nullptr;
    ModelHost host(model, decoderRef);
    engine::DeviceFrameDecoder decoder(model.trace, model.calibration, host);
    decoderRef = &decoder;
    decoder.setTarget(setup.range, setup.drive(), setup.calibrating);
    int errors = 0;
    std::vector<FailedByte> failures;
    for (std::size_t i = 0; i < handed; ++i) {
        const std::uint8_t b = stream[i];
        try {
            decoder.ProcessDeviceByte(b);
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
    checkTrace(decoder, model);

    // Straight into the decoder, a block at a time.
    auto blockRecords = std::make_unique<Records>(*direct0);
    engine::DeviceFrameDecoder *blockRef = nullptr;
    ModelHost blockHost(*blockRecords, blockRef);
    engine::DeviceFrameDecoder blockDecoder(blockRecords->trace, blockRecords->calibration, blockHost);
    blockRef = &blockDecoder;
    blockDecoder.setTarget(setup.range, setup.drive(), setup.calibrating);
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
                  && sameBits(x.tempAccumulator, f.fields.tempAccumulator),
              int(i));
    };
    for (std::size_t start = 0; start < handed; start += std::size_t(setup.chunk)) {
        const std::size_t end = std::min(handed, start + std::size_t(setup.chunk));
        for (std::size_t at = start; at < end;) {
            std::size_t done = 0;
            try {
                blockDecoder.ProcessDeviceBytes(stream + at, end - at, done);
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
    checkRecordsEqual(blockDecoder, *blockRecords, decoder, model);
    CHECK(blockHost.segments == host.segments, blockHost.segments - host.segments);
    CHECK(blockHost.temperatures == host.temperatures, blockHost.temperatures - host.temperatures);
    CHECK(blockHost.endSweeps == host.endSweeps, blockHost.endSweeps - host.endSweeps);

    checkRecordsEqual(e->session.decoder(), e->records, decoder, model);
    CHECK(e->streamErrors == errors, e->streamErrors - errors);
    CHECK(e->segments == host.segments, e->segments - host.segments);
    CHECK(e->temperatures == host.temperatures, e->temperatures - host.temperatures);
    CHECK(e->measurementEnds == host.measurementEnds, e->measurementEnds - host.measurementEnds);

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
