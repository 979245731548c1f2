#pragma once
// The measurement as both front ends drive it: one sweep session on the
// Instrument's data port with its watchdog, the points in a SweepModel, the
// averaging count, automatic repetition, the checks of a finished sweep (a
// reading out of range, a doubtful calibration), the sweep's notes and the
// part test. It knows no window: a front end asks for a sweep, and maps
// what the signals say to its controls, texts, boxes or exit status.
//
// The signals of one sweep come in this order: activityChanged(Measuring,
// Calibrating or Open) at the request, progress() as blocks arrive, then at
// the end noteChanged() for each judgement of the notes, the outcome
// (finished, cancelled or failed) and activityChanged(Idle); a stall comes
// after that as stalled().

#include "analysis/statusnote.h"
#include "control/productiontest.h"
#include "control/sweepmodel.h"
#include "control/sweepnotes.h"
#include "engine/measurement.h"
#include "engine/sweepsession.h"
#include "engine/sweepwatchdog.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace na::engine {
class Calibration;
}

namespace na::control {

class Instrument;

class MeasurementController : public QObject {
    Q_OBJECT
public:
    enum class Activity {
        Idle,
        Measuring,
        Calibrating,
        Open,  // the open compensation's sweep
    };

    // Sweeps run on `instrument`'s data port at its port in use, with
    // `calibration`; both outlive the controller.
    MeasurementController(Instrument &instrument, engine::Calibration &calibration, QObject *parent = nullptr);

    // A sweep of `request`: a measurement, a calibration into the request's
    // slot, or the open compensation's sweep of it. A pending repetition is
    // dropped first; the repetition starts again after a measurement.
    void measure(const engine::SweepRequest &request);
    void calibrate(const engine::SweepRequest &request);
    void measureOpen(const engine::SweepRequest &request);
    // The user's cancel: the cancel byte, the points received kept.
    void cancel();

    Activity activity() const { return m_activity; }
    bool isRunning() const { return m_session.isRunning(); }

    // Automatic analysis every `intervalMs` (nullopt: off). The first sweep
    // starts interval + 100 ms from now, and each completed measurement
    // starts the next interval + 2 ms after its end (a negative delay is
    // none). False when the first delay is too large for a timer: nothing
    // starts then, but repetition stays on and the next completed
    // measurement tries again (repeatIntervalTooLarge when it cannot).
    bool setRepeat(std::optional<double> intervalMs);
    // A new interval for the delays from the next completed measurement on,
    // without starting anything.
    void setRepeatInterval(double intervalMs);
    bool repeats() const { return m_repeatMs.has_value(); }
    // The pending repetition's sweep is dropped (repetition stays on; the
    // next completed measurement schedules it again).
    void dropPendingRepeat() { m_repeatTimer.stop(); }
    // The repetition's next sweep is pending.
    bool repeatPending() const { return m_repeatTimer.isActive(); }
    const QTimer &repeatTimer() const { return m_repeatTimer; }
    // Where a repeated sweep's request comes from (the window's entries as
    // they are then); nullopt from it ends the repetition's run. Without a
    // source the last measurement's request is measured again.
    void setRepeatRequest(std::function<std::optional<engine::SweepRequest>()> source);
    // The delay of a repetition: interval + `extraMs` as a timer's
    // milliseconds (negative: 0), nullopt when it does not fit.
    static std::optional<int> repeatDelayMs(double intervalMs, double extraMs);

    // Sweeps per run from the next start on, 1..64 (clamped).
    void setAverages(int sweeps) { m_session.setAverages(sweeps); }
    int averages() const { return m_session.averages(); }

    // The checks of a finished sweep on the model's points, raw parts and
    // `calibration`: a measurement the range cannot read (the |Z| rule only
    // when the request's slot is calibrated), and a calibration whose
    // standard is doubtful (see analysis/sweepchecks.h).
    static bool measurementOutOfRange(const SweepModel &model, const engine::Calibration &calibration,
                                      const engine::SweepRequest &request);
    // The note of a measurement out of range: outOfRangeText() and, when a
    // setting would read the load, the suggestion (analysis::SuggestSetting);
    // nullopt when the sweep reads.
    static std::optional<QString> outOfRangeNote(const SweepModel &model, const engine::Calibration &calibration,
                                                 const engine::SweepRequest &request);
    static bool calibrationDoubtful(const SweepModel &model, const engine::Calibration &calibration,
                                    const engine::SweepRequest &request);
    // The notes they leave, and the part test's verdicts.
    static QString outOfRangeText();
    static QString doubtfulCalibrationText();
    static QString passNoteText();
    static QString failNoteText();
    // "无效": a limit looked at a point that cannot be trusted.
    static QString invalidNoteText();
    // The status panel's word for a verdict: one of the three above.
    static QString verdictNoteText(const analysis::Verdict &verdict);

    SweepModel &model() { return m_model; }
    const SweepModel &model() const { return m_model; }
    engine::SweepSession &session() { return m_session; }
    engine::SweepWatchdog &watchdog() { return m_watchdog; }
    SweepNotes &notes() { return m_notes; }
    ProductionTest &productionTest() { return m_productionTest; }
    Instrument &instrument() { return m_instrument; }

signals:
    void activityChanged(na::control::MeasurementController::Activity activity);
    // Sweep `sweep` of the run (from 1) has `points` of its points
    // (0..104): at the start of the stream and after each block.
    void progress(int sweep, int points);
    void temperatureMeasured(double celsius);
    // The note that applies after the sweep (SweepNotes::noteChanged).
    void noteChanged(const std::optional<na::analysis::StatusNote> &note);
    // A sweep of `kind` completed: the model, the calibration, the notes
    // and the part test hold its results.
    void finished(na::engine::SweepKind kind);
    // The sweep was cancelled (by the user or the watchdog); `meanKept`
    // when an averaged measurement's completed sweeps became the last
    // measurement.
    void cancelled(bool meanKept);
    void failed(na::engine::SweepFailure reason);
    // The watchdog stopped a sweep whose instrument went silent.
    void stalled();
    // A completed measurement could not start the repetition's delay.
    void repeatIntervalTooLarge();

private:
    void start(const engine::SweepRequest &request, engine::SweepKind kind);
    void onPhase(engine::SweepPhase phase);
    void onFinished();
    void scheduleRepeat();
    void onRepeatTick();
    void onBlock();
    void setActivity(Activity activity);

    Instrument &m_instrument;
    engine::Calibration &m_calibration;
    SweepModel m_model;
    engine::SweepSession m_session;
    engine::SweepWatchdog m_watchdog;
    // Made before the controller's own handler of the phases: its drift
    // judgement comes before the checks and the verdict offer their notes.
    SweepNotes m_notes;
    ProductionTest m_productionTest;
    Activity m_activity = Activity::Idle;
    QTimer m_repeatTimer;
    std::optional<double> m_repeatMs;
    std::function<std::optional<engine::SweepRequest>()> m_repeatRequest;
    std::optional<engine::SweepRequest> m_lastMeasurementRequest;
};

}  // namespace na::control
