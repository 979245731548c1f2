#pragma once
// One run of `calibrate`, `compensate open` or `measure` on the event loop: the calibration file
// checked, the instrument found (a device, a port slot, the simulator, or
// discovery on COM1 then COM2), the sweep or sweeps run by the control
// layer's MeasurementController, the results written. What is its own is the
// console's texts, the output files and the exit status. With a setup file its sweep
// and calibration file come first (options given win), and a measurement is
// judged by its limits and bins: the verdict on the console, in the JSON
// output and in the part log, status 5 for a part that fails. finished()
// tells the exit status; every message is on the console by then.

#include "cli/commandoptions.h"
#include "cli/console.h"
#include "analysis/limits.h"
#include "control/calibrationstore.h"
#include "engine/calibration.h"
#include "engine/measurement.h"
#include "platform/devicecatalogue.h"
#include "platform/qsettingsstore.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace na::engine {
enum class SweepKind;
enum class SweepFailure;
}  // namespace na::engine
namespace na::control {
class Instrument;
class MeasurementController;
struct LinkStatus;
}  // namespace na::control
namespace na::sim {
class PtyInstrument;
}
namespace na::cli {

class SweepOutput;

class CommandRun : public QObject {
    Q_OBJECT
public:
    CommandRun(const CommandOptions &options, Console &console, QObject *parent = nullptr);
    ~CommandRun() override;

    // Begins the run; call it from the event loop. finished() comes once:
    // from this call when the options or files are refused, else later.
    void start();
    // SIGINT or SIGTERM: the cancel byte goes out when a sweep runs, the
    // sweeps already written stay, the port closes; status 130.
    void interrupt();

    int exitStatus() const { return m_status; }

    // The calibrate command that makes the slot a measurement needs, with
    // the instrument options as given and `calibrationPath`.
    static QString calibrateCommand(const CommandOptions &options, const QString &calibrationPath);

signals:
    void finished(int status);

private:
    bool prepareSetup();
    bool prepareCalibration();
    bool prepareOutput();
    void locateInstrument();
    void onLinkChanged(const control::LinkStatus &status);
    void startSweep();
    void onFinished(engine::SweepKind kind);
    void onFailure(engine::SweepFailure reason);
    void onStalled();
    void onProgress(int sweep, int points);
    void onTemperature(double celsius);
    void onCalibrationEnded();
    void onOpenEnded();
    void onMeasurementEnded();
    // The drift checks of a finished measurement sweep: false when it ended
    // the run (--max-drift); a warning on the console for a drift worth a note.
    bool acceptDrift(const engine::MeasuredSweep &sweep);
    // The verdict on a completed measurement when a setup judges it: said,
    // written to the part log, and the status it ends with.
    int reportVerdict(const engine::MeasuredSweep &sweep, const analysis::Verdict &verdict);
    // The warnings of a sweep's invalid points on standard error (unless
    // --quiet; a repeated run says them again only when they change).
    void warnOfInvalidPoints(const engine::MeasuredSweep &sweep);
    // kExitDone becomes kExitUntrusted under --strict after an invalid point.
    int strictStatus(int status) const;
    void finish(int status, const QString &error = {});
    QString openFailureText();
    QString portName(int port) const;

    CommandOptions m_options;
    Console &m_console;

    // Declared first, destroyed last: the simulator outlives the port.
    std::unique_ptr<sim::PtyInstrument> m_simulator;
    platform::QtDeviceCatalogue m_catalogue;
    platform::QSettingsStore m_store;
    std::unique_ptr<control::Instrument> m_instrument;
    engine::Calibration m_calibration;
    // The calibration file: the slot measured with, or the one calibrated into.
    control::CalibrationStore m_calibrationFile{m_calibration};
    // The sweeps, on the Instrument's data port (made with it).
    std::unique_ptr<control::MeasurementController> m_controller;
    std::unique_ptr<SweepOutput> m_output;
    // The setup's limits and bins; m_judged when there is any to judge by
    // (the controller's part test judges a single measurement by them).
    std::vector<analysis::Limit> m_limits;
    std::optional<analysis::Bins> m_bins;
    bool m_judged = false;
    QTimer m_intervalTimer;
    QStringList m_probeReports;
    int m_sweepsDone = 0;
    QString m_temperature;
    QString m_lastDriftWarning;  // said once until the drift changes
    bool m_finished = false;
    int m_status = kExitDone;
    bool m_openRefused = false;  // the open sweep did not look like an open fixture
    bool m_sawInvalidPoint = false;     // a sweep written had an invalid point (--strict)
    QStringList m_lastValidityWarnings;  // as said for the last sweep
};

}  // namespace na::cli
