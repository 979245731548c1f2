// The standards' and the averaging's stored choices, and the rule a
// standard's typed value must meet.

#include "engine/accuracysettings.h"
#include "support/memorysettingsstore.h"

#include <QtTest>

using namespace na::engine;
using na::platform::MemorySettingsStore;

namespace {

// The tests seed, save and load under this one key, so what one call stores the next can find.
const QString kApp = QStringLiteral("网络分析仪");

}  // namespace

// Each data-driven test runs once per row of its _data partner, and each test that needs a store
// builds a new one, so no row sees values left by another.
class TestAccuracySettings : public QObject {
    Q_OBJECT
private slots:
    void standardText_data()
    {
        // Cast to Range in the test: 0 is the 1K range, 1 is 10K, 2 is 100K and 3 is 1M.
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");  // 0: refused
        QTest::newRow("a true value near the nominal") << 0 << "1010" << 1010.0;
        QTest::newRow("decimals and blanks") << 1 << " 9998.7 " << 9998.7;
        QTest::newRow("k suffix") << 2 << "99.8k" << 99800.0;
        QTest::newRow("M suffix with ohm sign") << 3 << "1.002MΩ" << 1002000.0;
        QTest::newRow("exponent") << 3 << "1e6" << 1e6;
        // The limits themselves are accepted: 1000 less 20 % is 800, and in the next row 1000000
        // plus 20 % is 1200000.
        QTest::newRow("20 % below is still accepted") << 0 << "800" << 800.0;
        QTest::newRow("20 % above is still accepted") << 3 << "1200000" << 1200000.0;
        QTest::newRow("more than 20 % above") << 0 << "1201" << 0.0;
        QTest::newRow("more than 20 % below") << 2 << "79999" << 0.0;
        // 1000 is the nominal of range 0, but range 1 starts at 10000 less 20 %, which is 8000, so
        // the value is judged against its own range only.
        QTest::newRow("another range's standard") << 1 << "1000" << 0.0;
        QTest::newRow("not a number") << 0 << "abc" << 0.0;
        QTest::newRow("a number with something after it") << 0 << "1000x" << 0.0;
        QTest::newRow("empty") << 0 << "" << 0.0;
        QTest::newRow("negative") << 0 << "-1000" << 0.0;
        QTest::newRow("zero") << 0 << "0" << 0.0;
        // A double ends near 1.8e308, so this text has the form of a number but no finite value.
        QTest::newRow("too large for a double") << 3 << "1e400" << 0.0;
    }
    void standardText()
    {
        QFETCH(int, range);
        QFETCH(QString, text);
        QFETCH(double, expected);
        QString error;
        const std::optional<double> ohms = ReadStandardText(Range(range), text, &error);
        if (expected > 0) {
            // This check must come before the dereference below: on a refusal it leaves the test
            // and prints the reason.
            QVERIFY2(ohms, qPrintable(error));
            QCOMPARE(*ohms, expected);
            return;
        }
        QVERIFY(!ohms);
        // The refusal names the range and the span it accepts.
        const OhmSpan span = StandardSpan(Range(range));
        // The format 'f' with no decimals keeps 1200000 from being printed as 1.2e+06. The typed
        // text is filled in last, so a percent sign in it could not be taken for a placeholder.
        const QString expectedError = QStringLiteral("%1 的标准电阻应为 %2 到 %3 Ω 之间的数，却是“%4”。")
                                          .arg(RangeText(Range(range)))
                                          .arg(span.low, 0, 'f', 0)
                                          .arg(span.high, 0, 'f', 0)
                                          .arg(text.trimmed());
        QCOMPARE(error, expectedError);
    }

    // The refusals in standardText take their limits from StandardSpan itself and would agree with
    // a wrong one. The literal numbers here pin the limits down.
    void spans()
    {
        QCOMPARE(StandardSpan(Range::R1K).low, 800.0);
        QCOMPARE(StandardSpan(Range::R1K).high, 1200.0);
        QCOMPARE(StandardSpan(Range::R1M).low, 800000.0);
        QCOMPARE(StandardSpan(Range::R1M).high, 1200000.0);
        QString error;
        ReadStandardText(Range::R100K, "0", &error);
        QCOMPARE(error, QStringLiteral("100KΩ 的标准电阻应为 80000 到 120000 Ω 之间的数，却是“0”。"));
    }

    void standardsInTheStore()
    {
        MemorySettingsStore store;
        // Nothing stored: the nominal values.
        QCOMPARE(LoadStandards(store, kApp), (std::array<double, 4>{1000, 10000, 100000, 1000000}));

        QVERIFY(SaveStandards(store, kApp, {1010, 9998.7, 100000, 1002000}));
        // Four values are saved but one store write is counted, so they must go out together and
        // not one by one.
        QCOMPARE(store.storeWrites(), 1);
        // The stored text is the plain decimal form: no exponent for 1002000 and no trailing
        // digits for 9998.7.
        QCOMPARE(store.value(kApp, "standards", "1K"), std::optional<QString>("1010"));
        QCOMPARE(store.value(kApp, "standards", "10K"), std::optional<QString>("9998.7"));
        QCOMPARE(store.value(kApp, "standards", "100K"), std::optional<QString>("100000"));
        QCOMPARE(store.value(kApp, "standards", "1M"), std::optional<QString>("1002000"));
        for (const MemorySettingsStore::Entry &e : store.writes())
            QCOMPARE(e.section, QStringLiteral("standards"));
        QCOMPARE(LoadStandards(store, kApp), (std::array<double, 4>{1010, 9998.7, 100000, 1002000}));

        // A hand-edited value the dialog would refuse reads as the nominal.
        store.seed(kApp, "standards", "10K", "5000");
        store.seed(kApp, "standards", "1M", "junk");
        // The fallback works value by value: 5000 is below 8000 and junk is no number, so those
        // two become nominal, while 1010 and 100000 are kept.
        QCOMPARE(LoadStandards(store, kApp), (std::array<double, 4>{1010, 10000, 100000, 1000000}));
    }

    void averagesInTheStore_data()
    {
        QTest::addColumn<QString>("stored");  // empty: nothing stored
        QTest::addColumn<int>("expected");
        QTest::newRow("nothing stored") << "" << 1;
        QTest::newRow("8") << "8" << 8;
        QTest::newRow("64") << "64" << 64;
        // 3 lies between accepted choices and still reads as 1, so a check of the lower and upper
        // bound alone would not do.
        QTest::newRow("not one of the choices") << "3" << 1;
        QTest::newRow("beyond the choices") << "128" << 1;
        QTest::newRow("not a number") << "many" << 1;
    }
    void averagesInTheStore()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        MemorySettingsStore store;
        if (!stored.isEmpty())
            store.seed(kApp, "measurement", "Averages", stored);
        QCOMPARE(LoadAverages(store, kApp), expected);
        // Saving must also replace an unusable stored text, such as "many", so that the next load
        // gives 16 and not the fallback.
        QVERIFY(SaveAverages(store, kApp, 16));
        QCOMPARE(store.value(kApp, "measurement", "Averages"), std::optional<QString>("16"));
        QCOMPARE(LoadAverages(store, kApp), 16);
    }
};

// The test needs no GUI, so it runs on a core application. The moc include below is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestAccuracySettings)
#include "tst_accuracysettings.moc"
