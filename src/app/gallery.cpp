#include "gallery.h"

#include "app/program.h"
#include "app/simulatorwindow.h"
#include "engine/sweepsession.h"
#include "sim/ptyinstrument.h"
#include "ui/circuitwindow.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QDir>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>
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

// Runs the event loop until the sweep in progress ends; true when it finished.
// A menu item of the main window by its objectName, triggered as a click
// on it would.
QAction *MenuItem(ui::MainWindow *window, const char *name)
{
    auto *item = window->findChild<QAction *>(QString::fromLatin1(name));
    if (!item)
        qFatal("gallery: the main window has no menu item %s", name);
    return item;
}

bool waitSweepEnd(engine::SweepSession &session, int ms)
{
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&session, &engine::SweepSession::phaseChanged, &loop, [&loop](engine::SweepPhase phase) {
        if (phase == engine::SweepPhase::Finished || phase == engine::SweepPhase::Cancelled
            || phase == engine::SweepPhase::Failed)
            loop.quit();
    });
    timeout.start(ms);
    if (session.isRunning())
        loop.exec();
    return session.phase() == engine::SweepPhase::Finished;
}

// The analysis window at work on the simulated instrument: the 1KΩ range
// calibrated, a series RLC kept as the reference, a second one measured and
// fitted, its fitted curve on the plot.
void SaveAnalysisPictures(Program &program, const QString &dir)
{
    ui::MainWindow *f = program.mainWindow();
    sim::PtyInstrument *instrument = program.instrument();
    if (!instrument)
        return;
    // The windows of the gallery so far would cover the plot.
    for (QWidget *w : {f->optionsDialog(), f->colourDialog(), f->aboutWindow(), f->supportWindow()})
        if (w)
            w->close();
    instrument->setTimeScale(0);
    auto *range = f->centralWidget()->findChild<QComboBox *>(QStringLiteral("Combo2"));
    range->setCurrentIndex(range->findText(QStringLiteral("1KΩ")));
    instrument->setRange(0);
    instrument->setLoad(QStringLiteral("1k"));
    // Straight to the session: the window's calibration asks with a box first.
    f->sweep().start(f->currentRequest(), engine::SweepKind::Calibration, 1);
    if (!waitSweepEnd(f->sweep(), 20000))
        return;
    instrument->setLoad(QStringLiteral("R=100,L=10m,C=22n"));
    f->startSweep();
    if (!waitSweepEnd(f->sweep(), 20000))
        return;
    MenuItem(f, "SetReference")->trigger();
    MenuItem(f, "CircuitAnalysis")->trigger();
    if (ui::CircuitWindow *w = f->circuitWindow())
        w->storeTraceButton->click();  // the first part beside the second on the workbench
    instrument->setLoad(QStringLiteral("R=150,L=12m,C=20n"));
    f->startSweep();
    if (!waitSweepEnd(f->sweep(), 20000))
        return;
    MenuItem(f, "MinPeakSearch")->trigger();
    if (ui::CircuitWindow *w = f->circuitWindow()) {
        w->overlayCheck->setChecked(true);
        waitEvents(300);
        SaveScreenshot(w, dir + QStringLiteral("/circuit-analysis.png"));
    }
    SaveScreenshot(f, dir + QStringLiteral("/main-window-analysis.png"));
}

}  // namespace

bool ShowsPicture(const QPixmap &screen, const QPixmap &picture, QPoint offset)
{
    if (screen.isNull() || picture.isNull() || screen.devicePixelRatio() != picture.devicePixelRatio())
        return false;
    const qreal ratio = picture.devicePixelRatio();
    const QRect inner(QPointF(offset * ratio).toPoint(), picture.size());
    if (!QRect(QPoint(), screen.size()).contains(inner))
        return false;
    const QImage a = screen.toImage().copy(inner).convertToFormat(QImage::Format_RGB32);
    const QImage b = picture.toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < b.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(b.width()) * 4) != 0)
            return false;
    }
    return true;
}

void SaveScreenshot(QWidget *window, const QString &path)
{
    QPixmap shot = window->grab();
    // The window frame and title belong to the window manager; where one
    // draws them, take the screen, so the picture shows what the user sees.
    // Only when the screen shows the window as it paints itself: not where
    // another window lies over it, nor where the screen gives pixels nothing
    // painted (the offscreen platform's, at other than a pixel ratio of 1).
    const QRect frame = window->frameGeometry();
    QScreen *screen = window->screen();
    if (screen && frame != window->geometry()) {
        const QPixmap full = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        if (ShowsPicture(full, shot, window->geometry().topLeft() - frame.topLeft()))
            shot = full;
    }
    if (shot.save(path, "PNG"))
        std::printf("%s\n", qPrintable(QCoreApplication::translate("Gallery", "截图：%1").arg(path)));
    else
        std::fprintf(stderr, "%s\n", qPrintable(QCoreApplication::translate("Gallery", "无法写入 %1").arg(path)));
    std::fflush(stdout);
}

void SaveGallery(Program &program, const QString &dir)
{
    QDir().mkpath(dir);
    ui::MainWindow *f = program.mainWindow();
    SaveScreenshot(f, dir + QStringLiteral("/main-window.png"));
    if (SimulatorWindow *sim = program.simulatorWindow())
        SaveScreenshot(sim, dir + QStringLiteral("/simulator.png"));
    const std::tuple<QAction *, std::function<QWidget *()>, QString> windows[] = {
        {MenuItem(f, "Options"), [f] { return f->optionsDialog(); }, QStringLiteral("options.png")},
        {MenuItem(f, "Settins_Color"), [f] { return f->colourDialog(); }, QStringLiteral("colours.png")},
        {MenuItem(f, "About"), [f] { return f->aboutWindow(); }, QStringLiteral("about.png")},
        {MenuItem(f, "Technology_Support"), [f] { return f->supportWindow(); }, QStringLiteral("support.png")}};
    for (const auto &[action, window, file] : windows) {
        action->trigger();
        waitEvents(300);
        if (QWidget *w = window())
            SaveScreenshot(w, dir + QLatin1Char('/') + file);
    }
    SaveAnalysisPictures(program, dir);
    // A modal dialog: taken from inside its own event loop, then closed.
    QTimer::singleShot(300, f, [dir] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            SaveScreenshot(w, dir + QStringLiteral("/standards.png"));
            w->close();
        }
    });
    MenuItem(f, "Standards")->trigger();
}

}  // namespace na::app
