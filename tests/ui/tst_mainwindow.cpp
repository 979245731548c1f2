/*
 * Drives the main window through a test fixture and compares what its widgets, settings store,
 * message boxes and plot image show with fixed expectations. Each test builds its own Window,
 * which prepares the fake services and then opens the form, so tests share no window state. Tests
 * that need measured data either write points straight into the sweep model, which does not count
 * as a finished sweep, or call completeSweep, which presses Start and feeds bytes through the fake
 * port. Plot tests read pixels back from the plot's image, and the dialog test presses keys in a
 * real modal box while a timer polls for it.
 */
#include "control/instrument.h"
#include "engine/sweepsession.h"
#include "platform/qtboxservice.h"
#include "support/mainwindowdriver.h"
#include "support/fakeserialcontrol.h"
#include "support/fakeserialfactory.h"
#include "support/memorysettingsstore.h"
#include "support/recordingwindoworder.h"
#include "support/scriptedboxservice.h"
#include "support/sliderhandle.h"
#include "plot/colour.h"
#include "plot/plotview.h"
#include "ui/mainwindow.h"
#include "ui/optionsdialog.h"
#include "ui/keyedstatusbar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

using namespace na;
using platform::BoxButton;
using platform::BoxRecord;

namespace {

// `discovered` is the number of the port on which a device is found: 0 for none, 1 for COM1, 2 for
// COM2. The base is constructed with false and open() is called here instead, which leaves room to
// prepare the services first.
struct Window : ui::MainWindowFixture {
    // `realBoxes` replaces the scripted boxes (for a test that presses keys in a box).
    explicit Window(int discovered = 1, bool seedTopmost = true, const platform::SettingsStoreState &store = {},
                    platform::BoxService *realBoxes = nullptr)
        : MainWindowFixture(discovered, false)
    {
        // The store state, the seeded value and the box service must all be in place before
        // open(), because the window takes its settings and its first status text while loading.
        settings.setState(store);
        // Only the False case is written. With nothing seeded the preference keeps its default,
        // which onTopFollowsTheSetting expects to be on top.
        if (!seedTopmost)
            settings.seed("网络分析仪", "settings", "Always_Top", "False");
        if (realBoxes)
            services.boxes = realBoxes;
        open();
    }
    // A measurement sweep on the default slot (10KΩ, 2Vp-p, X5) that reads
    // `ohms` at every point, through the fake data port.
    void completeSweep(double ohms)
    {
        // The slot has to match the selectors' defaults, checked in selectorsAfterLoad, for the
        // sweep to use this calibration. The factor scales with the wanted reading: for 20000 ohms
        // it is 6,000,000, and with the frames below the readout then shows 20,000.000.
        engine::SlotCalibration cal;
        cal.slot = {engine::Range::R10K, engine::Voltage::V2, engine::Gain::X5};
        cal.standardOhm = 10000;
        cal.magnitudeFactor.fill(ohms * 300.0);
        state.calibration.install(cal);
        // The load opens no port, so holder(1) exists only after this click. The window must have
        // been built with `discovered` = 1: with 0 the button is disabled and click() does
        // nothing.
        startButton()->click();
        // One leading byte and 104 identical frames of 12 bytes give 1 + 104 * 12 = 1249 bytes. As
        // the frames are the same, every point gets the same reading.
        QByteArray stream("S");
        for (int n = 0; n < 104; ++n)
            stream += QByteArray::fromHex("520001020c45490000000045");
        // 1249 leaves a remainder of 9 when divided by 20, so 11 zero bytes are added to make
        // 1260, or 63 full packets.
        while (stream.size() % 20)
            stream.append('\0');
        // Packets of 20 bytes do not line up with frames of 12, so many frames arrive split over
        // two packets and the receiver has to join them.
        for (int i = 0; i < stream.size(); i += 20)
            serial.holder(1)->inject(stream.mid(i, 20));
    }
};

// Runs `act` on the modal message box once it is open (polls for a few seconds).
void whenMessageBox(std::function<void(QMessageBox *)> act, int triesLeft = 300)
{
    // Each try waits 10 ms and then arms the next, so 300 retries last about 3 seconds. Call this
    // before the step that opens the box: a modal box blocks its caller, and the timer fires
    // inside the box's own event loop. When the tries run out, `act` is simply not called, so the
    // caller must check a result that `act` sets. The lambda is mutable so that `act` can be moved
    // on to the next try.
    QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->isVisible())
            act(box);
        else if (triesLeft > 0)
            whenMessageBox(std::move(act), triesLeft - 1);
    });
}

}  // namespace

// QtTest runs the private slots as tests, in the order they are declared. A slot ending in _data
// supplies the rows for the test of the same name, which then runs once per row.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this once before the first test. The default locale only affects QLocale
    // objects constructed later, so it is set before any window exists, and the machine's own
    // locale does not decide the results.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    void loadFollowsTheDiscoveredPort_data()
    {
        QTest::addColumn<int>("discovered");
        QTest::addColumn<bool>("com1");
        QTest::addColumn<bool>("com2");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("start");
        // With no device COM1 stays checked as the default choice, but the status shows only the
        // plain caption and Start is disabled.
        QTest::newRow("none") << 0 << true << false << QStringLiteral("连接状态") << false;
        QTest::newRow("COM1") << 1 << true << false << QStringLiteral("设备已连接在COM1口") << true;
        QTest::newRow("COM2") << 2 << false << true << QStringLiteral("设备已连接在COM2口") << true;
    }
    void loadFollowsTheDiscoveredPort()
    {
        QFETCH(int, discovered);
        QFETCH(bool, com1);
        QFETCH(bool, com2);
        QFETCH(QString, status);
        QFETCH(bool, start);
        Window w(discovered);
        QCOMPARE(w.com1Action()->isChecked(), com1);
        QCOMPARE(w.com2Action()->isChecked(), com2);
        QCOMPARE(w.status("status"), status);
        QCOMPARE(w.startButton()->isEnabled(), start);
        // The load does not open the data port.
        QVERIFY(w.serial.holder(1) == nullptr && w.serial.holder(2) == nullptr);
    }

    void selectorsAfterLoad()
    {
        Window w;
        // completeSweep relies on these defaults, since it installs its calibration for 10KΩ,
        // 2Vp-p and X5. A changed default must be changed there too.
        QCOMPARE(w.scaleCombo()->currentText(), QString("10K"));
        QCOMPARE(w.rangeCombo()->currentText(), QStringLiteral("10KΩ"));
        QCOMPARE(w.voltageCombo()->currentText(), QString("2Vp-p"));
        QCOMPARE(w.gainCombo()->currentText(), QString("X5"));
        QCOMPARE(w.scaleCombo()->count(), 16);
        QCOMPARE(w.gainCombo()->count(), 2);
        // The scale text and the plot must agree: "10K" means 10000 ohms per division.
        QCOMPARE(w.plotView()->ohmsPerDivision(), 10000.0);
        QCOMPARE(w.f().currentRequest().range, engine::Range::R10K);
        QCOMPARE(w.state.calibration.standardResistance(3), 1000000.0);
        QVERIFY(!w.f().sweep().traceComplete());
    }

    // All rows use a device on COM1, so the sound row shows the normal connection text and the
    // other two show that a store problem takes its place in the same panel.
    void aDamagedOrReadOnlyStoreIsNamedOnceAtLoad_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QString>("backup");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("status");
        QTest::newRow("sound") << false << QString() << true << QStringLiteral("设备已连接在COM1口");
        // This text names the backup copy, while the read-only text names the settings file
        // itself, so `backup` and `location` cannot be swapped unnoticed.
        QTest::newRow("damaged, copy kept") << true << "/cfg/网络分析仪.conf.bak" << true
                                            << QStringLiteral("设置文件已损坏，原文件已备份为 /cfg/网络分析仪.conf.bak");
        QTest::newRow("read-only") << false << QString() << false
                                   << QStringLiteral("设置文件不可写，退出时无法保存设置：/cfg/网络分析仪.conf");
    }
    void aDamagedOrReadOnlyStoreIsNamedOnceAtLoad()
    {
        QFETCH(bool, damaged);
        QFETCH(QString, backup);
        QFETCH(bool, writable);
        QFETCH(QString, status);
        platform::SettingsStoreState state;
        state.damaged = damaged;
        state.backup = backup;
        state.writable = writable;
        state.location = QStringLiteral("/cfg/网络分析仪.conf");
        Window w(1, true, state);
        QCOMPARE(w.status("status"), status);
    }

    void aScreenTooSmallForTheWindowIsNamed()
    {
        // Run at a scale of 1 (the window fits the offscreen screen) and 2
        // (it does not).
        Window w;
        const QRect avail = w.f().screen()->availableGeometry();
        // Takes the larger width and the larger height of the frame and the window, because the
        // frame geometry need not include any decoration before the window is shown.
        const QSize frame = w.f().frameGeometry().size().expandedTo(w.f().size());
        const bool tooSmall = frame.width() > avail.width() || frame.height() > avail.height();
        QCOMPARE(w.status("status") == ui::MainWindow::screenTooSmallText(), tooSmall);
        // Ties the result to the way the test is run: exactly "2" must give a window that does not
        // fit, and any other value, or none, one that does. Without this check the comparison
        // above would also pass if the window always fitted.
        QCOMPARE(tooSmall, qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2"));
    }

    void initialControlStates()
    {
        Window w;
        QVERIFY(!w.cursorSlider()->isEnabled());
        QVERIFY(!w.maxPeakAction()->isEnabled());
        QVERIFY(!w.minPeakAction()->isEnabled());
        QVERIFY(!w.openAction()->isEnabled());
        QVERIFY(!w.cancelButton()->isEnabled());
        QVERIFY(!w.saveImageButton()->isEnabled());
        QVERIFY(w.captureButton()->isEnabled() && w.resonanceButton()->isEnabled() && w.calibrateButton()->isEnabled());
        QVERIFY(!w.repeatIntervalEdit()->isEnabled());
        QVERIFY(!w.repeatCheck()->isChecked());
        // Until there is a trace to read, the boxes hold rows of dashes, 15 for the frequency and
        // 16 for the reactance. scaleChangeRedrawsACompleteSweepOnly uses such dashes to tell that
        // nothing was refreshed.
        QCOMPARE(w.cursorFrequencyEdit()->text(), QString(15, '-'));
        QCOMPARE(w.cursorReactanceEdit()->text(), QString(16, '-'));
        QVERIFY(w.cursorFrequencyEdit()->isReadOnly() && !w.cursorReactanceEdit()->isReadOnly());
        QCOMPARE(w.reactanceCaption()->text(), QStringLiteral("容性(pF)"));
        // The range runs from 5000Hz to 15000Hz in steps of 100Hz, so cursor position n stands for
        // 5000 + 100 * n and position 100 is the end. Later tests compute their expected
        // frequencies this way.
        QCOMPARE(w.startFrequencyLabel()->text(), QString("5000Hz"));
        QCOMPARE(w.endFrequencyLabel()->text(), QString("15000Hz"));
        QCOMPARE(w.calibrateButton()->text(), QStringLiteral("开始校准"));
        // At 15 twips to the pixel, 5100 twips are 340 pixels. The cursor line moves 50 twips per
        // position, so position 100 falls at 5000, still inside the plot.
        QCOMPARE(w.plotView()->twipsWidth(), 5100);
        QCOMPARE(w.plotView()->twipsHeight(), 5200);
        QCOMPARE(w.status("temperature"), QString());
    }

    void layoutInTwips()
    {
        Window w;
        ui::MainWindow &f = w.f();
        // These sizes and positions are in device-independent pixels, the unit of Qt geometry, so
        // they hold under a scale factor as well.
        QCOMPARE(f.centralWidget()->size(), QSize(513, 449));
        QCOMPARE(w.scaleCombo()->geometry(), QRect(384, 8, 65, 20));
        QCOMPARE(w.resonanceButton()->geometry(), QRect(416, 408, 85, 33));
        QCOMPARE(w.cursorSlider()->geometry(), QRect(30, 352, 361, 23));
        QCOMPARE(w.plotView()->pos(), QPoint(40, 3));
        QCOMPARE(w.statusPanels()->panel("status")->width(), 267);
        QCOMPARE(w.statusPanels()->panel("temperature")->width(), 173);
        QCOMPARE(w.statusPanels()->panel("time")->width(), 67);
    }

    // Painting one widget repaints the widgets it overlaps (and, under one
    // that does not paint all its pixels, the widgets beneath). No two
    // widgets of the window overlap, except the readout boxes standing in
    // the cursor frame, which paint every pixel of their own.
    void noWidgetOverlapsAnother()
    {
        Window w;
        ui::MainWindow &f = w.f();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        w.completeSweep(20000.0);  // every readout text at its longest kind
        QWidget *client = f.centralWidget();
        QList<QWidget *> widgets;
        // A lambda cannot name itself, so it is passed in as `self` to recurse. Hidden children
        // and separate windows are left out, and only the cursor frame is entered; the inner parts
        // of other widgets do not count.
        const auto collect = [&](QWidget *parent, auto &self) -> void {
            for (QObject *o : parent->children()) {
                auto *child = qobject_cast<QWidget *>(o);
                if (!child || !child->isVisible() || child->isWindow())
                    continue;
                widgets << child;
                if (child == w.cursorFrame())
                    self(child, self);
            }
        };
        collect(client, collect);
        // Guards against an empty pass: if the collection found few widgets, the pair check below
        // would succeed without testing anything.
        QVERIFY(widgets.size() > 40);
        const QList<QWidget *> readouts = {w.cursorFrequencyEdit(), w.cursorMagnitudeEdit(), w.cursorPhaseEdit()};
        QStringList overlaps;
        for (int i = 0; i < widgets.size(); ++i) {
            for (int j = i + 1; j < widgets.size(); ++j) {
                QWidget *a = widgets[i], *b = widgets[j];
                // A child lies inside its parent by design, so the frame is not reported against
                // its own children.
                if (a->isAncestorOf(b) || b->isAncestorOf(a))
                    continue;
                // Positions are relative to each widget's parent. Mapping both to the client area
                // makes rectangles from inside the frame comparable with those outside it.
                const QRect ra(a->mapTo(client, QPoint()), a->size());
                const QRect rb(b->mapTo(client, QPoint()), b->size());
                if (!ra.intersects(rb))
                    continue;
                const auto pair = [a, b](QWidget *x, QWidget *y) { return (a == x && b == y) || (a == y && b == x); };
                const bool readoutInFrame = (a == w.cursorFrame() && readouts.contains(b)) || (b == w.cursorFrame() && readouts.contains(a));
                // The slider's groove reaches into the frame's border (its
                // pixels depend on its length); the start and end frequency
                // labels keep room for longer frequencies, centred, beside
                // boxes that do not change with the cursor.
                const bool kept = pair(w.cursorSlider(), w.cursorFrame())
                                  || pair(w.startFrequencyLabel(), w.repeatIntervalEdit())
                                  || pair(w.endFrequencyLabel(), w.cursorFrame())
                                  || pair(w.endFrequencyLabel(), w.cursorReactanceEdit());
                // A label whose text itself reaches into its neighbour
                // (depends on the font) keeps its width.
                const auto inkReaches = [&](QWidget *x, const QRect &rx, const QRect &ry) {
                    auto *l = qobject_cast<QLabel *>(x);
                    return l && ry.left() > rx.left() && ry.top() <= rx.top()
                           && l->fontMetrics().boundingRect(l->text()).right() >= ry.left() - rx.left();
                };
                if (readoutInFrame || kept || inkReaches(a, ra, rb) || inkReaches(b, rb, ra))
                    continue;
                const auto name = [](QWidget *x) {
                    if (auto *l = qobject_cast<QLabel *>(x))
                        return QStringLiteral("label \"%1\"").arg(l->text());
                    return QStringLiteral("%1 %2").arg(QLatin1String(x->metaObject()->className()), x->objectName());
                };
                overlaps << QStringLiteral("%1 %2 over %3 %4").arg(name(a)).arg(QDebug::toString(ra), name(b), QDebug::toString(rb));
            }
        }
        // Every overlap is printed before the test fails, so one run shows them all instead of
        // stopping at the first.
        for (const QString &o : overlaps)
            qWarning("%s", qPrintable(o));
        QVERIFY2(overlaps.isEmpty(), qPrintable(QStringLiteral("%1 overlaps").arg(overlaps.size())));
        // The attribute appears only after a box has painted, hence the waiting form of the check.
        // It tells Qt that the widget fills all its pixels, so nothing beneath it has to be
        // repainted.
        for (QWidget *box : readouts + QList<QWidget *>{w.cursorReactanceEdit()})
            QTRY_VERIFY(box->testAttribute(Qt::WA_OpaquePaintEvent));  // once painted
    }

    void onTopFollowsTheSetting()
    {
        Window top(1, true);
        QCOMPARE(top.order.calls().size(), 1);
        QCOMPARE(top.order.calls().first().second, true);
        Window plain(1, false);
        // An empty list is a stronger demand than a call with false: the window order must not be
        // touched at all.
        QVERIFY(plain.order.calls().isEmpty());  // neither topmost nor made non-topmost
    }

    void clockTicksEverySecond()
    {
        Window w;
        QVERIFY(w.clockTimer()->isActive());
        QCOMPARE(w.clockTimer()->interval(), 1000);
        QCOMPARE(w.status("time"), QString());
        // The tick is called directly, so the test need not wait a second. The panel is empty
        // until the first tick, and the fixture's fixed time also shows that single digits are
        // padded with a zero.
        w.f().onClockTick();
        QCOMPARE(w.status("time"), QString("14:05:09"));
        QVERIFY(w.clockTimer()->isActive());
    }

    void unloadSavesAndClosesTheOtherWindows()
    {
        Window w;
        // This window lives on the stack, so the main window may close it but must not delete it.
        QWidget startup;
        startup.show();
        w.f().setStartupWindow(&startup);
        w.f().show();
        QSignalSpy unloaded(w.form.get(), &ui::MainWindow::unloaded);
        w.state.preferences.colours.Wave_Color = 0x00FF00;
        w.exitAction()->trigger();
        QCOMPARE(unloaded.count(), 1);
        // All 9 settings are written on exit, not just the changed one. The colour is stored as a
        // decimal number: 0x00FF00 becomes "65280".
        QCOMPARE(w.settings.writtenKeys().size(), 9);
        QCOMPARE(*w.settings.value("网络分析仪", "settings", "Wave_Color"), QString::number(0x00FF00));
        QVERIFY(!startup.isVisible());
        QVERIFY(!w.f().isVisible());
    }

    void secondaryWindowsOpenOnceAndCloseWithTheMainWindow()
    {
        Window w;
        w.f().show();
        w.optionsAction()->trigger();
        // A QPointer turns null when its widget is deleted, which lets the end of the test tell a
        // deleted window from one that is only hidden.
        QPointer<QWidget> options = w.f().optionsDialog();
        QVERIFY(options);
        w.optionsAction()->trigger();  // brought forward, not loaded again
        QCOMPARE(w.f().optionsDialog(), options.data());
        auto *dialog = qobject_cast<ui::OptionsDialog *>(options.data());
        QVERIFY(dialog);
        QCOMPARE(dialog->portCombo->count(), 2);
        w.coloursAction()->trigger();
        w.aboutAction()->trigger();
        w.supportAction()->trigger();
        QPointer<QWidget> colours = w.f().colourDialog();
        QPointer<QWidget> about = w.f().aboutWindow();
        QPointer<QWidget> support = w.f().supportWindow();
        QVERIFY(colours && about && support);
        for (QWidget *win : {options.data(), colours.data(), about.data(), support.data()})
            QVERIFY(win->isVisible());
        // The topmost flag changes in memory at once; Cancel does not undo it,
        // and the exit stores it.
        dialog->tabs->setCurrentIndex(2);  // the window page
        // The preference starts as true, so one click turns it off. Cancel is pressed afterwards
        // to show that the change stays.
        dialog->topmostCheck->click();
        QVERIFY(!w.state.preferences.Always_Top);
        dialog->cancelButton->click();
        w.f().close();
        // The check waits, because the windows may be deleted in a later pass of the event loop
        // rather than inside close().
        QTRY_VERIFY(!options && !colours && !about && !support);
        QCOMPARE(*w.settings.value("网络分析仪", "settings", "Always_Top"), QString("False"));
    }

    // The windows opened from the main window refer to its parts: destroyed
    // while they are open, it takes them along.
    void secondaryWindowsGoWithTheMainWindowDestroyedOpen()
    {
        Window w;
        w.f().show();
        w.optionsAction()->trigger();
        w.coloursAction()->trigger();
        w.aboutAction()->trigger();
        w.supportAction()->trigger();
        const QList<QPointer<QWidget>> open{w.f().optionsDialog(), w.f().colourDialog(), w.f().aboutWindow(),
                                            w.f().supportWindow()};
        for (const QPointer<QWidget> &win : open)
            QVERIFY(win && win->isVisible());
        // No event loop runs between the reset and the checks, so the windows must be deleted
        // during the destruction itself; a deferred deletion would fail here.
        w.form.reset();
        for (const QPointer<QWidget> &win : open)
            QVERIFY(!win);
    }

    void colourMenuRepaintsTheGridAtOnce()
    {
        Window w;
        control::SweepModel &t = w.form->sweepModel();
        // At 10000 ohms per division, 25000 ohms lies 2.5 divisions up, which gives the curve a
        // place on the plot.
        for (int n = 0; n < 111; ++n)
            t.setMagnitude(n, 25000.0);
        // setValue works on a disabled slider too, so the drawing can be triggered without a
        // completed sweep.
        w.cursorSlider()->setValue(50);  // draws the curves and the cursor
        const QImage before = w.plotView()->image();
        w.coloursAction()->trigger();
        const QImage after = w.plotView()->image();
        QVERIFY(before != after);
        // Only the grid and the zero lines are left: no curve colour anywhere.
        const QColor wave = plot::ToQColor(w.state.preferences.colours.Wave_Color);
        // Scans every pixel, since the curve could be left anywhere. This holds only while the
        // curve colour differs from the colours of the grid and the background.
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                QVERIFY(after.pixelColor(x, y) != wave);
    }

    void gridIsDrawnWhenTheWindowFirstShows()
    {
        Window w;
        w.f().show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        const QImage img = w.plotView()->image();
        QCOMPARE(img.pixelColor(img.width() / 2 + 3, 1), plot::ToQColor(0xFFFFFF));
    }

    void cursorAndPeakSearchOnAStoredTrace()
    {
        Window w;
        control::SweepModel &t = w.form->sweepModel();
        // The background values run from 1000 to 1110, so the peaks set below stand out clearly
        // above and below them.
        for (int n = 0; n < 111; ++n) {
            t.setMagnitude(n, 1000.0 + n);
            t.setPhase(n, -90.0);
        }
        // Two equal peaks at 17 and 60 fix the rule for ties: the search must stop at the first,
        // 17.
        t.setMagnitude(17, 5000.0);
        t.setMagnitude(60, 5000.0);
        t.setMagnitude(102, 9000.0);   // beyond the cursor's reach
        t.setMagnitude(33, 10.0);
        w.f().searchMaxPeak();
        QCOMPARE(w.cursorSlider()->value(), 17);
        // 5000 + 17 * 100 = 6700.
        QCOMPARE(w.cursorFrequencyEdit()->text(), QString("6700"));
        QCOMPARE(w.cursorMagnitudeEdit()->text(), QString("5,000.000"));
        QCOMPARE(w.cursorPhaseEdit()->text(), QString("-90.000"));
        // 5000 ohms at -90 degrees and 6700Hz is a capacitance of about 4.75 nF, so the caption
        // changes from pF to nF.
        QCOMPARE(w.reactanceCaption()->text(), QStringLiteral("容性(nF)"));
        w.f().searchMinPeak();
        QCOMPARE(w.cursorSlider()->value(), 33);
        QCOMPARE(w.cursorFrequencyEdit()->text(), QString("8300"));
        // Editing the step changes the frequency at the next refresh only.
        w.stepEdit()->setText("50");
        QCOMPARE(w.cursorFrequencyEdit()->text(), QString("8300"));
        // With a step of 50 the new position gives 5000 + 34 * 50 = 6700. The old step would have
        // given 8400.
        w.cursorSlider()->setValue(34);
        QCOMPARE(w.cursorFrequencyEdit()->text(), QString("6700"));
    }

    // A real drag of the slider's thumb: the readout, the cursor line and
    // the texts follow the thumb while the button is held (the slider's
    // value moves only at the release), the steps of one pass of the event
    // loop are drawn once, and the release refreshes once more.
    void readoutFollowsADraggedThumb()
    {
        Window w;
        ui::MainWindow &f = w.f();
        w.completeSweep(20000.0);
        QVERIFY(w.cursorSlider()->isEnabled());
        w.cursorSlider()->setValue(10);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        QCOMPARE(w.cursorFrequencyEdit()->text(), QString("6000"));

        QSlider *slider = w.cursorSlider();
        const QPoint grip = platform::SliderHandleRect(slider).center();
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, grip);
        QVERIFY(slider->isSliderDown());

        // Looks for the cursor colour at the column of position n: 50 twips per position, 15 twips
        // per pixel, times the device pixel ratio, because the image is in device pixels. At a
        // ratio of 1, position 10 gives 500 / 15 = 33 in whole numbers.
        const auto cursorAt = [&w, &f](int n) {
            const QImage img = w.plotView()->image();
            const qreal r = img.devicePixelRatio();
            return img.pixelColor(int(50 * n / 15 * r), int(100 * r)) == plot::ToQColor(f.state().preferences.colours.Point_Color);
        };
        int position = 10;
        // Both offsets count from the point where the thumb was gripped, not from the previous
        // move, so the thumb travels further right each time.
        for (int dx : {40, 90}) {
            QTest::mouseMove(slider, grip + QPoint(dx, 0));
            QVERIFY(slider->sliderPosition() > position);
            position = slider->sliderPosition();
            QCOMPARE(slider->value(), 10);  // no value while dragged
            // The refresh comes with the event loop and not with the move itself, so the check has
            // to wait for it.
            QTRY_COMPARE(w.cursorFrequencyEdit()->text(), QString::number(5000 + 100 * position));
            QVERIFY(cursorAt(position));
            // The line at the starting position must be gone, which shows that the columns under
            // the old cursor are restored.
            QVERIFY(!cursorAt(10));
        }

        // Three steps before the event loop runs: one refresh, at the last.
        QSignalSpy texts(w.cursorFrequencyEdit(), &QLineEdit::textChanged);
        for (int dx : {60, 30, 20})
            QTest::mouseMove(slider, grip + QPoint(dx, 0));
        position = slider->sliderPosition();
        QVERIFY(position > 10);
        QTRY_COMPARE(w.cursorFrequencyEdit()->text(), QString::number(5000 + 100 * position));
        // Lets any refresh still queued arrive before the signals are counted; otherwise a second
        // one could come too late to be noticed.
        QCoreApplication::processEvents();
        QCOMPARE(texts.count(), 1);
        QVERIFY(cursorAt(position));

        // Released at the offset of the last move, so the thumb does not shift again and value()
        // must take over exactly the position shown while dragging.
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, grip + QPoint(20, 0));
        QCOMPARE(slider->value(), position);
        QCOMPARE(w.cursorFrequencyEdit()->text(), QString::number(5000 + 100 * position));
        QCOMPARE(w.cursorMagnitudeEdit()->text(), QString("20,000.000"));
        QVERIFY(cursorAt(position));
    }

    // What reaches the window after cursor steps (the plot's two columns,
    // the readout boxes from their kept pictures, the frame's strip under
    // the slider) is what a fresh paint of the whole window shows.
    void windowAfterCursorStepsIsAFreshPaint()
    {
        Window w;
        ui::MainWindow &f = w.f();
        w.completeSweep(20000.0);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        // Waits until the boxes have painted themselves once, so that the steps below update boxes
        // already in their opaque state.
        QTRY_VERIFY(static_cast<QWidget *>(w.cursorPhaseEdit())->testAttribute(Qt::WA_OpaquePaintEvent));
        // Some positions twice: their texts then come from kept pictures.
        for (int n : {3, 4, 50, 99, 3, 100, 0, 50, 57, 4}) {
            w.cursorSlider()->setValue(n);
            QCoreApplication::processEvents();
        }
        // Fills the box beyond its width, then steps the cursor so that a normal text follows. Any
        // remains of the long text would show up as a difference between the two pictures.
        w.cursorReactanceEdit()->setText(QStringLiteral("a text longer than the box has room for"));
        QCoreApplication::processEvents();
        w.cursorSlider()->setValue(58);
        QCoreApplication::processEvents();
        // grabWindow reads what is on the screen after the partial updates, while grab() renders
        // all the widgets anew. Both are converted to one format so that only the pixels are
        // compared.
        const QImage shown = f.screen()->grabWindow(f.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        QImage fresh = f.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (shown.size() != fresh.size())
            QSKIP("the platform's grab of a window is not in device pixels here (QT_SCALE_FACTOR)");
        QCOMPARE(shown, fresh);
    }

    // The complex impedance has its whole place: the label is empty when the
    // window is built, and its text comes later.
    void complexImpedanceShowsItsWholeText()
    {
        Window w;
        w.completeSweep(20000.0);
        w.cursorSlider()->setValue(40);
        QLabel *label = w.complexImpedanceLabel();
        QCOMPARE(label->text(), QStringLiteral("20,000.00-0.00jΩ"));
        QCOMPARE(label->width(), 137);
        // Measures the text with the label's own font, so the result depends on the fonts of the
        // machine. On failure the message gives the width the text needs.
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                 qPrintable(QString::number(label->fontMetrics().horizontalAdvance(label->text()))));
    }

    void scaleChangeRedrawsACompleteSweepOnly()
    {
        Window w;
        // Points written straight into the model do not make the trace complete, so the scale
        // change below must leave the dashes alone.
        control::SweepModel &t = w.form->sweepModel();
        for (int n = 0; n < 111; ++n)
            t.setMagnitude(n, 20000.0);
        w.scaleCombo()->setCurrentIndex(w.scaleCombo()->findText("100K"));
        QCOMPARE(w.cursorMagnitudeEdit()->text(), QString(15, '-'));
        w.completeSweep(20000.0);
        QVERIFY(w.f().sweep().traceComplete());
        // The magnitude is the same before and after the scale change, so the box is emptied
        // first; text in it afterwards proves that it was written again.
        w.cursorMagnitudeEdit()->clear();
        w.scaleCombo()->setCurrentIndex(w.scaleCombo()->findText("50K"));
        QCOMPARE(w.plotView()->ohmsPerDivision(), 50000.0);
        QCOMPARE(w.cursorMagnitudeEdit()->text(), QString("20,000.000"));
    }

    void snapshotSavesThePlotAsCaptured()
    {
        QTemporaryDir dir;
        Window w;
        w.f().show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        w.captureButton()->click();
        QVERIFY(w.saveImageButton()->isEnabled());
        const QImage captured = w.plotView()->image();
        // A later drawing does not change what is saved.
        w.state.preferences.colours.Back_Color = 0x0000FF;
        w.plotView()->drawGrid();
        const QString path = dir.filePath("波形图");
        w.boxes.answerSave({platform::SaveOutcome::Accepted, path, {}});
        w.saveImageButton()->click();
        QVERIFY(!w.saveImageButton()->isEnabled());
        QVERIFY(w.boxes.messages().isEmpty());
        const auto saves = w.boxes.boxes();
        QCOMPARE(saves.last().filter, QStringLiteral("位图(*.bmp)"));
        QVERIFY(saves.last().fileName.endsWith(QStringLiteral("波形图")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(2), QByteArray("BM"));
        // The path has no suffix, so the format is named explicitly. The two bytes "BM" checked
        // above are the signature of a bitmap file.
        QImage saved(path, "BMP");
        QCOMPARE(saved.size(), captured.size());
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), captured.convertToFormat(QImage::Format_RGB32));
    }

    void snapshotCancelAndFailure()
    {
        Window w;
        w.captureButton()->click();
        // Cancelling shows no message and keeps the button enabled, so the same capture can be
        // saved by the next click. Only a successful save disables it.
        w.boxes.answerSave({platform::SaveOutcome::Cancelled, {}, {}});
        w.saveImageButton()->click();
        QVERIFY(w.boxes.messages().isEmpty());
        QVERIFY(w.saveImageButton()->isEnabled());
        w.boxes.answerSave({platform::SaveOutcome::Accepted, "/nonexistent-folder/x/波形图", {}});
        w.saveImageButton()->click();
        // The box names the file and why it could not be written.
        QCOMPARE(w.boxes.messageTexts(),
                 QStringList{QStringLiteral("保存文件时发生错误：“/nonexistent-folder/x/波形图”（%1）")
                                 .arg(QString::fromLocal8Bit(std::strerror(ENOENT)))});
        QCOMPARE(w.boxes.messages().first().box.icon, platform::BoxIcon::Critical);
        QCOMPARE(w.boxes.messages().first().box.title, QStringLiteral("网络分析仪"));
        QVERIFY(w.saveImageButton()->isEnabled());
    }

    // Enter in the main window presses the calibration button; in the real
    // confirmation box that opens, Escape cancels the calibration and Enter
    // starts it.
    void enterPressesCalibrationAndEscapeCancels_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("starts");
        QTest::newRow("Escape in the box cancels") << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter in the box starts the calibration") << int(Qt::Key_Return) << true;
    }
    void enterPressesCalibrationAndEscapeCancels()
    {
        QFETCH(int, key);
        QFETCH(bool, starts);
        // Declared before the window, so it is destroyed after it and the window's pointer to it
        // stays valid. The scripted boxes answer by themselves and open nothing that could receive
        // a key.
        platform::QtBoxService realBoxes;
        Window w(1, true, {}, &realBoxes);
        w.f().show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        QString title;
        bool closedByKey = false;
        // Has to be armed before the key click below, which does not return until the box is
        // closed. By then `title` and `closedByKey` have been filled in.
        whenMessageBox([&](QMessageBox *box) {
            title = box->windowTitle();
            QTest::keyClick(box, Qt::Key(key));
            closedByKey = !box->isVisible();
            if (!closedByKey)
                box->reject();  // leave no box open behind a failed check
        });
        QTest::keyClick(w.form.get(), Qt::Key_Return);
        QCOMPARE(title, QStringLiteral("网络分析仪——确认标准电阻是否连接"));
        QVERIFY(closedByKey);
        // Checks what reached the fake port 1 as well as the window's state, so a cancelled box
        // must also leave this command unsent.
        const bool wrote = w.serial.log().join('|').contains(QStringLiteral("write 1 AA 55"));
        QCOMPARE(wrote, starts);
        QCOMPARE(w.f().sweep().isRunning(), starts);
        QCOMPARE(w.calibrateButton()->text(), starts ? QStringLiteral("正在校准...") : QStringLiteral("开始校准"));
    }
};

// Supplies main() with a QApplication and runs the class. The .moc file is included after it
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
