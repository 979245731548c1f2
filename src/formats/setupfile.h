#pragma once
// The setup file of production testing: a sweep, a calibration file, limits and
// bins in one JSON file (UTF-8, format "network-analyser-setup", version 1) that
// both front ends open and save. The reader refuses anything it does not know,
// so a typing error in a member name never passes unnoticed.

#include "analysis/limits.h"
#include "engine/measurement.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace na::formats {

inline constexpr char kSetupFormatName[] = "network-analyser-setup";
inline constexpr int kSetupFormatVersion = 1;

// The sweep members a setup file gives; a member it leaves out keeps the value
// of the request it is applied to.
struct SweepSettings {
    std::optional<double> startHz;
    std::optional<double> stepHz;
    std::optional<int> cycles;
    std::optional<engine::Range> range;
    std::optional<engine::Voltage> voltage;
    std::optional<engine::Gain> gain;

    // request with every given member replaced.
    engine::SweepRequest appliedTo(engine::SweepRequest request) const;
    bool operator==(const SweepSettings &) const = default;
};

// A setup as read.
struct Setup {
    SweepSettings sweep;           // what the file's "sweep" gives
    engine::SweepRequest request;  // the sweep its frequencies were checked against
    QString calibrationText;       // "calibration" as written; empty when the file names none
    QString calibrationPath;       // that file's absolute path (relative to the setup's folder)
    std::vector<analysis::Limit> limits;
    std::optional<analysis::Bins> bins;
};

// Why a setup file was refused.
struct SetupError {
    enum class Kind {
        Unreadable,         // the file cannot be opened or read
        NotJson,            // not JSON, or not a JSON object
        WrongFormat,        // "format" missing or not "network-analyser-setup"
        WrongVersion,       // "version" missing or not 1
        UnknownMember,      // a member the format does not have
        WrongType,          // a member of the wrong JSON type
        MissingMember,      // a member a limit or the bins need
        ConflictingMembers, // at_hz with from_hz/to_hz, or nominal with min/max
        BadValue,           // an unknown quantity, range, voltage or gain, a sweep value out of bounds
        OutsideSweep,       // a frequency outside the sweep
        EmptyBand,          // a band without a sweep point
        MinAboveMax,
        NegativeTolerance,
    };
    Kind kind = Kind::Unreadable;
    QString member;   // where: "limits[2].at_hz", "sweep.range", "bins"; empty for the whole file
    QString message;  // for the user, naming the file and the member
};

struct SetupReadResult {
    std::optional<Setup> setup;       // set when the file was accepted
    std::optional<SetupError> error;  // set when it was refused
};

// Reads a setup from bytes; fileName names it in messages and locates a
// relative calibration path. The limits' and bins' frequencies are checked
// against the sweep it will be measured with: base with the file's sweep
// members, then with overrides on top (the window passes its current request;
// the command line the defaults and the options it was given). That sweep is
// Setup::request.
SetupReadResult ParseSetup(const QByteArray &bytes, const QString &fileName, const engine::SweepRequest &base,
                           const SweepSettings &overrides = {});
// ParseSetup of the file at path.
SetupReadResult ReadSetupFile(const QString &path, const engine::SweepRequest &base,
                              const SweepSettings &overrides = {});

// The file's bytes for request's sweep members, the calibration text as given
// (left out when empty), the limits and the bins (left out when none).
QByteArray SetupBytes(const engine::SweepRequest &request, const QString &calibrationText,
                      const std::vector<analysis::Limit> &limits, const std::optional<analysis::Bins> &bins);
// Writes the file whole or not at all. calibrationPath (empty for none) is
// written relative to the setup file's folder when it can be. nullopt on
// success, otherwise the message for the user.
std::optional<QString> WriteSetupFile(const QString &path, const engine::SweepRequest &request,
                                      const QString &calibrationPath, const std::vector<analysis::Limit> &limits,
                                      const std::optional<analysis::Bins> &bins);

// A limit as the file writes it: quantity, at_hz or from_hz and to_hz, and
// the bounds it has (min, max, nominal, tolerance_percent).
QJsonObject LimitJson(const analysis::Limit &limit);

// The verdict as the command line's JSON "result" member: "pass", "bin" (a
// number, or null without one), "invalid": true only for a part judged on a
// point that cannot be trusted ("pass" is then false, "failures" holds the
// limits that looked at such a point, each with "invalid_hz"), and
// "failures": per failed limit, in the list's
// order, the limit as written with "value" (10 significant digits; null when
// no value was found) and, for a band, "worst_hz".
QJsonObject VerdictJson(const analysis::Verdict &verdict, const std::vector<analysis::Limit> &limits);

}  // namespace na::formats
