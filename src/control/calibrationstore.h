#pragma once
// The calibration and setup files as both front ends use them: read, checked
// against the sweep, installed, saved and remembered under one geometry
// policy. A calibration holds only for the start and step it was made for, and
// a changed start or step clears every slot: so a file's start and step are
// set first (in the order that never passes through an end the entries
// refuse), and its slots installed after.

#include "analysis/limits.h"
#include "engine/calibration.h"
#include "engine/measurement.h"
#include "formats/calibrationfile.h"
#include "formats/setupfile.h"

#include <QString>

#include <optional>
#include <vector>

namespace na::control {

// The start and step of the sweep a front end will run, where a file's
// geometry is put: the window's entries (whose change clears the
// calibration), the command line's request.
class SweepGeometry {
public:
    virtual ~SweepGeometry() = default;
    virtual double startHz() const = 0;
    virtual double stepHz() const = 0;
    virtual double cycles() const = 0;
    // Set as a user sets it; called only with a value that differs.
    virtual void setStartHz(double hz) = 0;
    virtual void setStepHz(double hz) = 0;
    // True when the front end takes this start and step as they are.
    virtual bool accepts(double startHz, double stepHz) const = 0;
};

// Why a file could not be used or written.
struct StoreFault {
    enum class Kind {
        Missing,           // the calibration file does not exist
        Refused,           // the file was refused as it reads (message names the file and the member)
        UnusableGeometry,  // its start and step cannot be swept here
        OtherGeometry,     // made for another sweep than the one asked for (see differences)
        NoSlot,            // the file has no calibration of the slot asked for
        WriteFailed,       // the file could not be written (message: the system's reason, or the text shown)
    };
    Kind kind = Kind::Refused;
    // The text the front end shows; empty where each front end words it
    // itself (Missing, OtherGeometry, NoSlot, a calibration file's WriteFailed).
    QString message;
    QString reason;  // WriteFailed: the system's reason
    std::vector<formats::GeometryField> differences;  // OtherGeometry
    QString differenceText;  // OtherGeometry: the differences in words
};

// What installing a calibration file did.
struct CalibrationInstall {
    std::optional<StoreFault> fault;
    std::vector<engine::SlotKey> installed;  // the slots installed, in the file's order
    bool geometryChanged = false;            // the start or the step was set to the file's

    explicit operator bool() const { return !fault; }
};

// A setup file read and checked, ready to be applied.
struct SetupOpening {
    std::optional<StoreFault> fault;
    std::optional<formats::Setup> setup;
    std::optional<engine::CalibrationSet> calibration;  // the calibration file it names, read
};

class CalibrationStore {
public:
    explicit CalibrationStore(engine::Calibration &calibration);

    // The calibration file in force: the one last installed or saved (absolute;
    // empty for none). A setup saved names it.
    QString file() const { return m_file; }
    // The settling cycles of the calibration in force: the file's, or the
    // last calibration sweep's (noteCalibrated); nullopt when none is known.
    std::optional<double> cycles() const { return m_cycles; }
    void noteCalibrated(double cycles) { m_cycles = cycles; }

    // The calibration in force as a file holds it, for a sweep of startHz and
    // stepHz (which every calibrated slot was made for); its cycles those in
    // force, else entryCycles.
    engine::CalibrationSet currentSet(double startHz, double stepHz, double entryCycles) const;

    // The one order of setting a new start and step: the step first when the
    // new start with the present step would be refused, else the start first.
    // Sets only what differs; true when anything did.
    static bool applyGeometry(SweepGeometry &geometry, double startHz, double stepHz);
    // Why startHz and stepHz cannot be swept ("起始频率 … 无法用于扫描"); empty when they can.
    static QString geometryProblem(const SweepGeometry &geometry, double startHz, double stepHz, double cycles);

    // Reads the calibration file at path and makes it the calibration in
    // force: its start and step into geometry, then every slot.
    CalibrationInstall installFile(const QString &path, SweepGeometry &geometry);
    // Writes the set as a calibration file at path; on success it is the file in force.
    std::optional<StoreFault> saveFile(const QString &path, const engine::CalibrationSet &set);

    // The file the remembered calibration lives in, in the user's data folder.
    static QString rememberedPath();
    // Installs the remembered calibration when there is one; nullopt when
    // there is none.
    std::optional<CalibrationInstall> installRemembered(SweepGeometry &geometry);
    // Writes set as the remembered calibration (its folder made when missing).
    std::optional<StoreFault> saveRemembered(const engine::CalibrationSet &set);

    // A setup file read against the sweep the window now holds, with the
    // calibration file it names; refused (a box's text) when it cannot be
    // used as it is, before anything changed.
    static SetupOpening openSetup(const QString &path, const engine::SweepRequest &current,
                                  const SweepGeometry &geometry);
    // Puts an opened setup's start and step into geometry and installs its
    // calibration; the selectors and the cycles are the front end's to set
    // first.
    CalibrationInstall applySetup(const SetupOpening &opening, SweepGeometry &geometry);
    // Writes a setup of request naming the calibration file in force; refused
    // when this program would not open it again.
    std::optional<StoreFault> saveSetup(const QString &path, const engine::SweepRequest &request,
                                        const std::vector<analysis::Limit> &limits,
                                        const std::optional<analysis::Bins> &bins) const;

    // The command line's calibrate: the calibration file at path to which the
    // new slot is added. A missing file starts an empty set for request's
    // sweep; an existing one must have been made for request's start, step
    // and cycles.
    std::optional<StoreFault> openForCalibration(const QString &path, const engine::SweepRequest &request);
    // The command line's measure: installs request's slot from the file at
    // path, which must have been made for request's start and step (the
    // settling cycles may differ).
    std::optional<StoreFault> installSlot(const QString &path, const engine::SweepRequest &request);
    // Puts slot into the set opened and writes the file whole.
    std::optional<StoreFault> saveSlot(const engine::SlotCalibration &slot);
    // The set last opened or installed from a file.
    const engine::CalibrationSet &set() const { return m_set; }

private:
    // Installs a set read from path: its start and step, then its slots.
    CalibrationInstall installSet(const engine::CalibrationSet &set, const QString &path, SweepGeometry &geometry);

    engine::Calibration &m_calibration;
    QString m_file;
    std::optional<double> m_cycles;
    engine::CalibrationSet m_set;
    QString m_setPath;  // where m_set is written, as the command line gave it
};

}  // namespace na::control
