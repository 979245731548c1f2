// The program object's wiring: when it ends, the simulator window following
// the range, and the real executable started on the simulator.

#include "programrig.h"

#include "app/gallery.h"
#include "app/simulatorwindow.h"
#include "sim/misbehaviour.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The program on its built-in simulated instrument (--simulate), with
// stand-ins for the boxes, the settings, the window order and the devices.
struct OnBuiltInSimulator {
    na::platform::ScriptedBoxService boxes;
    na::platform::MemorySettingsStore settings;
    na::platform::RecordingWindowOrder order;
    na::platform::FakeDeviceCatalogue devices;
    // Declared last on purpose: it is built from pointers to the four members above, and as
    // members are destroyed in reverse order, it is gone before any of them.
    na::app::Program program{simulated(), na::app::ProgramServices{&boxes, &settings, &order, &devices, {}}};

    // Static because it is called from a member initialiser, while the object is still being
    // built.
    static na::app::ProgramOptions simulated()
    {
        na::app::ProgramOptions options;
        options.simulate = true;
        return options;
    }
};

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    void endsWhenTheDiscoveryWindowClosesBeforeTheMainWindowOpens()
    {
        ProgramRig rig;
        na::sim::Misbehaviour silent;
        // With no answer from the instrument, discovery cannot hand over to the main window, so
        // closing the discovery window leaves the program nothing to go on with and must end it.
        silent.noAnswer = true;
        rig.com1.setMisbehaviour(silent);
        QSignalSpy finished(rig.program.get(), &na::app::Program::finished);
        QVERIFY(rig.program->start());
        QVERIFY(rig.program->discoveryWindow()->isLoaded());
        rig.program->discoveryWindow()->close();
        QVERIFY(finished.wait(2000));
        QVERIFY(rig.program->mainWindow() == nullptr);
        // The wait returns at the first signal; the count shows that it did not come twice.
        QCOMPARE(finished.count(), 1);
    }

    void noSimulatorItemWithoutTheSimulator()
    {
        ProgramRig rig;
        QVERIFY(rig.start());
        QVERIFY(!rig.f().findChild<QAction *>(QStringLiteral("Show_Simulator")));
    }

    void endsOnceWhenTheMainWindowUnloads()
    {
        ProgramRig rig;
        // Both spies are attached before the start, as a signal sent during start-up would
        // otherwise be missed.
        QSignalSpy finished(rig.program.get(), &na::app::Program::finished);
        QSignalSpy shown(rig.program.get(), &na::app::Program::mainWindowShown);
        QVERIFY(rig.start());
        QCOMPARE(shown.count(), 1);
        // The discovery window unloads after the hand-over: that ends nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.program->discoveryWindow()->isLoaded(), 2000);
        QCOMPARE(finished.count(), 0);
        rig.ui().exitAction()->trigger();
        QVERIFY(finished.wait(2000));
        QVERIFY(!rig.f().dataPort().isOpen());
        // The unload saved the preferences.
        QVERIFY(rig.settings.value(QStringLiteral("网络分析仪"), QStringLiteral("settings"), QStringLiteral("Always_Top")).has_value());
        // A second end would be queued as the first was, before this marker.
        bool drained = false;
        QTimer::singleShot(0, rig.program.get(), [&] { drained = true; });
        QTRY_VERIFY_WITH_TIMEOUT(drained, 2000);
        QCOMPARE(finished.count(), 1);
    }

    void simulatorWindowFollowsTheRangeSelector()
    {
        OnBuiltInSimulator rig;
        na::app::Program &program = rig.program;
        // The main window is shown first; the simulator's window follows.
        bool simulatorBeforeMain = true;
        // The lambda samples the state at the moment of the signal, since afterwards both windows
        // exist and their order can no longer be told. The flag starts as true so that a signal
        // that never comes fails the test as well.
        connect(&program, &na::app::Program::mainWindowShown, this,
                [&] { simulatorBeforeMain = program.simulatorWindow() != nullptr; });
        QVERIFY(program.start());
        QTRY_VERIFY_WITH_TIMEOUT(program.simulatorWindow() != nullptr, 3000);
        QVERIFY(program.mainWindow() != nullptr);
        QVERIFY(!simulatorBeforeMain);
        QVERIFY(program.simulatorWindow()->isVisible());
        QCOMPARE(program.instrument()->range(), 1);  // 10KΩ at load
        // The index in the combo box is the range number the instrument must report: 3 here, then
        // 0, so the range is followed upwards and downwards. Both are compared at once, with no
        // wait, so the change has to reach the instrument within the call.
        na::ui::MainWindowDriver(*program.mainWindow()).rangeCombo()->setCurrentIndex(3);
        QCOMPARE(program.instrument()->range(), 3);
        na::ui::MainWindowDriver(*program.mainWindow()).rangeCombo()->setCurrentIndex(0);
        QCOMPARE(program.instrument()->range(), 0);
        // Closed, it opens again from the tools menu.
        program.simulatorWindow()->close();
        QVERIFY(!program.simulatorWindow()->isVisible());
        // Found by its object name, the same one noSimulatorItemWithoutTheSimulator expects to be
        // absent; a rename has to reach both, or that test would pass for nothing.
        auto *show = program.mainWindow()->findChild<QAction *>(QStringLiteral("Show_Simulator"));
        QVERIFY(show);
        show->trigger();
        QVERIFY(program.simulatorWindow()->isVisible());
        program.quit();
        QVERIFY(!program.simulatorWindow()->isVisible());
    }

    // Ended as soon as its main window is shown (as --quit-after 0 does),
    // the program opens no simulator window on its way out.
    void noSimulatorWindowAfterTheEnd()
    {
        OnBuiltInSimulator rig;
        na::app::Program &program = rig.program;
        QSignalSpy finished(&program, &na::app::Program::finished);
        // Sender and receiver live in one thread, so the connection is direct: quit() runs inside
        // the emission of mainWindowShown, before control returns to the code that sent it and
        // would go on to the simulator window.
        connect(&program, &na::app::Program::mainWindowShown, &program, &na::app::Program::quit);
        QVERIFY(program.start());
        QVERIFY(finished.wait(3000));
        bool drained = false;
        // The zero timer fires only from the event loop. Waiting for it gives an opening of the
        // window that was already queued its chance to happen, so the null check below means
        // something.
        QTimer::singleShot(0, &program, [&] { drained = true; });
        QTRY_VERIFY_WITH_TIMEOUT(drained, 2000);
        QVERIFY(program.simulatorWindow() == nullptr);
    }

    void theProgramStartsOnTheSimulatorAndQuits()
    {
        QTemporaryDir config;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the real executable run without a display. XDG_CONFIG_HOME
        // sends its settings into the temporary folder, which spares the user's own and gives the
        // check below a known place to look.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NA_PROGRAM_PATH), {QStringLiteral("--simulate"), QStringLiteral("--quit-after"), QStringLiteral("300")});
        QVERIFY(p.waitForFinished(20000));
        // The exit status comes first because an exit code has meaning only after a normal exit.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // It found the instrument on COM1 and saved its settings at the end.
        QVERIFY(QFile::exists(config.path() + QStringLiteral("/网络分析仪/网络分析仪.conf")));
        QVERIFY2(!p.readAllStandardError().contains("QStandardPaths"), "the runtime folder warning is quiet");
    }

    // The gallery makes the folder it is given and saves every picture.
    void galleryMakesItsFolder()
    {
        QTemporaryDir config;
        QTemporaryDir out;
        // Two levels are missing, not one, so making just the last folder would not be enough.
        const QString folder = out.path() + QStringLiteral("/not/yet");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NA_PROGRAM_PATH), {QStringLiteral("--simulate"), QStringLiteral("--screenshots"), folder});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(!err.contains("无法写入"), err.constData());
        // A QImage is null when the file is missing or cannot be decoded, so this one check covers
        // both.
        for (const char *file : {"main-window.png", "simulator.png", "options.png", "circuit-analysis.png"})
            QVERIFY2(!QImage(folder + QLatin1Char('/') + QLatin1String(file)).isNull(), file);
    }

    // A picture of the screen stands for a window only where it holds the
    // window's own picture: not where another window lies over it or where
    // the screen gives pixels nothing painted.
    void screenPictureOnlyWhereItShowsTheWindow_data()
    {
        // Offsets are in logical pixels and placedAt in device pixels: at ratio 2 an offset of (3,
        // 2) means device pixel (6, 4). The rows that expect false each break one condition: the
        // place, one pixel, the ratio of the screen picture, or the bounds.
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QPoint>("placedAt");  // where the window's pixels are, in device pixels
        QTest::addColumn<bool>("changePixel");
        QTest::addColumn<qreal>("screenRatio");
        QTest::addColumn<bool>("shows");
        QTest::newRow("held, ratio 1") << 1.0 << QPoint(3, 2) << QPoint(3, 2) << false << 1.0 << true;
        QTest::newRow("held, ratio 2") << 2.0 << QPoint(3, 2) << QPoint(6, 4) << false << 2.0 << true;
        QTest::newRow("offset taken as device pixels") << 2.0 << QPoint(3, 2) << QPoint(3, 2) << false << 2.0 << false;
        QTest::newRow("one pixel covered") << 1.0 << QPoint(3, 2) << QPoint(3, 2) << true << 1.0 << false;
        QTest::newRow("other ratio") << 2.0 << QPoint(3, 2) << QPoint(6, 4) << false << 1.0 << false;
        // The screen is 20 pixels wide at ratio 1, so an offset of 30 starts past its right edge;
        // the answer must be false without reading out there.
        QTest::newRow("beyond the screen") << 1.0 << QPoint(30, 2) << QPoint(3, 2) << false << 1.0 << false;
    }
    void screenPictureOnlyWhereItShowsTheWindow()
    {
        QFETCH(qreal, ratio);
        QFETCH(QPoint, offset);
        QFETCH(QPoint, placedAt);
        QFETCH(bool, changePixel);
        QFETCH(qreal, screenRatio);
        QFETCH(bool, shows);
        QImage window(QSize(10, 8) * ratio, QImage::Format_RGB32);
        // Each pixel's colour encodes its position, so a shift by even one pixel shows. The
        // largest values, at ratio 2, are 10 * 19 = 190 and 10 * 15 = 150, which stay below 256
        // and do not wrap.
        for (int y = 0; y < window.height(); ++y)
            for (int x = 0; x < window.width(); ++x)
                window.setPixel(x, y, qRgb(10 * x, 10 * y, 77));
        // Twice the window's size each way, so the copy below stays inside: at ratio 2 the window
        // is 20 x 16, and placed at (6, 4) it ends at (26, 20) on a 40 x 32 screen.
        QImage screen(QSize(20, 16) * ratio, QImage::Format_RGB32);
        screen.fill(Qt::gray);
        for (int y = 0; y < window.height(); ++y)
            for (int x = 0; x < window.width(); ++x)
                screen.setPixel(placedAt.x() + x, placedAt.y() + y, window.pixel(x, y));
        if (changePixel)
            screen.setPixel(placedAt.x() + 4, placedAt.y() + 5, qRgb(255, 0, 0));
        QPixmap windowPicture = QPixmap::fromImage(window);
        // This changes how the pixels are measured, not the pixels: 20 x 16 at ratio 2 stands for
        // a window of 10 x 8.
        windowPicture.setDevicePixelRatio(ratio);
        QPixmap screenPicture = QPixmap::fromImage(screen);
        screenPicture.setDevicePixelRatio(screenRatio);
        QCOMPARE(na::app::ShowsPicture(screenPicture, windowPicture, offset), shows);
    }

    // At a pixel ratio of 2 the offscreen screen gives pixels nothing painted
    // where the dialogs lie: their pictures are the dialogs' own.
    void galleryDialogsAtRatio2()
    {
        QTemporaryDir config;
        QTemporaryDir out;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NA_PROGRAM_PATH), {QStringLiteral("--simulate"), QStringLiteral("--screenshots"), out.path()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        for (const char *file : {"options.png", "colours.png", "about.png", "support.png"}) {
            // One common format makes the pixel values below comparable whatever format the PNG
            // was loaded in.
            const QImage picture = QImage(out.path() + QLatin1Char('/') + QLatin1String(file)).convertToFormat(QImage::Format_RGB32);
            QVERIFY2(!picture.isNull(), file);
            // Every edge of a dialog is its background, as its own picture shows it.
            const QRgb background = picture.pixel(0, 0);
            for (const QPoint corner : {QPoint(picture.width() - 1, 0), QPoint(0, picture.height() - 1),
                                        QPoint(picture.width() - 1, picture.height() - 1)})
                QVERIFY2(picture.pixel(corner) == background, file);
            // The corners alone could match by chance, so the whole bottom row is compared too.
            for (int x = 0; x < picture.width(); ++x)
                QVERIFY2(picture.pixel(x, picture.height() - 1) == background, file);
        }
    }

    void helpAndVersionNeedNoDisplay()
    {
        for (const char *option : {"--help", "--version"}) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            // This goes as well, or an offscreen setting inherited from the test run would hide a
            // need for a display.
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(NA_PROGRAM_PATH), {QString::fromLatin1(option)});
            QVERIFY(p.waitForFinished(10000));
            QCOMPARE(p.exitCode(), 0);
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            // Comparing with a QByteArray compares the text; two plain char pointers would compare
            // addresses.
            QVERIFY2(out.contains(option == QByteArray("--help") ? QStringLiteral("--simulate") : QStringLiteral("1.1")), qPrintable(out));
        }
    }

    void sigtermEndsTheProgramAsExitDoes()
    {
        QTemporaryDir config;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("NA_REPORT_SHOWN"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NA_PROGRAM_PATH), {QStringLiteral("--simulate")});
        QVERIFY(p.waitForStarted());
        // Wait until the main window is shown, then end it as a desktop does.
        QByteArray err;
        // Each read takes away what it returns, so the pieces are gathered in err in case the word
        // arrives split. The wait also stops when the process ends early, and the state check
        // below then fails at once instead of after 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT((err += p.readAllStandardError()).contains("shown") || p.state() != QProcess::Running, 20000);
        QCOMPARE(p.state(), QProcess::Running);
        // On Unix this sends SIGTERM. Left unhandled it would kill the process and be reported as
        // a crash, so the normal exit below shows that the program caught it.
        p.terminate();
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // The saved settings show that the signal went through the ordinary shutdown and not a
        // bare exit with code 0.
        QVERIFY(QFile::exists(config.path() + QStringLiteral("/网络分析仪/网络分析仪.conf")));
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
