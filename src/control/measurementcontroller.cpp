/*
 * Turns the phases of one sweep session into activities, outcomes, notes and repetition.
 * measure(), calibrate() and measureOpen() share start(); the session answers through
 * phaseChanged, which onPhase() sorts by phase and kind. A completed sweep goes on to
 * onFinished(), where the checks and the part test offer their notes before finished() is emitted.
 * Only a completed measurement arms the repeat timer there, and its tick leads back to measure().
 * The static checks copy model and calibration values into plain arrays and leave the judging to
 * the analysis functions.
 */
#include "control/measurementcontroller.h"

#include "analysis/sweepchecks.h"
#include "control/instrument.h"
#include "engine/calibration.h"
#include "numeric/numtext.h"
#include "platform/serialcontrol.h"

#include <algorithm>
#include <array>

namespace na::control {

namespace {

// Delays of the repetition beyond its interval: before the first sweep, and
// after each completed measurement.
constexpr double kFirstRepeatExtraMs = 100.0;
constexpr double kNextRepeatExtraMs = 2.0;

// The finished sweep's raw parts and one or two quantities per point.
struct SweepValues {
    // The doubles start uninitialised in a local SweepValues, so only entries already filled may
    // be read: one check passes on just the leading ones, the other fills all of them.
    std::array<engine::RawParts, engine::kSweepPointCount> raw;
    std::array<double, engine::kSweepPointCount> first;
    std::array<double, engine::kSweepPointCount> second;
};

// The standard of the request's range when its slot is calibrated: only
// then does its |Z| say what the load is.
std::optional<double> CalibratedStandard(const engine::Calibration &calibration,
                                         const engine::SweepRequest &request)
{
    if (!calibration.isCalibrated(request.slot()))
        return std::nullopt;
    return calibration.standardResistance(int(request.range));
}

}  // namespace

// Members are built in the order the header declares them: the session needs the model, and the
// watchdog and the notes need the session. Moving a declaration would hand one of them an object
// not yet constructed.
MeasurementController::MeasurementController(Instrument &instrument, engine::Calibration &calibration,
                                             QObject *parent)
    : QObject(parent),
      m_instrument(instrument),
      m_calibration(calibration),
      m_session(instrument.dataPort(), calibration, m_model),
      m_watchdog(m_session),
      m_notes(m_session, m_model)
{
    // The main window's old name for the timer of 自动分析.
    m_repeatTimer.setObjectName(QStringLiteral("Timer1"));
    // Single shot, because each completed measurement arms the next delay itself; the sweep's own
    // length thus comes on top of the interval.
    m_repeatTimer.setSingleShot(true);
    connect(&m_repeatTimer, &QTimer::timeout, this, &MeasurementController::onRepeatTick);
    connect(&m_session, &engine::SweepSession::phaseChanged, this, &MeasurementController::onPhase);
    // The reason goes out before Idle, so a slot on failed() still finds in activity() which kind
    // of sweep it was.
    connect(&m_session, &engine::SweepSession::failed, this, [this](engine::SweepFailure reason) {
        emit failed(reason);
        setActivity(Activity::Idle);
    });
    connect(&m_session, &engine::SweepSession::temperatureMeasured, this,
            &MeasurementController::temperatureMeasured);
    connect(&m_watchdog, &engine::SweepWatchdog::stalled, this, &MeasurementController::stalled);
    connect(&m_notes, &SweepNotes::noteChanged, this, &MeasurementController::noteChanged);
    // After the session's own handler: the block is decoded when this runs.
    connect(&instrument.dataPort(), &platform::SerialControl::comm, this, &MeasurementController::onBlock);
}

QString MeasurementController::outOfRangeText() { return tr("超出量程，请选择合适的量程"); }
QString MeasurementController::doubtfulCalibrationText() { return tr("校准结果可疑，请检查标准电阻"); }
QString MeasurementController::passNoteText() { return tr("合格"); }
QString MeasurementController::failNoteText() { return tr("不合格"); }
QString MeasurementController::invalidNoteText() { return tr("无效"); }

QString MeasurementController::verdictNoteText(const analysis::Verdict &verdict)
{
    // Tested first: an invalid verdict reads as invalid whatever its pass flag holds.
    if (verdict.invalid)
        return invalidNoteText();
    return verdict.pass ? passNoteText() : failNoteText();
}

void MeasurementController::measure(const engine::SweepRequest &request)
{
    start(request, engine::SweepKind::Measurement);
}

void MeasurementController::calibrate(const engine::SweepRequest &request)
{
    start(request, engine::SweepKind::Calibration);
}

void MeasurementController::measureOpen(const engine::SweepRequest &request)
{
    start(request, engine::SweepKind::Open);
}

void MeasurementController::start(const engine::SweepRequest &request, engine::SweepKind kind)
{
    // A calibration or open sweep started here also halts a waiting repetition. repeats() stays
    // true, but the run resumes only once a measurement completes.
    m_repeatTimer.stop();
    // Calibration and open requests are not remembered, so a repetition without a source never
    // measures with their settings.
    if (kind == engine::SweepKind::Measurement)
        m_lastMeasurementRequest = request;
    m_session.start(request, kind, m_instrument.portInUse());
}

void MeasurementController::cancel() { m_session.cancel(); }

void MeasurementController::setActivity(Activity activity)
{
    if (activity == m_activity)
        return;
    // Stored before the signal, so that a slot asking activity() gets the new value.
    m_activity = activity;
    emit activityChanged(activity);
}

void MeasurementController::onPhase(engine::SweepPhase phase)
{
    switch (phase) {
    case engine::SweepPhase::Idle:
        return;
    case engine::SweepPhase::Requested:
        switch (m_session.kind()) {
        case engine::SweepKind::Measurement:
            // Before the activity changes, so that slots on activityChanged(Measuring) already
            // find the part test's old verdict gone.
            m_productionTest.sweepStarted();
            setActivity(Activity::Measuring);
            return;
        case engine::SweepKind::Calibration: setActivity(Activity::Calibrating); return;
        case engine::SweepKind::Open: setActivity(Activity::Open); return;
        }
        return;
    case engine::SweepPhase::Running:
        onBlock();  // the progress from the first moment
        return;
    case engine::SweepPhase::Cancelled:
        // start() stopped what was pending then, but setRepeat() may have armed the timer while
        // the sweep ran.
        m_repeatTimer.stop();
        // Called for every kind of sweep: the part test ignores it outside its Measuring stage, so
        // a cancelled calibration leaves the last verdict standing.
        m_productionTest.sweepAbandoned();
        emit cancelled(m_session.meanKept());
        setActivity(Activity::Idle);
        return;
    case engine::SweepPhase::Failed:
        // failed() follows at once and ends the activity.
        m_repeatTimer.stop();
        m_productionTest.sweepAbandoned();
        return;
    case engine::SweepPhase::Finished:
        onFinished();
        return;
    }
}

void MeasurementController::onFinished()
{
    const engine::SweepKind kind = m_session.kind();
    // The readings and the calibration are kept either way; a note joins
    // the sweep's others (SweepNotes judged its drift already). An open
    // reads beyond the range by its nature.
    if (kind == engine::SweepKind::Calibration) {
        if (calibrationDoubtful(m_model, m_calibration, m_session.request()))
            m_notes.offer({analysis::StatusNoteKind::DoubtfulCalibration, doubtfulCalibrationText()});
    } else if (kind == engine::SweepKind::Measurement) {
        // One sweep can leave both this note and a verdict; they are offered separately, and
        // neither suppresses the other here.
        if (const std::optional<QString> text = outOfRangeNote(m_model, m_calibration, m_session.request()))
            m_notes.offer({analysis::StatusNoteKind::OutOfRange, *text});
        if (m_model.lastComplete()) {
            // judge() also counts the part, so it is called once per completed measurement.
            // Without limits or bins it returns nullopt and no verdict note is offered.
            if (const std::optional<analysis::Verdict> verdict = m_productionTest.judge(*m_model.lastComplete()))
                m_notes.offer({analysis::StatusNoteKind::Verdict, verdictNoteText(*verdict)});
        }
    }
    emit finished(kind);
    setActivity(Activity::Idle);
    // Comes last, so a slot on finished() can still switch repetition off or change the interval.
    // Dropping a pending repetition from such a slot has no effect, as the timer is armed only
    // now.
    if (kind == engine::SweepKind::Measurement)
        scheduleRepeat();
}

std::optional<int> MeasurementController::repeatDelayMs(double intervalMs, double extraMs)
{
    try {
        // With 100 ms extra, an interval of 500 gives 600, and -300 gives -200, raised to 0. An
        // interval of 3e9 exceeds an int and ends in the catch.
        return std::max(0, numeric::ToInt32(intervalMs + extraMs));
    } catch (const numeric::OverflowError &) {
        return std::nullopt;
    }
}

bool MeasurementController::setRepeat(std::optional<double> intervalMs)
{
    // Stored before the delay is checked, which is why repetition stays on when false is returned.
    // An interval of 1000 starts the first sweep after 1100 ms and later ones 1002 ms after the
    // previous end.
    m_repeatMs = intervalMs;
    m_repeatTimer.stop();
    if (!intervalMs)
        return true;
    const std::optional<int> delay = repeatDelayMs(*intervalMs, kFirstRepeatExtraMs);
    if (!delay)
        return false;
    m_repeatTimer.start(*delay);
    return true;
}

void MeasurementController::setRepeatInterval(double intervalMs)
{
    // While repetition is off the value is ignored, so this cannot switch it on. A delay already
    // running keeps its old length.
    if (m_repeatMs)
        m_repeatMs = intervalMs;
}

void MeasurementController::setRepeatRequest(std::function<std::optional<engine::SweepRequest>()> source)
{
    m_repeatRequest = std::move(source);
}

void MeasurementController::scheduleRepeat()
{
    if (!m_repeatMs)
        return;
    const std::optional<int> delay = repeatDelayMs(*m_repeatMs, kNextRepeatExtraMs);
    // The interval is kept, so the signal comes again after each completed measurement until the
    // interval is changed or repetition is switched off.
    if (!delay) {
        emit repeatIntervalTooLarge();
        return;
    }
    m_repeatTimer.start(*delay);
}

void MeasurementController::onRepeatTick()
{
    // Asked at the tick, not when the delay was armed, so changes made during the wait count. On
    // nullopt nothing is armed again, yet a later completed measurement resumes the run.
    const std::optional<engine::SweepRequest> request =
        m_repeatRequest ? m_repeatRequest() : m_lastMeasurementRequest;
    if (request)
        measure(*request);
}

void MeasurementController::onBlock()
{
    // The port's comm signal also arrives outside a running sweep; such events must not report
    // progress.
    if (!m_session.isRunning())
        return;
    // With 2 sweeps completed and 30 points received this reports sweep 3, 30 points. The limit
    // keeps surplus points from pushing the count past a full sweep.
    emit progress(m_session.sweepsCompleted() + 1, std::min(m_session.pointsReceived(), engine::kSweepPointCount));
}

bool MeasurementController::measurementOutOfRange(const SweepModel &model, const engine::Calibration &calibration,
                                                  const engine::SweepRequest &request)
{
    SweepValues v;
    std::size_t read = 0;  // the points that were readings, in order
    for (int n = 0; n < engine::kSweepPointCount; ++n) {
        // Readings are packed without gaps: if points 0 and 1 are damaged, point 2 lands in entry
        // 0. Indexes into `v` are therefore not point numbers, and with every point damaged the
        // spans are empty.
        if (model.validity(n) == engine::PointValidity::Damaged)
            continue;
        v.raw[read] = model.rawParts(n);
        v.first[read] = model.magnitude(n);
        ++read;
    }
    return analysis::MeasurementOutOfRange(std::span(v.raw).first(read), std::span(v.first).first(read),
                                           CalibratedStandard(calibration, request));
}

std::optional<QString> MeasurementController::outOfRangeNote(const SweepModel &model,
                                                             const engine::Calibration &calibration,
                                                             const engine::SweepRequest &request)
{
    if (!measurementOutOfRange(model, calibration, request))
        return std::nullopt;
    QString text = outOfRangeText();
    // Here damaged points stay in place, marked by their quality, so that entry n matches point n
    // of the magnitudes.
    std::array<engine::PointQuality, engine::kSweepPointCount> quality;
    for (int n = 0; n < engine::kSweepPointCount; ++n)
        quality[std::size_t(n)] = model.quality(n);
    if (const std::optional<analysis::SettingSuggestion> suggestion =
            analysis::SuggestSetting(request, model.magnitudes(), quality, CalibratedStandard(calibration, request)))
        text += analysis::SuggestionText(*suggestion);
    return text;
}

bool MeasurementController::calibrationDoubtful(const SweepModel &model, const engine::Calibration &calibration,
                                                const engine::SweepRequest &request)
{
    // One damaged point is enough to doubt the calibration, and the return ensures that the arrays
    // below hold readings only.
    for (int n = 0; n < engine::kSweepPointCount; ++n)
        if (model.validity(n) == engine::PointValidity::Damaged)
            return true;
    const int range = int(request.range);
    const int drive = engine::DriveCode(request.voltage, request.gain);
    SweepValues v;
    for (int n = 0; n < engine::kSweepPointCount; ++n) {
        v.raw[std::size_t(n)] = model.rawParts(n);
        // In this check `first` holds the magnitude factors and `second` the phase offsets, not
        // |Z|.
        v.first[std::size_t(n)] = calibration.magnitudeFactor(range, drive, n);
        v.second[std::size_t(n)] = calibration.phaseOffset(range, drive, n);
    }
    return analysis::CalibrationDoubtful(v.raw, v.first, v.second);
}

}  // namespace na::control
