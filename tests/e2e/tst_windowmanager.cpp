// The program's windows under a real window manager: Xvfb and openbox,
// started by this test before the application connects to them. Every
// secondary window is transient for the main window, stays above it (topmost
// or not) and opens wholly on the screen; a click brings a window forward.
// The screen is NA_WM_SCREEN (WIDTHxHEIGHT, 1280x1024 unless set); with
// NA_WM_SHOTS set to a folder, the screen is saved there as it is checked.
#include "app/program.h"
#include "app/simulatorwindow.h"
#include "platform/qtwindoworder.h"
#include "support/fakedevicecatalogue.h"
#include "support/mainwindowdriver.h"
#include "support/memorysettingsstore.h"
#include "support/scriptedboxservice.h"
#include "ui/circuitwindow.h"
#include "ui/keyedstatusbar.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process of ours, ended with the test.
struct Child {
    pid_t pid = -1;
    ~Child()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// Starts `args` with its output into the void (it inherits every other
// open file, such as the pipe Xvfb writes its display to).
pid_t Spawn(const std::vector<std::string> &args)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// The output of a command, empty when it failed.
QString Run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(5000) || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Xvfb and openbox, and why they are not there when they are not.
struct TestDisplay {
    Child server;
    Child manager;
    QString missing;
    QSize screen{1280, 1024};

    void start()
    {
        const QString size = qEnvironmentVariable("NA_WM_SCREEN", QStringLiteral("1280x1024"));
        const QStringList parts = size.split(QLatin1Char('x'));
        if (parts.size() == 2)
            screen = QSize(parts[0].toInt(), parts[1].toInt());
        for (const char *tool : {"Xvfb", "openbox", "xprop", "xdotool"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                missing = QStringLiteral("%1 is not installed (tools/deps.sh installs xvfb, openbox, "
                                         "x11-utils and xdotool)")
                              .arg(QString::fromLatin1(tool));
                return;
            }
        }
        // Xvfb picks a free display and writes its number when it is ready.
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            missing = QStringLiteral("no pipe for Xvfb");
            return;
        }
        const std::string screenArg = QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()).toStdString();
        server.pid = Spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", screenArg, "-nolisten",
                            "tcp"});
        ::close(pipeFds[1]);
        std::string number;
        char c = 0;
        while (::read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(pipeFds[0]);
        if (number.empty()) {
            missing = QStringLiteral("Xvfb did not start");
            return;
        }
        qputenv("DISPLAY", QByteArray(":") + QByteArray::fromStdString(number));
        manager.pid = Spawn({"openbox", "--sm-disable"});
        // openbox is running once it names itself on the root window.
        for (int i = 0; i < 100; ++i) {
            if (Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QStringLiteral("window id")))
                return;
            ::usleep(50000);
        }
        missing = QStringLiteral("openbox did not start");
    }
};

TestDisplay *g_display = nullptr;

// The client windows from bottom to top, as the window manager stacks them.
QList<WId> Stacking()
{
    const QString out = Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<WId> ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(out.section(QLatin1Char('#'), 1)); it.hasNext();)
        ids << WId(it.next().captured().toULongLong(nullptr, 16));
    return ids;
}

// The window a window is transient for, 0 for none.
WId TransientFor(WId window)
{
    const QString out =
        Run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_TRANSIENT_FOR")});
    static const QRegularExpression id(QStringLiteral("window id # (0x[0-9a-fA-F]+)"));
    const QRegularExpressionMatch m = id.match(out);
    return m.hasMatch() ? WId(m.captured(1).toULongLong(nullptr, 16)) : 0;
}

// A click of the pointer at a point of the screen, in logical pixels.
void ClickAt(QPoint logical, qreal ratio)
{
    const QPoint device = (QPointF(logical) * ratio).toPoint();
    Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(device.x()),
                                    QString::number(device.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// A point of `window`'s title bar, clear of its icon and buttons, that no
// window in `above` covers; else one of `fallback` (global, logical).
std::optional<QPoint> FreeTitlePoint(const QWidget *window, const QList<QWidget *> &above, QRect fallback = {})
{
    auto free = [&](QPoint p) {
        return std::none_of(above.begin(), above.end(), [&](QWidget *w) { return w->frameGeometry().contains(p); });
    };
    const QRect frame = window->frameGeometry();
    const int y = (frame.top() + window->geometry().top()) / 2;
    for (int x = frame.left() + 30; x < frame.right() - 80; x += 4) {
        if (free(QPoint(x, y)))
            return QPoint(x, y);
    }
    for (int x = fallback.left(); x < fallback.right(); x += 4) {
        if (free(QPoint(x, fallback.center().y())))
            return QPoint(x, fallback.center().y());
    }
    return std::nullopt;
}

}  // namespace

class TestWindowManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!g_display->missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no window manager to test under: ") + g_display->missing));
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    // With the simulator: 模拟仪器 opens by itself; 电路分析, 校准信息 and
    // 测试结果 from the menus, then 关于 and 选项.
    void secondaryWindowsStayAboveTheMainWindow()
    {
        na::platform::ScriptedBoxService boxes;
        na::platform::MemorySettingsStore settings;
        na::platform::FakeDeviceCatalogue devices;
        na::app::ProgramOptions options;
        options.simulate = true;
        na::app::ProgramServices services;
        services.boxes = &boxes;
        services.settings = &settings;
        services.devices = &devices;  // the window order is the real one
        na::app::Program program(options, services);
        QVERIFY(program.start());
        QTRY_VERIFY_WITH_TIMEOUT(program.mainWindow() && program.simulatorWindow(), 10000);
        na::ui::MainWindow &main = *program.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(QTest::qWaitForWindowExposed(program.simulatorWindow()));
        const na::ui::MainWindowDriver driver(main);
        const QRect available = main.screen()->availableGeometry();
        const qreal ratio = main.devicePixelRatioF();
        const WId mainId = main.winId();
        QList<QWidget *> windows{program.simulatorWindow()};
        // Each window as the window manager shows it: mapped, in its list
        // and framed.
        auto open = [&](QAction *action, auto window) {
            action->trigger();
            QWidget *w = window();
            QVERIFY(w);
            QVERIFY(QTest::qWaitForWindowExposed(w));
            windows << w;
        };
        auto managed = [&] {
            const QList<WId> stacking = Stacking();
            return std::all_of(windows.begin(), windows.end(), [&](QWidget *w) { return stacking.contains(w->winId()); })
                   && stacking.contains(mainId);
        };
        auto checkAbove = [&](const char *when) {
            const QList<WId> stacking = Stacking();
            for (QWidget *w : windows)
                QVERIFY2(stacking.indexOf(w->winId()) > stacking.indexOf(mainId),
                         qPrintable(QStringLiteral("%1 below the main window %2").arg(w->windowTitle(), when)));
        };
        // A click on the main window (its title bar, else its status bar,
        // where no other window covers it) makes it the active window, in
        // front of every other program's windows but not of its own.
        auto clickMain = [&](const char *when) {
            const QWidget *statusBar = driver.statusPanels();
            const std::optional<QPoint> onMain = FreeTitlePoint(
                &main, windows, QRect(statusBar->mapToGlobal(QPoint(0, 0)), statusBar->size()).adjusted(4, 2, -4, -2));
            QVERIFY(onMain);
            ClickAt(*onMain, ratio);
            QTRY_VERIFY(main.isActiveWindow());
            checkAbove(when);
        };

        // 测试结果 beside the simulator's window, not on it.
        open(driver.testResultsAction(), [&] { return main.testResultsWindow(); });
        QTRY_VERIFY(managed());
        QVERIFY(!main.testResultsWindow()->frameGeometry().intersects(program.simulatorWindow()->frameGeometry()));
        checkAbove("as they open");
        clickMain("after a click on it");
        if (QTest::currentTestFailed())
            return;
        // The same when the main window is not topmost (选项's 窗口 page).
        na::platform::QtWindowOrder().setTopmost(&main, false);
        clickMain("after a click on it, not topmost");
        if (QTest::currentTestFailed())
            return;

        open(driver.circuitAnalysisAction(), [&] { return main.circuitWindow(); });
        open(driver.calibrationInfoAction(), [&] { return main.calibrationInfoWindow(); });
        driver.aboutAction()->trigger();
        driver.optionsAction()->trigger();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w != &main && w->isVisible() && !windows.contains(w))
                windows << w;
        }
        QCOMPARE(windows.size(), 6);
        for (QWidget *w : windows)
            QVERIFY(QTest::qWaitForWindowExposed(w));
        QTRY_VERIFY(managed());
        if (const QString shots = qEnvironmentVariable("NA_WM_SHOTS"); !shots.isEmpty())
            Run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                           QStringLiteral("%1/windows-%2x%3-scale%4.png")
                                               .arg(shots)
                                               .arg(g_display->screen.width())
                                               .arg(g_display->screen.height())
                                               .arg(ratio)});
        for (QWidget *w : windows) {
            QCOMPARE(TransientFor(w->winId()), mainId);
            // Wholly inside where it fits; a window taller or wider than
            // the screen from its top or left edge.
            const QRect frame = w->frameGeometry();
            const QRect inside(frame.left(), frame.top(), std::min(frame.width(), available.width()),
                               std::min(frame.height(), available.height()));
            QVERIFY2(available.contains(inside),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 runs off the screen")
                                    .arg(w->windowTitle())
                                    .arg(frame.x())
                                    .arg(frame.y())
                                    .arg(frame.width())
                                    .arg(frame.height())));
        }
        checkAbove("as they open");

        // A click on a secondary window brings it to the front of the
        // others (but the topmost 关于 and 选项) and of the main window.
        const QList<QWidget *> clickable{main.testResultsWindow(), main.calibrationInfoWindow(), main.circuitWindow(),
                                         program.simulatorWindow()};
        auto inFront = [&](QWidget *w) {
            const QList<WId> stacking = Stacking();
            for (QWidget *other : clickable + QList<QWidget *>{&main}) {
                if (other != w && stacking.indexOf(other->winId()) > stacking.indexOf(w->winId()))
                    return false;
            }
            return true;
        };
        int clicked = 0;
        for (QWidget *w : clickable) {
            QList<QWidget *> others = windows;
            others.removeOne(w);
            const std::optional<QPoint> onIt = FreeTitlePoint(w, others);
            if (!onIt)
                continue;  // covered along its title bar: nothing to click
            ClickAt(*onIt, ratio);
            QTRY_VERIFY2(inFront(w), qPrintable(w->windowTitle()));
            ++clicked;
        }
        QVERIFY(clicked > 0);

        // The modal dialogs 串口设备 and 标准电阻: transient, above the main
        // window and inside the screen while they wait for an answer.
        for (QAction *action : {driver.selectDeviceAction(), driver.standardsAction()}) {
            bool seen = false;
            QTimer::singleShot(0, &main, [&] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                // Answered whatever the checks find, so that the test goes on.
                const auto answer = qScopeGuard([dialog] { dialog->reject(); });
                QVERIFY(QTest::qWaitForWindowExposed(dialog));
                QTRY_VERIFY(Stacking().contains(dialog->winId()));
                seen = true;
                const QList<WId> stacking = Stacking();
                QVERIFY2(stacking.indexOf(dialog->winId()) > stacking.indexOf(mainId), qPrintable(dialog->windowTitle()));
                QCOMPARE(TransientFor(dialog->winId()), mainId);
                QTRY_VERIFY2(available.contains(dialog->frameGeometry()), qPrintable(dialog->windowTitle()));
            });
            action->trigger();
            QVERIFY2(seen, qPrintable(action->text()));
        }
        main.close();
    }
};

int main(int argc, char **argv)
{
    TestDisplay display;
    display.start();
    g_display = &display;
    qputenv("QT_QPA_PLATFORM", display.missing.isEmpty() ? "xcb" : "offscreen");
    // The test's own display has no session bus: without this libdbus would
    // try to launch one for it (and leave its attempt allocated).
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QApplication app(argc, argv);
    TestWindowManager test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowmanager.moc"
