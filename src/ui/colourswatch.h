#pragma once
// A colour swatch of the colour dialogs: a small button filled with the
// colour being edited. A click, or Space while it has the focus, opens the
// colour picker; the colour chosen there becomes the swatch's colour, and a
// cancelled picker leaves it as it was.

#include "plot/colourscheme.h"

#include <QAbstractButton>

#include <array>
#include <cstdint>

namespace na::platform {
class BoxService;
}

namespace na::ui {

class ColourSwatch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ColourSwatch(platform::BoxService &boxes, QWidget *parent = nullptr);

    // The colour shown, 0x00BBGGRR.
    std::uint32_t colour() const { return m_colour; }
    void setColour(std::uint32_t bgr);

    // What every click runs: opens the picker (modal) over this swatch's
    // window and takes the colour chosen there.
    void pickColour();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    platform::BoxService &m_boxes;
    std::uint32_t m_colour = 0;
};

// The seven swatches of a colour dialog, one for each scheme member, in the
// order of SwatchMembers().
inline constexpr int kSwatchCount = 7;
using Swatches = std::array<ColourSwatch *, kSwatchCount>;

// The scheme members that the swatches show and write, in order: background,
// grid, |Z| zero line, |Z| curve, cursor line, phase zero line, phase curve.
inline std::array<std::uint32_t plot::ColourScheme::*, kSwatchCount> SwatchMembers()
{
    using S = plot::ColourScheme;
    return {&S::Back_Color, &S::Grid_Color, &S::Mid_Line_Color, &S::Wave_Color,
            &S::Point_Color, &S::Phase_Zero_Color, &S::Phase_Color};
}

// Each swatch shows its member of `scheme`.
void ShowScheme(const Swatches &swatches, const plot::ColourScheme &scheme);
// Each swatch's colour goes to its member of `scheme`.
void TakeScheme(const Swatches &swatches, plot::ColourScheme &scheme);

}  // namespace na::ui
