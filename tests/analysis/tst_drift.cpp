#include "analysis/drift.h"

#include <QtTest>

#include <optional>

using namespace na;

using OptionalC = std::optional<double>;
Q_DECLARE_METATYPE(OptionalC)

class TestDrift : public QObject {
    Q_OBJECT
private slots:
    void drift_data()
    {
        QTest::addColumn<OptionalC>("sweepC");
        QTest::addColumn<OptionalC>("calibrationC");
        QTest::addColumn<OptionalC>("driftC");
        QTest::addColumn<bool>("note");

        QTest::newRow("4.9 degrees warmer: below the threshold") << OptionalC(29.9) << OptionalC(25.0)
                                                                 << OptionalC(4.9) << false;
        QTest::newRow("5.0 degrees warmer: the threshold itself counts")
            << OptionalC(30.0) << OptionalC(25.0) << OptionalC(5.0) << true;
        QTest::newRow("8 degrees warmer") << OptionalC(33.0) << OptionalC(25.0) << OptionalC(8.0)
                                          << true;
        QTest::newRow("6.25 degrees cooler: the size counts, not the sign")
            << OptionalC(18.75) << OptionalC(25.0) << OptionalC(-6.25) << true;
        QTest::newRow("4.9 degrees cooler") << OptionalC(20.1) << OptionalC(25.0) << OptionalC(-4.9)
                                            << false;
        QTest::newRow("33.3 - 28.3 misses 5.0 only by rounding")
            << OptionalC(33.3) << OptionalC(28.3) << OptionalC(5.0) << true;
        QTest::newRow("calibration without temperature") << OptionalC(40.0) << OptionalC()
                                                         << OptionalC() << false;
        QTest::newRow("sweep without temperature fields") << OptionalC() << OptionalC(25.0)
                                                          << OptionalC() << false;
        QTest::newRow("neither has a temperature") << OptionalC() << OptionalC() << OptionalC()
                                                   << false;
    }
    void drift()
    {
        QFETCH(OptionalC, sweepC);
        QFETCH(OptionalC, calibrationC);
        QFETCH(OptionalC, driftC);
        QFETCH(bool, note);

        const OptionalC d = analysis::TemperatureDrift(sweepC, calibrationC);
        QCOMPARE(d.has_value(), driftC.has_value());
        if (driftC)
            QVERIFY2(std::abs(*d - *driftC) < 1e-9, qPrintable(QString::number(*d, 'g', 17)));
        QCOMPARE(analysis::DriftWorthNote(d), note);
    }
};

QTEST_GUILESS_MAIN(TestDrift)
#include "tst_drift.moc"
