#pragma once
// A colour swatch of the colour dialogs: a small box filled with the colour
// being edited. A click opens the colour picker; the colour chosen there
// becomes the swatch's colour, and a cancelled picker leaves it as it was.

#include "plot/colourscheme.h"

#include <QFrame>

#include <array>
#include <cstdint>

namespace na::platform {
class BoxService;
}

namespace na::ui {

// The scheme members that the seven swatches of both colour
// dialogs show and write, in that order.
inline std::array<std::uint32_t plot::ColourScheme::*, 7> SwatchMembers()
{
    using S = plot::ColourScheme;
    return {&S::Back_Color, &S::Grid_Color, &S::Mid_Line_Color, &S::Wave_Color,
            &S::Point_Color, &S::Phase_Zero_Color, &S::Phase_Color};
}

class ColourSwatch : public QFrame {
    Q_OBJECT
public:
    explicit ColourSwatch(platform::BoxService &boxes, QWidget *parent = nullptr);

    // The colour shown, 0x00BBGGRR.
    std::uint32_t colour() const { return m_colour; }
    void setColour(std::uint32_t bgr);

    // The click handling: opens the picker (modal) and takes its colour.
    void Click();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    platform::BoxService &m_boxes;
    std::uint32_t m_colour = 0;
    bool m_pressed = false;
};

}  // namespace na::ui
