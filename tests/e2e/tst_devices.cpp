// The whole program and the devices behind its ports, over pseudo-terminals:
// COM1 as a symbolic link that goes away mid-sweep and comes back pointing
// at another line, a stored device choice found at start-up without --com1,
// and a device this user may not open.

#include "programrig.h"

#include "engine/sweepsession.h"
#include "support/unopenabledevice.h"
#include "ui/keyedstatusbar.h"

#include <QAction>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace na;

namespace {

const QString kApp = QStringLiteral("网络分析仪");
const QString kConnected = QStringLiteral("设备已连接在COM1口");

QString status(ProgramRig &rig) { return rig.ui().statusPanels()->panelText(QStringLiteral("status")); }

}  // namespace

class TestDevices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    // The link behind COM1 is removed mid-sweep and its line hangs up: the
    // lost-port box as ever and 设备已断开; the link made again to a new line,
    // the next 开始分析 (or 连接测试, then 开始分析) measures without a restart.
    void linkGoneMidSweepThenBack_data()
    {
        QTest::addColumn<bool>("testFirst");
        QTest::newRow("开始分析 measures again") << false;
        QTest::newRow("连接测试 finds it, then 开始分析") << true;
    }
    void linkGoneMidSweepThenBack()
    {
        QFETCH(bool, testFirst);
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("com1"));
        ProgramRig rig(false, [&](ProgramRig &r, app::ProgramOptions &options) {
            QVERIFY(QFile::link(r.com1.devicePath(), link));
            options.com1 = link;
        });
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        QCOMPARE(status(rig), kConnected);
        // Factors that read the simulator's 10 kΩ load (raw about 3000) as
        // such: a reading of 0 Ω would be out of range and say so.
        for (int n = 0; n < engine::kPoints; ++n)
            rig.state().calibration.setMagnitudeFactor(1, 0, n, 3000.0 * 10000.0);
        rig.state().calibration.markDone(1, 0, std::nullopt, {});

        QSignalSpy held(&rig.com1, &sim::PtyInstrument::holdReached);
        rig.com1.hold(40);
        rig.ui().startButton()->click();
        QVERIFY(held.wait(5000));
        QTRY_VERIFY_WITH_TIMEOUT(f.sweep().pointsReceived() >= 30, 5000);
        QVERIFY(QFile::remove(link));
        rig.com1.hangUp();

        QTRY_VERIFY_WITH_TIMEOUT(!rig.boxes.messages().isEmpty(), 5000);
        QCOMPARE(rig.boxes.messages().size(), 1);
        QCOMPARE(rig.boxes.messages().first().box.title, QStringLiteral("串口错误"));
        QCOMPARE(rig.boxes.messages().first().box.text, ui::MainWindow::portLostText());
        QCOMPARE(status(rig), QStringLiteral("设备已断开"));
        QVERIFY(!f.dataPort().isOpen());
        QVERIFY(!f.sweep().traceComplete());
        QVERIFY(rig.ui().startButton()->isEnabled());

        sim::PtyInstrument back;
        back.setTimeScale(0);
        QVERIFY(back.start());
        QVERIFY(QFile::link(back.devicePath(), link));
        QSignalSpy requests(&back, &sim::PtyInstrument::requestReceived);
        if (testFirst) {
            rig.ui().connectionTestAction()->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(rig.boxes.messages().size(), 2, 5000);
            QCOMPARE(rig.boxes.messages().last().box.title, QStringLiteral("网络分析仪连接状态"));
            QCOMPARE(status(rig), kConnected);
        }
        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        QCOMPARE(requests.count(), 1);
        QVERIFY(f.sweep().traceComplete());
        QCOMPARE(f.sweep().phase(), engine::SweepPhase::Finished);
        QCOMPARE(status(rig), kConnected);
        QCOMPARE(rig.boxes.messages().size(), testFirst ? 2 : 1);
    }

    // Started without --com1, COM1 stands for the stored choice: discovery
    // finds the instrument behind it, and the sweep measures there.
    void storedChoiceFoundWithoutTheFlag_data()
    {
        QTest::addColumn<bool>("byIdentity");
        QTest::newRow("stored link") << false;
        QTest::newRow("stored adapter back under another name") << true;
    }
    void storedChoiceFoundWithoutTheFlag()
    {
        QFETCH(bool, byIdentity);
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("by-id-instrument"));
        ProgramRig rig(false, [&](ProgramRig &r, app::ProgramOptions &options) {
            QVERIFY(QFile::link(r.com1.devicePath(), link));
            options.com1.clear();
        });
        if (byIdentity) {
            // Stored under the name it had; it is listed now under the link's.
            rig.settings.seed(kApp, "devices", "COM1", dir.filePath(QStringLiteral("ttyUSB0")));
            rig.settings.seed(kApp, "devices", "COM1_usb", "0403:6001:NA1");
            rig.devices.setDevices({platform::FakeDeviceCatalogue::adapter(link, 0x0403, 0x6001, "NA1")});
        } else {
            rig.settings.seed(kApp, "devices", "COM1", link);
        }
        QSignalSpy probes(&rig.com1, &sim::PtyInstrument::probeReceived);
        QVERIFY(rig.start());
        QCOMPARE(probes.count(), 1);
        QCOMPARE(int(rig.link().DiscoveredPort), 1);
        QCOMPARE(status(rig), kConnected);
        QVERIFY(rig.boxes.messages().isEmpty());

        rig.state().calibration.markDone(1, 0, std::nullopt, {});
        QSignalSpy requests(&rig.com1, &sim::PtyInstrument::requestReceived);
        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        QCOMPARE(requests.count(), 1);
        QVERIFY(rig.f().sweep().traceComplete());
    }

    // The instrument's line exists but this user may not open it: the sweep's
    // box says which group to join; with the rights back it measures.
    void deniedDeviceBoxNamesTheGroup()
    {
        ProgramRig rig;
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        rig.state().calibration.markDone(1, 0, std::nullopt, {});
        QString advice;
        {
            platform::UnopenableDevice denied(rig.com1.devicePath());
            QVERIFY(denied.isValid());
            advice = denied.advice();
            rig.ui().startButton()->click();
        }
        QCOMPARE(rig.boxes.messageTexts(), QStringList{QStringLiteral("打开串口遇到一个错误。\n") + advice});
        QCOMPARE(rig.boxes.messages().first().box.title, QStringLiteral("串口错误"));
        QVERIFY(rig.ui().startButton()->isEnabled());

        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        QVERIFY(f.sweep().traceComplete());
        QCOMPARE(rig.boxes.messages().size(), 1);
    }
};

QTEST_MAIN(TestDevices)
#include "tst_devices.moc"
