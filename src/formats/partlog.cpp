/*
 * Builds the CSV text of the production part log and appends it to a file. The header and the part
 * lines name limit columns through one function, so a name in the failures field matches a column
 * title. Callers must pass the same limits in the same order to the header and line builders,
 * because values are matched to columns by position alone. Appending takes the finished bytes and
 * knows nothing of their layout.
 */
#include "partlog.h"

#include "platform/atomicfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

namespace na::formats {

namespace {

QString numberText(double value) { return QString::number(value, 'g', 10); }

QString csvField(const QString &text)
{
    // A semicolon is not a reason to quote, so the joined failures stay a bare field. The text
    // a"b,c comes out as "a""b,c".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray csvLine(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted << csvField(field);
    return quoted.join(QLatin1Char(',')).toUtf8() + '\n';
}

}  // namespace

QString PartLogColumnName(const analysis::Limit &limit)
{
    const QString where = limit.atHz ? numberText(*limit.atHz)
                                     : numberText(limit.fromHz) + QLatin1Char('-') + numberText(limit.toHz);
    return analysis::QuantityName(limit.quantity) + QLatin1Char('@') + where;
}

QByteArray PartLogHeader(const std::vector<analysis::Limit> &limits)
{
    QStringList fields{QStringLiteral("time"), QStringLiteral("serial"), QStringLiteral("pass"),
                       QStringLiteral("bin"), QStringLiteral("failures")};
    for (const analysis::Limit &limit : limits)
        fields << PartLogColumnName(limit);
    return csvLine(fields);
}

QByteArray PartLogLine(const QDateTime &time, const QString &serial, const analysis::Verdict &verdict,
                       const std::vector<analysis::Limit> &limits)
{
    QStringList failed;
    // An invalid verdict lists the limits that met an untrusted point instead of the failed ones.
    // Outcomes whose index lies outside the list are dropped, as they have no column to name.
    for (const analysis::LimitOutcome &outcome : verdict.invalid ? verdict.invalidOutcomes() : verdict.failures())
        if (outcome.limitIndex >= 0 && std::size_t(outcome.limitIndex) < limits.size())
            failed << PartLogColumnName(limits[std::size_t(outcome.limitIndex)]);
    QStringList fields{time.isValid() ? time.toUTC().toString(Qt::ISODate) : QString(), serial,
                       verdict.invalid ? QStringLiteral("invalid")
                       : verdict.pass  ? QStringLiteral("true")
                                       : QStringLiteral("false"),
                       verdict.bin ? QString::number(*verdict.bin) : QString(), failed.join(QLatin1Char(';'))};
    // Runs over the limits, not the outcomes, so the line has as many fields as the header even
    // when the verdict holds fewer outcomes.
    for (std::size_t i = 0; i < limits.size(); ++i)
        fields << (i < verdict.outcomes.size() ? numberText(verdict.outcomes[i].value) : QStringLiteral("nan"));
    return csvLine(fields);
}

std::optional<QString> AppendPartLog(const QString &path, const QByteArray &header, const QByteArray &line)
{
    // Unbuffered, so the whole line reaches the file in one write; a FIFO
    // or a device is written where it is.
    QFile file;
    QString opening;
    if (!platform::OpenForRecords(file, path, true, &opening))
        return QCoreApplication::translate("PartLog", "无法打开记录文件 %1：%2").arg(path, opening);
    // The size is taken after opening, so a file just created counts as empty. Header and first
    // line are joined to go out in the same write.
    const QByteArray text = file.size() == 0 ? header + line : line;
    QString reason;
    if (!platform::AppendWhole(file, text, &reason))
        return QCoreApplication::translate("PartLog", "无法写入记录文件 %1：%2").arg(path, reason);
    return std::nullopt;
}

}  // namespace na::formats
