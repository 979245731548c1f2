// The step runner's three rules for a failing serial step, and the profiles'
// setters.

#include "platform/serialsteps.h"
#include "protocol/portprofile.h"
#include "support/fakeserialcontrol.h"

#include <QtTest>

#include <stdexcept>

using namespace na::platform;
namespace protocol = na::protocol;

// Lets the enum serve as a column type: addColumn and QFETCH pass table values by their metatype.
// The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(OnSerialError)

namespace {

// Five steps; those named in `failing` (0-based) throw a SerialError whose
// number is 8000 + the step. `ran` lists the steps that got to their end.
struct Script {
    // policies() fills the struct as {failing, {}, {}}, so this field has to stay first.
    QList<int> failing;
    QList<int> ran;
    QList<int> reported;

    // Each step captures `this`, so the Script must outlive the returned steps and stay where it
    // is. run() keeps to that by using the steps up within one expression.
    SerialSteps steps()
    {
        SerialSteps s;
        for (int i = 0; i < 5; ++i) {
            // `i` is captured by value because the steps run only after the loop has ended.
            s.then([this, i] {
                // The throw comes before the append, so a failing step leaves no entry in `ran`.
                if (failing.contains(i))
                    throw SerialError(8000 + i, QStringLiteral("step %1").arg(i));
                ran.append(i);
            });
        }
        return s;
    }
    // Taking 8000 off the error number gives back the step: step 3 throws 8003 and 3 is reported.
    // The lists are not cleared, so a second run on the same Script would add to the first one's
    // entries.
    bool run(OnSerialError policy)
    {
        return steps().run(policy, [this](const SerialError &e) { reported.append(e.number() - 8000); });
    }
};

}  // namespace

// Qt Test runs each private slot once per row of the slot with the same name plus _data, so a
// renamed slot needs its table renamed too.
class TestSerialSteps : public QObject {
    Q_OBJECT
private slots:
    void policies_data()
    {
        QTest::addColumn<OnSerialError>("policy");
        QTest::addColumn<QList<int>>("failing");
        QTest::addColumn<QList<int>>("ran");
        QTest::addColumn<QList<int>>("reported");
        using P = OnSerialError;
        const QList<int> all{0, 1, 2, 3, 4};
        QTest::newRow("report each: clean run") << P::ReportEach << QList<int>{} << all << QList<int>{};
        // Steps 1 and 3 throw, so only 0, 2 and 4 reach their end, and the reports come in step
        // order.
        QTest::newRow("report each: goes on after each failure")
            << P::ReportEach << QList<int>{1, 3} << QList<int>{0, 2, 4} << QList<int>{1, 3};
        QTest::newRow("report each: a failing first step does not end it")
            << P::ReportEach << QList<int>{0} << QList<int>{1, 2, 3, 4} << QList<int>{0};
        QTest::newRow("stop at first: clean run") << P::StopAtFirst << QList<int>{} << all << QList<int>{};
        // Step 3 would fail as well, but step 1 has ended the run by then; a second report would
        // show that it went on.
        QTest::newRow("stop at first: one report, nothing after it")
            << P::StopAtFirst << QList<int>{1, 3} << QList<int>{0} << QList<int>{1};
        // No step is left to skip here, so the row checks that a failure at the very end is still
        // reported and still makes run() return false.
        QTest::newRow("stop at first: the last step fails")
            << P::StopAtFirst << QList<int>{4} << QList<int>{0, 1, 2, 3} << QList<int>{4};
        // Ignoring silences the reports but not the result: policies() expects false here too.
        QTest::newRow("ignore: goes on, reports nothing")
            << P::Ignore << QList<int>{0, 2} << QList<int>{1, 3, 4} << QList<int>{};
    }
    void policies()
    {
        QFETCH(OnSerialError, policy);
        QFETCH(QList<int>, failing);
        QFETCH(QList<int>, ran);
        QFETCH(QList<int>, reported);
        Script s{failing, {}, {}};
        // run() returns true just when no step failed, under each of the three policies.
        QCOMPARE(s.run(policy), failing.isEmpty());
        QCOMPARE(s.ran, ran);
        QCOMPARE(s.reported, reported);
    }

    // A fault that is not a serial error is the program's own: it is never
    // reported as a serial failure and it ends the run, whatever the policy.
    void otherFaultsPropagate_data()
    {
        QTest::addColumn<OnSerialError>("policy");
        QTest::newRow("report each") << OnSerialError::ReportEach;
        QTest::newRow("stop at first") << OnSerialError::StopAtFirst;
        QTest::newRow("ignore") << OnSerialError::Ignore;
    }
    void otherFaultsPropagate()
    {
        QFETCH(OnSerialError, policy);
        QList<int> ran;
        int reports = 0;
        SerialSteps steps;
        // Step 0 proves that the run started. Step 2 would add a 2 to `ran` if the fault were
        // swallowed, which matters most for the two policies that go on after a serial error.
        steps.then([&] { ran.append(0); })
            .then([] { throw std::logic_error("index out of range"); })
            .then([&] { ran.append(2); });
        QVERIFY_THROWS_EXCEPTION(std::logic_error, steps.run(policy, [&](const SerialError &) { ++reports; }));
        QCOMPARE(ran, QList<int>{0});
        QCOMPARE(reports, 0);
        // The single-step helper has the same limit: it swallows a SerialError but lets a
        // logic_error through.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, IgnoreSerialError([] { throw std::logic_error("fault"); }));
    }

    void ignoreOneStep()
    {
        QVERIFY(IgnoreSerialError([] {}));
        // The error is turned into a false result; if it left the call, the test itself would
        // fail.
        QVERIFY(!IgnoreSerialError([] { throw SerialError(kErrPortNotOpen, QStringLiteral("COM1")); }));
    }

    // Each profile's setters reach the port in one order; a profile without a
    // buffer size leaves the buffer alone.
    void profilesReachThePort_data()
    {
        // `which` indexes the profiles array in profilesReachThePort(), so the rows and the array
        // must keep the same order.
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("buffer");
        QTest::newRow("data port") << 0
                                   << QStringList{"port 2", "inputlen 20", "inbuffersize 512", "inputmode binary",
                                                  "settings 57600,n,8,1", "threshold 20"}
                                   << 512;
        // The log has no inbuffersize entry, so 1024 is the size the fake port has when nobody
        // sets it. The data port row expects 512, which shows that the setter took effect.
        QTest::newRow("data port from the menu")
            << 1 << QStringList{"port 2", "inputlen 20", "inputmode binary", "settings 57600,n,8,1", "threshold 20"}
            << 1024;
        QTest::newRow("test port")
            << 2 << QStringList{"port 2", "inputlen 1", "inputmode binary", "settings 57600,n,8,1", "threshold 1"}
            << 1024;
        // The capital N shows that the settings text reaches the port as the profile spells it,
        // with no change of case.
        QTest::newRow("probe port")
            << 3 << QStringList{"port 2", "inputlen 1", "inputmode text", "settings 57600,N,8,1", "threshold 1"}
            << 1024;
    }
    void profilesReachThePort()
    {
        QFETCH(int, which);
        QFETCH(QStringList, log);
        QFETCH(int, buffer);
        const protocol::PortProfile profiles[] = {protocol::kDataPort, protocol::kMenuDataPort, protocol::kTestPort,
                                                  protocol::kProbePort};
        const protocol::PortProfile &profile = profiles[which];
        {
            // The log gathers every setter call, so each of the two blocks needs a fresh port.
            FakeSerialControl port;
            ConfigurePort(port, 2, profile);
            QCOMPARE(port.log(), log);
            QCOMPARE(port.inBufferSize(), buffer);
            // Configuring only sets values; opening the port is left to the caller.
            QVERIFY(!port.isOpen());
            QVERIFY(HasProfile(port, profile));
        }
        {
            FakeSerialControl port;
            // The same profile queued as a step must give the same log, in the same order, as the
            // direct ConfigurePort call above.
            QVERIFY(SerialSteps().configure(port, 2, profile).run(OnSerialError::StopAtFirst));
            QCOMPARE(port.log(), log);
        }
    }

    void hasProfile_data()
    {
        // The first five columns are the state put on the port and the last is the expected answer
        // against kDataPort. Each later row changes one value of the first row, so a wrong answer
        // points to that value.
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("inputLen");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<int>("buffer");
        QTest::addColumn<bool>("matches");
        QTest::newRow("as a sweep leaves it") << "57600,n,8,1" << 20 << 20 << true << 512 << true;
        QTest::newRow("settings in capitals") << "57600,N,8,1" << 20 << 20 << true << 512 << true;
        // By the logs above, the data port and its menu form differ only in the buffer size, so
        // HasProfile cannot be used to tell those two apart.
        QTest::newRow("buffer size does not count") << "57600,n,8,1" << 20 << 20 << true << 4096 << true;
        QTest::newRow("another baud rate") << "9600,n,8,1" << 20 << 20 << true << 512 << false;
        QTest::newRow("one byte per read") << "57600,n,8,1" << 1 << 20 << true << 512 << false;
        QTest::newRow("threshold of one") << "57600,n,8,1" << 20 << 1 << true << 512 << false;
        QTest::newRow("text input") << "57600,n,8,1" << 20 << 20 << false << 512 << false;
    }
    void hasProfile()
    {
        QFETCH(QString, settings);
        QFETCH(int, inputLen);
        QFETCH(int, threshold);
        QFETCH(bool, binary);
        QFETCH(int, buffer);
        QFETCH(bool, matches);
        // The values are set one by one, not through ConfigurePort, so that a row can depart from
        // the profile in a single value.
        FakeSerialControl port;
        port.setSettings(settings);
        port.setInputLen(inputLen);
        port.setRThreshold(threshold);
        port.setInputMode(binary ? InputMode::Binary : InputMode::Text);
        port.setInBufferSize(buffer);
        QCOMPARE(HasProfile(port, protocol::kDataPort), matches);
    }
};

QTEST_MAIN(TestSerialSteps)
#include "tst_serialsteps.moc"
