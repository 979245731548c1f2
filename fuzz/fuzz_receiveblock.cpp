// Arbitrary byte streams from the instrument, taken two ways at once:
//  - through the data port: a FakeSerialControl gets the bytes in chunks and
//    SweepController::ReceiveBlock decodes its 20-byte blocks (the box
//    service answers every box at once with its default button);
//  - straight into DeviceFrameDecoder::ProcessDeviceByte, on records of its
//    own, with a host that does what EndSweep does to the decoder's records.
// Both must end in the same records, with one error box per failing byte.
// Along the way the decoder's own rules are checked after every byte.
//
// The first three bytes of an input choose the set-up; the rest is the
// stream:
//   byte 0  bit 0     calibration sweep instead of a measurement
//           bits 1-2  range (RangeIndex 0..3)
//           bit 3     automatic analysis on
//           bits 4-5  the slot's calibration: 0 all zero, 1 as a standard
//                     resistor gives it, 2 spread by byte 2, 3 extreme values
//           bits 6-7  interval text in Text8: "0", "-5", "65533", "1e10"
//   byte 1  bits 0-1  voltage ("2Vp-p", "1Vp-p", "0.4Vp-p", "0.2Vp-p")
//           bit 2     gain ("X5" or "X1")
//           bits 3-7  chunk size handed to the port: 1 + 4 * value bytes
//   byte 2            seed of the spread calibration values

#include "engine/deviceframedecoder.h"
#include "engine/measurementstate.h"
#include "engine/selectors.h"
#include "engine/sweepcontroller.h"
#include "engine/sweepview.h"
#include "numeric/numtext.h"
#include "platform/fakeserialcontrol.h"
#include "platform/scriptedboxservice.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace na;
using engine::Control;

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

const char *const kRanges[] = {"1KΩ", "10KΩ", "100KΩ", "1MΩ"};
const char *const kVoltages[] = {"2Vp-p", "1Vp-p", "0.4Vp-p", "0.2Vp-p"};
const char *const kIntervals[] = {"0", "-5", "65533", "1e10"};

struct Setup {
    bool calibrating = false;
    int range = 1;
    bool automatic = false;
    int factorMode = 0;
    int interval = 0;
    int voltage = 0;
    bool gainX1 = false;
    int chunk = 20;
    std::uint8_t seed = 0;

    static Setup from(const std::uint8_t *data)
    {
        Setup s;
        s.calibrating = data[0] & 1;
        s.range = (data[0] >> 1) & 3;
        s.automatic = (data[0] >> 3) & 1;
        s.factorMode = (data[0] >> 4) & 3;
        s.interval = (data[0] >> 6) & 3;
        s.voltage = data[1] & 3;
        s.gainX1 = (data[1] >> 2) & 1;
        s.chunk = 1 + 4 * (data[1] >> 3);
        s.seed = data[2];
        return s;
    }
    // The EndSweep of a measurement fails on this interval (beyond an int).
    bool intervalOverflows() const { return automatic && interval == 3; }
};

// The main window as the sweep control sees it, with the selectors set.
class RecorderView : public engine::SweepView {
public:
    explicit RecorderView(const Setup &s)
    {
        m_combos[1] = QStringLiteral("10K");
        m_combos[2] = QString::fromUtf8(kRanges[s.range]);
        m_combos[3] = QString::fromLatin1(kVoltages[s.voltage]);
        m_combos[4] = s.gainX1 ? QStringLiteral("X1") : QStringLiteral("X5");
        m_entries[1] = QStringLiteral("30");
        m_entries[2] = QStringLiteral("5000");
        m_entries[3] = QStringLiteral("100");
        m_entries[8] = QString::fromLatin1(kIntervals[s.interval]);
    }

    QString selectorText(int combo) const override { return m_combos[combo]; }
    void selectScaleItem(const QString &item) override { m_combos[1] = item; }
    QString entryText(int box) const override { return m_entries[box]; }
    void setEntryText(int box, const QString &text) override { m_entries[box] = text; }
    void setControlEnabled(Control, bool) override {}
    void setCalibrationCaption(const QString &) override {}
    bool com1Checked() const override { return true; }
    void clearDisplay() override {}
    void drawGrid() override {}
    void drawTraceSegment(int n) override
    {
        CHECK(n >= 1 && n < engine::kPoints, n);
        ++segments;
    }
    void updateCursorReadout() override { ++readouts; }
    void setStatusText(const QString &key, const QString &text) override
    {
        CHECK(key == QStringLiteral("temperature"), 0);
        CHECK(text.startsWith(QStringLiteral("芯片温度: ")) && text.endsWith(QStringLiteral("℃")), 0);
        ++temperatures;
    }

    int segments = 0;
    int readouts = 0;
    int temperatures = 0;

private:
    QString m_combos[5];
    QString m_entries[9];
};

// What EndSweep does to the decoder's records, nothing more: a calibration
// sweep marks its slot calibrated and the next points are measurements; the
// automatic re-arm of a measurement fails on an interval beyond an int.
class ModelHost : public engine::DecoderHost {
public:
    ModelHost(engine::MeasurementData &d, const Setup &s) : m_data(d), m_setup(s) {}

    void showTemperature(const QString &text) override
    {
        CHECK(text.startsWith(QStringLiteral("芯片温度: ")), 0);
        ++temperatures;
    }
    void drawTraceSegment(int n) override
    {
        CHECK(!m_data.state.Calibrating, n);  // a calibration sweep draws nothing
        CHECK(n >= 1 && n < engine::kPoints, n);
        ++segments;
    }
    void EndSweep() override
    {
        engine::SweepState &s = m_data.state;
        CHECK(s.PointIndex >= protocol::kSweepPoints - 1, s.PointIndex);
        ++endSweeps;
        if (s.Calibrating) {
            s.Calibrating = false;
            m_data.calibration.setCalibrated(s.RangeIndex, s.DriveCode(), true);
            return;
        }
        if (m_setup.intervalOverflows()) {
            hostThrew = true;
            throw numeric::OverflowError();
        }
        ++readouts;
    }

    int temperatures = 0;
    int segments = 0;
    int endSweeps = 0;
    int readouts = 0;
    bool hostThrew = false;

private:
    engine::MeasurementData &m_data;
    const Setup &m_setup;
};

void fillCalibration(engine::CalibrationStore &cal, const Setup &s, int r, int d)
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

void checkRecordsEqual(const engine::MeasurementData &a, const engine::MeasurementData &b)
{
    const engine::SweepState &x = a.state, &y = b.state;
    CHECK(x.ReceivingReal == y.ReceivingReal, 1);
    CHECK(x.ReceivingImag == y.ReceivingImag, 2);
    CHECK(x.ReceivingTemp == y.ReceivingTemp, 3);
    CHECK(x.PointIndex == y.PointIndex, x.PointIndex - y.PointIndex);
    CHECK(x.Calibrating == y.Calibrating, 4);
    CHECK(sameBits(a.accumulators.RealAccumulator, b.accumulators.RealAccumulator), 5);
    CHECK(sameBits(a.accumulators.ImagAccumulator, b.accumulators.ImagAccumulator), 6);
    CHECK(sameBits(a.accumulators.TempAccumulator, b.accumulators.TempAccumulator), 7);
    for (int n = 0; n < engine::kPoints; ++n) {
        CHECK(sameBits(a.trace.Magnitude[n], b.trace.Magnitude[n]), n);
        CHECK(sameBits(a.trace.Phase[n], b.trace.Phase[n]), n);
    }
    CHECK(a.calibration.MagnitudeFactor == b.calibration.MagnitudeFactor, 8);
    CHECK(a.calibration.PhaseOffset == b.calibration.PhaseOffset, 9);
    CHECK(a.calibration.Calibrated == b.calibration.Calibrated, 10);
}

// The rules every stored point keeps.
void checkPoint(const engine::MeasurementData &d, int n)
{
    if (n < 0 || n >= engine::kPoints)
        return;
    const double m = d.trace.Magnitude[std::size_t(n)], p = d.trace.Phase[std::size_t(n)];
    CHECK(std::isfinite(m) && m >= 0.0, n);
    // Offsets lie within +-180, so one wrap each way brings every phase
    // back within +-180.
    CHECK(std::isfinite(p) && std::fabs(p) <= 180.0, n);
    // What a calibration stores for this point is a usable factor and offset.
    const int r = d.state.RangeIndex, dc = d.state.DriveCode();
    const double factor = d.calibration.magnitudeFactor(r, dc, n);
    CHECK(std::isfinite(factor) && factor >= 0.0, n);
    CHECK(std::fabs(d.calibration.phaseOffset(r, dc, n)) <= 180.0, n);
}

// After a byte: the index stays within the kept points plus one, and the
// point it wrote (the one before the index, or the index itself when the
// store failed) keeps the rules.
void checkAfterByte(const engine::MeasurementData &d)
{
    const int p = d.state.PointIndex;
    CHECK(p >= 0 && p <= engine::kPoints, p);
    checkPoint(d, p - 1);
    checkPoint(d, p);
}

void checkTrace(const engine::MeasurementData &d)
{
    for (int n = 0; n < engine::kPoints; ++n)
        checkPoint(d, n);
}

struct Engine {
    explicit Engine(const Setup &s)
        : setup(s), view(s), port(std::make_shared<platform::FakeSerialBus>()),
          sweep(data, view, port, boxes)
    {
        data.calibration.fillStandardResistance();
        engine::ReadScaleSelection(data.state, QStringLiteral("10K"));
    }
    const Setup &setup;
    engine::MeasurementData data;
    RecorderView view;
    platform::FakeSerialControl port;
    platform::ScriptedBoxService boxes;
    engine::SweepController sweep;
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
    auto e = std::make_unique<Engine>(setup);
    {
        engine::SweepState &s = e->data.state;
        s.AutoAnalysis = setup.automatic;
        engine::ReadRangeSelection(s, e->view.selectorText(2));
        engine::ReadVoltageSelection(s, e->view.selectorText(3));
        engine::ReadGainSelection(s, e->view.selectorText(4));
        const int r = s.RangeIndex, d = s.DriveCode();
        CHECK(r == setup.range, r);
        fillCalibration(e->data.calibration, setup, r, d);
        if (setup.calibrating) {
            // The calibration box answers OK: a calibration sweep starts.
            e->sweep.StartCalibration();
            CHECK(s.Calibrating, 0);
        } else {
            e->data.calibration.setCalibrated(r, d, true);
            e->sweep.StartSweep();
            CHECK(!s.Calibrating, 0);
        }
        CHECK(e->boxes.boxes().size() == (setup.calibrating ? 1 : 0), e->boxes.boxes().size());
        CHECK(e->port.isOpen() && e->port.writes().size() == 1, e->port.writes().size());
        e->boxes.clear();
    }
    // The records as the request left them, for the direct decoder.
    auto direct = std::make_unique<engine::MeasurementData>(e->data);
    engine::MeasurementData &model = *direct;

    for (std::size_t at = 0; at < length; at += std::size_t(setup.chunk)) {
        const std::size_t n = std::min(length - at, std::size_t(setup.chunk));
        e->port.inject(QByteArray(reinterpret_cast<const char *>(stream + at), qsizetype(n)));
    }
    // Whole blocks are taken; the rest waits for more bytes.
    const std::size_t handed = length - length % protocol::kBlockSize;
    CHECK(e->port.inBufferCount() == int(length % protocol::kBlockSize), e->port.inBufferCount());
    for (const platform::BoxRecord &b : e->boxes.boxes()) {
        CHECK(b.box.text == engine::SweepController::CommErrorText(), 0);
        CHECK(b.box.icon == platform::BoxIcon::Exclamation, 0);
    }
    checkTrace(e->data);

    // Straight into the decoder, byte by byte.
    ModelHost host(model, setup);
    engine::DeviceFrameDecoder decoder(model.state, model.accumulators,
                                       model.trace, model.calibration, host);
    int errors = 0;
    for (std::size_t i = 0; i < handed; ++i) {
        const std::uint8_t b = stream[i];
        host.hostThrew = false;
        try {
            decoder.ProcessDeviceByte(b);
        } catch (const engine::IndexError &) {
            ++errors;
            // Only the store of a point beyond the kept ones fails, after its
            // I field was closed and before the index moves on.
            CHECK(b == protocol::kMarkEnd, b);
            CHECK(model.state.PointIndex >= engine::kPoints, model.state.PointIndex);
            CHECK(!model.state.ReceivingImag, 0);
        } catch (const numeric::OverflowError &) {
            ++errors;
            const engine::SweepState &s = model.state;
            const engine::DecoderAccumulators &a = model.accumulators;
            if (b == protocol::kMarkEnd) {
                // A field too long to fold stays open; a point whose parts
                // square beyond the range of a double is not stored.
                const double squares = a.RealAccumulator * a.RealAccumulator
                                       + a.ImagAccumulator * a.ImagAccumulator;
                CHECK(host.hostThrew || s.ReceivingTemp || s.ReceivingReal || s.ReceivingImag
                          || !std::isfinite(squares),
                      0);
            } else {
                // A data byte overflows only a field whose next value lies
                // beyond the range of a double.
                auto beyond = [](double acc) { return !std::isfinite(16.0 * acc + 255.0); };
                CHECK((s.ReceivingTemp && beyond(a.TempAccumulator))
                          || (s.ReceivingReal && beyond(a.RealAccumulator))
                          || (s.ReceivingImag && beyond(a.ImagAccumulator)),
                      b);
            }
        }
        checkAfterByte(model);
    }
    checkTrace(model);

    checkRecordsEqual(e->data, model);
    CHECK(e->boxes.boxes().size() == errors, e->boxes.boxes().size() - errors);
    CHECK(e->view.segments == host.segments, e->view.segments - host.segments);
    CHECK(e->view.temperatures == host.temperatures, e->view.temperatures - host.temperatures);
    CHECK(e->view.readouts == host.readouts, e->view.readouts - host.readouts);

    if (verbose())
        std::fprintf(stderr,
                     "%s range %d drive %d chunk %d: %zu bytes, %d errors, %d segments, "
                     "%d sweep ends, %d temperatures, point index %d\n",
                     setup.calibrating ? "calibration" : "measurement", setup.range,
                     int(model.state.DriveCode()), setup.chunk, length, errors,
                     host.segments, host.endSweeps, host.temperatures,
                     int(model.state.PointIndex));
    return 0;
}
