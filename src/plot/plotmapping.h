#pragma once
// Geometry of the plot box, in twips (15 twips make one logical pixel), with
// the origin at the top-left corner and y growing downward. Pure functions, so
// the layout can be checked without painting.

#include "engine/measurement.h"
#include "plot/twips.h"

#include <QVector>

namespace na::plot {

inline constexpr int kDefaultTwipsWidth = 5100;
inline constexpr int kDefaultTwipsHeight = 5200;
using plot::kTwipsPerPixel;
using engine::kLastDrawnPoint;  // the redraw and the cursor stop here

// x of frequency point n: 50 twips a point.
constexpr double PointX(int n) { return 50.0 * n; }
// x of a position between points (a curve sampled finer than the sweep).
constexpr double PointX(double position) { return 50.0 * position; }

// |Z| zero line: H/2 - 50 (2550 for H = 5200).
constexpr double MagnitudeZeroY(double H) { return H / 2 - 50; }

// Phase zero line: H/2 - 50 + 1500 (4050 for H = 5200).
constexpr double PhaseZeroY(double H) { return H / 2 - 50 + 1500; }

// y of magnitude m (ohms): one division of `ohmsPerDivision` is 500 twips
// upward from the |Z| zero line. A zero scale gives an infinite (or NaN) y,
// which the drawing skips.
constexpr double MagnitudeY(double m, double H, double ohmsPerDivision)
{
    return H / 2 - 50 - m * 500 / ohmsPerDivision;
}

// y of phase p (degrees): 500 twips per 90 degrees, +180 at 3050 and -180 at
// 5050 for H = 5200.
constexpr double PhaseY(double p, double H) { return H / 2 - 50 + 1500 - p * 100 / 18; }

// y of the horizontal grid lines: 50, 550, ... while y <= H - 50 rounded half
// to even to a 16-bit integer (numeric::OverflowError when it does not fit).
QVector<int> HorizontalGridLines(double H);

// x of the vertical grid lines: 0, 500, ... while x <= W.
QVector<int> VerticalGridLines(double W);

// Liang-Barsky clipping of the segment (x0,y0)-(x1,y1) to the rectangle
// [xmin, xmax] x [ymin, ymax], in place. False when the segment lies wholly
// outside or any coordinate (or the segment's extent) is not finite.
bool ClipSegment(double &x0, double &y0, double &x1, double &y1,
                 double xmin, double ymin, double xmax, double ymax);

}  // namespace na::plot
