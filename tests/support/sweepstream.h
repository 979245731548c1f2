#pragma once
// The instrument's sweep stream, built for tests, benchmarks and fuzzing:
// fields as bytes ("R", four nibbles of a 16-bit value, "E"), a notation
// that reads as the stream does ("S R 0F 0F 0F 0F E I 00 00 00 05 E", where
// S R I T E are the markers and two hex digits are one byte), and whole
// sweeps padded to the port's 20-byte blocks.

#include "protocol/wire.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cmath>
#include <functional>
#include <optional>

// A marker, the four nibbles of a 16-bit value (most significant first), "E".
inline void AppendField(QByteArray &out, char marker, int value)
{
    const unsigned v = unsigned(value) & 0xFFFF;
    out.append(marker);
    for (int shift = 12; shift >= 0; shift -= 4)
        out.append(char((v >> shift) & 0x0F));
    out.append(char(na::protocol::kMarkEnd));
}

// The bytes of a notation.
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

// Four nibbles of a 16-bit value, most significant first, as notation.
inline QString Nibbles(int value)
{
    const unsigned v = unsigned(value) & 0xFFFF;
    return QStringLiteral("%1 %2 %3 %4")
        .arg((v >> 12) & 0xF, 2, 16, QChar('0'))
        .arg((v >> 8) & 0xF, 2, 16, QChar('0'))
        .arg((v >> 4) & 0xF, 2, 16, QChar('0'))
        .arg(v & 0xF, 2, 16, QChar('0'));
}

// One point's R and I fields, as notation.
inline QString PointFields(int re, int im)
{
    return QStringLiteral("R ") + Nibbles(re) + QStringLiteral(" E I ") + Nibbles(im) + QStringLiteral(" E ");
}

// `count` points of the same raw parts, as notation.
inline QString Points(int count, int re = 300, int im = -400)
{
    QString s;
    for (int n = 0; n < count; ++n)
        s += PointFields(re, im);
    return s;
}

// Zero bytes after the stream up to a whole number of 20-byte blocks.
inline void PadToBlocks(QByteArray &bytes)
{
    while (bytes.size() % na::protocol::kBlockSize)
        bytes.append('\0');
}

// The bytes of a notation, padded to whole blocks.
inline QByteArray Padded(const QString &notation)
{
    QByteArray b = StreamBytes(notation);
    PadToBlocks(b);
    return b;
}

// A point's raw parts as the instrument sends them.
struct RawPoint {
    int re = 0;
    int im = 0;
};

// A whole sweep as the instrument streams it: "S", a temperature field
// (25.00 degrees unless told otherwise; none for nullopt), points 0..count-1
// with the raw parts point(n), padded to whole blocks.
inline QByteArray SweepStream(const std::function<RawPoint(int)> &point, int count = na::protocol::kSweepPoints,
                              std::optional<double> celsius = 25.0)
{
    QByteArray out;
    out.append(char(na::protocol::kMarkStart));
    if (celsius)
        AppendField(out, char(na::protocol::kMarkTemp), int(std::lround(*celsius * 128)));
    for (int n = 0; n < count; ++n) {
        const RawPoint p = point(n);
        AppendField(out, char(na::protocol::kMarkReal), p.re);
        AppendField(out, char(na::protocol::kMarkImag), p.im);
    }
    PadToBlocks(out);
    return out;
}

// The same with the same raw parts at every point (|raw| 500 by default).
inline QByteArray SweepStream(int count = na::protocol::kSweepPoints, int re = 300, int im = -400)
{
    return SweepStream([=](int) { return RawPoint{re, im}; }, count);
}
