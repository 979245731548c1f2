// The main window and the serial devices: the item 选择设备 and its dialog,
// the choice counting from the next open of a port, the status panel after
// the port was lost, and the extra line of the sweep's open-error box.

#include "../engine/decoderfixture.h"

#include "control/instrument.h"
#include "engine/sweepsession.h"
#include "platform/deviceresolver.h"
#include "platform/portmap.h"
#include "support/mainwindowdriver.h"
#include "support/fakedevicecatalogue.h"
#include "support/fakeserialcontrol.h"
#include "support/fakeserialfactory.h"
#include "support/memorysettingsstore.h"
#include "support/recordingwindoworder.h"
#include "support/scriptedboxservice.h"
#include "support/unopenabledevice.h"
#include "ui/devicedialog.h"
#include "ui/keyedstatusbar.h"
#include "ui/mainwindow.h"
#include "ui/settings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

#include <functional>

using namespace na;
using platform::BoxButton;
using platform::FakeDeviceCatalogue;

namespace {

const QString kApp = QStringLiteral("网络分析仪");

// The main window after discovery found the instrument on COM1, over fake
// ports whose numbers stand for devices as the program's own resolver says:
// two USB adapters are present, nothing is stored.
struct Window : ui::MainWindowFixture {
    FakeDeviceCatalogue devices{{FakeDeviceCatalogue::adapter("/dev/ttyUSB0", 0x0403, 0x6001, "A1"),
                                 FakeDeviceCatalogue::adapter("/dev/ttyUSB1", 0x1a86, 0x7523, QString())}};
    platform::PortMap ports;

    Window() : MainWindowFixture(1, false)
    {
        ports.setResolver(std::make_shared<platform::DeviceResolver>(devices, settings, ui::SettingsApplication()));
        serial.setPortMap(ports);
        services.devices = &devices;
        open();
        for (int n = 0; n < engine::kPoints; ++n)
            state.calibration.setMagnitudeFactor(1, 0, n, 500.0 * 10000);
        state.calibration.markDone(1, 0, std::nullopt, QDateTime());
    }
    // A whole sweep on the data port; true when it finished.
    bool sweepOnce()
    {
        startButton()->click();
        if (!f().sweep().isRunning())
            return false;
        stream(SweepStream(engine::kPoints));
        return f().sweep().phase() == engine::SweepPhase::Finished;
    }
};

// Runs `act` on the device dialog once it is up (from the modal loop that
// shows it); `seen` tells whether it came.
void onDeviceDialog(const std::function<void(ui::DeviceDialog &)> &act, bool &seen)
{
    seen = false;
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act, &seen] {
        auto *dialog = qobject_cast<ui::DeviceDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        seen = true;
        act(*dialog);
    });
    poll->start();
    // Whatever happens, no dialog is left waiting.
    QTimer::singleShot(5000, poll, [poll] {
        if (auto *w = QApplication::activeModalWidget())
            w->close();
        poll->deleteLater();
    });
}

}  // namespace

class TestMainWindowDevices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    // 设置 → 串口: COM1, COM2, a separator, then the device item; it goes
    // with the port items while a sweep or a connection test runs.
    void deviceItemFollowsThePortItems()
    {
        Window w;
        auto *port = w.f().findChild<QMenu *>(QStringLiteral("s_port"));
        QVERIFY(port);
        const QList<QAction *> items = port->actions();
        QCOMPARE(items.size(), 4);
        QCOMPARE(items[0], w.com1Action());
        QCOMPARE(items[1], w.com2Action());
        QVERIFY(items[2]->isSeparator());
        QCOMPARE(items[3], w.selectDeviceAction());
        QCOMPARE(items[3]->objectName(), QStringLiteral("Select_Device"));
        QCOMPARE(items[3]->text(), QStringLiteral("选择设备(&D)..."));
        QVERIFY(!items[3]->isCheckable());
        QVERIFY(items[3]->isEnabled());

        w.startButton()->click();
        QVERIFY(w.f().sweep().isRunning());
        QVERIFY(!w.selectDeviceAction()->isEnabled());
        w.stream(SweepStream(engine::kPoints));
        QVERIFY(w.selectDeviceAction()->isEnabled());

        w.connectionTestAction()->trigger();
        QVERIFY(!w.selectDeviceAction()->isEnabled());
        w.f().instrument().testTimedOut();
        QVERIFY(w.selectDeviceAction()->isEnabled());
    }

    // The item opens the dialog over the window; what 确定 stores is the
    // device the next sweep, connection test or port choice opens; 取消
    // leaves the automatic choice.
    void choiceCountsFromTheNextOpen_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("opened");
        QTest::newRow("确定, then a sweep") << "sweep" << true << "/dev/ttyUSB1";
        QTest::newRow("确定, then a connection test") << "test" << true << "/dev/ttyUSB1";
        QTest::newRow("确定, then the COM1 item") << "com1" << true << "/dev/ttyUSB1";
        QTest::newRow("取消, then a sweep: still automatic") << "sweep" << false << "/dev/ttyUSB0";
    }
    void choiceCountsFromTheNextOpen()
    {
        QFETCH(QString, opener);
        QFETCH(bool, ok);
        QFETCH(QString, opened);
        Window w;
        // Automatic at first: the first adapter for COM1.
        QVERIFY(w.sweepOnce());
        QCOMPARE(w.serial.openedDevices(), QStringList{"/dev/ttyUSB0"});
        QVERIFY(w.dataPort().isOpen());

        bool seen = false;
        QWidget *parent = nullptr;
        onDeviceDialog(
            [&](ui::DeviceDialog &d) {
                parent = d.parentWidget();
                QCOMPARE(d.chooser(1)->currentText(), QStringLiteral("自动"));
                d.chooser(1)->setCurrentIndex(d.chooser(1)->findText(QStringLiteral("/dev/ttyUSB1")));
                (ok ? d.okButton() : d.cancelButton())->click();
            },
            seen);
        w.selectDeviceAction()->trigger();
        QVERIFY(seen);
        QCOMPARE(parent, &w.f());
        QCOMPARE(w.settings.value(kApp, "devices", "COM1"), ok ? std::optional<QString>("/dev/ttyUSB1") : std::nullopt);
        QCOMPARE(w.settings.value(kApp, "devices", "COM1_usb"), ok ? std::optional<QString>("1a86:7523:") : std::nullopt);
        // Nothing opens until something asks for the port.
        QCOMPARE(w.serial.openedDevices().size(), 1);

        if (opener == "sweep") {
            QVERIFY(w.sweepOnce());
        } else if (opener == "test") {
            w.connectionTestAction()->trigger();
            QCOMPARE(w.f().testPort().commPort(), 1);
        } else {
            w.com1Action()->trigger();
        }
        QCOMPARE(w.serial.openedDevices().last(), opened);
        QVERIFY(w.boxes.messages().isEmpty());
    }

    // The port lost mid-sweep: the box as before, and the status panel says
    // so until a sweep or a connection test gets through again.
    void lostPortShowsInTheStatusUntilItWorksAgain_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("status");
        QTest::newRow("a sweep that finishes") << "sweep" << "设备已连接在COM1口";
        QTest::newRow("a connection test that finds it") << "test" << "设备已连接在COM1口";
        QTest::newRow("a sweep that cannot open the port") << "missing" << "设备已断开";
        QTest::newRow("a sweep cancelled") << "cancel" << "设备已断开";
        QTest::newRow("a connection test that finds nothing") << "silent" << "在COM1口未发现设备";
    }
    void lostPortShowsInTheStatusUntilItWorksAgain()
    {
        QFETCH(QString, next);
        QFETCH(QString, status);
        Window w;
        QCOMPARE(w.status(), QStringLiteral("设备已连接在COM1口"));
        w.startButton()->click();
        w.stream(SweepStream(engine::kPoints).left(300));
        QString statusDuringBox;
        w.boxes.answerMessage(BoxButton::Ok, [&](const platform::BoxRecord &) { statusDuringBox = w.status(); });
        w.dataPort().vanish();
        QCOMPARE(w.boxes.messageTexts(), QStringList{ui::MainWindow::portLostText()});
        QCOMPARE(statusDuringBox, QStringLiteral("设备已断开"));
        QCOMPARE(w.status(), QStringLiteral("设备已断开"));
        QVERIFY(w.startButton()->isEnabled());

        if (next == "sweep") {
            QVERIFY(w.sweepOnce());
        } else if (next == "missing") {
            w.serial.setPortExists(1, false);
            w.startButton()->click();
            QCOMPARE(w.boxes.messages().size(), 2);
        } else if (next == "cancel") {
            w.startButton()->click();
            w.stream(SweepStream(engine::kPoints).left(300));
            w.f().cancelSweep();
        } else {
            if (next == "test")
                w.serial.answer(1, "T", "A");
            w.connectionTestAction()->trigger();
            if (next == "test")
                QTRY_COMPARE(w.boxes.messages().size(), 2);
            else
                w.f().instrument().testTimedOut();
        }
        QCOMPARE(w.status(), status);
    }

    // The sweep's open-error box gets one more line when the device exists
    // but may not be opened by this user, or another program holds it.
    void sweepOpenErrorBoxTellsWhy_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("why");   // GROUP, PID stand for the file's group and the holder
        QTest::newRow("no right to open it: the group to join")
            << int(platform::kErrPermissionDenied)
            << "当前用户没有打开该设备的权限：请把用户加入 GROUP 组（sudo usermod -aG GROUP $USER），然后重新登录。";
        QTest::newRow("held by another program: its process")
            << int(platform::kErrPortInUse) << "串口正被其它程序使用（进程 PID）。";
        QTest::newRow("no such device: the box as it was") << int(platform::kErrInvalidPortNumber) << "";
    }
    void sweepOpenErrorBoxTellsWhy()
    {
        QFETCH(int, error);
        QFETCH(QString, why);
        Window w;
        QTemporaryDir dir;
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        // The device: a file in the folder, or a name whose lock file another process holds.
        QProcess holder;
        QString device = dir.filePath(QStringLiteral("ttyNA1"));
        QString lockFile;
        if (error == platform::kErrPortInUse) {
            holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
            QVERIFY(holder.waitForStarted());
            device = QStringLiteral("/dev/ttyNAheld%1").arg(QCoreApplication::applicationPid());
            lockFile = QDir::temp().filePath(QStringLiteral("LCK..ttyNAheld%1").arg(QCoreApplication::applicationPid()));
            QFile lock(lockFile);
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(QByteArray::number(holder.processId()) + "\n");
        } else if (error == platform::kErrPermissionDenied) {
            QFile file(device);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        w.settings.seed(kApp, "devices", "COM1", device);
        w.serial.setOpenError(1, error);
        std::optional<platform::UnopenableDevice> denied;
        if (error == platform::kErrPermissionDenied) {
            denied.emplace(device);
            QVERIFY(denied->isValid());
            why.replace(QStringLiteral("GROUP"), denied->group());
        }
        why.replace(QStringLiteral("PID"), QString::number(holder.processId()));
        w.startButton()->click();
        denied.reset();
        if (!lockFile.isEmpty())
            QFile::remove(lockFile);
        holder.kill();
        holder.waitForFinished();

        const QString text = QStringLiteral("打开串口遇到一个错误。") + (why.isEmpty() ? QString() : QStringLiteral("\n") + why);
        QCOMPARE(w.boxes.messageTexts(), QStringList{text});
        QCOMPARE(w.boxes.messages().first().box.title, QStringLiteral("串口错误"));
        QCOMPARE(w.f().sweep().openErrorNumber(), error);
        QVERIFY(w.startButton()->isEnabled());
    }
};

QTEST_MAIN(TestMainWindowDevices)
#include "tst_mainwindowdevices.moc"
