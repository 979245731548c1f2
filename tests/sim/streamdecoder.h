#pragma once
// A strict reader of the sweep stream for the simulator's tests: every field
// is its marker, exactly four nibble bytes 0x00..0x0F and "E"; an R field is
// followed by an I field; anything else outside a field is filler.

#include "protocol/wire.h"
#include "sim/instrument.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

#include <cstdint>
#include <limits>
#include <vector>

struct DecodedStream {
    QString error;                       // empty when the grammar held
    QByteArray beforeStart;              // bytes before "S"
    QVector<QPair<int, int>> points;     // R, I of each point
    QVector<int> temperatures;           // T field values
    QVector<int> temperatureAfter;       // points complete when each T field came
    QByteArray filler;                   // bytes outside fields after "S"
    int fromStart = 0;                   // bytes from "S" through the end
    int tail = 0;                        // bytes after the last field's "E"
};

inline DecodedStream DecodeStream(const QByteArray &bytes)
{
    using namespace na::protocol;
    DecodedStream d;
    const int n = int(bytes.size());
    auto at = [&](int i) { return std::uint8_t(bytes[i]); };
    int i = 0;
    while (i < n && at(i) != kMarkStart)
        d.beforeStart += bytes[i++];
    if (i == n) {
        d.error = QStringLiteral("no S");
        return d;
    }
    d.fromStart = n - i;
    ++i;
    int lastFieldEnd = i;
    bool haveReal = false;
    int re = 0;
    while (i < n) {
        const std::uint8_t b = at(i);
        if (b == kMarkReal || b == kMarkImag || b == kMarkTemp) {
            if (i + 5 >= n) {
                d.error = QStringLiteral("field cut short at byte %1").arg(i);
                return d;
            }
            int v = 0;
            for (int k = 1; k <= 4; ++k) {
                if (at(i + k) > 0x0F) {
                    d.error = QStringLiteral("byte %1 inside a field at %2").arg(at(i + k), 2, 16).arg(i + k);
                    return d;
                }
                v = v * 16 + at(i + k);
            }
            if (at(i + 5) != kMarkEnd) {
                d.error = QStringLiteral("field at %1 not closed by E").arg(i);
                return d;
            }
            v = std::int16_t(std::uint16_t(v));
            if (b == kMarkReal) {
                if (haveReal) {
                    d.error = QStringLiteral("two R fields at %1").arg(i);
                    return d;
                }
                haveReal = true;
                re = v;
            } else if (b == kMarkImag) {
                if (!haveReal) {
                    d.error = QStringLiteral("I field without R at %1").arg(i);
                    return d;
                }
                d.points.append({re, v});
                haveReal = false;
            } else {
                d.temperatures.append(v);
                d.temperatureAfter.append(int(d.points.size()));
            }
            i += 6;
            lastFieldEnd = i;
            continue;
        }
        if (b == kMarkStart || b == kMarkEnd) {
            d.error = QStringLiteral("marker %1 outside a field at %2").arg(QChar(b)).arg(i);
            return d;
        }
        d.filler += char(b);
        ++i;
    }
    if (haveReal)
        d.error = QStringLiteral("R field without its I");
    d.tail = n - lastFieldEnd;
    return d;
}

// The bytes among emissions, in order.
inline QByteArray BytesOf(const std::vector<na::sim::Emission> &emissions)
{
    QByteArray out;
    for (const auto &e : emissions) {
        if (e.hasByte())
            out += char(e.byte);
    }
    return out;
}

inline std::vector<na::sim::InputEvent> Feed(na::sim::Instrument &inst, const QByteArray &bytes, double nowMs)
{
    return inst.feed(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()),
                     nowMs);
}

inline std::vector<na::sim::Emission> TakeAll(na::sim::Instrument &inst)
{
    return inst.take(std::numeric_limits<double>::infinity());
}

inline QByteArray RequestOf(double startHz, double stepHz, int driveCode, int cycles)
{
    const auto r = na::protocol::SweepCommand(startHz, stepHz, std::uint8_t(driveCode), std::uint8_t(cycles));
    return QByteArray(reinterpret_cast<const char *>(r.data()), int(r.size()));
}

// Everything the instrument sends for a request fed at time 0.
inline std::vector<na::sim::Emission> RunSweep(na::sim::Instrument &inst, const QByteArray &request)
{
    Feed(inst, request, 0);
    return TakeAll(inst);
}
