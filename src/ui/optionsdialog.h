#pragma once
// The options dialog "网络分析仪选项": four tab pages for the plot colours,
// the preferred port, the main window's on-top flag, and the language of the
// next start beside a placeholder on the last page.
// Apply takes colours and port into memory and redraws the grid; OK applies,
// sets the main window's window order from Always_Top and closes; Cancel and
// the close box close. The on-top check box changes Always_Top at once. Apply
// also stores a language chosen other than the one the next start would
// speak anyway (key "Language" of the settings section, "zh" or "en"); the
// program reads it when it starts.
// Ctrl+Tab anywhere in the dialog shows the next page, from the last back to
// the first.

#include "ui/colourswatch.h"
#include "ui/preferences.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace na::platform {
class BoxService;
class SettingsStore;
class WindowOrder;
enum class Language;
}

namespace na::ui {

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `drawGrid` redraws the main window's plot grid; `applyMainTopmost` makes
    // the main window topmost or not as Always_Top says; `settings` holds the
    // stored language. Calls load().
    OptionsDialog(Preferences &prefs, std::function<void()> drawGrid, std::function<void()> applyMainTopmost,
               platform::WindowOrder &order, platform::BoxService &boxes, platform::SettingsStore &settings,
               QWidget *parent = nullptr);

    // Makes the dialog topmost, centres it on its screen and shows the
    // preferences in the controls.
    void load();
    // Ctrl+Tab: selects the next tab, after the last the first.
    void showNextTab();
    // Shows the page of the selected tab.
    void showSelectedPage();
    void applyTopmostCheck();
    void apply();
    void acceptChanges();
    void rejectChanges();

    QTabBar *tabs = nullptr;
    QStackedWidget *pageStack = nullptr;  // holds the pages; shows the selected tab's
    std::array<QWidget *, 4> pages{};
    Swatches swatches{};
    std::array<QLabel *, kSwatchCount> swatchLabels{};  // the caption beside each swatch
    QLabel *portLabel = nullptr;
    QComboBox *portCombo = nullptr;
    QCheckBox *topmostCheck = nullptr;
    QLabel *topmostLabel = nullptr;
    QCheckBox *autoConnectCheck = nullptr;
    QLabel *autoConnectLabel = nullptr;
    QLabel *languageLabel = nullptr;
    QComboBox *languageCombo = nullptr;  // 中文, English; the code "zh"/"en" as each item's data
    QLabel *languageNote = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *applyButton = nullptr;

private:
    // The language the next start speaks when no --language is given: the
    // stored choice, else the environment's.
    platform::Language nextStartLanguage();

    Preferences &m_prefs;
    std::function<void()> m_drawGrid;
    std::function<void()> m_applyMainTopmost;
    platform::WindowOrder &m_order;
    platform::SettingsStore &m_settings;
};

}  // namespace na::ui
