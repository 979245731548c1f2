/*
 * Checks that QtWindowOrder switches a window's stay-on-top state both before and after the window
 * is shown, and that RecordingWindowOrder keeps a log of such calls. The first two tests compare
 * the widget's flags with those of its native window, as the two must agree.
 */
#include "platform/qtwindoworder.h"
#include "support/recordingwindoworder.h"

#include <QtTest>
#include <QtWidgets>

using namespace na::platform;

class TestQtWindowOrder : public QObject {
    Q_OBJECT
private slots:
    void beforeTheWindowIsShown()
    {
        QWidget w;
        QtWindowOrder order;
        order.setTopmost(&w, true);
        QVERIFY(!w.isVisible());
        QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The native window is created by show(), so the flag set earlier on the widget must carry
        // over to it.
        QVERIFY(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // A shown window keeps its native window, its place and its visibility
    // (QWidget::setWindowFlags would hide it).
    void shownWindowIsNotHiddenOrMoved()
    {
        QWidget w;
        w.setGeometry(120, 140, 300, 200);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWindow *native = w.windowHandle();
        const QPoint place = w.pos();
        QLabel child(&w);
        QtWindowOrder order;
        // Sets and then clears the flag, so both directions are checked on the same native window.
        for (bool topmost : {true, false}) {
            order.setTopmost(&child, topmost);  // a widget inside stands for its window
            QVERIFY(w.isVisible());
            QCOMPARE(w.windowHandle(), native);
            QCOMPARE(w.pos(), place);
            QCOMPARE(native->flags().testFlag(Qt::WindowStaysOnTopHint), topmost);
            QCOMPARE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint), topmost);
        }
    }

    void recording()
    {
        QWidget a, b;
        a.setObjectName("Form1");
        b.setObjectName("frmOptions");
        RecordingWindowOrder order;
        order.setTopmost(&a, true);
        order.setTopmost(&b, true);
        order.setTopmost(&a, false);
        QCOMPARE(order.calls().size(), 3);
        QCOMPARE(order.calls()[1], qMakePair(QStringLiteral("frmOptions"), true));
        // The latest call for a name counts: Form1 was set and then cleared. A name without calls
        // gives nullopt, which differs from false.
        QCOMPARE(order.topmostOf("Form1"), std::optional<bool>(false));
        QCOMPARE(order.topmostOf("Form2"), std::nullopt);
    }
};

QTEST_MAIN(TestQtWindowOrder)
#include "tst_qtwindoworder.moc"
