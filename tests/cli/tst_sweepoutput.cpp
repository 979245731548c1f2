#include "cli/sweepoutput.h"
#include "support/filebytes.h"
#include "support/filesizelimit.h"

#include "../formats/sweepfixture.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace na;
using na::testsupport::FileBytes;

Q_DECLARE_METATYPE(formats::DataFormat)

class TestSweepOutput : public QObject {
    Q_OBJECT
private slots:
    // A repeated run fills the disk: the sweep that does not fit is taken
    // back whole, so the file holds the sweeps before it and no part of one,
    // and a later sweep that fits follows on a line of its own.
    void fullDiskKeepsWholeSweeps_data()
    {
        QTest::addColumn<formats::DataFormat>("format");
        QTest::newRow("CSV rows") << formats::DataFormat::Csv;
        QTest::newRow("JSON lines") << formats::DataFormat::Json;
    }
    void fullDiskKeepsWholeSweeps()
    {
        QFETCH(formats::DataFormat, format);
        QTemporaryDir dir;
        const QString path = dir.filePath("log.out");
        cli::SweepOutput output(path, format);
        const engine::MeasuredSweep sweep = fixture::Sweep();
        QString error;
        QVERIFY2(output.append(sweep, 1, &error), qPrintable(error));
        const QByteArray first = FileBytes(path);
        QCOMPARE(first, output.appendedBytes(sweep, 1));
        bool written = true;
        {
            platform::FileSizeLimit full(first.size() + 100);  // a few rows of the next sweep
            QVERIFY(full.active());
            written = output.append(sweep, 2, &error);
        }
        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        QCOMPARE(FileBytes(path), first);
        QVERIFY2(output.append(sweep, 3, &error), qPrintable(error));
        QCOMPARE(FileBytes(path), first + output.appendedBytes(sweep, 3));
    }
};

QTEST_GUILESS_MAIN(TestSweepOutput)
#include "tst_sweepoutput.moc"
