#include "driftwindow.h"

#include "platform/atomicfile.h"
#include "formats/calibrationfile.h"
#include "ui/calibrationinfowindow.h"
#include "control/sweepnotes.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

using namespace na;
using ui::CalibrationInfoWindow;

using OptionalC = std::optional<double>;
Q_DECLARE_METATYPE(OptionalC)

namespace {

// One row's texts, column by column.
QStringList RowTexts(const QTableWidget *table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}

}  // namespace

class TestCalibrationInfoWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        // The calibration time reads in local time: UTC+8 all year round.
        qputenv("TZ", "Asia/Shanghai");
        tzset();
    }

    void ageCell_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("just made") << qint64(0) << QStringLiteral("不到 1 分钟");
        QTest::newRow("59 s is not yet a minute") << qint64(59) << QStringLiteral("不到 1 分钟");
        QTest::newRow("one minute") << qint64(60) << QStringLiteral("1 分钟");
        QTest::newRow("59 min 59 s stays in minutes") << qint64(3599) << QStringLiteral("59 分钟");
        QTest::newRow("a whole hour shows no 0 minutes") << qint64(3600) << QStringLiteral("1 小时");
        QTest::newRow("hours and minutes") << qint64(7500) << QStringLiteral("2 小时 5 分钟");
        QTest::newRow("one second short of a day") << qint64(86399) << QStringLiteral("23 小时 59 分钟");
        QTest::newRow("a day") << qint64(86400) << QStringLiteral("1 天");
        QTest::newRow("days drop the hours") << qint64(3 * 86400 + 7200) << QStringLiteral("3 天");
        QTest::newRow("a clock set back") << qint64(-600) << QStringLiteral("不到 1 分钟");
    }
    void ageCell()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(CalibrationInfoWindow::ageCell(seconds), text);
    }

    void driftCell_data()
    {
        QTest::addColumn<OptionalC>("driftC");
        QTest::addColumn<QString>("text");
        QTest::newRow("warmer has a plus") << OptionalC(8.0) << QStringLiteral("+8.0℃");
        QTest::newRow("cooler, rounded") << OptionalC(-6.25) << QStringLiteral("-6.3℃");
        QTest::newRow("a drift that reads 0.0 has no sign") << OptionalC(-0.04) << QStringLiteral("0.0℃");
        QTest::newRow("unknown") << OptionalC() << QStringLiteral("未知");
    }
    void driftCell()
    {
        QFETCH(OptionalC, driftC);
        QFETCH(QString, text);
        QCOMPARE(CalibrationInfoWindow::driftCell(driftC), text);
    }

    // Opened from 工具, one copy, filled from the calibration and the last
    // sweeps, refreshed by the sweeps and calibrations themselves, closed
    // with the main window.
    void listsEveryCalibratedSlot()
    {
        DriftWindow w;
        QCOMPARE(w.calibrationInfoAction()->text(), QStringLiteral("校准信息(&I)..."));
        w.calibrationInfoAction()->trigger();
        auto *info = qobject_cast<CalibrationInfoWindow *>(w.f().calibrationInfoWindow());
        QVERIFY(info);
        QVERIFY(info->isVisible());
        QVERIFY(!info->isModal());
        QCOMPARE(info->windowTitle(), QStringLiteral("校准信息"));
        QCOMPARE(info->table->rowCount(), 0);
        QCOMPARE(info->summaryLabel->text(), QStringLiteral("还没有校准过的量程。"));
        QVERIFY(info->refreshTimer.isActive());
        QCOMPARE(info->refreshTimer.interval(), 2000);
        QDateTime now = w.sweepEnd.addSecs(2 * 3600 + 5 * 60);
        info->setClock([&now] { return now; });

        // Calibrated at 25 °C at 09:00 UTC, 17:00 in Shanghai.
        w.calibrate(25.0);
        QVERIFY(w.idle());
        QCOMPARE(info->table->rowCount(), 1);
        QCOMPARE(RowTexts(info->table, 0),
                 (QStringList{"10KΩ", "2Vp-p", "X5", "25.0℃", "2026-03-01 17:00", "2 小时 5 分钟", "未测量"}));
        QCOMPARE(info->summaryLabel->text(),
                 QStringLiteral("共 1 个已校准的量程。芯片温度比校准时变化 5.0℃ 以上时，建议重新校准。"));

        // A sweep at 33 °C: the drift shows at once, marked.
        w.measure(33.0);
        QVERIFY(w.idle());
        QTableWidgetItem *drift = info->table->item(0, CalibrationInfoWindow::DriftColumn);
        QCOMPARE(drift->text(), QStringLiteral("+8.0℃"));
        QVERIFY(drift->font().bold());
        QCOMPARE(drift->toolTip(), QStringLiteral("芯片温度比校准时升高了 8.0℃，建议重新校准"));
        // Within 5 °C: shown, not marked.
        w.measure(27.0);
        drift = info->table->item(0, CalibrationInfoWindow::DriftColumn);
        QCOMPARE(drift->text(), QStringLiteral("+2.0℃"));
        QVERIFY(!drift->font().bold());
        QVERIFY(drift->toolTip().isEmpty());

        // A second slot, calibrated without temperature and without a known
        // time (as a file may hold it); the list keeps slot order.
        w.calibration.markDone(0, 1, std::nullopt, QDateTime());
        info->refresh();
        QCOMPARE(info->table->rowCount(), 2);
        QCOMPARE(RowTexts(info->table, 0), (QStringList{"1KΩ", "2Vp-p", "X1", "未知", "未知", "未知", "未测量"}));
        QCOMPARE(RowTexts(info->table, 1).at(CalibrationInfoWindow::DriftColumn), QStringLiteral("+2.0℃"));

        // Calibrating again renews the row; the age counts on.
        now = now.addSecs(3 * 86400);
        w.sweepEnd = w.sweepEnd.addSecs(3600);
        w.calibrate(33.0);
        QVERIFY(w.idle());
        QCOMPARE(RowTexts(info->table, 1),
                 (QStringList{"10KΩ", "2Vp-p", "X5", "33.0℃", "2026-03-01 18:00", "3 天", "未测量"}));

        // The same window comes back to the front on a second choice.
        w.calibrationInfoAction()->trigger();
        QCOMPARE(w.f().calibrationInfoWindow(), info);

        // Closing the main window closes it.
        QPointer<QWidget> guard(info);
        w.f().close();
        QTRY_VERIFY(!guard);
        QVERIFY(!w.f().calibrationInfoWindow());
    }

    // A slot calibrated on a doubtful standard is marked in the list, and
    // every sweep with it says so again, until it is calibrated anew.
    void aDoubtfulCalibrationStaysMarked()
    {
        DriftWindow w;
        w.calibrationInfoAction()->trigger();
        auto *info = qobject_cast<CalibrationInfoWindow *>(w.f().calibrationInfoWindow());
        QVERIFY(info);
        const QString doubtful = QStringLiteral("校准结果可疑，请检查标准电阻");
        w.boxes.answerMessage(platform::BoxButton::Ok);
        w.calibrateButton()->click();
        w.stream(TemperatureSweep(25.0, 100, -3000));  // a capacitor instead of the standard
        QVERIFY(w.idle());
        QCOMPARE(w.status(), doubtful);
        QTableWidgetItem *range = info->table->item(0, CalibrationInfoWindow::RangeColumn);
        QCOMPARE(range->text(), QStringLiteral("10KΩ（可疑）"));
        QVERIFY(range->font().bold());
        QCOMPARE(range->toolTip(), doubtful);
        for (int sweep = 0; sweep < 2; ++sweep) {
            w.measure(25.0);
            QVERIFY(w.idle());
            QCOMPARE(w.status(), doubtful);
        }

        w.calibrate(25.0);
        QVERIFY(w.idle());
        range = info->table->item(0, CalibrationInfoWindow::RangeColumn);
        QCOMPARE(range->text(), QStringLiteral("10KΩ"));
        QVERIFY(!range->font().bold());
        QVERIFY(range->toolTip().isEmpty());
        w.measure(25.0);
        QCOMPARE(w.status(), QStringLiteral("设备已连接在COM1口"));
    }

    // A new start frequency clears every calibration; the list follows at
    // its next refresh.
    void aClearedCalibrationLeavesTheList()
    {
        DriftWindow w;
        w.calibrate(25.0);
        w.calibrationInfoAction()->trigger();
        auto *info = qobject_cast<CalibrationInfoWindow *>(w.f().calibrationInfoWindow());
        QCOMPARE(info->table->rowCount(), 1);
        w.startFrequencyEdit()->setText(QStringLiteral("6000"));
        QVERIFY(!w.calibration.isCalibrated({engine::Range::R10K, engine::Voltage::V2, engine::Gain::X5}));
        info->refresh();  // the refresh timer's tick
        QCOMPARE(info->table->rowCount(), 0);
        QCOMPARE(info->summaryLabel->text(), QStringLiteral("还没有校准过的量程。"));
    }

    // A calibration loaded from a file renews its slot's row as a
    // calibration sweep does, with the file's temperature and time.
    void aLoadedCalibrationRenewsItsRow()
    {
        DriftWindow w;
        w.calibrate(25.0);
        w.measure(33.0);
        QCOMPARE(w.status(), QStringLiteral("芯片温度比校准时升高了 8.0℃，建议重新校准"));
        w.calibrationInfoAction()->trigger();
        auto *info = qobject_cast<CalibrationInfoWindow *>(w.f().calibrationInfoWindow());
        QCOMPARE(info->table->item(0, CalibrationInfoWindow::DriftColumn)->text(), QStringLiteral("+8.0℃"));

        engine::CalibrationSet set;
        set.slotList = w.calibration.calibratedSlots();
        set.slotList.at(0).temperatureC = 32.5;
        set.slotList.at(0).time = QDateTime(QDate(2026, 2, 27), QTime(23, 30), QTimeZone::utc());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("校准.json"));
        QString reason;
        QVERIFY2(platform::WriteFileAtomically(path, formats::CalibrationFileBytes(set), &reason), qPrintable(reason));
        w.boxes.answerOpen({platform::SaveOutcome::Accepted, path});
        w.loadCalibrationAction()->trigger();
        QCOMPARE(w.status(), QStringLiteral("已载入 1 组校准"));
        const QStringList row = RowTexts(info->table, 0);
        QCOMPARE(row.at(CalibrationInfoWindow::TemperatureColumn), QStringLiteral("32.5℃"));
        QCOMPARE(row.at(CalibrationInfoWindow::TimeColumn), QStringLiteral("2026-02-28 07:30"));
        QCOMPARE(row.at(CalibrationInfoWindow::DriftColumn), QStringLiteral("未测量"));
        // The next sweep drifts against the loaded temperature.
        w.measure(25.0);
        QCOMPARE(w.status(), QStringLiteral("芯片温度比校准时降低了 7.5℃，建议重新校准"));
        QCOMPARE(info->table->item(0, CalibrationInfoWindow::DriftColumn)->text(), QStringLiteral("-7.5℃"));
    }

    // Shown and hidden, the timer runs only while there is something to see.
    void refreshTimerRunsWhileShown()
    {
        DriftWindow w;
        w.calibrationInfoAction()->trigger();
        auto *info = qobject_cast<CalibrationInfoWindow *>(w.f().calibrationInfoWindow());
        info->hide();
        QVERIFY(!info->refreshTimer.isActive());
        w.calibrationInfoAction()->trigger();
        QVERIFY(info->refreshTimer.isActive());
    }
};

QTEST_MAIN(TestCalibrationInfoWindow)
#include "tst_calibrationinfowindow.moc"
