// Where a secondary window opens (frames in logical pixels) and that it is
// made one of the main window's.
#include "ui/placebeside.h"

#include <QScreen>
#include <QWidget>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest>

using na::ui::PlacementBeside;
using na::ui::PlaceSecondaryWindow;
using na::ui::Side;

using Rects = QList<QRect>;
// Makes Side a type that a test-data column can hold, which addColumn<Side> and QFETCH(Side, side)
// rely on. Rects needs no such line, since Qt handles a QList of a registered type by itself.
Q_DECLARE_METATYPE(Side)

namespace {

// The main window as it opens: 4485, 2655 twips less the menu bar.
const QRect kMain(299, 157, 521, 494);
const QRect kXga(0, 0, 1024, 768);
const QRect kSxga(0, 0, 1280, 1024);
const QRect kScaled(0, 0, 1200, 750);  // 2400 x 1500 at scale 2
// These stand for whole frames, not client areas. Neither fits beside kMain on kXga, which leaves
// 299 pixels left of it, 204 right, 157 above and 117 below.
const QSize kSimulator(420, 520);
const QSize kTestResults(500, 400);

}  // namespace

// The table pins PlacementBeside as plain geometry on made-up screens. The later tests run
// PlaceSecondaryWindow on real widgets and take their expected positions from PlacementBeside, so
// wrong geometry shows up only in the table.
class TestPlaceBeside : public QObject {
    Q_OBJECT
private slots:
    // Each row must stream its values in the order and with the exact types of the columns below,
    // and placement() fetches them by these names.
    void placement_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<Side>("side");
        QTest::addColumn<Rects>("others");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("room");  // it fits beside the main window, clear of it

        // The main window ends at x = 299 + 521 = 820, and a gap of 8 gives 828.
        QTest::newRow("1280x1024: right of the main window, a gap apart, level with its top")
            << kSxga << kMain << QSize(300, 200) << Side::Right << Rects{} << QPoint(828, 157) << true;
        QTest::newRow("1280x1024: below, when below is asked for")
            << kSxga << kMain << QSize(500, 300) << Side::Below << Rects{} << QPoint(299, 659) << true;
        QTest::newRow("left, when left is asked for and there is room")
            << QRect(0, 0, 1600, 1000) << QRect(600, 100, 500, 450) << kTestResults << Side::Left << Rects{}
            << QPoint(92, 100) << true;
        // Below leaves 24 pixels, the right 460 and the left 300, all too small for 500 x 300.
        // Above works: 600 - 8 - 300 = 292.
        QTest::newRow("no room below nor on either side: above")
            << kSxga << QRect(300, 600, 520, 400) << QSize(500, 300) << Side::Below << Rects{} << QPoint(300, 292)
            << true;
        // 测试结果 used to run past the foot of the screen here.
        QTest::newRow("1280x1024: no room anywhere, inside the screen where it covers least")
            << kSxga << kMain << kTestResults << Side::Left << Rects{} << QPoint(780, 624) << false;
        // At (0, 0) the overlap is 121 x 363 pixels. The bottom left corner would cover 121 x 403,
        // and the right-hand corners are worse still.
        QTest::newRow("1024x768: no room, the corner that covers least")
            << kXga << kMain << kSimulator << Side::Right << Rects{} << QPoint(0, 0) << false;
        // 模拟仪器 and 测试结果 used to open one on the other at (1, 20).
        QTest::newRow("1024x768: never on the place of another window")
            << kXga << kMain << kTestResults << Side::Left << Rects{QRect(QPoint(0, 0), kSimulator)}
            << QPoint(524, 0) << false;
        QTest::newRow("scale 2 on 2400x1500: no room, covers least")
            << kScaled << kMain << kTestResults << Side::Left << Rects{} << QPoint(700, 0) << false;
        // The usual place, (608, 100), is taken, so the window moves down past the other one: 100
        // + 200 + 8 = 308.
        QTest::newRow("another window where it would go: next to it on the same side")
            << kSxga << QRect(100, 100, 500, 400) << QSize(300, 200) << Side::Right << Rects{QRect(608, 100, 300, 200)}
            << QPoint(608, 308) << true;
        // Only 1920 - 1495 = 425 pixels are free for a width of 420, so the gap drops from 8 to 5
        // rather than the side being given up.
        QTest::newRow("the gap shrinks to fit on the right")
            << QRect(0, 0, 1920, 1040) << QRect(0, 0, 1495, 600) << kSimulator << Side::Right << Rects{}
            << QPoint(1500, 0) << true;
        // Level with the main window it would end at 900 + 200 = 1100, so it is raised to 1024 -
        // 200 = 824.
        QTest::newRow("past the foot: raised")
            << kSxga << QRect(100, 900, 400, 300) << QSize(300, 200) << Side::Right << Rects{} << QPoint(508, 824)
            << true;
        QTest::newRow("above the top: lowered")
            << kSxga << QRect(100, -40, 400, 300) << QSize(300, 200) << Side::Right << Rects{} << QPoint(508, 0)
            << true;
        // Being too tall does not rule out a side: the top goes to the screen's top and room stays
        // true, because the main window is still clear.
        QTest::newRow("taller than the screen, still beside")
            << QRect(0, 0, 1920, 1040) << QRect(0, 0, 800, 600) << QSize(400, 1100) << Side::Right << Rects{}
            << QPoint(808, 0) << true;
        QTest::newRow("1024x768: full-width main window, so below")
            << QRect(0, 0, 1024, 728) << QRect(0, 0, 1024, 400) << QSize(400, 300) << Side::Right << Rects{}
            << QPoint(0, 408) << true;
        QTest::newRow("1024x768: main window at the bottom, so above")
            << QRect(0, 0, 1024, 728) << QRect(0, 400, 1024, 328) << QSize(400, 300) << Side::Right << Rects{}
            << QPoint(0, 92) << true;
        QTest::newRow("a second screen right of the first")
            << QRect(1920, 0, 1280, 984) << QRect(1920, 0, 700, 500) << kSimulator << Side::Right << Rects{}
            << QPoint(2628, 0) << true;
        QTest::newRow("a screen left of the first, at negative x")
            << QRect(-1280, 0, 1280, 984) << QRect(-1200, 50, 600, 400) << kSimulator << Side::Right << Rects{}
            << QPoint(-592, 50) << true;
        QTest::newRow("main window partly off the screen")
            << kXga << QRect(-300, 100, 600, 400) << QSize(360, 420) << Side::Right << Rects{} << QPoint(308, 100)
            << true;
        // Every position inside the screen covers 500 x 400 pixels of the main window, so this row
        // fixes the tie-break: the top right corner, 800 - 500 = 300.
        QTest::newRow("covered the same everywhere: the first of equals")
            << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600) << kTestResults << Side::Left << Rects{}
            << QPoint(300, 0) << false;
        QTest::newRow("larger than the screen: at its top-left")
            << kXga << kMain << QSize(2000, 2000) << Side::Right << Rects{} << QPoint(0, 0) << false;
    }
    void placement()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, main);
        QFETCH(QSize, frame);
        QFETCH(Side, side);
        QFETCH(Rects, others);
        QFETCH(QPoint, at);
        QFETCH(bool, room);
        const QPoint got = PlacementBeside(main, frame, available, side, others);
        QCOMPARE(got, at);
        const QRect placed(got, frame);
        // A frame larger than the screen in either direction cannot be contained in it, so those
        // rows are checked by position alone.
        if (frame.width() <= available.width() && frame.height() <= available.height())
            QVERIFY(available.contains(placed));
        // Checks the row's own room value against the geometry. Rectangles that merely touch do
        // not intersect.
        QCOMPARE(!placed.intersects(main), room);
        // Holds even in rows without room: the main window may be covered, another secondary
        // window may not.
        for (const QRect &other : others)
            QVERIFY(!placed.intersects(other));
    }

    // A window becomes a dialog of the main window (a tool window stays
    // one), so that the window manager keeps it above; a second one opens
    // clear of the first.
    void madeSecondaryAndPlaced()
    {
        QWidget mainWindow;
        mainWindow.resize(300, 200);
        mainWindow.move(20, 20);
        mainWindow.show();
        // The frame's decorations are known only once the window is on screen, and the expected
        // positions below are computed from frameGeometry().
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        const QRect available = mainWindow.screen()->availableGeometry();

        // Created without a parent. PlaceSecondaryWindow gives it to mainWindow, which then
        // deletes it, so the test must not.
        auto *first = new QWidget(nullptr, Qt::Window);
        first->resize(200, 150);
        PlaceSecondaryWindow(*first, &mainWindow, Side::Right);
        QCOMPARE(first->parentWidget(), &mainWindow);
        QCOMPARE(first->windowType(), Qt::Dialog);
        QVERIFY(first->isWindow());
        QCOMPARE(first->pos(),
                 PlacementBeside(mainWindow.frameGeometry(), first->frameGeometry().size(), available, Side::Right));
        // Shown before the second window is placed, so that its real frame is there to be avoided.
        first->show();
        QVERIFY(QTest::qWaitForWindowExposed(first));

        auto *second = new QWidget(nullptr, Qt::Tool);
        second->resize(200, 150);
        PlaceSecondaryWindow(*second, &mainWindow, Side::Right);
        QCOMPARE(second->parentWidget(), &mainWindow);
        QCOMPARE(second->windowType(), Qt::Tool);
        // The call above was not told about the first window, so PlaceSecondaryWindow has to find
        // it by itself. Here it is passed explicitly to get the same answer.
        QCOMPARE(second->pos(), PlacementBeside(mainWindow.frameGeometry(), second->frameGeometry().size(), available,
                                                Side::Right, {first->frameGeometry()}));
        QVERIFY(!QRect(second->pos(), second->frameGeometry().size()).intersects(first->frameGeometry()));
    }

    // A window taller or wider than the screen whose parts scroll (the
    // analysis window on 1024x768) is made as large as the screen allows and
    // opens wholly on it; one whose parts cannot scroll keeps its size; a
    // size chosen before it was made secondary survives its new parent.
    void aWindowLargerThanTheScreenIsShrunkToIt_data()
    {
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("parts that scroll: shrunk to the screen") << true;
        QTest::newRow("parts that cannot: left as they are") << false;
    }
    void aWindowLargerThanTheScreenIsShrunkToIt()
    {
        QFETCH(bool, scrolls);
        QWidget mainWindow;
        mainWindow.resize(300, 200);
        mainWindow.move(20, 20);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        const QRect available = mainWindow.screen()->availableGeometry();
        // Exceeds the real screen in both directions, whatever screen the test runs on.
        const QSize tooLarge = available.size() + QSize(200, 300);

        auto *window = new QWidget(nullptr, Qt::Window);
        auto *parts = new QWidget;
        // The fixed size makes the two cases differ. Directly in the layout it becomes the
        // window's minimum size, while a scroll area can be smaller than its contents.
        parts->setFixedSize(tooLarge);
        auto *layout = new QVBoxLayout(window);
        // With margins the window's minimum would be larger than tooLarge, and the exact size
        // comparison at the end would fail.
        layout->setContentsMargins(0, 0, 0, 0);
        if (scrolls) {
            auto *scroll = new QScrollArea(window);
            scroll->setWidget(parts);
            layout->addWidget(scroll);
        } else {
            layout->addWidget(parts);
        }
        // Set before the window gets its parent, since the unscrolled case checks that this size
        // is kept.
        window->resize(tooLarge);
        PlaceSecondaryWindow(*window, &mainWindow, Side::Right);
        if (scrolls) {
            QVERIFY(window->width() <= available.width() && window->height() <= available.height());
            QVERIFY(available.contains(QRect(window->pos(), window->frameGeometry().size())));
        } else {
            // Only the size is checked, as a window this large cannot lie wholly on the screen.
            QCOMPARE(window->size(), tooLarge);
        }
    }
};

// Supplies a main() that creates the application object the widgets need and runs the private
// slots, pairing each _data slot with its test.
QTEST_MAIN(TestPlaceBeside)
#include "tst_placebeside.moc"
