#pragma once
// The colour dialog "颜色设置": one swatch per plot colour. OK takes all seven
// into the scheme and redraws the plot in them; Cancel and the close box leave
// the scheme as it was. Modeless and topmost from its load on.

#include "plot/colourscheme.h"
#include "ui/colourswatch.h"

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

class ColourDialog : public QDialog {
    Q_OBJECT
public:
    // `redrawPlot` redraws the main window's plot in the scheme's colours. Calls load().
    ColourDialog(plot::ColourScheme &scheme, std::function<void()> redrawPlot, platform::WindowOrder &order,
                platform::BoxService &boxes, QWidget *parent = nullptr);

    // Makes the dialog topmost and shows the scheme in the swatches.
    void load();
    // The OK button: the chosen colours become the plot's, the plot is redrawn.
    void applyColours();
    // The cancel button: nothing changes.
    void discardColours();

    Swatches swatches{};
    std::array<QLabel *, kSwatchCount> swatchLabels{};  // the caption beside each swatch
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

private:
    plot::ColourScheme &m_scheme;
    std::function<void()> m_redrawPlot;
    platform::WindowOrder &m_order;
};

}  // namespace na::ui
