// Start-up discovery against the simulated instrument on pseudo-terminals
// (the real serial control) and against fake ports where a port has to fail.

#include "ui/discoverywindow.h"
#include "control/instrument.h"
#include "support/fakeserialcontrol.h"
#include "support/fakeserialfactory.h"
#include "platform/portmap.h"
#include "platform/qtserialfactory.h"
#include "support/scriptedboxservice.h"
#include "sim/ptyinstrument.h"
#include "support/unopenabledevice.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

using namespace na::platform;
using na::ui::DiscoveryWindow;
using na::control::Instrument;
using na::control::LinkState;
using na::sim::Misbehaviour;
using na::sim::PtyInstrument;

// addColumn<QList<int>>() and QFETCH pass table values through Qt's meta-type system, so the type
// has to be known there for the "probes" column of discover_data().
Q_DECLARE_METATYPE(QList<int>)

namespace {

// Milliseconds. The QTRY macros go on as soon as their condition holds, so the full five seconds
// pass only when a test is failing.
constexpr int kWait = 5000;            // bound of every event-loop wait
constexpr int kHeld = 3600 * 1000;     // a timer interval that never comes due in a test

// What is behind a port:
//   "silent"   a device that never answers      "A", "a", "B"  answers that byte
//   "aA"       answers "a" and then "A"         "missing"      no such device (8002)
//   "taken"    held by another program (fake)   "denied"       no right to open it (fake)
bool answers(const QString &kind) { return kind == "A" || kind == "a" || kind == "B" || kind == "aA"; }
// "silent" opens although answers() is false for it: the probe goes out and nothing comes back.
// The two predicates together tell settle() which waits make sense for a port.
bool opens(const QString &kind) { return kind != "missing" && kind != "taken" && kind != "denied"; }

// A discovery window over either backend, recording the hand-over to the
// main window.
struct Bench {
    // Builds from the ports upwards: devices, factory, instrument, window, spies. A failing
    // QVERIFY returns from this constructor only and leaves `form` null, so tests on the "pty"
    // backend look at QTest::currentTestFailed() before they touch the window.
    Bench(const QString &backend, const QString &com1, const QString &com2) : kinds{com1, com2}
    {
        pty = backend == "pty";
        if (pty) {
            PortMap map;
            for (int n = 1; n <= 2; ++n) {
                const QString &kind = kinds[n - 1];
                if (kind == "missing") {
                    // For port 1 this gives /nonexistent/ttyNA1. No simulator is started, so the
                    // port's entry in `sims` stays null and must not be dereferenced.
                    map.setDevice(n, QStringLiteral("/nonexistent/ttyNA%1").arg(n));
                    continue;
                }
                auto sim = std::make_unique<PtyInstrument>();
                QVERIFY(sim->start());
                sim->setTimeScale(0);
                Misbehaviour m;
                m.noAnswer = kind == "silent";
                // Only one-letter kinds set the byte: "B" gives 0x42, while "silent" keeps the
                // default and is muted by noAnswer. One byte cannot express "aA", which is why
                // that kind is used with the fake backend alone.
                if (kind.size() == 1)
                    m.answerByte = std::uint8_t(kind.at(0).toLatin1());
                sim->setMisbehaviour(m);
                // The simulator reports a probe through this signal, so tests wait for probed() to
                // change instead of reading it once. The lambda keeps `this`, so a Bench has to
                // stay where it was built.
                QObject::connect(sim.get(), &PtyInstrument::probeReceived, [this, n] { probes.append(n); });
                map.setDevice(n, sim->devicePath());
                sims[n - 1] = std::move(sim);
            }
            factory = std::make_unique<QtSerialFactory>(map);
        } else {
            auto fake = std::make_unique<FakeSerialFactory>();
            // "silent" matches none of the branches below: the port exists and opens, but no reply
            // is scripted for it. "aA" queues both bytes as the reply to a single "T".
            for (int n = 1; n <= 2; ++n) {
                const QString &kind = kinds[n - 1];
                if (kind == "missing")
                    fake->setPortExists(n, false);
                else if (kind == "taken")
                    fake->setOpenError(n, kErrPortInUse);
                else if (kind == "denied")
                    fake->setOpenError(n, kErrPermissionDenied);
                else if (answers(kind))
                    fake->answer(n, "T", kind.toLatin1());
            }
            // Taken before the move, because `factory` owns the object from then on and only knows
            // it as a SerialFactory. probed() needs the fake's own log.
            fakes = fake.get();
            factory = std::move(fake);
        }
        instrument = std::make_unique<Instrument>(*factory);
        // The callback notes the state at the very moment of the hand-over. Reading it after the
        // call would not show whether the port number was stored, and the window hidden, before
        // the main window appeared.
        form = std::make_unique<DiscoveryWindow>(*instrument, boxes, [this] {
            ++mainShown;
            discoveredAtMain = state().DiscoveredPort;
            hiddenAtMain = form->isHidden();
        });
        // Both spies exist before load(), so their counts start at zero. Qt calls directly
        // connected slots in the order of connection, so a handler the window connected in its
        // constructor has run by the time `comms` counts the event.
        comms = std::make_unique<QSignalSpy>(&form->probePort(), &SerialControl::comm);
        unloaded = std::make_unique<QSignalSpy>(form.get(), &DiscoveryWindow::unloaded);
    }

    // Ports probed so far, in order.
    QList<int> probed() const
    {
        // With pseudo-terminals the far end is the witness; with the fakes the order is read back
        // from the call log, where an entry starting with "write 2 " yields port 2.
        if (pty)
            return probes;
        QList<int> out;
        for (const QString &call : fakes->log()) {
            if (call.startsWith("write "))
                out.append(call.section(' ', 1, 1).toInt());
        }
        return out;
    }

    // The test keeps the clock: the time-out and the switch come when it
    // calls their handlers.
    void holdTimers()
    {
        // setInterval() on a running QTimer restarts it, so the hour counts from here. A stopped
        // timer is left as it is. load() and a Retry set the intervals anew, so this has to be
        // called after each of them, and after the intervals have been checked.
        for (QTimer *t : {&form->timeOutTimer, &form->switchTimer}) {
            if (t->isActive())
                t->setInterval(kHeld);
        }
    }

    // Waits until the far end of `port` has had the probe and, when it
    // answers, until the window has handled what came back.
    void settle(int port, int commsBefore)
    {
        // A port that does not open gets no probe, so waiting for one would run into the time-out.
        // `commsBefore` is the event count before this port's probe: if COM1 already answered "a",
        // the count is 1 and COM2's answer is awaited as 2. A failed wait returns from here only,
        // so callers check currentTestFailed().
        const QString &kind = kinds[port - 1];
        if (!opens(kind))
            return;
        QTRY_VERIFY_WITH_TIMEOUT(probed().contains(port), kWait);
        if (answers(kind))
            QTRY_VERIFY_WITH_TIMEOUT(comms->count() > commsBefore, kWait);
    }

    // Members go in reverse order of declaration: the spies and the window first, then the boxes
    // and the instrument the window was built on, then the factory, and the simulators last.
    QStringList kinds;
    bool pty = false;
    std::unique_ptr<PtyInstrument> sims[2];
    QList<int> probes;
    // Points into `factory` and stays null with the "pty" backend.
    FakeSerialFactory *fakes = nullptr;
    std::unique_ptr<SerialFactory> factory;
    std::unique_ptr<Instrument> instrument;
    const LinkState &state() const { return instrument->linkState(); }
    ScriptedBoxService boxes;
    std::unique_ptr<DiscoveryWindow> form;
    std::unique_ptr<QSignalSpy> comms;
    std::unique_ptr<QSignalSpy> unloaded;
    int mainShown = 0;
    // -1 means that no hand-over took place; 0 is a real result, the main window started without
    // an instrument.
    int discoveredAtMain = -1;
    bool hiddenAtMain = false;
};

// A failing comparison leaves this helper but not the calling test, which carries on with its next
// line.
void checkTimeOutBox(const BoxRecord &r)
{
    QCOMPARE(r.box.text, QString(22, ' ') + QStringLiteral("在COM1和COM2口未发现设备。\n\n"
                                                           "退出该程序，请按“终止”；需要重试，请按“重试”；继续运行，按“忽略”"));
    QCOMPARE(r.box.title, QStringLiteral("未发现设备"));
    QCOMPARE(r.box.icon, BoxIcon::Question);
    QCOMPARE(r.box.buttons, BoxButtons::AbortRetryIgnore);
    // Counted from 0 over Abort, Retry, Ignore, index 2 is Ignore, the answer discover() expects
    // when it scripts none.
    QCOMPARE(r.box.defaultButton, 2);
}

// A probe port whose second open of COM1 fails: COM1 passes its check and is
// taken by another program (or its rights change) before the probe.
class TakenAfterCheckFactory : public SerialFactory {
public:
    // The opens are counted per control, so the failure depends on the window using the same
    // control for the check of COM1 and for its probe.
    class Control : public FakeSerialControl {
    public:
        // The error number is held by reference, so a test may still change the factory's
        // `errorNumber` after the control was created and before the second open.
        Control(std::shared_ptr<FakeSerialBus> bus, const int &errorNumber)
            : FakeSerialControl(std::move(bus)), m_error(errorNumber)
        {
        }
        void open() override
        {
            // The port is compared first, so opens of COM2 do not advance the count. The throw
            // comes before the base class's open(), which therefore never runs for the failing
            // attempt.
            if (commPort() == 1 && ++m_opens == 2)
                throw SerialError(m_error, QStringLiteral("COM1"));
            FakeSerialControl::open();
        }

    private:
        const int &m_error;
        int m_opens = 0;
    };
    std::unique_ptr<SerialControl> create() override
    {
        auto c = std::make_unique<Control>(bus, errorNumber);
        made = c.get();
        return c;
    }
    // Shared with the controls, so a test can set up the ports beforehand and read the log
    // afterwards without holding a control.
    std::shared_ptr<FakeSerialBus> bus = std::make_shared<FakeSerialBus>();
    int errorNumber = kErrPortInUse;   // what the second open throws
    Control *made = nullptr;
};

}  // namespace

// The tests run the search by hand: load() starts it, then they call onSwitchToCom2(), onTimeOut()
// and onDelayedUnload() where the timers would. That fixes the order of events, and only the
// instrument's answers are really waited for.
class TestDiscoveryWindow : public QObject {
    Q_OBJECT
private slots:
    // From load to the hand-over, the time-out answered with its default
    // button (Ignore).
    void discover_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("com1");
        QTest::addColumn<QString>("com2");
        // 1 or 2 is the port the instrument answered on; 0 is a hand-over after the time-out was
        // ignored.
        QTest::addColumn<int>("found");              // DiscoveredPort at the hand-over
        // A bit for each port that failed its check: 1 for COM1, 2 for COM2, 3 for both. A missing
        // device sets its bit just as a taken one does.
        QTest::addColumn<int>("busy");               // BusyPorts
        QTest::addColumn<QStringList>("checkBoxes"); // boxes before any probe
        QTest::addColumn<QList<int>>("probes");      // ports probed, in order

        const QStringList none;
        const QString invalid = QStringLiteral("无效的串口号！\r\n错误代码：8002\r\n错误原因：你的人品有问题。");
        QTest::newRow("instrument on COM1") << "pty" << "A" << "silent" << 1 << 0 << none << QList<int>{1};
        QTest::newRow("instrument on COM2") << "pty" << "silent" << "A" << 2 << 0 << none << QList<int>{1, 2};
        QTest::newRow("instruments on both: COM1 first, COM2 never probed")
            << "pty" << "A" << "A" << 1 << 0 << none << QList<int>{1};
        QTest::newRow("no instrument: time-out") << "pty" << "silent" << "silent" << 0 << 0 << none << QList<int>{1, 2};
        QTest::newRow("lowercase a does not count") << "pty" << "a" << "silent" << 0 << 0 << none << QList<int>{1, 2};
        QTest::newRow("another first byte does not count")
            << "pty" << "B" << "a" << 0 << 0 << none << QList<int>{1, 2};
        QTest::newRow("wrong byte on COM1, instrument on COM2")
            << "pty" << "a" << "A" << 2 << 0 << none << QList<int>{1, 2};
        // The first byte of the reply is wrong and the second is right, so the window must go on
        // listening after a wrong byte instead of giving the port up.
        QTest::newRow("a later A on the same port still counts")
            << "fake" << "aA" << "silent" << 1 << 0 << none << QList<int>{1};
        QTest::newRow("COM1 missing: 8002 message, COM2 probed at the switch")
            << "pty" << "missing" << "A" << 2 << 1 << QStringList{invalid} << QList<int>{2};
        QTest::newRow("COM1 missing, nothing on COM2: time-out still follows")
            << "pty" << "missing" << "silent" << 0 << 1 << QStringList{invalid} << QList<int>{2};
        QTest::newRow("COM1 taken: its error number, COM2 probed at the switch")
            << "fake" << "taken" << "A" << 2 << 1 << QStringList{"其它错误。错误号:8010"} << QList<int>{2};
        QTest::newRow("COM1 denied: its error number")
            << "fake" << "denied" << "silent" << 0 << 1 << QStringList{"其它错误。错误号:8014"} << QList<int>{2};
        // In contrast to COM1, a failed check of COM2 leaves its trace in BusyPorts alone, so the
        // list of boxes stays empty.
        QTest::newRow("COM2 busy: silent, only COM1 probed")
            << "fake" << "silent" << "taken" << 0 << 2 << none << QList<int>{1};
        QTest::newRow("COM2 busy, instrument on COM1") << "fake" << "A" << "taken" << 1 << 2 << none << QList<int>{1};
        QTest::newRow("COM2 missing: silent") << "pty" << "silent" << "missing" << 0 << 2 << none << QList<int>{1};
        // COM2 absent is not busy: COM1's box alone, no both-busy box, and
        // the time-out dialog offers a retry.
        QTest::newRow("COM1 taken, COM2 missing: no both-busy box, time-out follows")
            << "fake" << "taken" << "missing" << 0 << 3 << QStringList{"其它错误。错误号:8010"} << QList<int>{};
    }

    void discover()
    {
        QFETCH(QString, backend);
        QFETCH(QString, com1);
        QFETCH(QString, com2);
        QFETCH(int, found);
        QFETCH(int, busy);
        QFETCH(QStringList, checkBoxes);
        QFETCH(QList<int>, probes);

        Bench b(backend, com1, com2);
        if (QTest::currentTestFailed())
            return;
        DiscoveryWindow &f = *b.form;
        // From here to holdTimers() the test itself runs no event loop, so the timers can be
        // checked with their real intervals before either of them comes due.
        f.load();

        // The checks' messages come before the window is shown and before any
        // probe; COM2's failure says nothing.
        QCOMPARE(b.boxes.messageTexts(), checkBoxes);
        for (const BoxRecord &r : b.boxes.messages()) {
            QCOMPARE(r.box.title, QStringLiteral("串口错误"));
            QCOMPARE(r.box.icon, BoxIcon::Critical);
            QCOMPARE(r.box.buttons, BoxButtons::Ok);
        }
        QCOMPARE(int(b.state().BusyPorts), busy);
        QVERIFY(f.isLoaded());
        QVERIFY(f.isVisible());
        QVERIFY(f.timeOutTimer.isActive());
        QCOMPARE(f.timeOutTimer.interval(), 2000);
        QVERIFY(f.switchTimer.isActive());
        QCOMPARE(f.switchTimer.interval(), 1000);
        QVERIFY(!f.unloadTimer.isActive());
        // COM1 is probed only when it passed its check.
        QCOMPARE(f.probePort().isOpen(), opens(com1));
        if (opens(com1)) {
            QCOMPARE(f.probePort().commPort(), 1);
            QCOMPARE(f.probePort().settings(), QStringLiteral("57600,N,8,1"));
            // With one byte per event and per read, the reply "aA" is judged in two steps: "a" is
            // passed over, then "A" counts.
            QCOMPARE(f.probePort().inputLen(), 1);
            QCOMPARE(f.probePort().rThreshold(), 1);
            QCOMPARE(f.probePort().inputMode(), InputMode::Text);
        }
        b.holdTimers();

        // When COM1 has the instrument there is no switch and no time-out to play through, so
        // those rows go straight to the wait for the hand-over.
        if (found != 1) {
            b.settle(1, 0);
            if (QTest::currentTestFailed())
                return;
            // COM1 has been probed and whatever it sent has been handled, so a wrong byte such as
            // "a" would have caused the hand-over by now if it counted.
            QCOMPARE(b.mainShown, 0);
            // Taken before the switch, so that an event raised by COM1 is not mistaken for COM2's
            // answer in settle().
            const int commsBefore = int(b.comms->count());
            // The handler is called while its timer is still running, so it has to stop the timer
            // itself; otherwise the switch would come again.
            f.onSwitchToCom2();
            QVERIFY(!f.switchTimer.isActive());
            QVERIFY(f.timeOutTimer.isActive());
            // At the switch COM1 is closed; COM2 is probed only when it passed its check.
            QCOMPARE(f.probePort().isOpen(), busy != 2 && busy != 3);
            if (found != 2) {
                b.settle(2, commsBefore);
                if (QTest::currentTestFailed())
                    return;
                QCOMPARE(b.mainShown, 0);
                QCOMPARE(int(b.boxes.messages().size()), int(checkBoxes.size()));
                // The dialog, the hand-over and the unload all happen inside this call, so the
                // checks below need no wait.
                f.onTimeOut();
                // Answered with its default button: Ignore.
                QCOMPARE(int(b.boxes.messages().size()), int(checkBoxes.size()) + 1);
                checkTimeOutBox(b.boxes.messages().last());
                QCOMPARE(b.boxes.messages().last().button, BoxButton::Ignore);
                QCOMPARE(b.mainShown, 1);
                QCOMPARE(b.discoveredAtMain, 0);
                QVERIFY(b.hiddenAtMain);
                QVERIFY(!f.isLoaded());
                QCOMPARE(b.unloaded->count(), 1);
                QVERIFY(!f.probePort().isOpen());
                QVERIFY(!f.timeOutTimer.isActive());
                // After the time-out the window unloads at once; the delay of 100 ms belongs to
                // the found case further down.
                QVERIFY(!f.unloadTimer.isActive());
                QCOMPARE(b.probed(), probes);
                return;
            }
        }

        // Found: the window hides, hands over and unloads 100 ms later.
        QTRY_COMPARE_WITH_TIMEOUT(b.mainShown, 1, kWait);
        QCOMPARE(b.discoveredAtMain, found);
        QCOMPARE(int(b.state().DiscoveredPort), found);
        QCOMPARE(int(b.state().BusyPorts), busy);
        QVERIFY(b.hiddenAtMain);
        QCOMPARE(int(b.boxes.messages().size()), int(checkBoxes.size()));
        QVERIFY(!f.probePort().isOpen());
        QVERIFY(!f.timeOutTimer.isActive());
        QVERIFY(!f.switchTimer.isActive());
        QVERIFY(f.unloadTimer.isActive());
        QCOMPARE(f.unloadTimer.interval(), 100);
        // Hidden is not unloaded: between the hand-over and the delayed unload the window is out
        // of sight but still counts as loaded, and `unloaded` has not been emitted.
        QVERIFY(f.isLoaded());
        QCOMPARE(b.unloaded->count(), 0);
        f.onDelayedUnload();
        QVERIFY(!f.isLoaded());
        QVERIFY(!f.unloadTimer.isActive());
        QCOMPARE(b.unloaded->count(), 1);
        QCOMPARE(b.mainShown, 1);
        // Gives a surplus probe the chance to be reported before the exact comparison, for
        // instance one sent to COM2 in the row with instruments on both ports.
        QCoreApplication::processEvents();
        QCOMPARE(b.probed(), probes);
    }

    // An "A" left waiting on the line from before is no answer: the probe
    // port's input is emptied before the probe. COM1 answers "B", so the
    // stale byte, had it stayed, would have been read first.
    void staleAnswerOnTheLineIsNoAnswer()
    {
        // With COM2 missing, COM1's simulator is the only source of bytes, so a find could only
        // come from the stale "A".
        Bench b("pty", "B", "missing");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(b.sims[0]->sendRaw("A"));
        DiscoveryWindow &f = *b.form;
        f.load();
        b.holdTimers();
        // "B" counts as an answer for settle(), so this returns only after the window has handled
        // an event from COM1. The checks below would prove little before that.
        b.settle(1, 0);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(b.mainShown, 0);
        QCOMPARE(int(b.state().DiscoveredPort), 0);
        QVERIFY(f.timeOutTimer.isActive());
    }

    // An "A" that COM1 sends after the switch is lost: the port is closed.
    void lateAnswerOnCom1IsLost_data()
    {
        QTest::addColumn<bool>("com2Answers");
        QTest::addColumn<int>("found");
        QTest::newRow("COM2 answers later: found on COM2, not COM1") << true << 2;
        QTest::newRow("COM2 silent: time-out") << false << 0;
    }
    void lateAnswerOnCom1IsLost()
    {
        QFETCH(bool, com2Answers);
        QFETCH(int, found);
        Bench b("pty", "A", com2Answers ? "A" : "silent");
        if (QTest::currentTestFailed())
            return;
        // Replaces the settings the Bench made. Apart from the delay the defaults apply, and with
        // them the simulator answers as an instrument does.
        Misbehaviour late;
        late.answerDelayMs = 150;
        b.sims[0]->setMisbehaviour(late);
        if (com2Answers) {
            Misbehaviour later;
            // Well after COM1's 150 ms, so that the checks for "nothing found yet" fall between
            // the two answers.
            later.answerDelayMs = 600;
            b.sims[1]->setMisbehaviour(later);
        }
        // Watches the sending side. Without it the test could pass merely because COM1 had not
        // answered yet.
        QSignalSpy com1Answered(b.sims[0].get(), &PtyInstrument::probeAnswered);
        DiscoveryWindow &f = *b.form;
        f.load();
        b.holdTimers();
        // The switch must not come before the simulator has the probe, or there would be no late
        // answer to lose.
        QTRY_VERIFY_WITH_TIMEOUT(b.probed().contains(1), kWait);
        f.onSwitchToCom2();
        QTRY_COMPARE_WITH_TIMEOUT(com1Answered.count(), 1, kWait);
        // Lets the window handle the byte if it did get through, so that the two checks below
        // would notice it.
        QCoreApplication::processEvents();
        QCOMPARE(b.mainShown, 0);
        QCOMPARE(int(b.state().DiscoveredPort), 0);
        if (com2Answers) {
            QTRY_COMPARE_WITH_TIMEOUT(b.mainShown, 1, kWait);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(b.probed().contains(2), kWait);
            f.onTimeOut();
            QCOMPARE(b.boxes.messages().size(), 1);
            checkTimeOutBox(b.boxes.messages().first());
        }
        QCOMPARE(b.mainShown, 1);
        QCOMPARE(b.discoveredAtMain, found);
    }

    // The three answers of the time-out dialog.
    void timeOutChoice_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("com1");
        // Carried as an int and turned back into a BoxButton in the test, which spares a meta-type
        // declaration for the enum.
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("plugIn");     // the instrument answers from the next probe on
        QTest::addColumn<int>("mainShown");   // times the main window was shown
        // -1 where no hand-over is expected, in which case the port number is not compared.
        QTest::addColumn<int>("found");
        QTest::addColumn<QStringList>("texts");

        const QString timeOut = DiscoveryWindow::timeOutText();
        QTest::newRow("Abort ends without a main window")
            << "pty" << "silent" << int(BoxButton::Abort) << false << 0 << -1 << QStringList{timeOut};
        QTest::newRow("Ignore goes on without the instrument")
            << "pty" << "silent" << int(BoxButton::Ignore) << false << 1 << 0 << QStringList{timeOut};
        QTest::newRow("Retry after plugging the instrument in finds it")
            << "pty" << "silent" << int(BoxButton::Retry) << true << 1 << 1 << QStringList{timeOut};
        // The test stops after the restart without a second switch or time-out, hence three boxes
        // (check, time-out, check again) and no main window.
        QTest::newRow("Retry repeats the checks and COM1's message")
            << "fake" << "taken" << int(BoxButton::Retry) << false << 0 << -1
            << QStringList{"其它错误。错误号:8010", timeOut, "其它错误。错误号:8010"};
    }
    void timeOutChoice()
    {
        QFETCH(QString, backend);
        QFETCH(QString, com1);
        QFETCH(int, button);
        QFETCH(bool, plugIn);
        QFETCH(int, mainShown);
        QFETCH(int, found);
        QFETCH(QStringList, texts);

        Bench b(backend, com1, "silent");
        if (QTest::currentTestFailed())
            return;
        DiscoveryWindow &f = *b.form;
        f.load();
        b.holdTimers();
        b.settle(1, 0);
        f.onSwitchToCom2();
        b.settle(2, 0);
        if (QTest::currentTestFailed())
            return;
        // Both ports have been probed if both opened, so this is {1, 2}; a successful Retry must
        // add exactly one probe of COM1 and make it {1, 2, 1}.
        const QList<int> before = b.probed();
        // Runs in the middle of onTimeOut(), while the dialog is up: the timer must be stopped and
        // the port closed by then, not just after the answer. Changing the simulator here plays
        // the user who plugs the instrument in before pressing Retry.
        b.boxes.answerMessage(BoxButton(button), [&](const BoxRecord &) {
            QVERIFY(!f.timeOutTimer.isActive());
            QVERIFY(!f.probePort().isOpen());
            if (plugIn)
                b.sims[0]->setMisbehaviour(Misbehaviour());
        });
        f.onTimeOut();
        QVERIFY(b.boxes.problems().isEmpty());

        if (BoxButton(button) == BoxButton::Retry) {
            // Everything starts again from the checks; the window stays.
            QVERIFY(f.isLoaded());
            QVERIFY(f.isVisible());
            QCOMPARE(b.unloaded->count(), 0);
            QCOMPARE(int(b.state().BusyPorts), com1 == "taken" ? 1 : 0);
            QCOMPARE(int(b.state().DiscoveredPort), 0);
            QVERIFY(f.timeOutTimer.isActive());
            QCOMPARE(f.timeOutTimer.interval(), 2000);
            QVERIFY(f.switchTimer.isActive());
            QCOMPARE(f.switchTimer.interval(), 1000);
            // The restart has put both timers back to their real intervals, so the hold from
            // before the dialog no longer applies.
            b.holdTimers();
            if (plugIn) {
                QTRY_COMPARE_WITH_TIMEOUT(b.mainShown, 1, kWait);
                QCOMPARE(b.probed(), before + QList<int>{1});
            }
        } else {
            // Abort and Ignore leave the window in the same state. What sets them apart is checked
            // at the end: `mainShown` is 0 for Abort and 1 for Ignore.
            QVERIFY(!f.isLoaded());
            QVERIFY(f.isHidden());
            QCOMPARE(b.unloaded->count(), 1);
            QVERIFY(!f.switchTimer.isActive());
            QVERIFY(!f.unloadTimer.isActive());
        }
        QCOMPARE(b.boxes.messageTexts(), texts);
        QCOMPARE(b.mainShown, mainShown);
        if (found >= 0)
            QCOMPARE(b.discoveredAtMain, found);
    }

    // With both ports busy nothing is probed; the window shows for 100 ms
    // after the message and unloads.
    void bothBusy_data()
    {
        QTest::addColumn<QString>("com1");
        QTest::addColumn<QString>("firstText");
        QTest::newRow("both taken") << "taken" << "其它错误。错误号:8010";
        QTest::newRow("COM1 missing, COM2 taken") << "missing" << DiscoveryWindow::invalidPortText();
    }
    void bothBusy()
    {
        QFETCH(QString, com1);
        QFETCH(QString, firstText);
        // The fake branch of the constructor has no QVERIFY that could fail, so `form` is set and
        // needs no check here.
        Bench b("fake", com1, "taken");
        DiscoveryWindow &f = *b.form;
        f.load();

        const QList<BoxRecord> boxes = b.boxes.messages();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].box.text, firstText);
        QCOMPARE(boxes[0].box.title, QStringLiteral("串口错误"));
        QCOMPARE(boxes[1].box.text,
                 QStringLiteral("COM1和COM2都已经被其他设备占用！请将网络分析以连接到您的电脑后，再启动该软件"));
        QCOMPARE(boxes[1].box.title, QStringLiteral("网络分析仪"));
        QCOMPARE(boxes[1].box.icon, BoxIcon::Critical);
        QCOMPARE(boxes[1].box.buttons, BoxButtons::Ok);
        QCOMPARE(int(b.state().BusyPorts), 3);
        QCOMPARE(b.probed(), QList<int>());
        QVERIFY(!f.timeOutTimer.isActive());
        QVERIFY(!f.switchTimer.isActive());
        // The unload is only scheduled when load() returns, so the window is still visible and
        // loaded until onDelayedUnload() is called below.
        QVERIFY(f.unloadTimer.isActive());
        QCOMPARE(f.unloadTimer.interval(), 100);
        QVERIFY(f.isVisible());
        QCOMPARE(b.unloaded->count(), 0);
        f.onDelayedUnload();
        QVERIFY(!f.isLoaded());
        QVERIFY(f.isHidden());
        QCOMPARE(b.unloaded->count(), 1);
        QCOMPARE(b.mainShown, 0);
    }

    // COM1 passes its check but cannot be opened for the probe.
    void loadStepFailureUnloads()
    {
        // Set up without a Bench, whose ports either open or fail from the first attempt. The
        // instrument is built on the factory, so the factory is declared first and destroyed last.
        TakenAfterCheckFactory factory;
        Instrument instrument(factory);
        const LinkState &state = instrument.linkState();
        ScriptedBoxService boxes;
        int mainShown = 0;
        DiscoveryWindow f(instrument, boxes, [&] { ++mainShown; });
        QSignalSpy unloaded(&f, &DiscoveryWindow::unloaded);
        // Called without a try block: the SerialError from the second open has to be turned into a
        // box inside load().
        f.load();

        QCOMPARE(boxes.messages().size(), 1);
        const BoxRecord r = boxes.messages().first();
        QCOMPARE(r.box.text, QStringLiteral("打开串口错误！"));
        QCOMPARE(r.box.title, QStringLiteral("串口状态"));
        QCOMPARE(r.box.icon, BoxIcon::Critical);
        QCOMPARE(r.box.buttons, BoxButtons::Ok);
        // The bits are set by the checks, and COM1 passed its own; failing later, at the probe,
        // does not mark it busy.
        QCOMPARE(int(state.BusyPorts), 0);
        // Nothing after the failure ran: no probe, no timers.
        QVERIFY(!factory.bus->log().join('|').contains("write"));
        QVERIFY(!f.timeOutTimer.isActive());
        QVERIFY(!f.switchTimer.isActive());
        QVERIFY(!f.isLoaded());
        QVERIFY(f.isHidden());
        QCOMPARE(unloaded.count(), 1);
        QCOMPARE(mainShown, 0);
    }

    // COM1's device exists but this user may not open it: the check's box
    // and the probe's box say which group to join.
    void deniedDeviceBoxesNameTheGroup()
    {
        Bench b("pty", "A", "silent");
        if (QTest::currentTestFailed())
            return;
        QString advice;
        {
            UnopenableDevice denied(b.sims[0]->devicePath());
            QVERIFY(denied.isValid());
            advice = denied.advice();
            // Only COM1's check is run, not the whole load(), so exactly one box is expected. The
            // advice is copied out because `denied` is gone by the time the texts are compared.
            b.form->checkCom1Free();
        }
        QCOMPARE(b.boxes.messageTexts(), QStringList{QStringLiteral("其它错误。错误号:8014\n") + advice});
        QCOMPARE(int(b.state().BusyPorts), 1);

        // Rights taken away between the check and the probe.
        QTemporaryDir dir;
        // QTemporaryDir creates a directory that only its owner may enter. With 0755 other users
        // can reach the file inside, so a refusal concerns the file and not the path to it.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        const QString device = dir.filePath(QStringLiteral("ttyNA1"));
        // An empty plain file is enough as the device, since the refusal itself is thrown by
        // TakenAfterCheckFactory.
        QFile file(device);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        TakenAfterCheckFactory factory;
        factory.errorNumber = kErrPermissionDenied;
        PortMap ports;
        ports.setDevice(1, device);
        // Has to be in place before load(): the device path is what ties COM1 on the fake bus to
        // the file the advice is about.
        factory.bus->ports = ports;
        Instrument instrument(factory);
        ScriptedBoxService boxes;
        DiscoveryWindow f(instrument, boxes, {});
        {
            UnopenableDevice denied(device);
            QVERIFY(denied.isValid());
            advice = denied.advice();
            f.load();
        }
        // The same box as in loadStepFailureUnloads(), with a line break and the advice added
        // because the error is a denied right and not a port in use.
        QCOMPARE(boxes.messageTexts(), QStringList{QStringLiteral("打开串口错误！\n") + advice});
        QVERIFY(!f.isLoaded());
    }

    // The close box during the search unloads the window; no main window.
    void closeBoxUnloads()
    {
        Bench b("pty", "silent", "silent");
        if (QTest::currentTestFailed())
            return;
        DiscoveryWindow &f = *b.form;
        f.load();
        QVERIFY(f.probePort().isOpen());
        // QWidget::close() returns true only if the close event was accepted, so the window must
        // not refuse to close while the search is running.
        QVERIFY(f.close());
        QVERIFY(!f.isLoaded());
        QCOMPARE(b.unloaded->count(), 1);
        QVERIFY(!f.probePort().isOpen());
        QVERIFY(!f.timeOutTimer.isActive());
        QVERIFY(!f.switchTimer.isActive());
        QVERIFY(!f.unloadTimer.isActive());
        QCOMPARE(b.mainShown, 0);
        // Closing it again (as the main window's unload does) changes nothing.
        f.close();
        QCOMPARE(b.unloaded->count(), 1);
    }

    void windowLayout()
    {
        Bench b("fake", "silent", "silent");
        DiscoveryWindow &f = *b.form;
        QCOMPARE(f.windowTitle(), QStringLiteral("正在连接"));
        // Read before the window is shown, so a window manager has had no chance to move or resize
        // it.
        QCOMPARE(f.geometry(), QRect(436, 407, 325, 56));
        const Qt::WindowFlags flags = f.windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!f.windowIcon().isNull());
        QCOMPARE(f.messageLabel->text(), QStringLiteral("正在连接网络分析仪设备，请稍候……"));
        QCOMPARE(f.messageLabel->geometry(), QRect(48, 16, 217, 25));
        // Nothing runs before the window is loaded.
        QVERIFY(!f.isLoaded());
        for (QTimer *t : {&f.timeOutTimer, &f.switchTimer, &f.unloadTimer})
            QVERIFY(!t->isActive());
    }
};

// QTEST_MAIN supplies main() with the application object that widgets need. The .moc include after
// it is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestDiscoveryWindow)
#include "tst_discoverywindow.moc"
