/*
 * Reads the text field by field, left to right, and gives up at the first field it cannot accept.
 * The caller gets a completely filled value or none, never a partly read one.
 */
#include "platform/serialsettings.h"

#include <QStringList>

namespace na::platform {

std::optional<SerialSettings> SerialSettings::parse(const QString &text)
{
    const QStringList fields = text.split(QLatin1Char(','));
    // The split keeps empty fields, so "9600,n,8," still counts four and is refused further down,
    // at its empty stop field.
    if (fields.size() != 4)
        return std::nullopt;

    SerialSettings s;
    bool ok = false;

    const QString baud = fields[0].trimmed();
    // Digits only, so that "+9600", "-1" or "9600.0" are refused.
    for (QChar c : baud) {
        // isDigit alone also accepts the digits of other scripts; the second test leaves only
        // ASCII.
        if (!c.isDigit() || c.unicode() > 0x7F)
            return std::nullopt;
    }
    s.baudRate = baud.toInt(&ok);
    // An empty field passes the loop above and fails here, as do 0 and a number too large for int.
    if (!ok || s.baudRate <= 0)
        return std::nullopt;

    const QString parity = fields[1].trimmed().toLower();
    if (parity == QLatin1String("n"))
        s.parity = Parity::None;
    else if (parity == QLatin1String("e"))
        s.parity = Parity::Even;
    else if (parity == QLatin1String("o"))
        s.parity = Parity::Odd;
    else if (parity == QLatin1String("m"))
        s.parity = Parity::Mark;
    else if (parity == QLatin1String("s"))
        s.parity = Parity::Space;
    else
        return std::nullopt;

    const QString data = fields[2].trimmed();
    if (data.size() != 1 || data[0] < QLatin1Char('5') || data[0] > QLatin1Char('8'))
        return std::nullopt;
    s.dataBits = data[0].unicode() - '0';

    const QString stop = fields[3].trimmed();
    if (stop == QLatin1String("1"))
        s.stopBits = StopBits::One;
    else if (stop == QLatin1String("1.5"))
        s.stopBits = StopBits::OneAndHalf;
    else if (stop == QLatin1String("2"))
        s.stopBits = StopBits::Two;
    else
        return std::nullopt;

    return s;
}

}  // namespace na::platform
