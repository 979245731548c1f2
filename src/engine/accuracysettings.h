#pragma once
// The stored choices that make readings more accurate, shared by both front
// ends: the true value of each range's standard resistor (group "standards",
// keys "1K", "10K", "100K", "1M") and the sweeps a measurement averages
// (group "measurement", key "Averages"). Neither is among the nine keys of
// the window's [settings] group. QtCore only.

#include "engine/calibration.h"
#include "engine/measurement.h"

#include <QString>

#include <array>
#include <optional>

namespace na::platform {
class SettingsStore;
}

namespace na::engine {

// The values a range's standard may be given: its nominal value ± 20 %.
struct OhmSpan {
    double low = 0;
    double high = 0;
};
OhmSpan StandardSpan(Range range);

// A standard's value as typed: a number such as "1010", "99.8k", "1.002M" or
// "1e6" (an "Ω" after it is allowed) within StandardSpan. nullopt for any
// other text, with a Chinese sentence in *error that names the range and the
// span, e.g. "1KΩ 的标准电阻应为 800 到 1200 Ω 之间的数，却是“abc”。".
std::optional<double> ReadStandardText(Range range, const QString &text, QString *error = nullptr);
// A standard as the store and the dialog write it: plain digits, "1010.5".
QString StandardText(double ohms);

// The store's key of a range: "1K", "10K", "100K", "1M".
QString StandardKey(Range range);
// The stored standards of `app`; a range with nothing stored, or a stored
// text ReadStandardText refuses, has its nominal value.
std::array<double, kRanges> LoadStandards(platform::SettingsStore &store, const QString &app);
// Stores all four with one write of the group; false when the store failed.
bool SaveStandards(platform::SettingsStore &store, const QString &app, const std::array<double, kRanges> &ohms);

// The averaging choices the window offers, and the bounds of any count.
inline constexpr std::array<int, 7> kAverageChoices{1, 2, 4, 8, 16, 32, 64};
inline constexpr int kMostAverages = 64;
// The stored count: one of kAverageChoices, 1 when nothing (or anything
// else) is stored.
int LoadAverages(platform::SettingsStore &store, const QString &app);
bool SaveAverages(platform::SettingsStore &store, const QString &app, int sweeps);

}  // namespace na::engine
