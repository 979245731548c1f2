#include "application.h"

#include "app/appid.h"
#include "app/simulatorwindow.h"
#include "ui/discoverywindow.h"
#include "platform/portmap.h"
#include "platform/qsettingsstore.h"
#include "platform/qtboxservice.h"
#include "platform/qtserialfactory.h"
#include "platform/qtwindoworder.h"
#include "sim/ptyinstrument.h"
#include "ui/appicon.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <functional>
#include <tuple>
#include <memory>

namespace na::app {

namespace {

// Qt's own dialogs (file and colour pickers, input boxes) speak Chinese too.
void loadTranslations(QApplication &app)
{
    auto *qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
}

void saveScreenshot(QWidget *window, const QString &path)
{
    QPixmap shot = window->grab();
    // The window frame and title belong to the window manager; take the
    // screen where one runs, so the picture shows what the user sees.
    if (QScreen *screen = window->screen()) {
        const QRect frame = window->frameGeometry();
        QPixmap full = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        if (!full.isNull() && full.width() > 1)
            shot = full;
    }
    if (shot.save(path, "PNG"))
        std::printf("%s\n", qPrintable(QStringLiteral("截图：%1").arg(path)));
    else
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("无法写入 %1").arg(path)));
    std::fflush(stdout);
}

// Lets the event loop run for a while (the windows map and paint).
void waitEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int Run(int &argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("网络分析仪"));
    QApplication::setOrganizationName(QStringLiteral("网络分析仪"));
    QApplication::setApplicationVersion(QStringLiteral("1.1"));
    QApplication::setWindowIcon(ui::AppIcon());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
    QApplication::setQuitOnLastWindowClosed(false);
    // The window is laid out in twips for a 9-point Chinese font; keep to it
    // so every caption fits its place.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Microsoft YaHei"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      font.family()});
    font.setPixelSize(12);
    QApplication::setFont(font);

    loadTranslations(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("网络分析仪：阻抗分析仪的上位机程序"));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption com1({QStringLiteral("com1")}, QStringLiteral("COM1 对应的串口设备（默认 /dev/ttyS0）。"), QStringLiteral("设备"));
    QCommandLineOption com2({QStringLiteral("com2")}, QStringLiteral("COM2 对应的串口设备（默认 /dev/ttyS1）。"), QStringLiteral("设备"));
    QCommandLineOption simulate({QStringLiteral("simulate")}, QStringLiteral("在 COM1 上连接内置的模拟仪器。"));
    QCommandLineOption screenshot({QStringLiteral("screenshot")}, QStringLiteral("启动后把主窗口保存为 PNG 图片，然后退出。"), QStringLiteral("文件"));
    QCommandLineOption gallery({QStringLiteral("screenshots")}, QStringLiteral("把主窗口和各个对话框保存为 PNG 图片到该文件夹，然后退出。"), QStringLiteral("文件夹"));
    QCommandLineOption quitAfter({QStringLiteral("quit-after")}, QStringLiteral("主窗口显示后经过指定毫秒数退出。"), QStringLiteral("毫秒"));
    parser.addOptions({com1, com2, simulate, screenshot, gallery, quitAfter});
    parser.process(app);

    Options opt;
    opt.com1 = parser.value(com1);
    opt.com2 = parser.value(com2);
    opt.simulate = parser.isSet(simulate);
    opt.screenshot = parser.value(screenshot);
    opt.quitAfterMs = parser.isSet(quitAfter) ? parser.value(quitAfter).toInt() : -1;

    platform::PortMap ports;
    if (!opt.com1.isEmpty())
        ports.setDevice(1, opt.com1);
    if (!opt.com2.isEmpty())
        ports.setDevice(2, opt.com2);

    std::unique_ptr<sim::PtyInstrument> instrument;
    if (opt.simulate) {
        instrument = std::make_unique<sim::PtyInstrument>();
        if (!instrument->start()) {
            std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("网络分析仪：无法为模拟仪器打开伪终端。")));
            return 1;
        }
        ports.setDevice(1, instrument->devicePath());
    }

    platform::QtBoxService boxes;
    platform::QSettingsStore settings;
    platform::QtWindowOrder windowOrder;
    platform::QtSerialFactory serial(ports);
    platform::Services services;
    services.boxes = &boxes;
    services.settings = &settings;
    services.windowOrder = &windowOrder;
    services.serial = &serial;
    services.clock = [] { return QTime::currentTime(); };

    ui::ProgramState state;
    std::unique_ptr<ui::MainWindow> form1;
    std::unique_ptr<SimulatorWindow> simWindow;

    ui::DiscoveryWindow form3(state.link, serial, boxes, [&] {
        form1 = std::make_unique<ui::MainWindow>(state, services);
        form1->setStartupWindow(&form3);
        boxes.setParentWidget(form1.get());
        QObject::connect(form1.get(), &ui::MainWindow::unloaded, &app, [&] {
            if (simWindow)
                simWindow->close();
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        });
        form1->load();
        form1->show();
        if (qEnvironmentVariableIntValue("NA_REPORT_SHOWN") == 1) {
            // After the show and expose events: the window is on the screen.
            QTimer::singleShot(0, &app, [&sinceStart] {
                std::fprintf(stderr, "shown %lld\n", static_cast<long long>(sinceStart.elapsed()));
                std::fflush(stderr);
            });
        }
        if (instrument) {
            simWindow = std::make_unique<SimulatorWindow>(*instrument);
            simWindow->followRange(form1->rangeCombo->currentIndex());
            QObject::connect(form1->rangeCombo, &QComboBox::currentIndexChanged, simWindow.get(),
                             &SimulatorWindow::followRange);
            simWindow->move(form1->frameGeometry().right() + 12, form1->frameGeometry().top());
            simWindow->show();
        }
        if (!opt.screenshot.isEmpty()) {
            QTimer::singleShot(600, &app, [&] {
                saveScreenshot(form1.get(), opt.screenshot);
                form1->close();
            });
        }
        if (parser.isSet(gallery)) {
            const QString dir = parser.value(gallery);
            QTimer::singleShot(600, &app, [&, dir] {
                saveScreenshot(form1.get(), dir + QStringLiteral("/main-window.png"));
                if (simWindow)
                    saveScreenshot(simWindow.get(), dir + QStringLiteral("/simulator.png"));
                ui::MainWindow *f = form1.get();
                const std::tuple<QAction *, std::function<QWidget *()>, QString> windows[] = {
                    {f->optionsAction, [f] { return f->optionsDialog(); }, QStringLiteral("options.png")},
                    {f->coloursAction, [f] { return f->colourDialog(); }, QStringLiteral("colours.png")},
                    {f->aboutAction, [f] { return f->aboutWindow(); }, QStringLiteral("about.png")},
                    {f->supportAction, [f] { return f->supportWindow(); }, QStringLiteral("support.png")}};
                for (const auto &[action, window, file] : windows) {
                    action->trigger();
                    waitEvents(300);
                    if (QWidget *w = window())
                        saveScreenshot(w, dir + QLatin1Char('/') + file);
                }
                form1->close();
            });
        }
        if (opt.quitAfterMs >= 0)
            QTimer::singleShot(opt.quitAfterMs, &app, [&] { form1->close(); });
    });
    boxes.setParentWidget(&form3);
    QObject::connect(&form3, &ui::DiscoveryWindow::unloaded, &app, [&] {
        if (!form1)
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
    });
    form3.load();
    return app.exec();
}

}  // namespace na::app
