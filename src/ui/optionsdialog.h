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

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `drawGrid` redraws the main window's plot grid; `applyMainTopmost` makes
    // the main window topmost or not as Always_Top says. The load steps run
    // here.
    OptionsDialog(Preferences &prefs, std::function<void()> drawGrid, std::function<void()> applyMainTopmost,
               platform::WindowOrder &order, platform::BoxService &boxes, QWidget *parent = nullptr);

    void load();
    // Key preview: every key press inside the dialog comes here before the
    // control with the focus sees it. Only Ctrl+Tab is acted on.
    void previewKey(int keyCode, Qt::KeyboardModifiers shift);
    void showSelectedPage();
    void applyTopmostCheck();
    void apply();
    void acceptChanges();
    void rejectChanges();

    QTabBar *tabs = nullptr;
    std::array<QWidget *, 4> pages{};
    ColourSwatch *swatch1 = nullptr;
    ColourSwatch *swatch2 = nullptr;
    ColourSwatch *swatch3 = nullptr;
    ColourSwatch *swatch4 = nullptr;
    ColourSwatch *swatch5 = nullptr;
    ColourSwatch *swatch6 = nullptr;
    ColourSwatch *swatch7 = nullptr;
    std::array<QLabel *, 7> colourLabels{};
    QLabel *portLabel = nullptr;
    QComboBox *portCombo = nullptr;
    QCheckBox *topmostCheck = nullptr;
    QLabel *topmostLabel = nullptr;
    QCheckBox *autoConnectCheck = nullptr;
    QLabel *autoConnectLabel = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *applyButton = nullptr;

    // The seven swatches in order.
    std::array<ColourSwatch *, 7> swatches() const
    {
        return {swatch1, swatch2, swatch3, swatch4, swatch5, swatch6, swatch7};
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
