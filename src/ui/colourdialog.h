#pragma once
// The colour dialog "颜色设置": one swatch per plot colour. OK takes all seven
// into the scheme and redraws the plot's grid; Cancel and the close box leave
// the scheme as it was. Modeless and topmost from its load on.

#include "plot/colourscheme.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace na::platform {
class BoxService;
class WindowOrder;
}

namespace na::ui {

class ColourSwatch;

class ColourDialog : public QDialog {
    Q_OBJECT
public:
    // `drawGrid` redraws the main window's plot grid. The load steps run here.
    ColourDialog(plot::ColourScheme &scheme, std::function<void()> drawGrid, platform::WindowOrder &order,
                platform::BoxService &boxes, QWidget *parent = nullptr);

    void load();
    // The OK button: the chosen colours become the plot's, the grid is redrawn.
    void applyColours();
    // The cancel button: nothing changes.
    void discardColours();

    ColourSwatch *swatch1 = nullptr;
    ColourSwatch *swatch2 = nullptr;
    ColourSwatch *swatch3 = nullptr;
    ColourSwatch *swatch4 = nullptr;
    ColourSwatch *swatch5 = nullptr;
    ColourSwatch *swatch6 = nullptr;
    ColourSwatch *swatch7 = nullptr;
    QLabel *swatchLabel1 = nullptr;
    QLabel *swatchLabel2 = nullptr;
    QLabel *swatchLabel3 = nullptr;
    QLabel *swatchLabel4 = nullptr;
    QLabel *swatchLabel5 = nullptr;
    QLabel *swatchLabel6 = nullptr;
    QLabel *swatchLabel7 = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

    // The seven swatches in order.
    std::array<ColourSwatch *, 7> swatches() const
    {
        return {swatch1, swatch2, swatch3, swatch4, swatch5, swatch6, swatch7};
    }

private:
    plot::ColourScheme &m_scheme;
    std::function<void()> m_drawGrid;
    platform::WindowOrder &m_order;
};

}  // namespace na::ui
