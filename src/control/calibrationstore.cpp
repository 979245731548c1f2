/*
 * Moves calibration slots and sweep settings between files and the live engine::Calibration,
 * refusing files that do not match the sweep. With a SweepGeometry, installFile and applySetup set
 * start and step first and install slots after, while openSetup only reads and checks. For a
 * single slot, openForCalibration or installSlot fills m_setPath and m_set, and one of them must
 * have succeeded before saveSlot writes that pair back. m_file is the calibration file in force,
 * which saveSetup passes on to the setup.
 */
#include "control/calibrationstore.h"

#include "engine/sweepsession.h"
#include "numeric/numtext.h"
#include "platform/atomicfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace na::control {

namespace {

StoreFault Fault(StoreFault::Kind kind, const QString &message)
{
    StoreFault fault;
    fault.kind = kind;
    fault.message = message;
    return fault;
}

std::optional<StoreFault> Written(const QString &path, const QByteArray &bytes)
{
    QString reason;
    if (platform::WriteWholeFile(path, bytes, &reason))
        return std::nullopt;
    // The message stays empty; the kind and the writer's reason carry the failure.
    StoreFault fault = Fault(StoreFault::Kind::WriteFailed, QString());
    fault.reason = reason;
    return fault;
}

// The differences between the set and the request that matter, or nullopt.
std::optional<StoreFault> OtherGeometry(const engine::CalibrationSet &set, const engine::SweepRequest &request,
                                        bool cyclesMatter)
{
    // With cyclesMatter false, a set that differs in cycles alone counts as matching, while
    // another start or step is still refused.
    std::vector<formats::GeometryField> differences = formats::GeometryDifferences(set, request);
    if (!cyclesMatter)
        std::erase(differences, formats::GeometryField::Cycles);
    if (differences.empty())
        return std::nullopt;
    StoreFault fault = Fault(StoreFault::Kind::OtherGeometry, QString());
    // The text is made before the list is moved away on the next line.
    fault.differenceText = formats::GeometryDifferenceText(set, request, differences);
    fault.differences = std::move(differences);
    return fault;
}

}  // namespace

CalibrationStore::CalibrationStore(engine::Calibration &calibration) : m_calibration(calibration) {}

engine::CalibrationSet CalibrationStore::currentSet(double startHz, double stepHz, double entryCycles) const
{
    engine::CalibrationSet set;
    set.startHz = startHz;
    set.stepHz = stepHz;
    // The cycles of an installed set win over the front end's entry, which is used only while
    // m_cycles is empty.
    set.cycles = m_cycles.value_or(entryCycles);
    set.slotList = m_calibration.calibratedSlots();
    return set;
}

bool CalibrationStore::applyGeometry(SweepGeometry &geometry, double startHz, double stepHz)
{
    bool changed = false;
    const auto setStart = [&] {
        // An equal value is not set again, because a change of geometry clears the calibration.
        if (geometry.startHz() != startHz) {
            geometry.setStartHz(startHz);
            changed = true;
        }
    };
    const auto setStep = [&] {
        if (geometry.stepHz() != stepHz) {
            geometry.setStepHz(stepHz);
            changed = true;
        }
    };
    // The front end refuses an end above its limit, so the order is chosen in
    // which the pair never passes through one: one of the two orders always
    // stays within it when both pairs do.
    if (!geometry.accepts(startHz, geometry.stepHz())) {
        // Say the limit were 100 and the end start plus 10 steps. Going from start 10, step 8 (end
        // 90) to start 50, step 2 (end 70), the start first would give 50 + 80 = 130; the step
        // first passes through 10 + 20 = 30.
        setStep();
        setStart();
    } else {
        setStart();
        setStep();
    }
    return changed;
}

QString CalibrationStore::geometryProblem(const SweepGeometry &geometry, double startHz, double stepHz, double cycles)
{
    engine::SweepRequest request;
    request.startHz = startHz;
    request.stepHz = stepHz;
    request.cycles = cycles;
    // Both must agree: the front end on start and step, and the sweep session on the request with
    // its cycles. An empty text means usable, which the callers test with isEmpty().
    if (geometry.accepts(startHz, stepHz) && engine::SweepSession::fits(request))
        return QString();
    return QCoreApplication::translate("CalibrationStore", "起始频率 %1 Hz、步进频率 %2 Hz 无法用于扫描")
        .arg(numeric::PlainNumberText(startHz), numeric::PlainNumberText(stepHz));
}

CalibrationInstall CalibrationStore::installFile(const QString &path, SweepGeometry &geometry)
{
    const formats::CalibrationReadResult read = formats::ReadCalibrationFile(path);
    CalibrationInstall result;
    if (!read) {
        result.fault = Fault(StoreFault::Kind::Refused, read.message);
        return result;
    }
    // The front end's own cycles are checked, not the file's, because installing changes only
    // start and step. Nothing has changed yet, so a refused file leaves the geometry and the
    // calibration as they were.
    if (const QString problem = geometryProblem(geometry, read.set->startHz, read.set->stepHz, geometry.cycles());
        !problem.isEmpty()) {
        result.fault = Fault(StoreFault::Kind::UnusableGeometry,
                             QCoreApplication::translate("CalibrationStore", "无法载入校准文件“%1”：%2。").arg(path, problem));
        return result;
    }
    return installSet(*read.set, path, geometry);
}

CalibrationInstall CalibrationStore::installSet(const engine::CalibrationSet &set, const QString &path,
                                                SweepGeometry &geometry)
{
    CalibrationInstall result;
    // Each change clears the calibration: the slots come after.
    result.geometryChanged = applyGeometry(geometry, set.startHz, set.stepHz);
    for (const engine::SlotCalibration &slot : set.slotList) {
        m_calibration.install(slot);
        result.installed.push_back(slot.slot);
    }
    // Kept so that currentSet later describes these slots with the cycles they were made with.
    m_cycles = set.cycles;
    // Made absolute, so the name still holds if the working directory changes.
    m_file = QFileInfo(path).absoluteFilePath();
    return result;
}

std::optional<StoreFault> CalibrationStore::saveFile(const QString &path, const engine::CalibrationSet &set)
{
    // m_file changes only after the write succeeded; a failed save leaves the earlier file in
    // force.
    if (std::optional<StoreFault> fault = Written(path, formats::CalibrationFileBytes(set)))
        return fault;
    m_file = QFileInfo(path).absoluteFilePath();
    return std::nullopt;
}

QString CalibrationStore::rememberedPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("calibration.json"));
}

std::optional<CalibrationInstall> CalibrationStore::installRemembered(SweepGeometry &geometry)
{
    const QString path = rememberedPath();
    // No remembered file is a normal start, told apart from a fault by nullopt.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    // Brought back, but not the file in force: 保存配置 names only a file the user chose.
    const QString inForce = m_file;
    // On success this sets m_file to the remembered path, which the next line undoes.
    CalibrationInstall result = installFile(path, geometry);
    m_file = inForce;
    return result;
}

std::optional<StoreFault> CalibrationStore::saveRemembered(const engine::CalibrationSet &set)
{
    // Saved even with no slot calibrated, so that the next start does not
    // bring back a calibration this run cleared.
    const QString path = rememberedPath();
    // The data directory may not exist yet. If it cannot be made, the write below fails and
    // reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return Written(path, formats::CalibrationFileBytes(set));
}

SetupOpening CalibrationStore::openSetup(const QString &path, const engine::SweepRequest &current,
                                         const SweepGeometry &geometry)
{
    SetupOpening opening;
    // Called before any calibration or setup is put into the opening, so a refused one carries the
    // fault alone.
    const auto refuse = [&opening](const QString &message) {
        opening.fault = Fault(StoreFault::Kind::Refused, message);
        return opening;
    };
    formats::SetupReadResult read = formats::ReadSetupFile(path, current);
    if (!read.setup)
        return refuse(read.error ? read.error->message : QCoreApplication::translate("CalibrationStore", "无法打开配置文件 %1").arg(path));
    const engine::SweepRequest &request = read.setup->request;
    // Here the setup's own cycles are checked, since the request comes from the file as a whole.
    if (const QString problem = geometryProblem(geometry, request.startHz, request.stepHz, request.cycles);
        !problem.isEmpty())
        return refuse(QCoreApplication::translate("CalibrationStore", "无法打开配置文件 %1：%2。").arg(path, problem));

    // The calibration is read and checked before anything changes, so a
    // setup that cannot be used leaves the front end as it was.
    if (!read.setup->calibrationPath.isEmpty()) {
        const QString &calibrationPath = read.setup->calibrationPath;
        formats::CalibrationReadResult cal = formats::ReadCalibrationFile(calibrationPath);
        if (!cal)
            return refuse(QCoreApplication::translate("CalibrationStore", "无法打开配置文件 %1：%2").arg(path, cal.message));
        // Cycles are left out of the comparison: a calibration with the same start and step serves
        // a sweep that settles longer or shorter.
        if (const std::optional<StoreFault> other = OtherGeometry(*cal.set, request, false))
            return refuse(QCoreApplication::translate("CalibrationStore", "无法打开配置文件 %1：校准文件 %2 不是为这次扫描做的（%3）。")
                              .arg(path, calibrationPath, other->differenceText));
        opening.calibration = std::move(cal.set);
    }
    // Moved last, because request and the calibration path above are references into it.
    opening.setup = std::move(read.setup);
    return opening;
}

CalibrationInstall CalibrationStore::applySetup(const SetupOpening &opening, SweepGeometry &geometry)
{
    // Needs an opening without a fault; otherwise setup is empty and must not be dereferenced.
    const engine::SweepRequest &request = opening.setup->request;
    // Start and step then come from the calibration set, which openSetup found to match the
    // request. This also puts the calibration file in force.
    if (opening.calibration)
        return installSet(*opening.calibration, opening.setup->calibrationPath, geometry);
    CalibrationInstall result;
    result.geometryChanged = applyGeometry(geometry, request.startHz, request.stepHz);
    return result;
}

std::optional<StoreFault> CalibrationStore::saveSetup(const QString &path, const engine::SweepRequest &request,
                                                      const std::vector<analysis::Limit> &limits,
                                                      const std::optional<analysis::Bins> &bins) const
{
    // A file this program would refuse to open is not written: the limits
    // must lie in the sweep the front end now holds.
    const formats::SetupReadResult check =
        formats::ParseSetup(formats::SetupBytes(request, m_file, limits, bins), path, request);
    if (!check.setup)
        return Fault(StoreFault::Kind::Refused,
                     QCoreApplication::translate("CalibrationStore", "无法保存配置：%1").arg(check.error ? check.error->message : QString()));
    // The calibration named is the file last installed or saved by the user, never the remembered
    // one, because installRemembered restores m_file.
    if (const std::optional<QString> failed = formats::WriteSetupFile(path, request, m_file, limits, bins))
        return Fault(StoreFault::Kind::WriteFailed, *failed);
    return std::nullopt;
}

std::optional<StoreFault> CalibrationStore::openForCalibration(const QString &path,
                                                               const engine::SweepRequest &request)
{
    // Stored before the checks, so after a fault the path and m_set may belong to different files;
    // saveSlot must not follow then.
    m_setPath = path;
    // A FIFO or a device keeps no earlier calibration to add to: the slot
    // is written to it where it is.
    if (!QFileInfo::exists(path) || platform::WriteTargetOf(path) == platform::WriteTarget::InPlace) {
        // Starts without slots but with the request's geometry, so the first saveSlot writes a
        // file that later requests can be compared with.
        m_set = engine::CalibrationSet{};
        m_set.startHz = request.startHz;
        m_set.stepHz = request.stepHz;
        m_set.cycles = request.cycles;
        return std::nullopt;
    }
    formats::CalibrationReadResult read = formats::ReadCalibrationFile(path);
    if (!read)
        return Fault(StoreFault::Kind::Refused, read.message);
    // Cycles count here: a set has one cycles value for all its slots, so a slot made with another
    // value cannot join it.
    if (std::optional<StoreFault> other = OtherGeometry(*read.set, request, true))
        return other;
    m_set = std::move(*read.set);
    return std::nullopt;
}

std::optional<StoreFault> CalibrationStore::installSlot(const QString &path, const engine::SweepRequest &request)
{
    m_setPath = path;
    // Missing and NoSlot carry no text, so a caller has to tell them by kind.
    if (!QFileInfo::exists(path))
        return Fault(StoreFault::Kind::Missing, QString());
    formats::CalibrationReadResult read = formats::ReadCalibrationFile(path);
    if (!read)
        return Fault(StoreFault::Kind::Refused, read.message);
    // A measurement may settle longer or shorter than the calibration did.
    if (std::optional<StoreFault> other = OtherGeometry(*read.set, request, false))
        return other;
    const engine::SlotKey slot = request.slot();
    for (const engine::SlotCalibration &s : read.set->slotList) {
        if (s.slot == slot) {
            m_calibration.install(s);
            // The set is moved only after the install, because s refers into it, and the return
            // follows at once because the loop's list has been moved from.
            m_set = std::move(*read.set);
            return std::nullopt;
        }
    }
    // Reached without touching m_calibration or m_set: the file is readable and matches, but holds
    // no slot for this request.
    return Fault(StoreFault::Kind::NoSlot, QString());
}

std::optional<StoreFault> CalibrationStore::saveSlot(const engine::SlotCalibration &slot)
{
    // A slot with the same key is replaced, others stay. m_set keeps growing, so each save writes
    // all slots so far, and one whose write failed goes out with the next.
    formats::AddOrReplaceSlot(m_set, slot);
    return Written(m_setPath, formats::CalibrationFileBytes(m_set));
}

}  // namespace na::control
