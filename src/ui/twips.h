#pragma once
// Windows are laid out in twips (1/1440 inch): 15 twips make one logical pixel.

#include <QRect>

namespace na::ui {

inline int Twips(int twips) { return (twips + 7) / 15; }

inline QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

}  // namespace na::ui
