// The sweep stream decoder alone: no port, no session, no Qt object. Every
// input is decoded twice, a byte at a time (processDeviceByte) and in blocks
// (processDeviceBytes, the block size taken from the first byte), and both
// must tell the host the same things in the same order and fail at the same
// byte with the same fields. After a failure both are reset and go on at the
// next byte, as the session starts over. Between failures the decoder's own
// rules hold: the point index stays in 0..111 (111 once the last point is
// in) and every accumulator is finite.

#include "engine/deviceframedecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

using namespace na;

namespace {

[[noreturn]] void Fail(const char *what, std::size_t at)
{
    std::fprintf(stderr, "fuzz_decoder: %s (byte %zu)\n", what, at);
    std::abort();
}

// What the decoder told its host, in order, as numbers that compare exactly.
struct Recorder : engine::DecoderHost {
    std::vector<double> events;
    void temperatureMeasured(double celsius) override
    {
        events.push_back(1);
        events.push_back(celsius);
    }
    void rawPoint(int n, engine::RawParts raw) override
    {
        events.push_back(2);
        events.push_back(n);
        events.push_back(raw.re);
        events.push_back(raw.im);
    }
    void sweepEnded() override { events.push_back(3); }
};

// Points 0..110 may complete; the index then stands one beyond.
constexpr int kIndexAfterLastPoint = 111;

bool SameFields(const engine::DecoderFields &a, const engine::DecoderFields &b)
{
    return a.receivingReal == b.receivingReal && a.receivingImag == b.receivingImag
           && a.receivingTemp == b.receivingTemp && a.realAccumulator == b.realAccumulator
           && a.imagAccumulator == b.imagAccumulator && a.tempAccumulator == b.tempAccumulator
           && a.pointIndex == b.pointIndex;
}

void CheckRules(const engine::DecoderFields &f, std::size_t at)
{
    if (f.pointIndex < 0 || f.pointIndex > kIndexAfterLastPoint)
        Fail("point index outside 0..111", at);
    for (double v : {f.realAccumulator, f.imagAccumulator, f.tempAccumulator}) {
        if (!std::isfinite(v))
            Fail("an accumulator that is not finite", at);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t block = 1 + data[0] % 64;
    const std::uint8_t *stream = data + 1;
    const std::size_t n = size - 1;

    // Byte at a time: the failures' positions, in order.
    Recorder byteHost;
    engine::DeviceFrameDecoder byByte(byteHost);
    std::vector<std::size_t> byteFailures;
    std::vector<engine::DecoderFields> byteFieldsAtFailure;
    for (std::size_t i = 0; i < n; ++i) {
        try {
            byByte.processDeviceByte(stream[i]);
        } catch (const std::exception &) {
            byteFailures.push_back(i);
            byteFieldsAtFailure.push_back(byByte.fields());
            byByte.reset();
        }
        CheckRules(byByte.fields(), i);
    }

    // Blocks: a failure ends the call; the next one starts after it.
    Recorder blockHost;
    engine::DeviceFrameDecoder byBlock(blockHost);
    std::vector<std::size_t> blockFailures;
    std::size_t at = 0;
    while (at < n) {
        const std::size_t length = std::min(block, n - at);
        std::size_t done = 0;
        try {
            byBlock.processDeviceBytes(stream + at, length, done);
            if (done != length)
                Fail("a block ended early with no host asking", at + done);
            at += length;
        } catch (const std::exception &) {
            if (done >= length)
                Fail("a failure outside its block", at + done);
            blockFailures.push_back(at + done);
            if (blockFailures.size() > byteFailures.size()
                || !SameFields(byBlock.fields(), byteFieldsAtFailure[blockFailures.size() - 1]))
                Fail("the block path's fields at a failure differ from the byte path's", at + done);
            byBlock.reset();
            at += done + 1;
        }
        CheckRules(byBlock.fields(), at);
    }

    if (blockFailures != byteFailures)
        Fail("the two paths failed at different bytes", blockFailures.empty() ? 0 : blockFailures.front());
    if (blockHost.events.size() != byteHost.events.size())
        Fail("the two paths told the host a different number of things", n);
    for (std::size_t i = 0; i < byteHost.events.size(); ++i) {
        const double a = byteHost.events[i];
        const double b = blockHost.events[i];
        if (!(a == b || (std::isnan(a) && std::isnan(b))))
            Fail("the two paths told the host different things", i);
    }
    if (!SameFields(byByte.fields(), byBlock.fields()))
        Fail("the two paths end with different fields", n);
    return 0;
}
