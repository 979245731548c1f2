#pragma once
// The four selectors' items and what they stand for.

#include "engine/measurement.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace na::ui {

// Items of the selectors, in the order they are listed.
QStringList ScaleItems();    // "100" ... "10M" (ohms per division)
QStringList RangeItems();    // "1KΩ", "10KΩ", "100KΩ", "1MΩ"
QStringList VoltageItems();  // "2Vp-p", "1Vp-p", "0.4Vp-p", "0.2Vp-p"
QStringList GainItems();     // "X1", "X5"

// Each reader compares the whole text, exactly; nullopt for a text that
// matches no item (the caller keeps what it had).
std::optional<double> ScaleOfItem(const QString &scaleText);
std::optional<engine::Range> RangeOfItem(const QString &rangeText);
std::optional<engine::Voltage> VoltageOfItem(const QString &voltageText);
std::optional<engine::Gain> GainOfItem(const QString &gainText);
// The scale item that choosing a range selects: "1K", "10K", "100K", and
// "100K" again for "1MΩ"; empty for an unknown range text.
QString ScaleItemForRange(const QString &rangeText);

}  // namespace na::ui
