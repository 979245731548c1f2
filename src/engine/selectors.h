#pragma once
// The four selectors' texts and what they stand for.

#include "engine/measurementstate.h"

#include <QString>
#include <QStringList>

namespace na::engine {

// Items of the selectors, in the order they are listed.
QStringList ScaleItems();    // "100" ... "10M" (ohms per division)
QStringList RangeItems();    // "1KΩ", "10KΩ", "100KΩ", "1MΩ"
QStringList VoltageItems();  // "2Vp-p", "1Vp-p", "0.4Vp-p", "0.2Vp-p"
QStringList GainItems();     // "X1", "X5"

// Each reader compares the whole text, exactly; a text that matches nothing
// leaves the field as it was.
void ReadScaleSelection(SweepState &state, const QString &combo1Text);
void ReadVoltageSelection(SweepState &state, const QString &combo3Text);
void ReadGainSelection(SweepState &state, const QString &combo4Text);
// RangeIndex 0..3 from the range text; false (field unchanged) for another text.
bool ReadRangeSelection(SweepState &state, const QString &combo2Text);
// The scale item that choosing a range selects: "1K", "10K", "100K", and
// "100K" again for "1MΩ"; empty for an unknown range text.
QString ScaleItemForRange(const QString &combo2Text);

}  // namespace na::engine
