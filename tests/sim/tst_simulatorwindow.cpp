// The "模拟仪器" window: its placement beside the main window, and its
// controls following the instrument they drive.

#include "app/simulatorwindow.h"
#include "sim/ptyinstrument.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>

using na::app::SimulatorWindow;
using na::sim::PtyInstrument;

namespace {

QString checkedLoad(const SimulatorWindow &w)
{
    for (const QRadioButton *b : w.findChildren<QRadioButton *>()) {
        if (b->isChecked())
            return b->property("load").toString();
    }
    return {};
}

}  // namespace

class TestSimulatorWindow : public QObject {
    Q_OBJECT
private slots:
    // Frame rectangles in logical pixels.
    void placement_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("room");  // it fits somewhere beside the main window
        const QRect fullHd(0, 0, 1920, 1040);  // 1920x1080 less a taskbar
        const QRect xga(0, 0, 1024, 728);      // 1024x768 less a taskbar
        // 1920x1080 at scale 2 with a taskbar of 40 pixels: 960x520.
        const QRect scaled(0, 0, 960, 520);
        QTest::newRow("1920x1080: right of the main window, a gap apart")
            << fullHd << QRect(100, 100, 800, 600) << QSize(420, 520) << QPoint(912, 100) << true;
        QTest::newRow("1920x1080: no room on the right, so left")
            << fullHd << QRect(1000, 100, 800, 600) << QSize(420, 520) << QPoint(568, 100) << true;
        QTest::newRow("1920x1080: the gap shrinks to fit on the right")
            << fullHd << QRect(0, 0, 1495, 600) << QSize(420, 520) << QPoint(1500, 0) << true;
        QTest::newRow("1920x1080: kept above the bottom edge")
            << fullHd << QRect(100, 700, 800, 300) << QSize(420, 520) << QPoint(912, 520) << true;
        QTest::newRow("1920x1080: taller than the screen, still beside")
            << fullHd << QRect(0, 0, 800, 600) << QSize(400, 1100) << QPoint(812, 0) << true;
        QTest::newRow("1024x768: right of a small main window")
            << xga << QRect(0, 0, 640, 480) << QSize(360, 420) << QPoint(652, 0) << true;
        QTest::newRow("1024x768: full-width main window, so below")
            << xga << QRect(0, 0, 1024, 400) << QSize(400, 300) << QPoint(0, 412) << true;
        QTest::newRow("1024x768: main window at the bottom, so above")
            << xga << QRect(0, 400, 1024, 328) << QSize(400, 300) << QPoint(0, 88) << true;
        // No room: the corner where least of the main window is covered
        // (308 x 442 pixels, against 308 x 520 beside it).
        QTest::newRow("1024x768: no room, least overlap")
            << xga << QRect(112, 50, 800, 600) << QSize(420, 520) << QPoint(604, 208) << false;
        // The main window almost as big as the screen: 370 x 435 covered.
        QTest::newRow("scale 2: no room, least overlap")
            << scaled << QRect(10, 5, 940, 500) << QSize(380, 450) << QPoint(580, 70) << false;
        QTest::newRow("scale 2: room below a short main window")
            << scaled << QRect(0, 0, 960, 200) << QSize(380, 300) << QPoint(0, 212) << true;
        QTest::newRow("a second screen right of the first")
            << QRect(1920, 0, 1280, 984) << QRect(1920, 0, 700, 500) << QSize(420, 520) << QPoint(2632, 0) << true;
        QTest::newRow("a screen left of the first, at negative x")
            << QRect(-1280, 0, 1280, 984) << QRect(-1200, 50, 600, 400) << QSize(420, 520) << QPoint(-588, 50)
            << true;
        QTest::newRow("main window partly off the screen")
            << xga << QRect(-300, 100, 600, 400) << QSize(360, 420) << QPoint(312, 100) << true;
        QTest::newRow("a window bigger than the screen keeps its top-left on it")
            << xga << QRect(0, 0, 500, 400) << QSize(1100, 800) << QPoint(0, 0) << false;
    }
    void placement()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, main);
        QFETCH(QSize, size);
        QFETCH(QPoint, at);
        QFETCH(bool, room);
        const QPoint got = SimulatorWindow::placement(main, size, available);
        QCOMPARE(got, at);
        const QRect placed(got, size);
        if (size.width() <= available.width() && size.height() <= available.height())
            QVERIFY(available.contains(placed));
        QCOMPARE(!placed.intersects(main), room);
    }

    void placeBesideTheMainWindow()
    {
        QWidget mainWindow;
        mainWindow.resize(300, 200);
        mainWindow.move(20, 20);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        PtyInstrument instrument;
        SimulatorWindow w(instrument);
        w.placeBeside(&mainWindow);
        const QRect available = mainWindow.screen()->availableGeometry();
        QCOMPARE(w.pos(), SimulatorWindow::placement(mainWindow.frameGeometry(), w.frameGeometry().size(), available));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (available.width() >= mainWindow.frameGeometry().right() + 1 + w.frameGeometry().width())
            QVERIFY(!w.frameGeometry().intersects(mainWindow.frameGeometry()));
    }

    // The radio button shows the load in use, whoever set it.
    void radioFollowsTheLoad()
    {
        PtyInstrument instrument;
        SimulatorWindow w(instrument);
        QCOMPARE(checkedLoad(w), QStringLiteral("10k"));  // the instrument's own load
        QVERIFY(instrument.setLoad(QStringLiteral("R=1000")));
        QCOMPARE(checkedLoad(w), QStringLiteral("1k"));
        QVERIFY(instrument.setLoad(QStringLiteral("r=10K || c=2.2n")));
        QCOMPARE(checkedLoad(w), QStringLiteral("R=10k||C=2.2n"));
        QVERIFY(instrument.setLoad(QStringLiteral("4.7k")));
        QCOMPARE(checkedLoad(w), QString());  // none offered: none checked
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("custom"))->text(), QStringLiteral("4.7k"));
        QVERIFY(w.findChild<QLabel *>(QStringLiteral("state"))->text().contains(QStringLiteral("4.7k")));
        QVERIFY(instrument.setLoad(QStringLiteral("OPEN")));
        QCOMPARE(checkedLoad(w), QStringLiteral("open"));

        // And a click sets the load.
        const auto radios = w.findChildren<QRadioButton *>();
        const auto shortRadio = std::find_if(radios.begin(), radios.end(), [](QRadioButton *b) {
            return b->property("load").toString() == QLatin1String("short");
        });
        QVERIFY(shortRadio != radios.end());
        (*shortRadio)->click();
        QVERIFY(instrument.load().isShort());
        QCOMPARE(checkedLoad(w), QStringLiteral("short"));
    }

    void customLoad()
    {
        PtyInstrument instrument;
        SimulatorWindow w(instrument);
        auto *custom = w.findChild<QLineEdit *>(QStringLiteral("custom"));
        auto *apply = w.findChild<QPushButton *>(QStringLiteral("apply"));
        auto *state = w.findChild<QLabel *>(QStringLiteral("state"));
        QVERIFY(custom && apply && state);

        custom->setText(QStringLiteral("3x"));
        apply->click();
        QCOMPARE(instrument.loadText(), QStringLiteral("10k"));  // unchanged
        QCOMPARE(checkedLoad(w), QStringLiteral("10k"));
        const QString message = state->text();
        QVERIFY2(message.startsWith(QStringLiteral("无法识别的元件“3x”")), qPrintable(message));
        QVERIFY2(!QString(message).remove(QStringLiteral("3x")).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
                 qPrintable(message));

        custom->setText(QStringLiteral("R=10,L=1m,C=220n"));
        QTest::keyClick(custom, Qt::Key_Return);
        QCOMPARE(instrument.loadText(), QStringLiteral("R=10,L=1m,C=220n"));
        QCOMPARE(checkedLoad(w), QString());
        QCOMPARE(state->text(), QStringLiteral("当前元件：R=10,L=1m,C=220n"));
    }

    // The boxes set the instrument, and show what others set.
    void settingsBoxes()
    {
        PtyInstrument instrument;
        SimulatorWindow w(instrument);
        auto *temperature = w.findChild<QDoubleSpinBox *>(QStringLiteral("temperature"));
        auto *fixture = w.findChild<QDoubleSpinBox *>(QStringLiteral("fixture"));
        auto *noise = w.findChild<QDoubleSpinBox *>(QStringLiteral("noise"));
        QVERIFY(temperature && fixture && noise);
        QCOMPARE(temperature->value(), 25.0);
        QCOMPARE(fixture->value(), 0.0);
        QCOMPARE(noise->value(), 0.0);

        temperature->setValue(33.5);
        fixture->setValue(4.7);
        noise->setValue(0.5);
        QCOMPARE(instrument.temperature(), 33.5);
        QVERIFY(std::fabs(instrument.fixture() - 4.7e-12) < 1e-18);
        QVERIFY(std::fabs(instrument.noise() - 0.005) < 1e-12);

        instrument.setTemperature(-10);
        instrument.setFixture(3.3e-12);
        instrument.setNoise(0.02);
        QCOMPARE(temperature->value(), -10.0);
        QCOMPARE(fixture->value(), 3.3);
        QCOMPARE(noise->value(), 2.0);

        // A value beyond a box is shown at its limit, not written back.
        instrument.setTemperature(200);
        QCOMPARE(temperature->value(), 150.0);
        QCOMPARE(instrument.temperature(), 200.0);
    }

    void reopensAfterClose()
    {
        PtyInstrument instrument;
        auto *w = new SimulatorWindow(instrument);
        QPointer<SimulatorWindow> alive(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive);
        QVERIFY(!w->isVisible());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->isVisible());
        QVERIFY(instrument.setLoad(QStringLiteral("1M")));
        QCOMPARE(checkedLoad(*w), QStringLiteral("1M"));
        delete w;
    }
};

QTEST_MAIN(TestSimulatorWindow)
#include "tst_simulatorwindow.moc"
