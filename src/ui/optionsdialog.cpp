/*
 * Builds the options dialog by hand, fills it from the preferences and writes the user's choices
 * back. The constructor creates all tabs, pages and buttons, connects them and only then calls
 * load, which needs every widget to exist. Colours, port and language wait in the widgets until
 * apply copies them, while the topmost tick goes into the preferences as soon as it changes. OK
 * runs apply, then the main window's topmost callback, then closes; cancel only closes.
 */
#include "ui/optionsdialog.h"

#include "platform/language.h"
#include "platform/settingsstore.h"
#include "platform/windoworder.h"
#include "ui/appicon.h"
#include "ui/colourswatch.h"
#include "ui/settings.h"
#include "plot/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>

namespace na::ui {

using plot::Twips;
using plot::TwipsRect;

namespace {

QLabel *makeLabel(const QString &text, const QRect &rect, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(rect);
    return label;
}

}  // namespace

// prefs, order and settings are kept by reference and must outlive the dialog. Either callback may
// be empty, as both are tested before they are called.
OptionsDialog::OptionsDialog(Preferences &prefs, std::function<void()> drawGrid,
                       std::function<void()> applyMainTopmost, platform::WindowOrder &order,
                       platform::BoxService &boxes, platform::SettingsStore &settings, QWidget *parent)
    : QDialog(parent),
      m_prefs(prefs),
      m_drawGrid(std::move(drawGrid)),
      m_applyMainTopmost(std::move(applyMainTopmost)),
      m_order(order),
      m_settings(settings)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("网络分析仪选项"));
    setWindowIcon(AppIcon());
    resize(Twips(6150), Twips(4920));
    setFixedSize(Twips(6150), Twips(4920));

    // The tab strip's client area: a panel below the row of tabs, behind the
    // tab strip and the pages.
    auto *panel = new QFrame(this);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);

    tabs = new QTabBar(this);
    tabs->setObjectName(QStringLiteral("tbsOptions"));
    tabs->setGeometry(TwipsRect(120, 120, 5895, 4245));
    tabs->setExpanding(false);
    tabs->setDrawBase(false);
    // QT_TRANSLATE_NOOP only marks the captions for translation and leaves them as they are; tr
    // looks them up in the loop, so the context given here must stay the class's full name.
    const struct {
        const char *caption;
        const char *key;
        const char *toolTip;
    } tabRows[] = {
        {QT_TRANSLATE_NOOP("na::ui::OptionsDialog", "颜色"), "Group1", QT_TRANSLATE_NOOP("na::ui::OptionsDialog", "选择您喜欢的颜色")},
        {QT_TRANSLATE_NOOP("na::ui::OptionsDialog", "端口"), "Group2", QT_TRANSLATE_NOOP("na::ui::OptionsDialog", "为程序选择一个合适的并口")},
        {QT_TRANSLATE_NOOP("na::ui::OptionsDialog", "窗口"), "Group3", QT_TRANSLATE_NOOP("na::ui::OptionsDialog", "窗口设置")},
        {QT_TRANSLATE_NOOP("na::ui::OptionsDialog", "其它"), "Group4", QT_TRANSLATE_NOOP("na::ui::OptionsDialog", "其它设置")},
    };
    // Tabs are added in page order, because showSelectedPage uses the tab's index directly as the
    // page's index.
    for (const auto &tab : tabRows) {
        const int i = tabs->addTab(tr(tab.caption));
        tabs->setTabData(i, QString::fromUtf8(tab.key));
        tabs->setTabToolTip(i, tr(tab.toolTip));
    }

    const QRect strip = tabs->geometry();
    const int row = tabs->sizeHint().height();
    // The panel starts one pixel above the bottom of the tab row, so the tabs overlap its top
    // edge. With a row 24 high it starts 23 pixels below the strip's top; its other three edges
    // match the strip's.
    panel->setGeometry(strip.adjusted(0, row - 1, 0, 0));

    // The pages, one over the other inside the tab strip's panel; only the
    // selected tab's page is shown.
    pageStack = new QStackedWidget(this);
    pageStack->setObjectName(QStringLiteral("pages"));
    pageStack->setGeometry(TwipsRect(210, 480, 5685, 3780));
    for (int i = 0; i < int(pages.size()); ++i) {
        QWidget *page = new QWidget;
        page->setObjectName(QStringLiteral("picOptions%1").arg(i));
        // The page is created without a parent, and addWidget makes the stack its owner. pages
        // keeps only a pointer for placing the controls.
        pageStack->addWidget(page);
        pages[std::size_t(i)] = page;
    }

    // Page 0, colours, in the order of SwatchMembers().
    const struct {
        int left, top;
        const char *caption;
        int labelLeft, labelTop, labelWidth;
    } colours[kSwatchCount] = {
        {1440, 240, QT_TRANSLATE_NOOP("na::ui::OptionsDialog", "背景"), 960, 360, 495},
        {1440, 720, QT_TRANSLATE_NOOP("na::ui::OptionsDialog", "方格线"), 720, 840, 735},
        {1440, 1200, QT_TRANSLATE_NOOP("na::ui::OptionsDialog", "阻抗零点线"), 360, 1320, 975},
        {1440, 1680, QT_TRANSLATE_NOOP("na::ui::OptionsDialog", "阻抗波形线"), 360, 1800, 975},
        {3120, 240, QT_TRANSLATE_NOOP("na::ui::OptionsDialog", "指针线"), 2520, 360, 615},
        {3120, 1200, QT_TRANSLATE_NOOP("na::ui::OptionsDialog", "相位零点线"), 2160, 1320, 975},
        {3120, 1680, QT_TRANSLATE_NOOP("na::ui::OptionsDialog", "相位波形线"), 2160, 1800, 975},
    };
    // Table row, label and swatch share the index i, and ShowScheme and TakeScheme later work on
    // the same swatches array, so rows cannot be reordered on their own.
    for (int i = 0; i < kSwatchCount; ++i) {
        const auto &c = colours[i];
        QLabel *label = makeLabel(tr(c.caption), TwipsRect(c.labelLeft, c.labelTop, c.labelWidth, 255),
                                  pages[0]);
        label->setObjectName(QStringLiteral("colourLabel%1").arg(i + 1));
        swatchLabels[std::size_t(i)] = label;
        // Created after its label, the swatch lies on top where the two meet: the first label ends
        // at 960 + 495 = 1455 twips, 15 past the swatch's left edge at 1440.
        ColourSwatch *swatch = new ColourSwatch(boxes, pages[0]);
        swatch->setObjectName(QStringLiteral("Picture%1").arg(i + 1));
        swatch->setGeometry(TwipsRect(c.left, c.top, 375, 375));
        swatches[std::size_t(i)] = swatch;
    }

    // Page 1, port.
    portLabel = makeLabel(tr("并口选择"), TwipsRect(240, 480, 735, 255), pages[1]);
    portCombo = new QComboBox(pages[1]);
    portCombo->setObjectName(QStringLiteral("Port_select1"));
    portCombo->setGeometry(TwipsRect(1080, 480, 1335, 300));

    // Page 2, window. The check box is only as large as its box; the label
    // beside it carries the caption.
    topmostCheck = new QCheckBox(pages[2]);
    topmostCheck->setObjectName(QStringLiteral("Check1"));
    topmostCheck->setGeometry(TwipsRect(600, 600, 255, 255));
    topmostLabel = makeLabel(tr("总在最前面"), TwipsRect(840, 630, 1095, 255), pages[2]);

    // Page 3, other: a greyed check box that nothing reads.
    autoConnectCheck = new QCheckBox(pages[3]);
    autoConnectCheck->setObjectName(QStringLiteral("Check2"));
    autoConnectCheck->setGeometry(TwipsRect(480, 600, 255, 255));
    autoConnectCheck->setTristate(true);
    autoConnectCheck->setCheckState(Qt::PartiallyChecked);
    autoConnectCheck->setEnabled(false);
    autoConnectLabel = makeLabel(tr("启动时自动连接"), TwipsRect(720, 630, 1335, 255), pages[3]);
    // Below it, the language: each named in its own, and a note that the
    // choice waits for the next start.
    languageLabel = makeLabel(tr("语言"), TwipsRect(480, 1110, 900, 255), pages[3]);
    languageCombo = new QComboBox(pages[3]);
    languageCombo->setObjectName(QStringLiteral("cboLanguage"));
    languageCombo->setGeometry(TwipsRect(1440, 1080, 1335, 300));
    // The language code is stored as item data, and load and apply use that and not the visible
    // name.
    languageCombo->addItem(QStringLiteral("中文"), platform::LanguageCode(platform::Language::Chinese));
    languageCombo->addItem(QStringLiteral("English"), platform::LanguageCode(platform::Language::English));
    languageNote = makeLabel(tr("下次启动时生效"), TwipsRect(2880, 1110, 2700, 255), pages[3]);

    // The button member is a reference to the dialog's own pointer, so the assignment in the loop
    // sets okButton, cancelButton and applyButton themselves.
    const struct {
        QPushButton *&button;
        const char *name;
        const char *caption;
        int left;
    } buttons[] = {
        {okButton, "cmdOK", QT_TRANSLATE_NOOP("na::ui::OptionsDialog", "确定"), 2520},
        {cancelButton, "cmdCancel", QT_TRANSLATE_NOOP("na::ui::OptionsDialog", "取消"), 3720},
        {applyButton, "cmdApply", QT_TRANSLATE_NOOP("na::ui::OptionsDialog", "应用"), 4920},
    };
    for (const auto &b : buttons) {
        b.button = new QPushButton(tr(b.caption), this);
        b.button->setObjectName(QString::fromUtf8(b.name));
        b.button->setGeometry(TwipsRect(b.left, 4455, 1095, 375));
        // No default button: Enter does not press OK from elsewhere in the
        // dialog. Escape reaches reject(), which the cancel button also runs.
        b.button->setAutoDefault(false);
    }

    // Connected after the tabs were added, so the currentChanged that the first tab causes does
    // not arrive here; load selects the first page itself.
    connect(tabs, &QTabBar::currentChanged, this, &OptionsDialog::showSelectedPage);
    // stateChanged, unlike clicked, also follows the program's own tick.
    connect(topmostCheck, &QCheckBox::stateChanged, this, &OptionsDialog::applyTopmostCheck);
    connect(applyButton, &QPushButton::clicked, this, &OptionsDialog::apply);
    connect(okButton, &QPushButton::clicked, this, &OptionsDialog::acceptChanges);
    connect(cancelButton, &QPushButton::clicked, this, &OptionsDialog::rejectChanges);

    // Wherever the focus is in the dialog, and once for each press.
    auto *nextTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    nextTab->setContext(Qt::WidgetWithChildrenShortcut);
    connect(nextTab, &QShortcut::activated, this, &OptionsDialog::showNextTab);

    // Comes after the connections, so a tick set by load also runs applyTopmostCheck, which merely
    // writes the same value back.
    load();
}

void OptionsDialog::load()
{
    m_order.setTopmost(this, true);

    // Centres on the full screen, not the area free of panels: a dialog 410 wide on a screen 1920
    // wide starts at (1920 - 410) / 2 = 755. Adding the area's origin keeps it on its own screen
    // when there are several.
    if (const QScreen *s = screen()) {
        const QRect area = s->geometry();
        const QSize outer = frameGeometry().size();
        move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    }

    ShowScheme(swatches, m_prefs.colours);

    portCombo->addItem(QStringLiteral("COM1"));
    portCombo->addItem(QStringLiteral("COM2"));
    // A stored port other than these two gives index -1 and an empty selection. apply then reads
    // an empty text and leaves the stored port unchanged.
    portCombo->setCurrentIndex(portCombo->findText(m_prefs.Port_Address, Qt::MatchExactly | Qt::MatchCaseSensitive));

    topmostCheck->setCheckState(m_prefs.Always_Top ? Qt::Checked : Qt::Unchecked);

    languageCombo->setCurrentIndex(languageCombo->findData(platform::LanguageCode(nextStartLanguage())));

    showSelectedPage();
}

void OptionsDialog::showNextTab()
{
    const int count = tabs->count();
    // Wraps from the last tab to the first: with four tabs, (3 + 1) % 4 is 0. The test on count
    // prevents a division by zero.
    if (count > 0)
        tabs->setCurrentIndex((tabs->currentIndex() + 1) % count);
}

void OptionsDialog::showSelectedPage()
{
    pageStack->setCurrentIndex(tabs->currentIndex());
}

void OptionsDialog::applyTopmostCheck()
{
    switch (topmostCheck->checkState()) {
    case Qt::Checked:
        m_prefs.Always_Top = true;
        break;
    case Qt::Unchecked:
        m_prefs.Always_Top = false;
        break;
    // The half ticked state gives no answer, so the preference keeps its value.
    case Qt::PartiallyChecked:
        break;
    }
}

void OptionsDialog::apply()
{
    // The colours must be taken before the redraw, or the grid would be drawn with the old ones.
    TakeScheme(swatches, m_prefs.colours);
    if (m_drawGrid)
        m_drawGrid();
    const QString port = portCombo->currentText();
    if (port == QLatin1String("COM1") || port == QLatin1String("COM2"))
        m_prefs.Port_Address = port;
    // Only a change is stored: left as shown, the environment keeps its say.
    const std::optional<platform::Language> chosen = platform::LanguageFromCode(languageCombo->currentData().toString());
    // If nothing is stored and the environment gives English, leaving English selected stores
    // nothing, while choosing Chinese does. Pressing apply again then finds the choice equal to
    // the stored one and writes nothing.
    if (chosen && *chosen != nextStartLanguage())
        m_settings.saveSetting(SettingsApplication(), SettingsSection(), platform::LanguageKey(),
                               platform::LanguageCode(*chosen));
}

// The stored choice wins over the environment. It is read afresh on each call, so a language saved
// by apply counts at once in the next comparison.
platform::Language OptionsDialog::nextStartLanguage()
{
    return platform::StoredLanguage(m_settings, SettingsApplication(), SettingsSection())
        .value_or(platform::LanguageFromEnvironment());
}

void OptionsDialog::acceptChanges()
{
    // The preferences must be up to date before the callback runs. The apply button does not call
    // it, so its effect on the main window comes only with OK.
    apply();
    if (m_applyMainTopmost)
        m_applyMainTopmost();
    accept();
}

// Colours, port and language not yet applied are dropped, since only apply copies them out of the
// widgets; what an earlier apply wrote stays.
void OptionsDialog::rejectChanges()
{
    reject();
}

}  // namespace na::ui
