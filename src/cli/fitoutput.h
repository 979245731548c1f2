#pragma once
// The equivalent-circuit fit as `measure --fit` writes it: one JSON object,
// never a row of a data stream. A JSON output carries it as the `fit` member
// of each sweep's object, a Touchstone file also as a "! fit {…}" comment line
// (formats::MeasurementFileBytes); besides, the object goes into the
// --fit-output file when one is given, else onto standard error as one line
// "拟合：{…}" for an output that is not JSON. In a repeated run each sweep's
// object carries its "sweep" number, as the JSON lines and CSV rows do.

#include "analysis/circuitfit.h"

#include <QByteArray>
#include <QFile>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace na::cli {

// {"model": "series-rlc", "r_ohm", "l_h", "c_f" (the model's elements),
// "f0_hz", "q" (R+L+C models), "residual_percent", "quality" ("good",
// "doubtful", "poor"), "points_used", "points_left_out", "not_fitted",
// "converged"}. Values in SI units with the sweep files' 10 significant
// digits. A fit that did not converge has no elements (they are not to be
// trusted); one that could not be made at all has residual_percent and
// quality null and says why in not_fitted: "too_few_valid_points" (fewer
// valid points than twice the model's elements) or "no_solution" (the
// solver ran off); not_fitted is null whenever a fit was made.
QJsonObject FitJsonObject(const analysis::FitResult &fit);
// The object as compact JSON text, without a line end.
QByteArray FitJsonText(const QJsonObject &fit);
// The line on standard error that carries a fit: "拟合：" ("Fit: " in
// English) and the object.
QString FitNoteText(const QJsonObject &fit);

// The --fit-output file. A single sweep's fit is the whole file (one object
// and a line end), written as the sweeps' files are; a repeated run's file
// holds one object per line, appended whole as its sweep completes (the
// first one creates or empties the file).
class FitOutput {
public:
    FitOutput(QString path, bool repeated);
    ~FitOutput();

    // Writes one sweep's fit. False with the reason in *error.
    bool write(const QJsonObject &fit, QString *error);

    const QString &path() const { return m_path; }

private:
    QString m_path;
    bool m_repeated;
    std::unique_ptr<QFile> m_file;  // a repeated run's file, once opened
};

}  // namespace na::cli
