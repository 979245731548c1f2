// The main window and the serial devices: the extra line of the sweep's
// open-error box.

#include "../engine/decoderfixture.h"

#include "engine/sweepsession.h"
#include "link/connectiontest.h"
#include "platform/deviceresolver.h"
#include "platform/portmap.h"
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

// A complete sweep as the instrument streams it, padded to whole blocks.
QByteArray SweepStream()
{
    QString s = "S T 00 0C 08 00 E ";
    for (int n = 0; n < engine::kPoints; ++n)
        s += PointFields(300, -400);
    QByteArray b = StreamBytes(s);
    while (b.size() % 20)
        b.append('\0');
    return b;
}

// The main window after discovery found the instrument on COM1, over fake
// ports whose numbers stand for devices as the program's own resolver says:
// two USB adapters are present, nothing is stored.
struct Window {
    ui::ProgramState state;
    platform::FakeSerialFactory serial;
    platform::ScriptedBoxService boxes;
    platform::MemorySettingsStore settings;
    platform::RecordingWindowOrder order;
    FakeDeviceCatalogue devices{{FakeDeviceCatalogue::adapter("/dev/ttyUSB0", 0x0403, 0x6001, "A1"),
                                 FakeDeviceCatalogue::adapter("/dev/ttyUSB1", 0x1a86, 0x7523, QString())}};
    platform::PortMap ports;
    std::unique_ptr<ui::MainWindow> form;

    Window()
    {
        ports.setResolver(std::make_shared<platform::DeviceResolver>(devices, settings, ui::SettingsApplication()));
        serial.setPortMap(ports);
        state.link.DiscoveredPort = 1;
        platform::Services services;
        services.boxes = &boxes;
        services.settings = &settings;
        services.windowOrder = &order;
        services.serial = &serial;
        services.devices = &devices;
        services.clock = [] { return QTime(14, 5, 9); };
        form = std::make_unique<ui::MainWindow>(state, services);
        form->load();
        for (int n = 0; n < engine::kPoints; ++n)
            state.calibration.setMagnitudeFactor(1, 0, n, 500.0 * 10000);
        state.calibration.markDone(1, 0, std::nullopt, QDateTime());
    }
    ui::MainWindow &f() { return *form; }
    platform::FakeSerialControl &dataPort() { return static_cast<platform::FakeSerialControl &>(f().dataPort()); }
    QString status() { return f().statusPanels->panelText(QStringLiteral("status")); }
    void stream(const QByteArray &bytes)
    {
        for (int i = 0; i < bytes.size(); i += 7)
            dataPort().inject(bytes.mid(i, 7));
    }
    // A whole sweep on the data port; true when it finished.
    bool sweepOnce()
    {
        f().startButton->click();
        if (!f().sweep().isRunning())
            return false;
        stream(SweepStream());
        return f().sweep().phase() == engine::SweepPhase::Finished;
    }
};

}  // namespace

class TestMainWindowDevices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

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
        w.f().startButton->click();
        denied.reset();
        if (!lockFile.isEmpty())
            QFile::remove(lockFile);
        holder.kill();
        holder.waitForFinished();

        const QString text = QStringLiteral("打开串口遇到一个错误。") + (why.isEmpty() ? QString() : QStringLiteral("\n") + why);
        QCOMPARE(w.boxes.messageTexts(), QStringList{text});
        QCOMPARE(w.boxes.messages().first().box.title, QStringLiteral("串口错误"));
        QCOMPARE(w.f().sweep().openErrorNumber(), error);
        QVERIFY(w.f().startButton->isEnabled());
    }
};

QTEST_MAIN(TestMainWindowDevices)
#include "tst_mainwindowdevices.moc"
