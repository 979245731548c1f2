/*
 * Appends the calls of all controls on a bus to one list, so entries of different controls keep
 * their order relative to each other.
 */
#include "support/fakeserialbus.h"

namespace na::platform {

void FakeSerialBus::record(int control, const QString &text)
{
    calls.append({control, text});
}

QStringList FakeSerialBus::log() const
{
    QStringList out;
    out.reserve(calls.size());
    for (const FakeSerialCall &c : calls)
        out.append(c.text);
    return out;
}

QString fakeSerialHex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

}  // namespace na::platform
