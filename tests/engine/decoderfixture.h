#pragma once
// Byte-stream notation for decoder tests: "S R 0F 0F 0F 0F E I 00 00 00 05 E"
// where S R I T E are the markers and two hex digits are one byte.

#include "engine/deviceframedecoder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

inline QByteArray StreamBytes(const QString &notation)
{
    QByteArray out;
    for (const QString &tok : notation.split(' ', Qt::SkipEmptyParts)) {
        if (tok.size() == 1 && QStringLiteral("SRITE").contains(tok))
            out.append(tok.toLatin1());
        else
            out.append(char(tok.toUInt(nullptr, 16)));
    }
    return out;
}

// Four nibbles of a 16-bit value, most significant first.
inline QString Nibbles(int value)
{
    const unsigned v = unsigned(value) & 0xFFFF;
    return QStringLiteral("%1 %2 %3 %4")
        .arg((v >> 12) & 0xF, 2, 16, QChar('0'))
        .arg((v >> 8) & 0xF, 2, 16, QChar('0'))
        .arg((v >> 4) & 0xF, 2, 16, QChar('0'))
        .arg(v & 0xF, 2, 16, QChar('0'));
}

inline QString PointFields(int re, int im)
{
    return QStringLiteral("R ") + Nibbles(re) + QStringLiteral(" E I ") + Nibbles(im) + QStringLiteral(" E ");
}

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
                decoder.ProcessDeviceByte(std::uint8_t(bytes[i]));
            } catch (const std::exception &) {
                failed << i;
            }
        }
        return failed;
    }
    QVector<int> feed(const QString &notation) { return feed(StreamBytes(notation)); }
    QVector<int> feed(const char *notation) { return feed(QString::fromUtf8(notation)); }
};
