#pragma once
// A decoder with a host that records what it hears, fed in the stream
// notation of support/sweepstream.h.

#include "engine/deviceframedecoder.h"
#include "support/sweepstream.h"

#include <QByteArray>
#include <QString>
#include <QVector>

struct RecordingHost : na::engine::DecoderHost {
    QVector<double> temperatures;
    QVector<int> segments;  // points after the first: the segments a plot draws
    QVector<na::engine::RawParts> raw;  // every point's raw parts, in order
    int endSweeps = 0;
    void temperatureMeasured(double t) override { temperatures << t; }
    void rawPoint(int n, na::engine::RawParts parts) override
    {
        raw << parts;
        if (n > 0)
            segments << n;
    }
    void sweepEnded() override { ++endSweeps; }
};

struct DecoderFixture {
    RecordingHost host;
    na::engine::DeviceFrameDecoder decoder{host};

    const na::engine::DecoderFields &fields() const { return decoder.fields(); }

    // Feeds bytes; returns the indices of the bytes that raised an error.
    QVector<int> feed(const QByteArray &bytes)
    {
        QVector<int> failed;
        for (int i = 0; i < bytes.size(); ++i) {
            try {
                decoder.processDeviceByte(std::uint8_t(bytes[i]));
            } catch (const std::exception &) {
                failed << i;
            }
        }
        return failed;
    }
    QVector<int> feed(const QString &notation) { return feed(StreamBytes(notation)); }
    QVector<int> feed(const char *notation) { return feed(QString::fromUtf8(notation)); }
};
