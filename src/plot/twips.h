#pragma once
// The plot and the windows are laid out in twips (1/1440 inch): 15 twips make
// one logical pixel.

#include <QRect>

namespace na::plot {

inline constexpr int kTwipsPerPixel = 15;

// Nearest logical pixel.
inline int Twips(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

inline QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

}  // namespace na::plot
