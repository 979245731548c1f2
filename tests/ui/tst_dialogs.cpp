// The options dialog, the colour dialog, the about and support windows, and
// their wiring to the main window.

#include "control/instrument.h"
#include "support/fakeserialfactory.h"
#include "support/mainwindowdriver.h"
#include "support/memorysettingsstore.h"
#include "support/recordingwindoworder.h"
#include "support/scriptedboxservice.h"
#include "plot/plotview.h"
#include "ui/colourdialog.h"
#include "ui/colourswatch.h"
#include "ui/contact.h"
#include "ui/mainwindow.h"
#include "ui/aboutwindow.h"
#include "ui/supportwindow.h"
#include "ui/optionsdialog.h"
#include "ui/secondarywindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QtTest>

#include <array>
#include <memory>

using namespace na;
using plot::ColourScheme;
using platform::BoxRecord;

namespace {

using Member = std::uint32_t ColourScheme::*;

// Which member each of the seven swatches stands for.
const std::array<std::pair<const char *, Member>, 7> kSwatchMembers = {{
    {"Back_Color", &ColourScheme::Back_Color},
    {"Grid_Color", &ColourScheme::Grid_Color},
    {"Mid_Line_Color", &ColourScheme::Mid_Line_Color},
    {"Wave_Color", &ColourScheme::Wave_Color},
    {"Point_Color", &ColourScheme::Point_Color},
    {"Phase_Zero_Color", &ColourScheme::Phase_Zero_Color},
    {"Phase_Color", &ColourScheme::Phase_Color},
}};

// 0x00BBGGRR of red, green, blue, written out so that a swap of red and blue
// in the program shows.
std::uint32_t bgr(int r, int g, int b)
{
    // Red sits in the lowest byte and blue in the third, so bgr(0x11, 0x05, 0xF0) gives
    // 0x00F00511. Nothing is masked, so each argument must lie in 0 to 255 or it spills into its
    // neighbour.
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

// Seven different colours, none of them grey, for the scheme at load.
ColourScheme loadedScheme()
{
    ColourScheme s;
    // Red climbs from 0x11 to 0x77 while blue falls from 0xF0 to 0x90, so the two differ in each
    // colour and a swap shows in every member. The first is 0x00F00511, the last 0x00900577.
    for (int i = 0; i < 7; ++i)
        s.*kSwatchMembers[std::size_t(i)].second = bgr(0x11 * (i + 1), 0x05, 0xF0 - 0x10 * i);
    return s;
}

// The colour the picker answers for swatch i (0-based), different from the
// loaded ones.
QColor pickedColour(int i) { return QColor(0xA0 + i, 0x30 + i, 0x01 + i); }

// Turns a scheme into one "name=hex" line per member, in swatch order, such as
// "Back_Color=f00511". Comparing these lists instead of the structs makes a failed QCOMPARE name
// the member that differs.
QStringList schemeText(const ColourScheme &s)
{
    QStringList out;
    for (const auto &[name, member] : kSwatchMembers)
        out << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(s.*member, 6, 16, QLatin1Char('0'));
    return out;
}

// Tells a test row which of the two dialogs with swatches to open. Fixture::open and
// Fixture::swatches must be given the same value.
enum class Kind { Colour, Options };

// The dialogs on their own, with a stand-in for the main window.
struct Fixture {
    // The dialogs and their callbacks work on this object in place, so a test reads the outcome
    // here. Values a dialog picks up while loading have to be set before it is opened.
    ui::Preferences prefs;
    platform::ScriptedBoxService boxes;
    platform::RecordingWindowOrder order;
    platform::MemorySettingsStore settings;
    // Stands in for the main window. It is only a target for the window-order callback, and the
    // fixture itself does not show it.
    QWidget main;
    // The scheme as it was at each grid redraw.
    QList<ColourScheme> gridDrawnWith;
    // Guarded pointers, because a dialog that closes deletes itself. They turn null at that
    // moment, which keeps the destructor from deleting a dialog twice.
    QPointer<ui::ColourDialog> colour;
    QPointer<ui::OptionsDialog> options;

    Fixture()
    {
        // mainTopmostCalls() picks out the main window's entries by this name, so the two strings
        // must stay equal.
        main.setObjectName(QStringLiteral("Form1"));
        // The starting point the tests count on: the seven loaded colours, COM1 as the stored port
        // and the on-top flag set. A test that needs something else overwrites it before opening a
        // dialog.
        prefs.colours = loadedScheme();
        prefs.Port_Address = QStringLiteral("COM1");
        prefs.Always_Top = true;
    }
    ~Fixture()
    {
        // Removes a dialog the test left open while the members its callbacks reach still exist.
        // If it has already closed itself the pointer is null and the delete does nothing.
        delete colour.data();
        delete options.data();
    }

    // Opened as the main window opens them: deleted when closed, shown.
    ui::ColourDialog *openColour()
    {
        // The callback stores a copy of the scheme at the moment of the redraw. A dialog that
        // redrew before writing its colours would leave the old scheme in the list.
        colour = new ui::ColourDialog(prefs.colours, [this] { gridDrawnWith.append(prefs.colours); }, order, boxes);
        colour->setAttribute(Qt::WA_DeleteOnClose);
        colour->show();
        return colour;
    }
    ui::OptionsDialog *openOptions()
    {
        // Opens one dialog at a time: a second call overwrites the fixture's pointer to the first,
        // so the first must be gone by then. The second callback reads Always_Top when it is
        // called, not when the dialog is built.
        options = new ui::OptionsDialog(
            prefs, [this] { gridDrawnWith.append(prefs.colours); },
            [this] { order.setTopmost(&main, prefs.Always_Top); }, order, boxes, settings);
        options->setAttribute(Qt::WA_DeleteOnClose);
        options->show();
        return options;
    }
    // The cast gives both branches of the conditional a common type; without it the two unrelated
    // dialog pointers would not convert to each other.
    QWidget *open(Kind kind) { return kind == Kind::Colour ? static_cast<QWidget *>(openColour()) : openOptions(); }
    std::array<ui::ColourSwatch *, 7> swatches(Kind kind) const
    {
        // The dialog of that kind must be open, since its pointer is followed without a check.
        // Entry i of the result belongs to entry i of kSwatchMembers.
        return kind == Kind::Colour ? colour->swatches : options->swatches;
    }
    // The window-order calls made for the main window.
    QList<bool> mainTopmostCalls() const
    {
        // The dialogs set their own window order through the same recorder, so their entries are
        // filtered out here. What remains is in call order, and an empty list means the main
        // window was left alone.
        QList<bool> out;
        for (const auto &[name, topmost] : order.calls()) {
            if (name == QLatin1String("Form1"))
                out << topmost;
        }
        return out;
    }
};

// Returns whether the window was unloaded (closed and deleted).
bool unloaded(const QPointer<QWidget> &w)
{
    // Closing only posts the deletion, which would otherwise wait for an event loop to run.
    // Sending the posted deletions here makes the guarded pointer tell at once whether the window
    // went; raw pointers to it must not be used afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w.isNull();
}

// Presses and releases the left button in the middle of the widget. Where the click opens a
// picker, its answer must already be queued in the box service.
void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// The ways of taking the colours, two for each dialog; kindOf() tells which dialog a value belongs
// to.
enum class Commit { ColourOk, ColourEnter, OptionsApply, OptionsOk };

// Carries out one way of taking the colours. The dialog that kindOf(how) names must be open,
// because the other pointer may be null.
void commit(Fixture &f, Commit how)
{
    switch (how) {
    case Commit::ColourOk:
        click(f.colour->okButton);
        break;
    case Commit::ColourEnter:
        // The key goes to the dialog and not to the button, so this covers the dialog's own
        // handling of Return. The Enter key of the keypad is covered by colourDialogEndings.
        QTest::keyClick(f.colour, Qt::Key_Return);
        break;
    case Commit::OptionsApply:
        click(f.options->applyButton);
        break;
    case Commit::OptionsOk:
        click(f.options->okButton);
        break;
    }
}

// Keeps the opened dialog and the way of committing in step, so that a test row needs to name only
// the latter.
Kind kindOf(Commit how) { return how == Commit::ColourOk || how == Commit::ColourEnter ? Kind::Colour : Kind::Options; }

enum class Close { Button, Escape, CloseBox };

}  // namespace

// Registers the enum so that it can travel through the QVariant cells of a test table, as
// addColumn and QFETCH require. The macro belongs at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Commit)
Q_DECLARE_METATYPE(Close)

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    // Each swatch shows its member at load and writes its member back, for
    // both dialogs and every way of taking the colours.
    void swatchesShowAndWriteTheirMembers_data()
    {
        QTest::addColumn<Commit>("how");
        QTest::newRow("colour dialog OK") << Commit::ColourOk;
        QTest::newRow("colour dialog Enter presses OK") << Commit::ColourEnter;
        QTest::newRow("options Apply") << Commit::OptionsApply;
        QTest::newRow("options OK") << Commit::OptionsOk;
    }
    void swatchesShowAndWriteTheirMembers()
    {
        QFETCH(Commit, how);
        Fixture f;
        const Kind kind = kindOf(how);
        // The dialog must be on screen before the mouse clicks below are sent to its swatches.
        QVERIFY(QTest::qWaitForWindowExposed(f.open(kind)));
        const auto swatches = f.swatches(kind);
        // Checks the load direction: swatch i shows member i. The seven loaded colours all differ,
        // so two exchanged swatches cannot pass.
        for (std::size_t i = 0; i < swatches.size(); ++i)
            QCOMPARE(swatches[i]->colour(), f.prefs.colours.*kSwatchMembers[i].second);

        // Starts without values, but the loop below fills all seven members that schemeText()
        // reads.
        ColourScheme expected;
        for (int i = 0; i < 7; ++i) {
            // The answers are queued in swatch order and the clicks below follow the same order,
            // so swatch i receives pickedColour(i). For swatch 0 that is red 0xA0, green 0x30,
            // blue 0x01, expected as 0x000130A0.
            f.boxes.answerColour(pickedColour(i));
            const QColor c = pickedColour(i);
            expected.*kSwatchMembers[std::size_t(i)].second = bgr(c.red(), c.green(), c.blue());
        }
        for (ui::ColourSwatch *s : swatches)
            click(s);
        // One picker for each click: fewer would mean a dead swatch, more a click that was handled
        // twice.
        QCOMPARE(f.boxes.boxes().size(), 7);
        QVERIFY(f.boxes.problems().isEmpty());
        // Picking alone changes nothing in memory.
        QCOMPARE(schemeText(f.prefs.colours), schemeText(loadedScheme()));

        // This is the step that copies the swatches into the preferences. Apart from Apply, each
        // way also ends the dialog, so the checks below read the fixture and not the dialog.
        commit(f, how);
        QCOMPARE(schemeText(f.prefs.colours), schemeText(expected));
        // The grid is redrawn once, with the new colours already in place.
        QCOMPARE(f.gridDrawnWith.size(), 1);
        // The recorded copy was taken inside the callback, so equality here proves that the
        // colours were stored before the redraw was asked for.
        QCOMPARE(schemeText(f.gridDrawnWith.first()), schemeText(expected));
    }

    // A swatch is a button: a click and Space on the focused swatch open the
    // picker; a press let go outside the swatch or a right click do not.
    void swatchIsAButton_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("picks");
        // Four gestures for each of the two dialogs, eight rows in all. The prefix keeps the row
        // names distinct.
        for (Kind kind : {Kind::Colour, Kind::Options}) {
            const QString k = kind == Kind::Colour ? "colour dialog: " : "options: ";
            QTest::addRow("%s", qPrintable(k + "click")) << kind << "click" << true;
            QTest::addRow("%s", qPrintable(k + "Space with the focus")) << kind << "space" << true;
            QTest::addRow("%s", qPrintable(k + "press let go outside")) << kind << "outside" << false;
            QTest::addRow("%s", qPrintable(k + "right click")) << kind << "right" << false;
        }
    }
    void swatchIsAButton()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, how);
        QFETCH(bool, picks);
        Fixture f;
        QWidget *d = f.open(kind);
        // Merely being exposed is not enough here: keyboard focus, which two of the gestures
        // check, is given only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(d));
        ui::ColourSwatch *grid = f.swatches(kind)[1];
        const std::uint32_t before = grid->colour();
        // Queued for the rows that must not pick as well. A picker opened by mistake would then
        // change the swatch as well as the box count, and both are checked.
        f.boxes.answerColour(QColor(0x21, 0x43, 0x65));
        if (how == "click") {
            click(grid);
            // A click also gives it the focus.
            QVERIFY(grid->hasFocus());
        } else if (how == "space") {
            // Focus is set directly so that the row tests the key alone; reaching a swatch by Tab
            // has its own test.
            grid->setFocus(Qt::TabFocusReason);
            QVERIFY(grid->hasFocus());
            QTest::keyClick(grid, Qt::Key_Space);
        } else if (how == "outside") {
            QTest::mousePress(grid, Qt::LeftButton, {}, grid->rect().center());
            // The release goes to the same widget that took the press, but at a point 20 pixels
            // beyond its bottom right corner, which is how a button sees a press dragged off it.
            QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->rect().bottomRight() + QPoint(20, 20));
        } else {
            QTest::mouseClick(grid, Qt::RightButton, {}, grid->rect().center());
        }
        QCOMPARE(f.boxes.boxes().size(), picks ? 1 : 0);
        // A pick must show as 0x00654321, red lowest; the other gestures must leave the loaded
        // colour as it was.
        QCOMPARE(grid->colour(), picks ? bgr(0x21, 0x43, 0x65) : before);
    }

    // Tab reaches each of the seven swatches; the colour dialog's focus starts
    // on OK all the same.
    void tabReachesEverySwatch_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("colour dialog") << Kind::Colour;
        QTest::newRow("options") << Kind::Options;
    }
    void tabReachesEverySwatch()
    {
        QFETCH(Kind, kind);
        Fixture f;
        QWidget *d = f.open(kind);
        QVERIFY(QTest::qWaitForWindowActive(d));
        // Must be checked before the first Tab below moves the focus away.
        if (kind == Kind::Colour)
            QCOMPARE(QApplication::focusWidget(), f.colour->okButton);
        // A set of object names, so passing a swatch twice on a second round does not count twice.
        // It also means that the seven swatches need seven different names.
        QSet<QString> reached;
        // The limit of 20 presses ends the walk, since Tab goes round for ever. It has to exceed
        // the number of stops up to the last swatch; raise it if a dialog gains many controls.
        for (int i = 0; i < 20 && QApplication::focusWidget(); ++i) {
            if (qobject_cast<ui::ColourSwatch *>(QApplication::focusWidget()))
                reached.insert(QApplication::focusWidget()->objectName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(reached.size(), 7);
        // Passing over a swatch with the focus must not open its picker.
        QVERIFY(f.boxes.boxes().isEmpty());
    }

    // Cancelling the picker must leave the swatch at whatever it showed before, be it the loaded
    // colour or an earlier pick, and that colour is what a later commit stores.
    void cancelledPickerKeepsTheSwatch_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("pickedBefore");
        QTest::newRow("colour dialog, swatch as loaded") << Kind::Colour << false;
        QTest::newRow("colour dialog, cancel after a pick keeps the pick") << Kind::Colour << true;
        QTest::newRow("options, swatch as loaded") << Kind::Options << false;
        QTest::newRow("options, cancel after a pick keeps the pick") << Kind::Options << true;
    }
    void cancelledPickerKeepsTheSwatch()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, pickedBefore);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.open(kind)));
        ui::ColourSwatch *wave = f.swatches(kind)[3];
        // Follows what the swatch ought to show: the loaded colour at first, then 0x00030201 once
        // the earlier pick of 1, 2, 3 has been made.
        std::uint32_t shown = f.prefs.colours.Wave_Color;
        if (pickedBefore) {
            f.boxes.answerColour(QColor(1, 2, 3));
            click(wave);
            shown = bgr(1, 2, 3);
        }
        f.boxes.answerColourCancel();
        click(wave);
        // Proves that the cancelled picker really opened. Without this a swatch that ignored the
        // click would pass as well.
        QCOMPARE(f.boxes.boxes().size(), pickedBefore ? 2 : 1);
        QCOMPARE(f.boxes.boxes().last().kind, BoxRecord::Kind::Colour);
        QCOMPARE(wave->colour(), shown);

        // Commits after the cancel, to show that the kept colour is also the one written back and
        // not just the one displayed.
        commit(f, kind == Kind::Colour ? Commit::ColourOk : Commit::OptionsApply);
        QCOMPARE(f.prefs.colours.Wave_Color, shown);
    }

    // OK, Enter, Cancel, Escape and the close box of the colour dialog.
    void colourDialogEndings_data()
    {
        // "action" selects the branch in the test below; "taken" says whether the pick must reach
        // the preferences and cause a redraw.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("taken");
        QTest::newRow("OK takes and closes") << "ok" << true;
        QTest::newRow("Enter takes and closes") << "enter" << true;
        QTest::newRow("Cancel drops and closes") << "cancel" << false;
        QTest::newRow("Escape drops and closes") << "escape" << false;
        QTest::newRow("close box drops and closes") << "closebox" << false;
    }
    void colourDialogEndings()
    {
        QFETCH(QString, action);
        QFETCH(bool, taken);
        Fixture f;
        ui::ColourDialog *d = f.openColour();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        // A pick is made before every ending, so that the endings that drop changes have something
        // to drop.
        f.boxes.answerColour(QColor(9, 8, 7));
        click(d->swatches[1]);
        // The dialog deletes itself on closing, which leaves d dangling. This guarded pointer is
        // what may still be looked at afterwards, and it has the type that unloaded() takes.
        QPointer<QWidget> watch(d);

        if (action == "ok")
            click(d->okButton);
        else if (action == "enter")
            QTest::keyClick(d, Qt::Key_Enter);
        else if (action == "cancel")
            click(d->cancelButton);
        else if (action == "escape")
            QTest::keyClick(d, Qt::Key_Escape);
        else
            d->close();

        QVERIFY(unloaded(watch));
        ColourScheme expected = loadedScheme();
        // The picked 9, 8, 7 is stored as 0x00070809 in Grid_Color, the member of swatch 1; the
        // other six must keep their loaded values in either case.
        if (taken)
            expected.Grid_Color = bgr(9, 8, 7);
        QCOMPARE(schemeText(f.prefs.colours), schemeText(expected));
        QCOMPARE(f.gridDrawnWith.size(), taken ? 1 : 0);
        // Taking colours has nothing to do with the main window's place in the window order, so
        // even OK must not touch it.
        QVERIFY(f.mainTopmostCalls().isEmpty());
    }

    // Apply, OK, Cancel, Escape and the close box of the options dialog, after
    // a swatch pick and choosing COM2 (stored COM1).
    void optionsEndings_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("clearCheck1");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("staysOpen");
        // The exact calls expected for the main window. An empty list means no call at all, which
        // is different from a single call with false.
        QTest::addColumn<QList<bool>>("mainTopmost");
        QTest::newRow("Apply takes and stays open") << "apply" << false << true << true << QList<bool>{};
        QTest::newRow("OK takes, main TOPMOST, closes") << "ok" << false << true << false << QList<bool>{true};
        QTest::newRow("OK after clearing Check1: main NOTOPMOST")
            << "ok" << true << true << false << QList<bool>{false};
        QTest::newRow("Cancel drops and closes") << "cancel" << false << false << false << QList<bool>{};
        QTest::newRow("Cancel after clearing Check1 keeps the main window's order")
            << "cancel" << true << false << false << QList<bool>{};
        QTest::newRow("Escape drops and closes") << "escape" << false << false << false << QList<bool>{};
        QTest::newRow("close box drops and closes") << "closebox" << false << false << false << QList<bool>{};
    }
    void optionsEndings()
    {
        QFETCH(QString, action);
        QFETCH(bool, clearCheck1);
        QFETCH(bool, taken);
        QFETCH(bool, staysOpen);
        QFETCH(QList<bool>, mainTopmost);
        Fixture f;
        ui::OptionsDialog *d = f.openOptions();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        f.boxes.answerColour(QColor(9, 8, 7));
        // The swatch is clicked while the first page is still the visible one; the port list and
        // the check box are reached by changing tabs afterwards.
        click(d->swatches[0]);
        d->tabs->setCurrentIndex(1);
        // Item 1 is COM2, which differs from the stored COM1, so that taking and dropping the
        // choice can be told apart.
        d->portCombo->setCurrentIndex(1);
        if (clearCheck1) {
            d->tabs->setCurrentIndex(2);
            click(d->topmostCheck);
            QVERIFY(!d->topmostCheck->isChecked());
        }
        QPointer<QWidget> watch(d);

        // Escape is sent to the tab strip, not to the dialog, so it has to find its way up from a
        // child. The close box is represented by close().
        if (action == "apply")
            click(d->applyButton);
        else if (action == "ok")
            click(d->okButton);
        else if (action == "cancel")
            click(d->cancelButton);
        else if (action == "escape")
            QTest::keyClick(d->tabs, Qt::Key_Escape);
        else
            d->close();

        // Must come before the other checks, because it completes the deletion. After Apply
        // nothing is pending and the window has to survive.
        QCOMPARE(!unloaded(watch), staysOpen);
        ColourScheme expected = loadedScheme();
        if (taken)
            expected.Back_Color = bgr(9, 8, 7);
        QCOMPARE(schemeText(f.prefs.colours), schemeText(expected));
        QCOMPARE(f.prefs.Port_Address, taken ? QStringLiteral("COM2") : QStringLiteral("COM1"));
        // One redraw for a taken change, even though a colour and the port changed together; none
        // when the changes are dropped.
        QCOMPARE(f.gridDrawnWith.size(), taken ? 1 : 0);
        // The check box's change is in memory at once, whatever ends the dialog.
        QCOMPARE(f.prefs.Always_Top, !clearCheck1);
        // Shows that flag and window order are separate. Clearing the box and cancelling leaves
        // Always_Top false, yet the list stays empty because the order is passed on by OK alone
        // among these endings.
        QCOMPARE(f.mainTopmostCalls(), mainTopmost);
    }

    // The load ticks the topmost box from Always_Top without changing it; a click
    // changes Always_Top at once and Cancel does not undo it.
    void check1FollowsAndSetsAlwaysTop_data()
    {
        QTest::addColumn<bool>("alwaysTop");
        QTest::newRow("set flag: ticked at load, click clears it") << true;
        QTest::newRow("cleared flag: clear at load, click sets it") << false;
    }
    void check1FollowsAndSetsAlwaysTop()
    {
        QFETCH(bool, alwaysTop);
        Fixture f;
        // Set before opening, since the dialog reads the flag while it loads.
        f.prefs.Always_Top = alwaysTop;
        ui::OptionsDialog *d = f.openOptions();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        // Compares the full check state, because isChecked() would also be true for a partially
        // checked box.
        QCOMPARE(d->topmostCheck->checkState(), alwaysTop ? Qt::Checked : Qt::Unchecked);
        QCOMPARE(f.prefs.Always_Top, alwaysTop);

        d->tabs->setCurrentIndex(2);
        click(d->topmostCheck);
        QCOMPARE(f.prefs.Always_Top, !alwaysTop);
        click(d->topmostCheck);
        QCOMPARE(f.prefs.Always_Top, alwaysTop);
        // The third click leaves the flag opposite to where it began, so the check after Cancel
        // can tell a kept change from one that was undone. Starting from true the values run
        // false, true, false.
        click(d->topmostCheck);
        click(d->cancelButton);
        QCOMPARE(f.prefs.Always_Top, !alwaysTop);
        QVERIFY(f.mainTopmostCalls().isEmpty());
    }

    // The auto-connect box is shown half ticked and disabled, and neither the mouse nor the
    // keyboard may change it.
    void check2IsGreyedAndInert()
    {
        Fixture f;
        ui::OptionsDialog *d = f.openOptions();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        d->tabs->setCurrentIndex(3);
        // A child of a disabled page is disabled too, so this shows that the greying belongs to
        // the box itself and not to its page.
        QVERIFY(d->pages[3]->isEnabled());
        QVERIFY(d->autoConnectCheck->isTristate());
        QCOMPARE(d->autoConnectCheck->checkState(), Qt::PartiallyChecked);
        QVERIFY(!d->autoConnectCheck->isEnabled());
        click(d->autoConnectCheck);
        QTest::keyClick(d->autoConnectCheck, Qt::Key_Space);
        QCOMPARE(d->autoConnectCheck->checkState(), Qt::PartiallyChecked);
        // The fixture starts with the flag set; a box wired to the wrong preference would have
        // cleared it.
        QVERIFY(f.prefs.Always_Top);
    }

    void portList_data()
    {
        // "shown" is empty when the stored text matches neither item exactly, upper and lower case
        // included. With nothing selected, Apply must keep the stored text, so COM3 survives until
        // the user chooses an entry.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("choose");  // item to select before Apply, -1 none
        QTest::addColumn<QString>("afterApply");
        QTest::newRow("COM1 selected") << "COM1" << "COM1" << -1 << "COM1";
        QTest::newRow("COM2 selected") << "COM2" << "COM2" << -1 << "COM2";
        QTest::newRow("COM3: empty list, Apply keeps COM3") << "COM3" << "" << -1 << "COM3";
        QTest::newRow("lower-case com2 is another value") << "com2" << "" << -1 << "com2";
        QTest::newRow("empty stays empty") << "" << "" << -1 << "";
        QTest::newRow("COM3, then choosing COM2") << "COM3" << "" << 1 << "COM2";
        QTest::newRow("COM2, then choosing COM1") << "COM2" << "COM2" << 0 << "COM1";
    }
    void portList()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(int, choose);
        QFETCH(QString, afterApply);
        Fixture f;
        // Replaces the fixture's COM1 before the dialog loads, because the selection is made from
        // the stored text at that point.
        f.prefs.Port_Address = stored;
        ui::OptionsDialog *d = f.openOptions();
        QCOMPARE(d->portCombo->count(), 2);
        QCOMPARE(d->portCombo->itemText(0), QStringLiteral("COM1"));
        QCOMPARE(d->portCombo->itemText(1), QStringLiteral("COM2"));
        QCOMPARE(d->portCombo->currentText(), shown);
        if (choose >= 0)
            d->portCombo->setCurrentIndex(choose);
        // Called directly instead of through the button, so this test does not have to wait for
        // the window to appear.
        d->apply();
        QCOMPARE(f.prefs.Port_Address, afterApply);
    }

    // 语言 on the 其它 page shows the language of the next start (the stored
    // choice, else the environment's) and stores only a change, as "zh" or
    // "en" under the settings section's "Language"; a new dialog reads it back.
    void languageChoice_data()
    {
        // The rows combine what the environment gives, what is stored and what the user picks.
        // Here C.UTF-8 leads to Chinese and en_US.UTF-8 to English.
        QTest::addColumn<QString>("lang");      // LANG, with LANGUAGE unset
        QTest::addColumn<QString>("stored");    // "" nothing stored
        QTest::addColumn<QString>("choose");    // "zh", "en", "" left as shown
        QTest::addColumn<QString>("ending");    // "apply", "ok", "cancel"
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("afterwards");  // "" still nothing stored
        QTest::newRow("English chosen under a Chinese environment is stored")
            << "C.UTF-8" << "" << "en" << "apply" << "中文" << "en";
        QTest::newRow("Chinese chosen under an English environment is stored")
            << "en_US.UTF-8" << "" << "zh" << "ok" << "English" << "zh";
        QTest::newRow("left as the environment gives it, nothing is stored (pinned)")
            << "en_US.UTF-8" << "" << "" << "ok" << "English" << "";
        QTest::newRow("choosing what the environment gives stores nothing")
            << "C.UTF-8" << "" << "zh" << "apply" << "中文" << "";
        QTest::newRow("stored choice wins over the environment and is shown")
            << "C.UTF-8" << "en" << "" << "apply" << "English" << "en";
        QTest::newRow("stored choice changed back to what the environment gives")
            << "C.UTF-8" << "en" << "zh" << "apply" << "English" << "zh";
        QTest::newRow("Cancel stores nothing") << "C.UTF-8" << "" << "en" << "cancel" << "中文" << "";
        // "fr" is neither of the two codes, so the environment's language is shown. The user
        // changes nothing, so the odd value also stays in the store untouched.
        QTest::newRow("a stored value that is no code is the environment's")
            << "en_US.UTF-8" << "fr" << "" << "ok" << "English" << "fr";
    }
    void languageChoice()
    {
        QFETCH(QString, lang);
        QFETCH(QString, stored);
        QFETCH(QString, choose);
        QFETCH(QString, ending);
        QFETCH(QString, shown);
        QFETCH(QString, afterwards);
        const QByteArray language = qgetenv("LANGUAGE"), langBefore = qgetenv("LANG");
        // Runs on every way out of the test, including the early return of a failed QCOMPARE, so
        // that one row's language does not leak into the next.
        const auto restore = qScopeGuard([&] {
            qputenv("LANGUAGE", language);
            qputenv("LANG", langBefore);
        });
        // LANGUAGE takes precedence over LANG, so a value inherited from the shell would override
        // the row. Both variables have to be set up before the dialog is opened.
        qunsetenv("LANGUAGE");
        qputenv("LANG", lang.toLatin1());
        const QString app = QStringLiteral("网络分析仪"), section = QStringLiteral("settings"), key = QStringLiteral("Language");
        Fixture f;
        // An empty column means that the entry is absent, which is not the same as an entry
        // holding an empty string, hence no seeding.
        if (!stored.isEmpty())
            f.settings.seed(app, section, key, stored);
        ui::OptionsDialog *d = f.openOptions();
        QCOMPARE(d->languageCombo->parentWidget(), d->pages[3]);
        QCOMPARE(d->languageCombo->count(), 2);
        QCOMPARE(d->languageCombo->itemText(0), QStringLiteral("中文"));
        QCOMPARE(d->languageCombo->itemText(1), QStringLiteral("English"));
        QCOMPARE(d->languageCombo->currentText(), shown);
        // Finds the item by its language code and not by its label or position. An empty column
        // leaves the selection alone, which is how the rows without a choice work.
        if (!choose.isEmpty())
            d->languageCombo->setCurrentIndex(d->languageCombo->findData(choose));
        if (ending == "apply")
            click(d->applyButton);
        else if (ending == "ok")
            click(d->okButton);
        else
            click(d->cancelButton);
        // Folds a missing entry into an empty string, to match the "" that the table uses for
        // nothing stored.
        QCOMPARE(f.settings.value(app, section, key).value_or(QString()), afterwards);
        // Nothing else of the store is written by the dialog.
        for (const platform::MemorySettingsStore::Entry &write : f.settings.writes())
            QCOMPARE(write.key, key);

        // A new dialog reads the choice back.
        delete f.options.data();
        // The first dialog had to be deleted before this call replaces the fixture's pointer to
        // it. The row's environment is still in force, since the guard restores it only at the end
        // of the test.
        ui::OptionsDialog *again = f.openOptions();
        // A stored "en" or "zh" decides what the second dialog shows. Anything else, such as
        // nothing or "fr", falls back to the environment, which is what the first dialog showed in
        // those rows.
        const QString expected = afterwards == "en" ? "English" : afterwards == "zh" ? "中文" : shown;
        QCOMPARE(again->languageCombo->currentText(), expected);
    }

    // Only the selected tab's page is shown, at 210, 480 twips in the
    // dialog. Ctrl+Tab walks the four tabs and wraps from the fourth to the
    // first.
    void ctrlTabWalksThePages()
    {
        Fixture f;
        ui::OptionsDialog *d = f.openOptions();
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(d->tabs->count(), 4);
        const QStringList keys = {"Group1", "Group2", "Group3", "Group4"};
        // The closing 0 checks the wrap: the key press at the end of the round for tab 3 must lead
        // back to the first tab.
        for (int tab : {0, 1, 2, 3, 0}) {
            QCOMPARE(d->tabs->currentIndex(), tab);
            QCOMPARE(d->tabs->tabData(tab).toString(), keys[tab]);
            for (int i = 0; i < 4; ++i) {
                // Page i belongs to tab i. All four are looked at in every round, so a page that
                // stays visible after its tab is left is caught.
                QWidget *page = d->pages[std::size_t(i)];
                const bool selected = i == tab;
                QCOMPARE(page->isVisible(), selected);
                if (selected) {
                    // Mapped to the dialog's coordinates, so the check holds whatever widget the
                    // page is a child of.
                    QCOMPARE(page->mapTo(d, QPoint(0, 0)), QPoint(plot::Twips(210), plot::Twips(480)));
                    QCOMPARE(page->size(), QSize(plot::Twips(5685), plot::Twips(3780)));
                }
            }
            QTest::keyClick(d, Qt::Key_Tab, Qt::ControlModifier);
        }
    }

    // Ctrl+Tab moves to the next tab wherever the focus is in the dialog,
    // once per press; no other key does.
    void keyPreview_data()
    {
        // For a Ctrl+Tab that counts, "expected" is the tab after "start", wrapping from 3 to 0;
        // in the other rows it equals "start". "target" is an object name, or "dialog" for the
        // dialog itself.
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expected");
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Ctrl+Tab on the dialog: first to second") << 0 << "dialog" << int(Qt::Key_Tab) << ctrl << 1;
        QTest::newRow("Ctrl+Tab from the fourth wraps to the first")
            << 3 << "dialog" << int(Qt::Key_Tab) << ctrl << 0;
        QTest::newRow("Ctrl+Tab on the tab strip") << 0 << "tbsOptions" << int(Qt::Key_Tab) << ctrl << 1;
        QTest::newRow("Ctrl+Tab on the port list") << 1 << "Port_select1" << int(Qt::Key_Tab) << ctrl << 2;
        // A button does not use the key and hands it on to its parent, so it could be seen twice
        // on the way. Two steps from tab 2 would end on 0, one step ends on 3.
        QTest::newRow("Ctrl+Tab passed up from a button moves one tab, not two")
            << 2 << "cmdApply" << int(Qt::Key_Tab) << ctrl << 3;
        QTest::newRow("Ctrl+Tab on a swatch") << 0 << "Picture3" << int(Qt::Key_Tab) << ctrl << 1;
        QTest::newRow("Ctrl+Tab on the on-top check box") << 2 << "Check1" << int(Qt::Key_Tab) << ctrl << 3;
        QTest::newRow("Ctrl+Tab of the keypad")
            << 1 << "dialog" << int(Qt::Key_Tab) << int(Qt::ControlModifier | Qt::KeypadModifier) << 2;
        // These rows start from tab 2 because it has a neighbour on both sides: a step back would
        // show as 1 and a step on as 3.
        QTest::newRow("Shift+Ctrl+Tab does not go back")
            << 2 << "dialog" << int(Qt::Key_Tab) << int(Qt::ShiftModifier | Qt::ControlModifier) << 2;
        // Shift+Tab normally arrives as Backtab, so both forms of the key need a row.
        QTest::newRow("Shift+Ctrl+Backtab does not go back")
            << 2 << "tbsOptions" << int(Qt::Key_Backtab) << int(Qt::ShiftModifier | Qt::ControlModifier) << 2;
        QTest::newRow("Alt+Ctrl+Tab does nothing")
            << 2 << "dialog" << int(Qt::Key_Tab) << int(Qt::AltModifier | Qt::ControlModifier) << 2;
        QTest::newRow("Tab alone does nothing to the tabs") << 2 << "dialog" << int(Qt::Key_Tab) << 0 << 2;
        QTest::newRow("Ctrl with another key does nothing") << 2 << "dialog" << int(Qt::Key_Space) << ctrl << 2;
    }
    void keyPreview()
    {
        QFETCH(int, start);
        QFETCH(QString, target);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expected);
        Fixture f;
        ui::OptionsDialog *d = f.openOptions();
        // Keys reach the dialog when it is the active window.
        QVERIFY(QTest::qWaitForWindowActive(d));
        // Set before the target is used, so that the page holding it is the visible one when the
        // key arrives.
        d->tabs->setCurrentIndex(start);
        QWidget *to = target == "dialog" ? static_cast<QWidget *>(d) : d->findChild<QWidget *>(target);
        QVERIFY(to);
        // A disabled target could make the tabs stay put for the wrong reason, so it is ruled out
        // before the key is sent.
        QVERIFY(to->isEnabled());
        QTest::keyClick(to, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(d->tabs->currentIndex(), expected);
        // The page must have followed the tab, not just the index of the tab strip.
        QVERIFY(d->pages[std::size_t(expected)]->isVisible());
    }

    // Every one of the four windows makes itself topmost when it loads,
    // before it is shown.
    void topmostAtLoad_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("colour dialog") << "Color_Form1";
        QTest::newRow("options dialog") << "frmOptions";
        QTest::newRow("about window") << "Form2";
        QTest::newRow("support window") << "Form4";
    }
    void topmostAtLoad()
    {
        QFETCH(QString, window);
        Fixture f;
        f.prefs.Always_Top = false;  // the main window's flag plays no part
        // Declared after the fixture and so destroyed before it, because the windows are built on
        // the fixture's preferences and services.
        std::unique_ptr<QWidget> w;
        if (window == "Color_Form1")
            w = std::make_unique<ui::ColourDialog>(f.prefs.colours, [] {}, f.order, f.boxes);
        else if (window == "frmOptions")
            w = std::make_unique<ui::OptionsDialog>(f.prefs, [] {}, [] {}, f.order, f.boxes, f.settings);
        else if (window == "Form2")
            w = std::make_unique<ui::AboutWindow>(f.order);
        else
            w = std::make_unique<ui::SupportWindow>(f.order);
        // The whole list is compared, so this asks for exactly one call, made by the window for
        // itself with true. As nothing has been shown yet, the call must come from the
        // constructor.
        QCOMPARE(f.order.calls(), (QList<QPair<QString, bool>>{{window, true}}));
        QVERIFY(!w->isVisible());
        QVERIFY(w->isWindow());
    }

    // Caption, border and placement of the four windows.
    void windowFrames_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        // The size inside the frame. The test also requires it as both the minimum and the maximum
        // size.
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QPoint>("at");  // client's top left; (-1,-1) centred
        QTest::addColumn<bool>("outOfTaskbar");
        QTest::newRow("colour dialog") << "Color_Form1" << "颜色设置" << QSize(232, 190) << QPoint(459, 332) << true;
        QTest::newRow("options dialog") << "frmOptions" << "网络分析仪选项" << QSize(410, 328) << QPoint(-1, -1) << true;
        QTest::newRow("about window") << "Form2" << "关于网络分析仪" << QSize(309, 252) << QPoint(385, 295) << false;
        QTest::newRow("support window") << "Form4" << "技术支持" << QSize(265, 121) << QPoint(435, 356) << false;
    }
    void windowFrames()
    {
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(QSize, client);
        QFETCH(QPoint, at);
        QFETCH(bool, outOfTaskbar);
        Fixture f;
        std::unique_ptr<QWidget> w;
        if (window == "Color_Form1")
            w = std::make_unique<ui::ColourDialog>(f.prefs.colours, [] {}, f.order, f.boxes);
        else if (window == "frmOptions")
            w = std::make_unique<ui::OptionsDialog>(f.prefs, [] {}, [] {}, f.order, f.boxes, f.settings);
        else if (window == "Form2")
            w = std::make_unique<ui::AboutWindow>(f.order);
        else
            w = std::make_unique<ui::SupportWindow>(f.order);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->size(), client);
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(w->minimumSize(), client);
        QCOMPARE(w->maximumSize(), client);
        if (at == QPoint(-1, -1)) {
            // Centring is measured against the whole screen, including any area kept for a
            // taskbar. One pixel of slack absorbs the rounding when odd sizes are halved.
            const QRect screen = w->screen()->geometry();
            QVERIFY2(qAbs(w->frameGeometry().center().x() - screen.center().x()) <= 1, "not centred across");
            QVERIFY2(qAbs(w->frameGeometry().center().y() - screen.center().y()) <= 1, "not centred down");
        } else {
            // geometry() leaves the frame out, so the position is that of the client area, as the
            // table gives it.
            QCOMPARE(w->geometry().topLeft(), at);
        }
        const Qt::WindowFlags flags = w->windowFlags();
        // Compares the whole window type, because Qt::Tool shares bits with other types; a plain
        // flag test would also be true for an ordinary dialog.
        QCOMPARE(w->windowType() == Qt::Tool, outOfTaskbar);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!w->windowIcon().isNull());
    }

    // Pins the fixed texts of the about window and checks that each of three labels sits in its
    // intended frame.
    void aboutWindowTexts()
    {
        platform::RecordingWindowOrder order;
        ui::AboutWindow w(order);
        QCOMPARE(w.titleFrame->title(), QStringLiteral("说明"));
        QCOMPARE(w.titleLabel->text(), QStringLiteral("    网络分析仪用来对一个元件网络进行传输特性分析。"));
        // Only the beginning is pinned, so the text after the version may change freely. The
        // actual text is printed on failure.
        QVERIFY2(w.copyrightLabel->text().startsWith(QStringLiteral("版本  V1.1")), qPrintable(w.copyrightLabel->text()));
        QVERIFY(!w.detailsFrame->title().isEmpty());
        // The program's licence as LICENSE states it, not
        // a notice that forbids what the licence permits.
        const QString licence = w.versionLabel->text();
        QVERIFY2(licence.startsWith(QStringLiteral("警告：")), qPrintable(licence));
        // Each phrase is looked for separately, so the wording between them may change and a
        // failure names the missing one.
        for (const QString &term : {QStringLiteral("自由软件"), QStringLiteral("GNU 通用公共许可证第 3 版或更新版本"),
                                    QStringLiteral("复制、修改和分发"), QStringLiteral("不提供任何担保")})
            QVERIFY2(licence.contains(term), qPrintable(licence + " lacks " + term));
        QVERIFY2(!licence.contains(QStringLiteral("不得")), qPrintable(licence));
        // Compared with the shared constant and not with a literal, so a build with another
        // address, or with none, still passes.
        QCOMPARE(w.noteLabel->text(), QString::fromUtf8(ui::contact::kWebAddress));
        QCOMPARE(w.titleLabel->parentWidget(), w.titleFrame);
        QCOMPARE(w.versionLabel->parentWidget(), w.detailsFrame);
        QCOMPARE(w.copyrightLabel->parentWidget(), w.detailsFrame);
    }

    // Pins the four lines of the contact text, with both addresses taken from the same constants
    // the program uses.
    void supportWindowNamesBothAddresses()
    {
        platform::RecordingWindowOrder order;
        ui::SupportWindow w(order);
        QCOMPARE(w.contactFrame->title(), QStringLiteral("技术支持"));
        QCOMPARE(w.contactLabel->parentWidget(), w.contactFrame);
        // Each address on the line under its invitation (an empty line while
        // the build has none).
        const QStringList lines = w.contactLabel->text().split('\n');
        // split() keeps empty parts, so an empty address still takes up its line and the count
        // stays at four.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), QStringLiteral("技术或使用问题请发邮件至："));
        QCOMPARE(lines.at(1), QString::fromUtf8(ui::contact::kSupportEmail));
        QCOMPARE(lines.at(2), QStringLiteral("或到网页上留言："));
        QCOMPARE(lines.at(3), QString::fromUtf8(ui::contact::kWebAddress));
    }

    // The texts wrap inside their boxes instead of running out of them.
    void labelsFitTheirBoxes()
    {
        platform::RecordingWindowOrder order;
        ui::AboutWindow about(order);
        ui::SupportWindow support(order);
        for (QLabel *label : {about.titleLabel, about.versionLabel, about.copyrightLabel, about.noteLabel, support.contactLabel}) {
            // Window and label names together, because one loop covers labels of two windows and
            // the message has to tell them apart.
            const QString what = label->window()->objectName() + '.' + label->objectName();
            QVERIFY2(label->wordWrap(), qPrintable(what));
            // Asks how tall the wrapped text becomes at the label's present width. A longer text
            // or a larger font fails here before it is cut off on screen.
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(what + " runs out of its box"));
            // geometry() is in the parent's coordinates, which is why it is held against the
            // parent's own rectangle.
            QVERIFY2(label->parentWidget()->rect().contains(label->geometry()), qPrintable(what + " leaves its frame"));
        }
    }

    // The factories tie the dialogs to the main window: its plot's grid and
    // its window order.
    void factoriesWireTheMainWindow()
    {
        ui::MainWindowFixture window(0, false);
        window.now = QTime(12, 0);
        window.open();
        ui::MainWindow &main = window.f();
        ui::Preferences &preferences = window.preferences;
        platform::ScriptedBoxService &boxes = window.boxes;
        platform::RecordingWindowOrder &order = window.order;
        const platform::Services &services = window.services;
        preferences.Always_Top = true;
        // Drops the calls recorded while the main window opened, so that the order checks below
        // concern only the windows made here.
        order.clear();

        // The window has no parent to delete it, as checked below, so the test owns what the
        // factory returns.
        std::unique_ptr<QWidget> options(ui::MakeOptionsDialog(main, preferences, services));
        auto *d = qobject_cast<ui::OptionsDialog *>(options.get());
        QVERIFY(d);
        QVERIFY(d->isWindow());
        QVERIFY(!d->parentWidget());
        boxes.answerColour(QColor(0x12, 0x34, 0x56));
        click(d->swatches[0]);
        d->tabs->setCurrentIndex(2);
        // Changes Always_Top to false at once; acceptChanges() then passes it on to the main
        // window, which is why the last known order of Form1 must be false.
        d->topmostCheck->setChecked(false);
        d->acceptChanges();
        QCOMPARE(preferences.colours.Back_Color, bgr(0x12, 0x34, 0x56));
        // The plot can know the new background, 0x00563412, only if the factory tied the redraw
        // callback to the real main window.
        QCOMPARE(window.plotView()->backgroundColour(), bgr(0x12, 0x34, 0x56));
        QCOMPARE(order.topmostOf(QStringLiteral("Form1")), std::optional<bool>(false));

        // Made after the options dialog has stored its colours. Its first swatch must therefore
        // show the new background, which proves that both dialogs work on the same preferences.
        std::unique_ptr<QWidget> colour(ui::MakeColourDialog(main, preferences, services));
        auto *c = qobject_cast<ui::ColourDialog *>(colour.get());
        QVERIFY(c);
        QVERIFY(!c->parentWidget());
        QCOMPARE(c->swatches[0]->colour(), bgr(0x12, 0x34, 0x56));
        // Differs from the colour the options dialog left behind, so the background check after
        // applyColours() cannot pass on the old value.
        boxes.answerColour(QColor(0x65, 0x43, 0x21));
        click(c->swatches[0]);
        c->applyColours();
        QCOMPARE(window.plotView()->backgroundColour(), bgr(0x65, 0x43, 0x21));

        std::unique_ptr<QWidget> about(ui::MakeAboutWindow(services));
        std::unique_ptr<QWidget> support(ui::MakeSupportWindow(services));
        QVERIFY(qobject_cast<ui::AboutWindow *>(about.get()));
        QVERIFY(qobject_cast<ui::SupportWindow *>(support.get()));
        QVERIFY(!about->parentWidget() && !support->parentWidget());
        // The optional separates three cases: topmost, not topmost and no call recorded. A window
        // that skipped the call would fail here instead of counting as false.
        QCOMPARE(order.topmostOf(QStringLiteral("Form2")), std::optional<bool>(true));
        QCOMPARE(order.topmostOf(QStringLiteral("Form4")), std::optional<bool>(true));
    }
};

// Supplies main() with an application object, which the widgets need. The include after it brings
// in the meta-object code for a Q_OBJECT class that is defined in a source file and not in a
// header.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
