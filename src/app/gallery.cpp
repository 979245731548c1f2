#include "gallery.h"

#include "app/program.h"
#include "app/simulatorwindow.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <tuple>

namespace na::app {

namespace {

// Lets the event loop run for a while (the windows map and paint).
void waitEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

void SaveScreenshot(QWidget *window, const QString &path)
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

void SaveGallery(Program &program, const QString &dir)
{
    ui::MainWindow *f = program.mainWindow();
    SaveScreenshot(f, dir + QStringLiteral("/main-window.png"));
    if (SimulatorWindow *sim = program.simulatorWindow())
        SaveScreenshot(sim, dir + QStringLiteral("/simulator.png"));
    const std::tuple<QAction *, std::function<QWidget *()>, QString> windows[] = {
        {f->optionsAction, [f] { return f->optionsDialog(); }, QStringLiteral("options.png")},
        {f->coloursAction, [f] { return f->colourDialog(); }, QStringLiteral("colours.png")},
        {f->aboutAction, [f] { return f->aboutWindow(); }, QStringLiteral("about.png")},
        {f->supportAction, [f] { return f->supportWindow(); }, QStringLiteral("support.png")}};
    for (const auto &[action, window, file] : windows) {
        action->trigger();
        waitEvents(300);
        if (QWidget *w = window())
            SaveScreenshot(w, dir + QLatin1Char('/') + file);
    }
    // A modal dialog: taken from inside its own event loop, then closed.
    QTimer::singleShot(300, f, [dir] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            SaveScreenshot(w, dir + QStringLiteral("/standards.png"));
            w->close();
        }
    });
    f->standardsAction->trigger();
}

}  // namespace na::app
