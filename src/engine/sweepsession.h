#pragma once
// One measurement, calibration or open at a time on the data port: the
// request goes out, the stream comes in block by block, the decoder turns it
// into raw points, and each raw point runs once through calibration (or is
// recorded into the slot by a calibration sweep), the open's correction and
// the run's mean into the point sink; the session says what happened through
// its signals. It knows
// no window: a front end hands it a SweepRequest and maps its phases to
// controls, texts and boxes.
//
// Each measured point is corrected with its slot's open when the
// calibration compensates the slot. With more than one sweep per run
// (setAverages) the request goes out again after each sweep until N sweeps
// are done, and each point's result comes from the complex mean of its N raw
// values, calibrated (and for a measurement corrected with the open) once:
// averaging before the division keeps a weak point's noise from biasing
// |Z|. The sink shows the running mean throughout. An
// averaged calibration or open that does not complete leaves its slot as
// it was.

#include "engine/calibration.h"
#include "engine/deviceframedecoder.h"
#include "engine/measurement.h"
#include "engine/sweeppoint.h"

#include <QDateTime>
#include <QObject>

#include <array>
#include <complex>
#include <functional>
#include <optional>

namespace na::platform {
class SerialControl;
class SerialError;
}

namespace na::engine {

enum class SweepKind {
    Measurement,
    Calibration,
    Open,  // the fixture with no part: its calibrated impedance becomes the slot's open
};

enum class SweepPhase {
    Idle,       // nothing asked yet
    Requested,  // a request is being sent: the front end locks its controls
    Running,    // the request is on the wire; the stream is awaited
    Finished,   // the last point arrived
    Cancelled,  // the user cancelled; the tail of the stream is still decoded
    Failed,     // see SweepFailure; the rest of the sweep's bytes are discarded
};

enum class SweepFailure {
    RequestOverflow,  // a frequency word or the settling cycles do not fit the request
    PortOpen,         // the port could not be opened or written
    PortLost,         // the port vanished during the sweep
    StreamError,      // a byte could not be decoded (a field too large, a point beyond
                      // the store) or a block came short; the sweep was stopped
};

class SweepSession : public QObject {
    Q_OBJECT
public:
    SweepSession(platform::SerialControl &dataPort, Calibration &calibration, SweepPointSink &points,
                 QObject *parent = nullptr);

    // True when the request's words fit the wire: start and step as 32-bit
    // frequency words, the cycles as a byte.
    static bool fits(const SweepRequest &request);

    // Starts a sweep on port 1 or 2: phase Requested, then Running once the
    // request is written, or Failed with RequestOverflow or PortOpen.
    void start(const SweepRequest &request, SweepKind kind, int portNumber);
    // What becomes of the bytes a cancelled sweep still sends.
    enum class Tail {
        Decode,   // as a measurement, until the sweep's end or a byte that fails (the user's cancel)
        Discard,  // thrown away until the next start (an instrument given up on)
    };
    // Sends the cancel byte (a port that is gone cannot hear it) and enters
    // Cancelled; the points received are kept. The bytes still arriving for
    // a sweep that was running go as `tail` says, as one measurement sweep.
    // An averaged measurement with sweeps completed keeps their mean
    // instead: the sink shows it, it becomes the last measurement (averages
    // = the sweeps completed), and the stream's tail no longer changes it.
    void cancel(Tail tail = Tail::Decode);
    // The data port's receive notification. Never re-entered: a notification
    // that arrives while a block is handled (inside a modal box shown by a
    // slot) is taken after that block, in order.
    //
    // Blocks are decoded only while a sweep runs or a cancelled sweep drains;
    // otherwise they are read and discarded. The first byte of a running
    // sweep that fails to decode, or a block shorter than 20 bytes, stops the
    // sweep: the cancel byte goes out, the decoder is reset, the points
    // received are kept, phase Failed with StreamError follows, and the rest
    // of its bytes are discarded until the next start.
    void receiveBlock();

    SweepPhase phase() const { return m_phase; }
    SweepKind kind() const { return m_kind; }
    // From a request until the end, cancel or failure of that sweep.
    bool isRunning() const { return m_phase == SweepPhase::Requested || m_phase == SweepPhase::Running; }
    // Received blocks are decoded now (a sweep runs, or a cancelled one drains).
    bool isDecoding() const { return isRunning() || (m_phase == SweepPhase::Cancelled && m_draining); }
    // Bytes read and thrown away since the session was made, because no
    // sweep was decoding (for diagnostics: a device that talks on its own).
    qint64 discardedBytes() const { return m_discarded; }
    // A sweep reached its end since the last start.
    bool traceComplete() const { return m_traceComplete; }
    const SweepRequest &request() const { return m_request; }

    // Whether a start finds the data port open on its port with the data
    // port's settings and uses it as it is. Off (the window), every start
    // closes, configures and opens the port afresh; on (a repeated run on
    // the command line), the port and its lock file stay from the first
    // sweep to the last.
    void setKeepsPortOpen(bool keep) { m_keepsPortOpen = keep; }
    bool keepsPortOpen() const { return m_keepsPortOpen; }

    // Sweeps per run from the next start on, 1..64 (clamped).
    void setAverages(int sweeps);
    int averages() const { return m_averages; }
    // The sweeps of the current (or last) run completed so far.
    int sweepsCompleted() const { return m_completed; }
    // The last cancel kept the mean of an averaged measurement.
    bool meanKept() const { return m_meanKept; }
    // The current (or last) measurement is corrected with its slot's open.
    bool compensating() const { return m_compensating; }
    // The serial error number (platform::SerialErrorNumber) that failed the
    // last start with PortOpen; 0 when the last start did not fail so.
    int openErrorNumber() const { return m_openError; }
    // The serial error's own text for that failure (the system's reason);
    // empty when the last start did not fail so.
    const QString &openErrorText() const { return m_openErrorText; }
    // The last completed measurement sweep (nullopt before the first).
    const std::optional<MeasuredSweep> &lastMeasurement() const { return m_lastMeasurement; }
    // The points of the current sweep received so far (from the last start
    // or "S"; past the sweep's end for a stream that goes on).
    int pointsReceived() const { return m_decoder.fields().pointIndex; }
    // The current sweep's points are recorded into its slot.
    bool calibrating() const { return m_calibrating; }

    DeviceFrameDecoder &decoder() { return m_decoder; }
    Calibration &calibration() { return m_cal; }
    platform::SerialControl &port() { return m_port; }

    // The clock that stamps sweeps and calibrations (UTC); tests fix it.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    void phaseChanged(na::engine::SweepPhase phase);
    // Emitted right after phaseChanged(Failed).
    void failed(na::engine::SweepFailure reason);
    void temperatureMeasured(double celsius);
    void calibrationDone(na::engine::SlotKey slot);
    // An open completed and is stored for the slot; `leftOut` of its points
    // saturated (or never came) and are not corrected.
    void openDone(na::engine::SlotKey slot, int leftOut);
    // An open completed but does not look like an open fixture (see
    // LooksLikeOpen): nothing is stored. Emitted before
    // phaseChanged(Finished), in place of openDone.
    void openRefused(na::engine::SlotKey slot);
    // A run of more than one sweep begins sweep `sweep` of `total` (from 1).
    // From the second on, the sink shows the mean of the sweeps before it.
    void averagingSweep(int sweep, int total);
    // A run of more than one sweep is over (completed, cancelled or failed);
    // emitted once, before the signals that say how it ended.
    void averagingEnded();

private:
    // The decoder's host: forwards to the session's handlers.
    class DecoderLink : public DecoderHost {
    public:
        explicit DecoderLink(SweepSession &s) : m_s(s) {}
        void temperatureMeasured(double celsius) override { m_s.onTemperature(celsius); }
        void rawPoint(int n, RawParts raw) override { m_s.onRawPoint(n, raw); }
        void sweepEnded() override { m_s.onSweepEnded(); }
        // A block goes on only while the sweep is decoded: not after its end,
        // a cancel that discards its tail or a failure from inside a slot.
        bool keepDecoding() override { return m_s.isDecoding(); }

    private:
        SweepSession &m_s;
    };

    void onTemperature(double celsius);
    void onSweepEnded();
    // The pipeline: raw point n calibrated (or recorded), corrected and
    // averaged into the sink.
    void onRawPoint(int n, RawParts raw);
    // A raw point's |Z| and phase with the slot's factor and offset.
    RawPolar calibrated(int n, const RawPolar &raw) const;
    void finishRun(std::optional<double> temperature, const QDateTime &now);
    // The sweep just ended joins the run's sums.
    void commitSweep();
    // Point n of the run as the sink shows it: the mean of the completed
    // sweeps, with the current sweep's value when it has one.
    std::optional<std::complex<double>> runningValue(int n) const;
    // The calibrated impedance of a raw value of point n on the run's slot.
    std::complex<double> calibratedFromRaw(int n, std::complex<double> raw) const;
    // What the run makes of a mean raw value of point n: calibrated, and for
    // a measurement corrected with the slot's open.
    std::complex<double> resultOfRaw(int n, std::complex<double> raw) const;
    // Point n's quality with raw parts `raw` (the sink's assessment, with the
    // slot's calibration point).
    PointQuality qualityOf(int n, const RawParts &raw) const;
    // Point n shown as impedance z (|Z| and phase taken from it).
    SweepPoint shownAs(int n, std::complex<double> z) const;
    void show(const SweepPoint &point, PointUpdate update);
    // Puts back the slot's values from before an averaged calibration.
    void restoreCalibration();
    // Emits averagingEnded() once for a run of more than one sweep.
    void endAveraging();
    void writeMean();
    MeasuredSweep shownAsSweep(int averages, const QDateTime &time) const;
    void receiveOneBlock();
    void streamFailed();
    void sendCancel();
    void keepOpenError(const platform::SerialError &error);
    void enter(SweepPhase phase);
    void fail(SweepFailure reason);

    platform::SerialControl &m_port;
    Calibration &m_cal;
    SweepPointSink &m_sink;
    DecoderLink m_link{*this};
    DeviceFrameDecoder m_decoder;
    SweepRequest m_request;
    // The slot the points belong to, and its factors and offsets looked up
    // at the start (null for a slot that does not exist: IndexError then).
    int m_range = 0;
    int m_drive = 0;
    bool m_calibrating = false;
    const double *m_factors = nullptr;
    const double *m_offsets = nullptr;
    // The raw parts of the slot's calibration sweep (Calibration::recordedRaw)
    // the run's points are divided by; nullopt for a calibration sweep and an
    // uncalibrated slot.
    std::array<std::optional<RawParts>, kSweepPointCount> m_calibrationRaw{};
    // |Z| and phase of each point of the sweep as last handed to the sink
    // (of this run, or of an earlier one for a point it has not reached):
    // what the last measurement holds.
    struct Shown {
        double magnitude = 0;
        double phase = 0;
    };
    std::array<Shown, kSweepPointCount> m_shown{};
    SweepKind m_kind = SweepKind::Measurement;
    SweepPhase m_phase = SweepPhase::Idle;
    bool m_traceComplete = false;
    int m_openError = 0;
    QString m_openErrorText;
    bool m_keepsPortOpen = false;
    bool m_inReceive = false;
    bool m_draining = false;  // a cancelled sweep's tail is still decoded
    double m_temperatureSum = 0;
    int m_temperatureCount = 0;
    std::optional<MeasuredSweep> m_lastMeasurement;
    qint64 m_discarded = 0;
    std::function<QDateTime()> m_clock;

    // The run: its sweeps, and per point the current sweep's raw value and
    // the sums of the completed sweeps.
    QByteArray m_requestBytes;
    int m_averages = 1;
    int m_runAverages = 1;
    int m_completed = 0;
    bool m_cancelled = false;
    bool m_meanKept = false;
    bool m_averagingOpen = false;  // averagingEnded() is due
    bool m_compensating = false;
    struct RunPoint {
        std::complex<double> value;  // this sweep's
        bool have = false;           // this sweep sent the point
        std::complex<double> sum;    // over the completed sweeps
        int count = 0;
        bool saturated = false;      // in any sweep of the run
    };
    std::array<RunPoint, kSweepPointCount> m_run{};
    // The slot's values before an averaged calibration, put back when it
    // does not complete.
    struct SlotValues {
        std::array<double, kPoints> factor{};
        std::array<double, kPoints> offset{};
    };
    std::optional<SlotValues> m_calibrationBefore;
};

}  // namespace na::engine
