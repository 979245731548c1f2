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

class Color_Form1 : public QDialog {
    Q_OBJECT
public:
    // `drawGrid` redraws the main window's plot grid. The load steps run here.
    Color_Form1(plot::ColourScheme &scheme, std::function<void()> drawGrid, platform::WindowOrder &order,
                platform::BoxService &boxes, QWidget *parent = nullptr);

    void Form_Load();
    void Command1_Click();
    void Command2_Click();

    ColourSwatch *Picture1 = nullptr;
    ColourSwatch *Picture2 = nullptr;
    ColourSwatch *Picture3 = nullptr;
    ColourSwatch *Picture4 = nullptr;
    ColourSwatch *Picture5 = nullptr;
    ColourSwatch *Picture6 = nullptr;
    ColourSwatch *Picture7 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

    // Picture1 .. Picture7 in order.
    std::array<ColourSwatch *, 7> swatches() const
    {
        return {Picture1, Picture2, Picture3, Picture4, Picture5, Picture6, Picture7};
    }

private:
    plot::ColourScheme &m_scheme;
    std::function<void()> m_drawGrid;
    platform::WindowOrder &m_order;
};

}  // namespace na::ui
