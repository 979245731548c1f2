// The main window's accuracy items offscreen, on fake ports: 标准电阻 and
// 平均次数 in 设置, the three compensation items in 工具, the status panel
// while sweeps are averaged, and the stored choices.

#include "../engine/decoderfixture.h"

#include "control/instrument.h"
#include "engine/sweepsession.h"
#include "support/mainwindowdriver.h"
#include "support/fakeserialcontrol.h"
#include "support/fakeserialfactory.h"
#include "support/memorysettingsstore.h"
#include "support/recordingwindoworder.h"
#include "support/scriptedboxservice.h"
#include "plot/colour.h"
#include "plot/plotview.h"
#include "ui/keyedstatusbar.h"
#include "ui/mainwindow.h"
#include "ui/standardsdialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace na;
using platform::BoxButton;
using platform::MemorySettingsStore;

namespace {

// Application name under which the settings are kept. It has to match the name the window uses, or
// seeds would go unread and stored values would not be found.
const QString kApp = QStringLiteral("网络分析仪");

// A sweep of 104 points as the instrument streams it, padded to whole blocks.
QByteArray SweepOf(const std::function<std::pair<int, int>(int)> &point)
{
    return SweepStream([&](int n) {
        const auto [re, im] = point(n);
        return RawPoint{re, im};
    });
}

QByteArray SweepOf(int re, int im)
{
    // Constant sweep for tests where the points need not differ. The values are captured by copy,
    // as the lambda is kept in a std::function.
    return SweepOf([=](int) { return std::pair{re, im}; });
}

// The main window after its load steps, with an instrument found on COM1,
// fake ports, scripted boxes and settings in memory (seeded by `seed`).
struct Window : ui::MainWindowFixture {
    explicit Window(const std::function<void(MemorySettingsStore &)> &seed = {}) : MainWindowFixture(1, false)
    {
        if (seed)
            seed(settings);
        open();
    }
    engine::SweepSession &sweep() { return f().sweep(); }
    // The 10KΩ 2Vp-p X5 slot calibrated so that a raw 500 reads 10 kohm at 0 degrees.
    void calibrateSlot()
    {
        for (int n = 0; n < engine::kPoints; ++n)
            calibration.setMagnitudeFactor(1, 0, n, 500.0 * 10000);
        calibration.markDone(1, 0, std::nullopt, QDateTime());
    }
    // Sweep requests written to the data port (the cancel is one byte).
    int requests() const
    {
        int n = 0;
        for (const QByteArray &w : static_cast<const platform::FakeSerialControl &>(form->dataPort()).writes())
            n += w.size() > 1;
        return n;
    }
    QString row() const
    {
        QString s;
        for (bool on : {startButton()->isEnabled(), cancelButton()->isEnabled(), scaleCombo()->isEnabled(),
                        cursorSlider()->isEnabled(), maxPeakAction()->isEnabled(), com1Action()->isEnabled(),
                        calibrateButton()->isEnabled(), exportAction()->isEnabled()})
            s += on ? '1' : '0';
        return s;
    }
    QMenu *menu(const char *name) { return f().menuBar()->findChild<QMenu *>(QString::fromLatin1(name)); }
};

QStringList Texts(const QMenu *menu)
{
    QStringList out;
    // Separators are written as "-" so that a comparison covers the grouping of the menu as well
    // as its texts.
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

QStringList Checked(const QList<QAction *> &actions)
{
    QStringList out;
    for (const QAction *a : actions) {
        if (a->isChecked())
            out << a->text();
    }
    return out;
}

}  // namespace

class TestMainWindowAccuracy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    void menuItems()
    {
        Window w;
        QCOMPARE(Texts(w.menu("Settings")),
                 (QStringList{"颜色(&C)...", "串口(&S)", "-", "标准电阻(&R)...", "平均次数(&A)"}));
        QCOMPARE(Texts(w.averagesMenu()), (QStringList{"1", "2", "4", "8", "16", "32", "64"}));
        for (const QAction *a : w.averagesActions())
            QVERIFY(a->isCheckable());
        QCOMPARE(Checked(w.averagesActions()), QStringList{"1"});
        // After the instrument's tools, before the searches on the trace.
        const QStringList tools = Texts(w.menu("Tools"));
        const qsizetype open = tools.indexOf("开路补偿(&O)...");
        QVERIFY2(open > 0, qPrintable(tools.join('|')));
        QCOMPARE(tools.mid(open - 2, 6),
                 (QStringList{"测试结果(&T)...", "-", "开路补偿(&O)...", "使用开路补偿", "清除开路补偿", "-"}));
        QCOMPARE(tools.at(open + 4), QStringLiteral("搜索幅度最大值(&P)"));
        QVERIFY(w.useCompensationAction()->isCheckable());
        // No open yet: nothing to use or clear.
        QVERIFY(w.openCompensationAction()->isEnabled());
        QVERIFY(!w.useCompensationAction()->isEnabled() && !w.useCompensationAction()->isChecked());
        QVERIFY(!w.clearCompensationAction()->isEnabled());
    }

    void averagesAreStoredAtOnce()
    {
        Window w;
        w.averagesActions().at(3)->trigger();  // "8"
        QCOMPARE(Checked(w.averagesActions()), QStringList{"8"});
        QCOMPARE(w.sweep().averages(), 8);
        QCOMPARE(w.settings.value(kApp, "measurement", "Averages"), std::optional<QString>("8"));
        for (const MemorySettingsStore::Entry &e : w.settings.writes())
            QVERIFY2(e.section != QStringLiteral("settings"), qPrintable(e.key));
        QVERIFY(w.boxes.messages().isEmpty());
    }

    // A store that takes no write (a full disk): the new count holds for
    // this run and a box says it was not saved, naming the store.
    void averagesNotStoredSaySo()
    {
        Window w;
        w.settings.setState({false, {}, false, QStringLiteral("/full/网络分析仪.conf")});
        w.averagesActions().at(2)->trigger();  // "4"
        QCOMPARE(w.sweep().averages(), 4);
        QCOMPARE(Checked(w.averagesActions()), QStringList{"4"});
        QCOMPARE(w.boxes.messageTexts(),
                 QStringList{QStringLiteral("平均次数未能保存，本次运行有效：/full/网络分析仪.conf 不可写。")});
        QCOMPARE(w.boxes.messages().first().box.icon, platform::BoxIcon::Exclamation);
    }

    void averagesReadAtLoad_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("16") << "16" << 16;
        QTest::newRow("a count that is no choice") << "3" << 1;
    }
    void averagesReadAtLoad()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        Window w([&](MemorySettingsStore &s) { s.seed(kApp, "measurement", "Averages", stored); });
        QCOMPARE(w.sweep().averages(), expected);
        QCOMPARE(Checked(w.averagesActions()), QStringList{QString::number(expected)});
    }

    // With 4 sweeps, 开始分析 runs them back to back as one measurement:
    // the controls stay as during one sweep, the status panel counts, and
    // the result is made from the mean of the raw values (raw 400 and 625
    // alternately, 12.5 and 8 kohm: raw 512.5, 9.756 kohm).
    void averagingRunsTheSweepsAsOneMeasurement()
    {
        Window w;
        w.calibrateSlot();
        w.f().setAverages(4);
        const QString before = w.status();
        QCOMPARE(before, QStringLiteral("设备已连接在COM1口"));
        w.startButton()->click();
        QCOMPARE(w.status(), QStringLiteral("平均 1/4"));
        QCOMPARE(w.row(), QString("00000010"));
        w.f().onCancelEnableTick();
        for (int k = 1; k <= 3; ++k) {
            w.stream(k % 2 ? SweepOf(400, 0) : SweepOf(625, 0));
            QCOMPARE(w.status(), QStringLiteral("平均 %1/4").arg(k + 1));
            QCOMPARE(w.row(), QString("01000010"));
            QCOMPARE(w.requests(), k + 1);
            QVERIFY(w.sweep().isRunning());
        }
        QCOMPARE(w.cursorMagnitudeEdit()->text(), QString(15, '-'));  // the readout waits for the end
        w.stream(SweepOf(625, 0));
        QCOMPARE(w.requests(), 4);
        QVERIFY(!w.sweep().isRunning());
        QCOMPARE(w.status(), before);
        QCOMPARE(w.row(), QString("10111111"));
        QCOMPARE(w.f().sweepModel().lastComplete()->averages, 4);
        QCOMPARE(w.cursorMagnitudeEdit()->text(), QStringLiteral("9,756.098"));
        QVERIFY(w.boxes.boxes().isEmpty());
    }

    // The sweep's notes find the panel as it was before "平均 k/N": once
    // the note no longer applies, the panel says what it said before.
    void notesAfterAnAveragedMeasurement()
    {
        Window w;
        w.calibrateSlot();
        w.f().setAverages(2);
        w.startButton()->click();
        const QByteArray saturated = SweepOf([](int n) { return n == 30 ? std::pair{32767, 0} : std::pair{500, 0}; });
        w.stream(saturated);
        w.stream(saturated);
        QCOMPARE(w.status(), QStringLiteral("超出量程，请选择合适的量程（建议使用 1KΩ 量程）"));
        w.f().setAverages(1);
        w.startButton()->click();
        w.stream(SweepOf(500, 0));
        QCOMPARE(w.status(), QStringLiteral("设备已连接在COM1口"));
    }

    // Automatic analysis repeats whole averaged measurements.
    void automaticAnalysisRepeatsTheAveragedMeasurement()
    {
        Window w;
        w.calibrateSlot();
        w.f().setAverages(2);
        w.repeatCheck()->click();
        w.startButton()->click();
        QVERIFY(!w.repeatTimer()->isActive());
        w.stream(SweepOf(400, 0));
        QVERIFY(!w.repeatTimer()->isActive());  // one sweep of two: no repetition yet
        QVERIFY(w.sweep().isRunning());
        w.stream(SweepOf(400, 0));
        QVERIFY(!w.sweep().isRunning());
        QVERIFY(w.repeatTimer()->isActive());
        QCOMPARE(w.requests(), 2);
        w.fireRepeatTimer();
        QCOMPARE(w.status(), QStringLiteral("平均 1/2"));
        QCOMPARE(w.requests(), 3);
    }

    void cancelKeepsTheMeanOfTheSweepsCompleted()
    {
        Window w;
        w.calibrateSlot();
        w.f().setAverages(8);
        w.startButton()->click();
        w.f().onCancelEnableTick();
        w.stream(SweepOf(400, 0));
        w.stream(SweepOf(625, 0));
        const QByteArray third = SweepOf(1000, 0);
        w.stream(third.left(300));
        w.cancelButton()->click();
        // A measurement of two sweeps: readout, peaks and export as after one.
        QCOMPARE(w.row(), QString("10111111"));
        QCOMPARE(w.status(), QStringLiteral("设备已连接在COM1口"));
        QCOMPARE(w.f().sweepModel().lastComplete()->averages, 2);
        QCOMPARE(w.cursorMagnitudeEdit()->text(), QStringLiteral("9,756.098"));
        w.stream(third.mid(300));
        QVERIFY(std::abs(w.form->sweepModel().magnitude(50) - 500.0 * 10000 / 512.5) < 1e-9);

        // Cancelled in its first sweep there is no mean to keep.
        w.startButton()->click();
        w.f().onCancelEnableTick();
        w.stream(third.left(300));
        w.cancelButton()->click();
        QCOMPARE(w.row(), QString("10111110"));  // the peaks as they were, no export
    }

    // 开路补偿 asks for the open fixture, measures it on the current slot
    // and says how many points were left out; measurements are corrected
    // while 使用开路补偿 is on; 清除开路补偿 drops every open.
    // A reading that is no open (a resistor left in the fixture) is refused
    // with a box, and nothing is stored.
    void aPartInTheFixtureIsNoOpen()
    {
        Window w;
        w.calibrateSlot();
        w.boxes.answerMessage(BoxButton::Ok);
        w.openCompensationAction()->trigger();
        w.boxes.answerMessage(BoxButton::Ok);
        w.stream(SweepOf([](int) { return std::pair{300, -10}; }));  // about the standard, near 0 degrees
        QCOMPARE(w.boxes.messages().size(), 2);
        const platform::MessageBox box = w.boxes.messages().at(1).box;
        QCOMPARE(box.title, QStringLiteral("网络分析仪——开路补偿"));
        QCOMPARE(box.text, QStringLiteral("这不像开路，请取下元件后再补偿"));
        QVERIFY(!w.calibration.hasOpen(1, 0));
        QVERIFY(!w.calibration.hasAnyOpen());
        QVERIFY(w.status() != QStringLiteral("开路补偿已存储"));
        QCOMPARE(w.row(), QString("10100110"));  // idle again, as after a calibration
    }

    void openCompensation()
    {
        Window w;
        w.calibrateSlot();
        w.boxes.answerMessage(BoxButton::Cancel);
        w.openCompensationAction()->trigger();
        QCOMPARE(w.boxes.messages().size(), 1);
        const platform::MessageBox box = w.boxes.messages().at(0).box;
        QCOMPARE(box.title, QStringLiteral("网络分析仪——开路补偿"));
        QCOMPARE(box.text, QStringLiteral("请让夹具开路，不接任何元件，然后按下确定键开始测量开路。\r\n如果取消本次开路补偿，请按取消。"));
        QCOMPARE(box.buttons, platform::BoxButtons::OkCancel);
        QCOMPARE(w.requests(), 0);

        w.boxes.answerMessage(BoxButton::Ok);
        w.openCompensationAction()->trigger();
        QCOMPARE(w.requests(), 1);
        QCOMPARE(w.sweep().kind(), engine::SweepKind::Open);
        QVERIFY(!w.openCompensationAction()->isEnabled() && !w.standardsAction()->isEnabled());
        // The open reads about 100 kohm; points 7 and 8 saturated.
        w.stream(SweepOf([](int n) {
            if (n == 7)
                return std::pair{32767, -50};
            if (n == 8)
                return std::pair{1, -32768};
            return std::pair{1, -50};
        }));
        QCOMPARE(w.status(), QStringLiteral("开路补偿已存储，2 个点超出量程，不作补偿"));
        QCOMPARE(w.row(), QString("10100110"));  // as after a calibration
        QVERIFY(w.calibration.hasOpen(1, 0));
        QVERIFY(w.useCompensationAction()->isEnabled() && w.useCompensationAction()->isChecked());
        QVERIFY(w.clearCompensationAction()->isEnabled());

        // 5 kohm measured against an open of 1999.2-j99960 ohm on a 10 kohm
        // standard: 5007.50-j249.87 ohm, 5013.73 ohm at -2.857 degrees.
        w.startButton()->click();
        w.stream(SweepOf(1000, 0));
        QVERIFY(w.f().sweepModel().lastComplete()->openCompensated);
        QVERIFY2(std::abs(w.form->sweepModel().magnitude(50) - 5013.731754834832) < 1e-6,
                 qPrintable(QString::number(w.form->sweepModel().magnitude(50), 'g', 15)));
        QVERIFY2(std::abs(w.form->sweepModel().phase(50) + 2.856696217552402) < 1e-9,
                 qPrintable(QString::number(w.form->sweepModel().phase(50), 'g', 15)));
        QCOMPARE(w.form->sweepModel().magnitude(7), 5000.0);  // left out
        QCOMPARE(w.form->sweepModel().magnitude(8), 5000.0);
        QCOMPARE(w.form->sweepModel().phase(8), 0.0);

        w.useCompensationAction()->trigger();  // off
        QVERIFY(!w.useCompensationAction()->isChecked());
        w.startButton()->click();
        w.stream(SweepOf(1000, 0));
        QVERIFY(!w.f().sweepModel().lastComplete()->openCompensated);
        QCOMPARE(w.form->sweepModel().magnitude(50), 5000.0);
        w.useCompensationAction()->trigger();  // on again
        QVERIFY(w.calibration.compensationEnabled());

        w.clearCompensationAction()->trigger();
        QVERIFY(!w.calibration.hasAnyOpen());
        QCOMPARE(w.status(), QStringLiteral("开路补偿已清除"));
        QVERIFY(!w.useCompensationAction()->isEnabled() && !w.useCompensationAction()->isChecked());
        QVERIFY(!w.clearCompensationAction()->isEnabled());
        QVERIFY2(w.boxes.problems().isEmpty(), qPrintable(w.boxes.problems().join('|')));
    }

    void openOfAnAveragedRunSaysSo()
    {
        Window w;
        w.calibrateSlot();
        w.f().setAverages(2);
        w.boxes.answerMessage(BoxButton::Ok);
        w.openCompensationAction()->trigger();
        QCOMPARE(w.status(), QStringLiteral("平均 1/2"));
        w.stream(SweepOf(1, -50));
        QCOMPARE(w.status(), QStringLiteral("平均 2/2"));
        w.stream(SweepOf(1, -50));
        QCOMPARE(w.status(), QStringLiteral("开路补偿已存储"));
        QCOMPARE(w.requests(), 2);
    }

    void openNeedsACalibratedSlot()
    {
        Window w;
        w.openCompensationAction()->trigger();
        QCOMPARE(w.boxes.messageTexts(), QStringList{"该量程还未校准。请先校准，再做开路补偿。"});
        QCOMPARE(w.boxes.messages().at(0).box.title, QStringLiteral("网络分析仪——开路补偿"));
        QCOMPARE(w.requests(), 0);
    }

    void aChangeOfStartOrStepClearsTheOpens_data()
    {
        QTest::addColumn<bool>("start");
        QTest::newRow("start") << true;
        QTest::newRow("step") << false;
    }
    void aChangeOfStartOrStepClearsTheOpens()
    {
        QFETCH(bool, start);
        Window w;
        w.calibrateSlot();
        engine::OpenPoints open;
        open.fill(std::complex<double>(2000, -1e5));
        w.calibration.setOpen(1, 0, open);
        emit w.menu("Tools")->aboutToShow();
        QVERIFY(w.clearCompensationAction()->isEnabled());
        (start ? w.startFrequencyEdit() : w.stepEdit())->setText(start ? "6000" : "50");
        QVERIFY(!w.calibration.hasAnyOpen());
        QVERIFY(!w.clearCompensationAction()->isEnabled());
        QVERIFY(!w.useCompensationAction()->isEnabled());
    }

    // The standards come from the store at load, and the dialog sets the
    // one a calibration takes; the calibration prompt stays as it is.
    void standardsFromTheStoreAndTheDialog()
    {
        Window w([](MemorySettingsStore &s) {
            s.seed(kApp, "standards", "1K", "1010");
            s.seed(kApp, "standards", "1M", "junk");
        });
        QCOMPARE(w.calibration.standardResistance(0), 1010.0);
        QCOMPARE(w.calibration.standardResistance(3), 1e6);

        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<ui::StandardsDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            QCOMPARE(dialog->entry(engine::Range::R1K)->text(), QStringLiteral("1010"));
            dialog->entry(engine::Range::R1K)->setText("1020");
            dialog->okButton()->click();
        });
        w.standardsAction()->trigger();
        QVERIFY(shown);
        QCOMPARE(w.calibration.standardResistance(0), 1020.0);
        QCOMPARE(w.settings.value(kApp, "standards", "1K"), std::optional<QString>("1020"));

        w.rangeCombo()->setCurrentIndex(w.rangeCombo()->findText(QStringLiteral("1KΩ")));
        w.boxes.answerMessage(BoxButton::Ok);
        w.calibrateButton()->click();
        QCOMPARE(w.boxes.messages().last().box.text,
                 QStringLiteral("请接上1KΩ标准电阻，然后按下确定键开始校准。\r\n如果取消本次校准，请按取消。"));
        w.stream(SweepOf(500, 0));
        QVERIFY(w.calibration.isCalibrated(0, 0));
        QCOMPARE(w.calibration.slotStandard(0, 0), 1020.0);
        QCOMPARE(w.calibration.magnitudeFactor(0, 0, 10), 500.0 * 1020);
    }
};

// Defines a main() of its own, so these tests are built as a separate program from the other main
// window tests.
QTEST_MAIN(TestMainWindowAccuracy)
#include "tst_mainwindowaccuracy.moc"
