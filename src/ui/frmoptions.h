#pragma once
// The options dialog "网络分析仪选项": four tab pages for the plot colours,
// the preferred port, the main window's on-top flag and a placeholder page.
// Apply takes colours and port into memory and redraws the grid; OK applies,
// sets the main window's window order from Always_Top and closes; Cancel and
// the close box close. The on-top check box changes Always_Top at once.

#include "ui/preferences.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;

namespace na::platform {
class BoxService;
class WindowOrder;
}

namespace na::ui {

class ColourSwatch;

class frmOptions : public QDialog {
    Q_OBJECT
public:
    // `drawGrid` redraws the main window's plot grid; `applyMainTopmost` makes
    // the main window topmost or not as Always_Top says. The load steps run
    // here.
    frmOptions(Preferences &prefs, std::function<void()> drawGrid, std::function<void()> applyMainTopmost,
               platform::WindowOrder &order, platform::BoxService &boxes, QWidget *parent = nullptr);

    void Form_Load();
    // Key preview: every key press inside the dialog comes here before the
    // control with the focus sees it. Only Ctrl+Tab is acted on.
    void Form_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void tbsOptions_Click();
    void Check1_Click();
    void cmdApply_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    QTabBar *tbsOptions = nullptr;
    std::array<QWidget *, 4> picOptions{};
    ColourSwatch *Picture1 = nullptr;
    ColourSwatch *Picture2 = nullptr;
    ColourSwatch *Picture3 = nullptr;
    ColourSwatch *Picture4 = nullptr;
    ColourSwatch *Picture5 = nullptr;
    ColourSwatch *Picture6 = nullptr;
    ColourSwatch *Picture7 = nullptr;
    std::array<QLabel *, 7> colourLabels{};
    QLabel *portLabel = nullptr;
    QComboBox *Port_select1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QLabel *topmostLabel = nullptr;
    QCheckBox *Check2 = nullptr;
    QLabel *autoConnectLabel = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdApply = nullptr;

    // Picture1 .. Picture7 in order.
    std::array<ColourSwatch *, 7> swatches() const
    {
        return {Picture1, Picture2, Picture3, Picture4, Picture5, Picture6, Picture7};
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Preferences &m_prefs;
    std::function<void()> m_drawGrid;
    std::function<void()> m_applyMainTopmost;
    platform::WindowOrder &m_order;
    // A key press travels up from the focused control to its parents while
    // they ignore it; it is previewed once, where it first arrives.
    const QEvent *m_previewedEvent = nullptr;
    QPointer<QWidget> m_previewedAt;
};

}  // namespace na::ui
