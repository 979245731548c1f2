#include "control/calibrationstore.h"
#include "formats/calibrationfile.h"
#include "support/filebytes.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace na;
using control::CalibrationStore;
using control::StoreFault;
using formats::GeometryField;
using Kind = control::StoreFault::Kind;

// Lets Kind travel through QVariant, which addColumn and QFETCH rely on. It has to stand at global
// scope and before the first use as a column.
Q_DECLARE_METATYPE(Kind)

using na::testsupport::FileBytes;
using na::testsupport::PutFileBytes;

namespace {

// The entries as the window has them: an end (start + 100 steps) above
// 400000 Hz is refused, and every change clears the calibration. The log says
// what was set, in order.
class EntryStandIn : public control::SweepGeometry {
public:
    // The calibration is held by reference: it must be the one given to the store under test, and
    // it must outlive this object.
    EntryStandIn(engine::Calibration &calibration, double start, double step)
        : m_calibration(calibration), m_start(start), m_step(step)
    {
    }
    double startHz() const override { return m_start; }
    double stepHz() const override { return m_step; }
    // Fixed at 30, so a store that reports 40 after an install can only have taken it from the
    // file.
    double cycles() const override { return 30; }
    void setStartHz(double hz) override
    {
        // Cleared before the value is checked, so even a refused start costs the calibration. A
        // store that tried a value here to see whether it fits would already have done harm;
        // accepts() is the way to ask.
        m_calibration.invalidate();
        log << QStringLiteral("start %1").arg(hz);
        if (!accepts(hz, m_step))
            log << QStringLiteral("refused");  // the entry would say 数值太大 and fall back
        else
            m_start = hz;
    }
    void setStepHz(double hz) override
    {
        m_calibration.invalidate();
        log << QStringLiteral("step %1").arg(hz);
        if (!accepts(m_start, hz))
            log << QStringLiteral("refused");
        else
            m_step = hz;
    }
    bool accepts(double startHz, double stepHz) const override
    {
        // The limit itself is allowed. A start of 5000 with a step of 3000 ends at 305000 and
        // passes; 200000 with the same step ends at 500000 and does not.
        return startHz >= 0 && stepHz > 0 && startHz + 100 * stepHz <= 400000;
    }
    QStringList log;

private:
    engine::Calibration &m_calibration;
    double m_start;
    double m_step;
};

// Voltage and gain are fixed, so two slots made here differ by range alone. Tests also call this
// just for its slot key, which is what isCalibrated() takes.
engine::SlotCalibration Slot(engine::Range range, double standard = 10000)
{
    engine::SlotCalibration slot;
    slot.slot = {range, engine::Voltage::V2, engine::Gain::X5};
    slot.standardOhm = standard;
    slot.magnitudeFactor.fill(1.5);
    slot.phaseOffset.fill(0.25);
    return slot;
}

engine::CalibrationSet Set(double start, double step, double cycles, std::vector<engine::SlotCalibration> slotList)
{
    engine::CalibrationSet set;
    set.startHz = start;
    set.stepHz = step;
    set.cycles = cycles;
    set.slotList = std::move(slotList);
    return set;
}

// Voltage and gain stay at the request's defaults. The measure test needs these to match the V2
// and X5 of Slot(), or request.slot() would not be found in the file.
engine::SweepRequest Request(double start, double step, double cycles, engine::Range range = engine::Range::R10K)
{
    engine::SweepRequest request;
    request.startHz = start;
    request.stepHz = step;
    request.cycles = cycles;
    request.range = range;
    return request;
}

}  // namespace

class TestCalibrationStore : public QObject {
    Q_OBJECT
private slots:
    // The file's start and step go in before its slots (each change clears
    // the calibration), in the order that never passes through an end the
    // entries refuse.
    void installSetsTheGeometryFirstInTheSafeOrder_data()
    {
        // The "from" pair is what the entries hold beforehand, the "to" pair is what the file
        // carries, and the log is the exact sequence of setter calls expected.
        QTest::addColumn<double>("fromStart");
        QTest::addColumn<double>("fromStep");
        QTest::addColumn<double>("toStart");
        QTest::addColumn<double>("toStep");
        QTest::addColumn<QStringList>("log");
        // Start first would give 200000 + 100 * 3000 = 500000, which is refused. Step first passes
        // through 5000 + 100 * 1000 = 105000 and ends at 300000.
        QTest::newRow("higher start with the old step would pass 400 kHz: step first")
            << 5000.0 << 3000.0 << 200000.0 << 1000.0 << QStringList{"step 1000", "start 200000"};
        // The mirror case: step first would end at 200000 + 100 * 3000 = 500000. Start first
        // passes through 1000 + 100 * 100 = 11000 and ends at 301000.
        QTest::newRow("larger step with the old start would pass 400 kHz: start first")
            << 200000.0 << 100.0 << 1000.0 << 3000.0 << QStringList{"start 1000", "step 3000"};
        QTest::newRow("only the step differs: the start is left alone")
            << 5000.0 << 100.0 << 5000.0 << 250.0 << QStringList{"step 250"};
        QTest::newRow("the same geometry: nothing is set, nothing cleared")
            << 5000.0 << 100.0 << 5000.0 << 100.0 << QStringList{};
    }
    void installSetsTheGeometryFirstInTheSafeOrder()
    {
        QFETCH(double, fromStart);
        QFETCH(double, fromStep);
        QFETCH(double, toStart);
        QFETCH(double, toStep);
        QFETCH(QStringList, log);
        QTemporaryDir dir;
        const QString path = dir.filePath("cal.json");
        // The slots are given with R10K ahead of R1K, so that the order check below sees them
        // rearranged. The 40 cycles differ from the entries' 30 to show which of the two the store
        // keeps.
        QVERIFY(PutFileBytes(path, formats::CalibrationFileBytes(
                              Set(toStart, toStep, 40, {Slot(engine::Range::R10K), Slot(engine::Range::R1K, 1000)}))));
        engine::Calibration calibration;
        EntryStandIn entries(calibration, fromStart, fromStep);
        CalibrationStore store(calibration);

        const control::CalibrationInstall install = store.installFile(path, entries);
        QVERIFY(install);
        // Comparing the whole log also catches a passing refusal, since a refused value adds its
        // own line even if a later call puts things right.
        QCOMPARE(entries.log, log);
        QCOMPARE(install.geometryChanged, !log.isEmpty());
        QCOMPARE(entries.startHz(), toStart);
        QCOMPARE(entries.stepHz(), toStep);
        // Both slots survived the geometry's changes: they came after.
        QCOMPARE(calibration.calibratedSlots().size(), std::size_t(2));
        QCOMPARE(install.installed.size(), std::size_t(2));
        QVERIFY(install.installed[0] == Slot(engine::Range::R1K).slot);  // the file keeps slot order
        QCOMPARE(store.cycles(), std::optional<double>(40));
        QCOMPARE(store.file(), QFileInfo(path).absoluteFilePath());
        // What it gives back to a file is what it installed.
        const engine::CalibrationSet current = store.currentSet(entries.startHz(), entries.stepHz(), 30);
        QCOMPARE(current.cycles, 40.0);
        QCOMPARE(current.slotList.size(), std::size_t(2));
    }

    // A file that cannot be used changes nothing and says why, naming it.
    void refusedFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");  // empty: no file
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");  // %1: the path
        QTest::newRow("missing file") << QByteArray() << Kind::Refused << QStringLiteral("无法读取校准文件“%1”：无法打开");
        QTest::newRow("damaged file") << QByteArray("{\"format\": ") << Kind::Refused
                                      << QStringLiteral("无法读取校准文件“%1”：文件不完整，在结尾处被截断。");
        // The file is readable but its end is 5000 + 100 * 4000 = 405000, just past the limit. The
        // kind is therefore UnusableGeometry and not Refused.
        QTest::newRow("end beyond 400 kHz")
            << formats::CalibrationFileBytes(Set(5000, 4000, 30, {Slot(engine::Range::R10K)})) << Kind::UnusableGeometry
            << QStringLiteral("无法载入校准文件“%1”：起始频率 5000 Hz、步进频率 4000 Hz 无法用于扫描。");
        // The end, -1 + 100 * 100 = 9999, is well within range; the negative start alone makes
        // accepts() say no.
        QTest::newRow("start that is no whole number")
            << formats::CalibrationFileBytes(Set(-1, 100, 30, {Slot(engine::Range::R10K)})) << Kind::UnusableGeometry
            << QStringLiteral("无法载入校准文件“%1”：起始频率 -1 Hz、步进频率 100 Hz 无法用于扫描。");
    }
    void refusedFileChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("cal.json");
        if (!bytes.isEmpty())
            QVERIFY(PutFileBytes(path, bytes));
        engine::Calibration calibration;
        // No file in the table carries R100K, so finding this slot afterwards shows that neither a
        // setter nor a partial install touched the calibration.
        calibration.install(Slot(engine::Range::R100K));
        EntryStandIn entries(calibration, 5000, 100);
        CalibrationStore store(calibration);

        const control::CalibrationInstall install = store.installFile(path, entries);
        QVERIFY(!install);
        QCOMPARE(install.fault->kind, kind);
        // Only the beginning is compared, which leaves room for further detail after it, such as
        // the system's own reason for a failed open.
        QVERIFY2(install.fault->message.startsWith(message.arg(path)), qPrintable(install.fault->message));
        // An empty log means the geometry was judged without calling a setter, which would have
        // cleared the calibration even when refusing.
        QVERIFY(entries.log.isEmpty());
        QVERIFY(calibration.isCalibrated(Slot(engine::Range::R100K).slot));
        QVERIFY(store.file().isEmpty());
        QCOMPARE(store.cycles(), std::nullopt);
    }

    // The command line's measure: the slot of the request from a file made
    // for its start and step.
    void measureInstallsTheRequestsSlot_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<engine::SweepRequest>("request");
        // An empty optional means the install is expected to succeed.
        QTest::addColumn<std::optional<Kind>>("fault");
        QTest::addColumn<QString>("differences");
        const engine::SweepRequest made = Request(5000, 100, 30);
        QTest::newRow("the file's sweep") << true << made << std::optional<Kind>() << QString();
        // 200 cycles against the file's 30 is accepted for measuring. Calibrating is stricter:
        // there a difference in cycles alone is OtherGeometry.
        QTest::newRow("longer settling is no other sweep")
            << true << Request(5000, 100, 200) << std::optional<Kind>() << QString();
        QTest::newRow("no file") << false << made << std::optional(Kind::Missing) << QString();
        QTest::newRow("another start")
            << true << Request(6000, 100, 30) << std::optional(Kind::OtherGeometry)
            << QStringLiteral("起始频率 文件为 5000 Hz，本次为 6000 Hz");
        // The differences are listed start first, then step, joined by a full-width semicolon.
        QTest::newRow("another step and start")
            << true << Request(6000, 50, 30) << std::optional(Kind::OtherGeometry)
            << QStringLiteral("起始频率 文件为 5000 Hz，本次为 6000 Hz；步进频率 文件为 100 Hz，本次为 50 Hz");
        // Start and step agree with the file, so the text of differences stays empty and only the
        // range is at fault.
        QTest::newRow("a slot the file lacks")
            << true << Request(5000, 100, 30, engine::Range::R1M) << std::optional(Kind::NoSlot) << QString();
    }
    void measureInstallsTheRequestsSlot()
    {
        QFETCH(bool, fileThere);
        QFETCH(engine::SweepRequest, request);
        QFETCH(std::optional<Kind>, fault);
        QFETCH(QString, differences);
        QTemporaryDir dir;
        const QString path = dir.filePath("cal.json");
        // Two slots are written so that installing the whole file would give a count of 2 below
        // instead of 1.
        if (fileThere)
            QVERIFY(PutFileBytes(path, formats::CalibrationFileBytes(
                                  Set(5000, 100, 30, {Slot(engine::Range::R1K, 1000), Slot(engine::Range::R10K)}))));
        engine::Calibration calibration;
        CalibrationStore store(calibration);
        const std::optional<StoreFault> got = store.installSlot(path, request);
        QCOMPARE(got ? std::optional(got->kind) : std::nullopt, fault);
        if (got)
            QCOMPARE(got->differenceText, differences);
        // Only the slot asked for, and only when it can be used.
        QCOMPARE(calibration.calibratedSlots().size(), std::size_t(fault ? 0 : 1));
        if (!fault)
            QVERIFY(calibration.isCalibrated(request.slot()));
    }

    // The command line's calibrate adds its slot to the file and writes it
    // whole; a file for another sweep, settling included, is left alone.
    void calibrateAddsItsSlotToTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("cal.json");
        engine::Calibration calibration;
        CalibrationStore store(calibration);
        // No file exists yet, and that is no fault here, unlike in installSlot(), which reports
        // Missing. The first save creates the file with this request's start, step and cycles.
        QCOMPARE(store.openForCalibration(path, Request(6000, 50, 20)), std::nullopt);
        QCOMPARE(store.saveSlot(Slot(engine::Range::R1K, 1000)), std::nullopt);
        // A fresh store has no memory of the first save, so the R1K slot can survive the second
        // one only by being read back from the file.
        CalibrationStore next(calibration);
        QCOMPARE(next.openForCalibration(path, Request(6000, 50, 20)), std::nullopt);
        QCOMPARE(next.saveSlot(Slot(engine::Range::R10K)), std::nullopt);
        const formats::CalibrationReadResult read = formats::ReadCalibrationFile(path);
        QVERIFY(read);
        QCOMPARE(read.set->startHz, 6000.0);
        QCOMPARE(read.set->stepHz, 50.0);
        QCOMPARE(read.set->cycles, 20.0);
        QCOMPARE(read.set->slotList.size(), std::size_t(2));

        const QByteArray before = FileBytes(path);
        // Only the cycles differ, 30 against the file's 20, and that is enough to refuse adding to
        // it.
        const std::optional<StoreFault> other = next.openForCalibration(path, Request(6000, 50, 30));
        QVERIFY(other);
        QCOMPARE(other->kind, Kind::OtherGeometry);
        QCOMPARE(other->differences, std::vector<GeometryField>{GeometryField::Cycles});
        QCOMPARE(FileBytes(path), before);
    }

    // A disk that fills while the calibration is written: the earlier file
    // stays whole and the caller has the system's reason.
    void fullDiskKeepsTheEarlierCalibration()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("cal.json");
        const QByteArray earlier = formats::CalibrationFileBytes(Set(5000, 100, 30, {Slot(engine::Range::R1K, 1000)}));
        QVERIFY(PutFileBytes(path, earlier));
        engine::Calibration calibration;
        CalibrationStore store(calibration);
        QCOMPARE(store.openForCalibration(path, Request(5000, 100, 30)), std::nullopt);
        // Declared outside the block so that the limit object is gone before the results and files
        // are checked.
        std::optional<StoreFault> saved;
        std::optional<StoreFault> remembered;
        {
            platform::FileSizeLimit full(1000);  // one slot takes some 5 kB
            // Without a limit in force both saves would succeed and the test would say nothing
            // about a full disk.
            QVERIFY(full.active());
            saved = store.saveSlot(Slot(engine::Range::R10K));
            // The same failure through the other way of saving, to a new path. Had it succeeded,
            // other.json would have appeared in the listing below.
            remembered = store.saveFile(dir.filePath("other.json"), store.set());
        }
        QVERIFY(saved);
        QCOMPARE(saved->kind, Kind::WriteFailed);
        QVERIFY(!saved->reason.isEmpty());
        QVERIFY(remembered);
        QCOMPARE(FileBytes(path), earlier);
        QVERIFY(store.file().isEmpty());  // a file not written is not the one in force
        // Hidden files are listed too, so a temporary file left behind by a failed write would
        // show up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"cal.json"});
    }

    // A setup names its calibration file; the file must be for the setup's
    // start and step, and both come in as 载入校准 brings them.
    void setupBringsItsSweepAndCalibration()
    {
        QTemporaryDir dir;
        QVERIFY(PutFileBytes(dir.filePath("cal.json"),
                    formats::CalibrationFileBytes(Set(20000, 200, 30, {Slot(engine::Range::R10K)}))));
        const QString setup = dir.filePath("part.json");
        QVERIFY(PutFileBytes(setup, R"({"format": "network-analyser-setup", "version": 1,
                              "sweep": {"start_hz": 20000, "step_hz": 200}, "calibration": "cal.json"})"));
        engine::Calibration calibration;
        EntryStandIn entries(calibration, 5000, 100);
        CalibrationStore store(calibration);
        // Opening is static and only reads and checks; its result is handed to applySetup(), which
        // makes the changes. The setup's 20000 and 200 take the place of the request's 5000 and
        // 100.
        const control::SetupOpening opening = CalibrationStore::openSetup(setup, Request(5000, 100, 30), entries);
        QVERIFY(!opening.fault);
        QVERIFY(entries.log.isEmpty());  // checked before anything changes
        const control::CalibrationInstall install = store.applySetup(opening, entries);
        QVERIFY(install);
        // Either order would stay below the limit here, and the start goes first. The extra
        // parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(entries.log, (QStringList{"start 20000", "step 200"}));
        QVERIFY(calibration.isCalibrated(Slot(engine::Range::R10K).slot));
        // The setup gives a bare file name, which is resolved against the directory of the setup
        // itself.
        QCOMPARE(store.file(), dir.filePath("cal.json"));

        // The setup now asks for a step of 250 while the calibration file still holds 200, so
        // opening must fail and name both files.
        QVERIFY(PutFileBytes(setup, R"({"format": "network-analyser-setup", "version": 1,
                              "sweep": {"start_hz": 20000, "step_hz": 250}, "calibration": "cal.json"})"));
        const control::SetupOpening other = CalibrationStore::openSetup(setup, Request(5000, 100, 30), entries);
        QVERIFY(other.fault);
        QCOMPARE(other.fault->message,
                 QStringLiteral("无法打开配置文件 %1：校准文件 %2 不是为这次扫描做的（步进频率 文件为 200 Hz，本次为 250 Hz）。")
                     .arg(setup, dir.filePath("cal.json")));
    }
};

QTEST_GUILESS_MAIN(TestCalibrationStore)
#include "tst_calibrationstore.moc"
