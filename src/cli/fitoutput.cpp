/*
 * Turns a circuit fit into one JSON object and puts it into a file, in one of two ways chosen at
 * construction. A single run hands the whole file to the atomic writer; a repeated run opens the
 * file at its first write and then adds a line per call. File lines and console notes use the same
 * compact text.
 */
#include "cli/fitoutput.h"

#include "formats/sweepfile.h"
#include "platform/atomicfile.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace na::cli {

namespace {

// The value a reader of the sweep files gets: its 10-digit text read again.
QJsonValue Number(double value)
{
    // JSON has no NaN or infinity, so such a value becomes null.
    if (!std::isfinite(value))
        return QJsonValue(QJsonValue::Null);
    return formats::DataNumberText(value).toDouble();
}

}  // namespace

QJsonObject FitJsonObject(const analysis::FitResult &fit)
{
    QJsonObject o;
    o.insert(QStringLiteral("model"), analysis::CircuitModelName(fit.model));
    if (fit.converged) {
        const std::pair<const char *, const std::optional<double> &> values[] = {
            {"r_ohm", fit.rOhm}, {"l_h", fit.lH}, {"c_f", fit.cF}, {"f0_hz", fit.f0Hz}, {"q", fit.q}};
        // An element the model lacks leaves its key out, unlike the residual and quality below,
        // whose keys stay with null.
        for (const auto &[name, value] : values)
            if (value)
                o.insert(QLatin1String(name), Number(*value));
    }
    o.insert(QStringLiteral("residual_percent"),
             fit.residualPercent ? Number(*fit.residualPercent) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("quality"),
             fit.quality ? analysis::FitQualityName(*fit.quality) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("points_used"), fit.pointsUsed);
    o.insert(QStringLiteral("points_left_out"), fit.pointsLeftOut);
    QJsonValue reason(QJsonValue::Null);
    // A fit with enough points and a residual keeps a null reason even when it did not converge,
    // so readers must look at "converged" as well.
    if (fit.tooFewPoints)
        reason = QStringLiteral("too_few_valid_points");
    else if (!fit.residualPercent)
        reason = QStringLiteral("no_solution");
    o.insert(QStringLiteral("not_fitted"), reason);
    o.insert(QStringLiteral("converged"), fit.converged);
    return o;
}

QByteArray FitJsonText(const QJsonObject &fit) { return QJsonDocument(fit).toJson(QJsonDocument::Compact); }

QString FitNoteText(const QJsonObject &fit)
{
    // A person's prefix ("Fit: " in English); the object after it stays as written.
    return QCoreApplication::translate("FitOutput", "拟合：%1").arg(QString::fromUtf8(FitJsonText(fit)));
}

FitOutput::FitOutput(QString path, bool repeated) : m_path(std::move(path)), m_repeated(repeated) {}

FitOutput::~FitOutput() = default;

bool FitOutput::write(const QJsonObject &fit, QString *error)
{
    if (!m_repeated)
        return platform::WriteFileAtomically(m_path, FitJsonText(fit) + '\n', error);
    if (!m_file) {
        auto file = std::make_unique<QFile>(m_path);
        // Unbuffered: each line reaches the file in one write.
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            *error = file->errorString();
            return false;
        }
        // Kept only once open: after a failed open m_file is still null, and the next sweep tries
        // again.
        m_file = std::move(file);
    }
    return platform::AppendWhole(*m_file, FitJsonText(fit) + '\n', error);
}

}  // namespace na::cli
