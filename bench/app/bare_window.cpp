// The baseline of the start-up benchmark: a bare Qt Widgets window of the
// main window's size, shown and closed, built as the program is. Like the
// program with NA_REPORT_SHOWN=1 it writes "shown <ms>" to its standard
// error once the window is on the screen, then exits.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(521, 494);  // the main window's size, menu bar and status bar included
    window.show();
    // After the show and expose events, as the program reports it.
    QTimer::singleShot(0, &app, [&] {
        std::fprintf(stderr, "shown %lld\n", static_cast<long long>(sinceStart.elapsed()));
        std::fflush(stderr);
        window.close();
        app.quit();
    });
    return app.exec();
}
