// The "模拟仪器" window: its placement beside the main window, and its
// controls following the instrument they drive.

#include "app/simulatorwindow.h"
#include "sim/ptyinstrument.h"
#include "ui/placebeside.h"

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

// Gives the "load" property of the checked button, not its visible label, or an empty string when
// none is checked.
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
        // A secondary window of the main window, on its right where there is room.
        QCOMPARE(w.parentWidget(), &mainWindow);
        QCOMPARE(w.windowType(), Qt::Dialog);
        const QRect available = mainWindow.screen()->availableGeometry();
        // The expected place comes from the same function that the window is meant to use, so this
        // checks the geometry passed to it and the side, not the placement rule itself.
        QCOMPARE(w.pos(), na::ui::PlacementBeside(mainWindow.frameGeometry(), w.frameGeometry().size(), available,
                                                  na::ui::Side::Right));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Overlap is ruled out only where the screen has room. QRect::right() is the last column
        // inside: a frame from 20 with width 300 ends at 319, so the free space starts at right()
        // + 1.
        if (available.width() >= mainWindow.frameGeometry().right() + 1 + w.frameGeometry().width())
            QVERIFY(!w.frameGeometry().intersects(mainWindow.frameGeometry()));
    }

    // The radio button shows the load in use, whoever set it.
    void radioFollowsTheLoad()
    {
        PtyInstrument instrument;
        SimulatorWindow w(instrument);
        QCOMPARE(checkedLoad(w), QStringLiteral("10k"));  // the instrument's own load
        // The button is found by the value of the load, not by its spelling: R=1000 checks 1k. The
        // next case varies letter case and blanks as well.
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
        // Has to come before the iterator is dereferenced for the click.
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
        // findChild() gives null when no child has that name and type, so this stops the test
        // before the pointers are used.
        QVERIFY(custom && apply && state);

        custom->setText(QStringLiteral("3x"));
        apply->click();
        // A refused text leaves both the instrument and the checked button as they were.
        QCOMPARE(instrument.loadText(), QStringLiteral("10k"));  // unchanged
        QCOMPARE(checkedLoad(w), QStringLiteral("10k"));
        const QString message = state->text();
        QVERIFY2(message.startsWith(QStringLiteral("无法识别的元件“3x”")), qPrintable(message));
        // With the user's own "3x" taken out, no Latin letter may be left, so an untranslated
        // parser message cannot slip through.
        QVERIFY2(!QString(message).remove(QStringLiteral("3x")).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
                 qPrintable(message));

        custom->setText(QStringLiteral("R=10,L=1m,C=220n"));
        // Return in the field has to work just like the apply button.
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
        // The fixture box counts in picofarads and the instrument in farads, so 4.7 becomes
        // 4.7e-12.
        QVERIFY(std::fabs(instrument.fixture() - 4.7e-12) < 1e-18);
        // The noise box is in percent and the instrument takes a fraction: 0.5 becomes 0.005, and
        // below 0.02 is shown as 2.0.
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
        // Would be 150 if the box, on being clamped, passed its own value back to the instrument.
        QCOMPARE(instrument.temperature(), 200.0);
    }

    void reopensAfterClose()
    {
        PtyInstrument instrument;
        // On the heap, so that a window which deleted itself on closing would show up as a cleared
        // QPointer.
        auto *w = new SimulatorWindow(instrument);
        QPointer<SimulatorWindow> alive(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->close());
        // A deletion asked for by close() would only be queued; running it now makes the next
        // check meaningful.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive);
        QVERIFY(!w->isVisible());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->isVisible());
        // The reopened window must still follow the instrument, not merely be visible.
        QVERIFY(instrument.setLoad(QStringLiteral("1M")));
        QCOMPARE(checkedLoad(*w), QStringLiteral("1M"));
        // Nothing else owns the window, and it has to go before the instrument it refers to leaves
        // scope.
        delete w;
    }
};

// Unlike the guiless variant this makes a QApplication, which widgets require.
QTEST_MAIN(TestSimulatorWindow)
#include "tst_simulatorwindow.moc"
