/*
 * Carries one calibrate, compensate or measure command from its parsed options to an exit status,
 * driven by signals rather than by a blocking loop. start() prepares the setup, the calibration
 * and the output in that order, then locateInstrument() builds the simulator or the ports and the
 * controller. startSweep() asks the controller for a sweep, which reports back through
 * onFinished(), onFailure() or onStalled(); a repeated measurement goes from onMeasurementEnded()
 * through the interval timer to startSweep() again. Each ending passes through finish(), whose
 * m_finished flag the handlers check, since a signal or a timer may still arrive after the end.
 */
#include "cli/commandrun.h"

#include "analysis/drift.h"
#include "analysis/pointquality.h"
#include "cli/fitoutput.h"
#include "cli/sweepoutput.h"
#include "engine/accuracysettings.h"
#include "engine/messages.h"
#include "formats/calibrationfile.h"
#include "formats/measurementfile.h"
#include "formats/partlog.h"
#include "formats/setupfile.h"
#include "control/instrument.h"
#include "control/measurementcontroller.h"
#include "numeric/numtext.h"
#include "platform/atomicfile.h"
#include "platform/deviceresolver.h"
#include "platform/portdiagnosis.h"
#include "platform/serialcontrol.h"
#include "platform/services.h"
#include "platform/settingsstore.h"
#include "sim/ptyinstrument.h"
#include "sim/simulationsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

#include <cerrno>

namespace na::cli {

namespace {

// The application the window stores its settings (and the device chosen for
// each port slot) under; the command line reads the same choices.

QString quoted(const QString &text) { return QStringLiteral("“") + text + QStringLiteral("”"); }

// The display texts of the slot for messages. A command the user is to type takes
// engine::RangeName, VoltageOptionText and GainOptionText instead, as calibrateCommand() does.
QString slotText(const engine::SlotKey &slot)
{
    return engine::RangeText(slot.range) + QLatin1Char(' ') + engine::VoltageText(slot.voltage) + QLatin1Char(' ')
           + engine::GainText(slot.gain);
}

// The simulator's load for a range's standard resistor.
QString standardLoad(engine::Range range)
{
    // There is no default case, so a compiler that warns of unhandled enumerators points here when
    // a range is added. A value not named here gives an empty load.
    switch (range) {
    case engine::Range::R1K: return QStringLiteral("1k");
    case engine::Range::R10K: return QStringLiteral("10k");
    case engine::Range::R100K: return QStringLiteral("100k");
    case engine::Range::R1M: return QStringLiteral("1M");
    }
    return {};
}

// A file beside `path` for another sweep geometry: cal.json -> cal-6000-100.json.
QString pathForGeometry(const QString &path, const engine::SweepRequest &request)
{
    // Only the last extension counts as the suffix: bench.old.json with start 6000 and step 100
    // becomes bench.old-6000-100.json. A name without an extension gains one, so cal becomes
    // cal-6000-100.json.
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("json") : info.suffix();
    const QString name = info.completeBaseName() + QLatin1Char('-') + numeric::PlainNumberText(request.startHz)
                         + QLatin1Char('-') + numeric::PlainNumberText(request.stepHz) + QLatin1Char('.') + suffix;
    // A path without a folder stays a bare name in the suggested command; otherwise the new file
    // goes beside the old one.
    return info.path() == QLatin1String(".") ? name : QDir(info.path()).filePath(name);
}

// Asks about the folder that would hold the file, not the file, which need not exist yet. A
// relative name is resolved against the working directory, so out.csv asks about that directory.
bool folderExists(const QString &path) { return QFileInfo(path).absoluteDir().exists(); }

bool isFolder(const QString &path) { return platform::WriteTargetOf(path) == platform::WriteTarget::folder; }

}  // namespace

CommandRun::CommandRun(const CommandOptions &options, Console &console, QObject *parent)
    : QObject(parent), m_options(options), m_console(console)
{
    // One shot per sweep: onMeasurementEnded() starts the timer again after a sweep is written, so
    // the interval is a pause between sweeps and not a fixed period, and two sweeps cannot
    // overlap.
    m_intervalTimer.setSingleShot(true);
    connect(&m_intervalTimer, &QTimer::timeout, this, &CommandRun::startSweep);
}

CommandRun::~CommandRun()
{
    // The controller goes before the port it listens to.
    m_controller.reset();
    // Null when the run ended before locateInstrument() made it. The port is closed here too
    // because the object may be destroyed without finish() having run.
    if (m_instrument)
        m_instrument->dataPort().close();
    m_instrument.reset();
}

// Builds the command that would cure a missing, mismatched or drifted calibration: the same slot,
// sweep and instrument as this run, writing to calibrationPath. The path is a parameter because a
// geometry mismatch needs another file than the one in the options.
QString CommandRun::calibrateCommand(const CommandOptions &o, const QString &calibrationPath)
{
    const engine::SweepRequest &r = o.request;
    QStringList words{QStringLiteral("network-analyser"), QStringLiteral("calibrate"),
                      QStringLiteral("--range"), engine::RangeName(r.range),
                      QStringLiteral("--voltage"), VoltageOptionText(r.voltage),
                      QStringLiteral("--gain"), GainOptionText(r.gain),
                      QStringLiteral("--start"), numeric::PlainNumberText(r.startHz),
                      QStringLiteral("--step"), numeric::PlainNumberText(r.stepHz),
                      QStringLiteral("--cycles"), numeric::PlainNumberText(r.cycles)};
    // The simulated load of the measurement is replaced by the range's standard resistor, since a
    // calibration needs the standard connected: on the 100K range, whatever load was measured, the
    // command says 100k.
    if (o.simulate) {
        // The standard at the chip temperature the measurement was simulated at.
        QString load = standardLoad(r.range);
        // Without the temperature, the suggested calibration would be made at the default one and
        // the next measurement would show a drift again. The default itself is left out to keep
        // the command short.
        const std::optional<sim::SimulationSettings> settings = sim::SimulationSettings::parse(*o.simulate);
        if (settings && settings->celsius != sim::kDefaultCelsius)
            load += QStringLiteral(";temperature=") + numeric::PlainNumberText(settings->celsius);
        words << QStringLiteral("--simulate") << load;
    }
    // The options that say where the instrument is are repeated only when given, so that the
    // command finds it the same way this run did. A port slot 2 is written as COM2.
    if (!o.device.isEmpty())
        words << QStringLiteral("--device") << o.device;
    if (o.port)
        words << QStringLiteral("--port") << QStringLiteral("COM%1").arg(*o.port);
    if (!o.com1.isEmpty())
        words << QStringLiteral("--com1") << o.com1;
    if (!o.com2.isEmpty())
        words << QStringLiteral("--com2") << o.com2;
    words << QStringLiteral("--calibration") << calibrationPath;
    QStringList shell;
    // Each word is quoted on its own before joining, so the spaces between words stay separators.
    // A load such as 100k;temperature=40 holds a semicolon and comes out in single quotes; the
    // plain 100k stays bare.
    for (const QString &w : words)
        shell << ShellQuoted(w);
    return shell.join(QLatin1Char(' '));
}

void CommandRun::start()
{
    if (m_finished)
        return;  // interrupted before it began
    // The order matters: a setup may supply the sweep and the calibration path that
    // prepareCalibration() reads, and prepareOutput() takes its context from the slot installed
    // there. A step that returns false has already called finish() with its own message, so
    // nothing is added here.
    if (!prepareSetup() || !prepareCalibration() || !prepareOutput())
        return;
    locateInstrument();
}

// Merges the setup file into m_options and keeps its limits and bins. Returns true at once without
// a setup; on false the run has been finished with kExitUsage.
bool CommandRun::prepareSetup()
{
    if (m_options.setupPath.isEmpty())
        return true;
    // The defaults, then the file's sweep, then the options given.
    const formats::SetupReadResult read =
        formats::ReadSetupFile(m_options.setupPath, engine::SweepRequest(), m_options.sweepGiven);
    if (!read.setup) {
        finish(kExitUsage, read.error ? read.error->message : tr("无法读取配置文件%1。").arg(quoted(m_options.setupPath)));
        return false;
    }
    const formats::Setup &setup = *read.setup;
    m_options.request = setup.request;
    // The bounds can be judged only on the merged sweep: a start of 200000 from the file and a
    // step of 2500 from the line may each be acceptable, but together they end at 450000 Hz, above
    // the limit of 400000.
    if (const QString problem = SweepProblem(m_options.request); !problem.isEmpty()) {
        finish(kExitUsage, tr("配置文件%1与命令行的扫描参数合起来不能用：%2").arg(quoted(m_options.setupPath), problem));
        return false;
    }
    // Must follow the assignment of the request, because the accepted values depend on its range:
    // 800 to 1200 Ω for 1K. It also fills standardOhm, which prepareCalibration() reads.
    if (const QString problem = StandardProblem(m_options); !problem.isEmpty()) {
        finish(kExitUsage, problem);
        return false;
    }
    // A path given on the command line wins over the setup's.
    if (m_options.calibrationPath.isEmpty())
        m_options.calibrationPath = setup.calibrationPath;
    if (m_options.calibrationPath.isEmpty()) {
        finish(kExitUsage, tr("配置文件%1没有给出校准文件，命令行也没有 --calibration <文件>。")
                               .arg(quoted(m_options.setupPath)));
        return false;
    }
    m_limits = setup.limits;
    m_bins = setup.bins;
    // Limits or bins alone are enough for a verdict. The flag decides whether locateInstrument()
    // arms the part test, without which onMeasurementEnded() has no verdict to log; hence the
    // refusal below before any sweep is made.
    m_judged = !m_limits.empty() || m_bins.has_value();
    if (!m_options.logPath.isEmpty() && !m_judged) {
        finish(kExitUsage, tr("配置文件%1没有限值，也没有分档：--log 没有可记录的判定。")
                               .arg(quoted(m_options.setupPath)));
        return false;
    }
    return true;
}

// A calibration opens its file for the slot to be saved later; a measurement or an open loads an
// existing slot into m_calibration. Both happen before the instrument is touched, so a file that
// cannot serve costs no sweep.
bool CommandRun::prepareCalibration()
{
    const QString &path = m_options.calibrationPath;
    const engine::SweepRequest &request = m_options.request;
    const engine::SlotKey slot = request.slot();
    using Kind = control::StoreFault::Kind;

    // The standard's value must be in m_calibration before the sweep runs. The one from the
    // command line wins over the stored one, but value_or() evaluates its argument either way, so
    // the settings are read in both cases. The range's integer value indexes the standards and
    // must keep matching their order.
    if (m_options.command == Command::Calibrate) {
        const int range = int(request.range);
        m_calibration.setStandardResistance(
            range, m_options.standardOhm.value_or(engine::LoadStandards(m_store, platform::SettingsName())[std::size_t(range)]));
        if (isFolder(path)) {
            finish(kExitUsage, tr("校准文件%1是一个文件夹。").arg(quoted(path)));
            return false;
        }
        if (!folderExists(path)) {
            finish(kExitUsage, tr("校准文件%1所在的文件夹不存在。").arg(quoted(path)));
            return false;
        }
        // No fault means the file can take this slot. A geometry mismatch gets its own text, which
        // tells the user how to go on; the other faults bring their own message. Each of them ends
        // the run as a usage error.
        const std::optional<control::StoreFault> fault = m_calibrationFile.openForCalibration(path, request);
        if (!fault)
            return true;
        if (fault->kind == Kind::OtherGeometry)
            finish(kExitUsage, tr("校准文件%1是为另一种扫描做的：%2。文件没有改动；请用文件的扫描参数校准，"
                                              "或换一个校准文件。")
                                   .arg(quoted(path), fault->differenceText));
        else
            finish(kExitUsage, fault->message + tr("文件没有改动。"));
        return false;
    }

    // A measurement or an open: the slot must be calibrated for this sweep.
    const std::optional<control::StoreFault> fault = m_calibrationFile.installSlot(path, request);
    if (!fault)
        return true;
    const QString standard = tr("接上%1标准电阻，").arg(engine::RangeText(request.range));
    // The first three faults can be cured by calibrating, so they exit with kExitNotCalibrated and
    // a command to copy. The others leave the switch and exit with kExitUsage, since their message
    // is about the file itself.
    switch (fault->kind) {
    case Kind::Missing:
        finish(kExitNotCalibrated, tr("校准文件%1不存在，没有 %2 的校准。%3用下面的命令校准：\n  %4")
                                       .arg(quoted(path), slotText(slot), standard, calibrateCommand(m_options, path)));
        return false;
    case Kind::OtherGeometry: {
        // The new calibration is directed to a file of its own, because the present one holds
        // calibrations for another sweep. For cal.json with start 6000 and step 100 both the
        // command and the --calibration hint name cal-6000-100.json.
        const QString other = pathForGeometry(path, request);
        finish(kExitNotCalibrated,
               tr("校准文件%1是为另一种扫描做的：%2，没有本次扫描的 %3 校准。%4校准到另一个文件：\n  %5\n"
                              "测量时用 --calibration %6。")
                   .arg(quoted(path), fault->differenceText, slotText(slot), standard,
                        calibrateCommand(m_options, other), ShellQuoted(other)));
        return false;
    }
    case Kind::NoSlot:
        finish(kExitNotCalibrated, tr("校准文件%1中没有 %2 的校准。%3用下面的命令校准：\n  %4")
                                       .arg(quoted(path), slotText(slot), standard, calibrateCommand(m_options, path)));
        return false;
    // Listed by name instead of under a default, so that a compiler that warns of unhandled
    // enumerators points here when a kind is added.
    case Kind::Refused:
    case Kind::UnusableGeometry:
    case Kind::WriteFailed:
        break;
    }
    finish(kExitUsage, fault->message);
    return false;
}

// Checks each path and creates the writers before the sweep, so that a mistyped folder is reported
// at once instead of after the measurement. Calibrate and compensate write only to the calibration
// file and have nothing to prepare here.
bool CommandRun::prepareOutput()
{
    if (m_options.command != Command::Measure)
        return true;
    if (!m_options.outputPath.isEmpty() && isFolder(m_options.outputPath)) {
        finish(kExitUsage, tr("输出文件%1是一个文件夹。").arg(quoted(m_options.outputPath)));
        return false;
    }
    if (!m_options.logPath.isEmpty() && isFolder(m_options.logPath)) {
        finish(kExitUsage, tr("记录文件%1是一个文件夹。").arg(quoted(m_options.logPath)));
        return false;
    }
    if (!m_options.outputPath.isEmpty() && !folderExists(m_options.outputPath)) {
        finish(kExitUsage, tr("输出文件%1所在的文件夹不存在。").arg(quoted(m_options.outputPath)));
        return false;
    }
    if (!m_options.logPath.isEmpty() && !folderExists(m_options.logPath)) {
        finish(kExitUsage, tr("记录文件%1所在的文件夹不存在。").arg(quoted(m_options.logPath)));
        return false;
    }
    if (!m_options.fitOutputPath.isEmpty() && !folderExists(m_options.fitOutputPath)) {
        finish(kExitUsage, tr("拟合结果文件%1所在的文件夹不存在。").arg(quoted(m_options.fitOutputPath)));
        return false;
    }
    if (!m_options.fitOutputPath.isEmpty())
        m_fitOutput = std::make_unique<FitOutput>(m_options.fitOutputPath, m_options.repeat.has_value());
    // As the window's export writes it, so a sweep gives the same bytes in both.
    m_output = std::make_unique<SweepOutput>(m_options.outputPath, m_options.format);
    // Relies on prepareCalibration() having installed the slot in m_calibration.
    m_output->setCalibration(formats::CalibrationContextOf(m_calibration, m_options.request.slot()));
    return prepareLog();
}

// Decides what happens to an existing log. A file without content, or any file with --overwrite,
// is started afresh; content without --append is refused; with --append it is continued only if
// its form fits this run.
bool CommandRun::prepareLog()
{
    const QString &path = m_options.outputPath;
    // A FIFO or a device holds no log to continue or to lose.
    if (!m_options.writesLog() || path.isEmpty() || platform::WriteTargetOf(path) != platform::WriteTarget::Replaced)
        return true;
    const LogEnd end = SweepOutput::readLogEnd(path, m_options.format);
    // --overwrite is honoured before the content's form is looked at, so it also replaces a file
    // that --append could not continue.
    if (!end.hasContent || m_options.overwrite)
        return true;
    if (!m_options.append) {
        finish(kExitUsage, tr("输出文件%1已有内容，没有写入：接着写用 --append，覆盖用 --overwrite。")
                               .arg(quoted(path)));
        return false;
    }
    if (!end.fits) {
        finish(kExitUsage,
               (m_options.format == formats::DataFormat::Json
                    ? tr("输出文件%1不是本程序的 JSON Lines 扫描记录，不能用 --append 接着写；文件没有改动。请换一个文件，或用 --overwrite 覆盖。")
                    : tr("输出文件%1的列与本次记录的不同，不能用 --append 接着写；文件没有改动。请换一个文件，或用 --overwrite 覆盖。"))
                   .arg(quoted(path)));
        return false;
    }
    m_output->keepExisting(m_options.format == formats::DataFormat::Csv);
    // Numbering goes on from the existing log: if its last sweep is 7, the first one of this run
    // is written as 7 + 1 = 8. A fresh log keeps the offset of 0 and starts at 1.
    m_sweepsBefore = end.lastSweep;
    return true;
}

// The name of a port for messages. Needs m_instrument, so it can be called only once
// locateInstrument() has made it.
QString CommandRun::portName(int port) const
{
    // A device given as such (or the simulator's) is no port slot.
    if (m_options.simulate || !m_options.device.isEmpty())
        return m_instrument->deviceFor(port);
    return tr("COM%1（%2）").arg(port).arg(m_instrument->deviceFor(port));
}

// Builds the instrument and the controller, connects the signals and starts either a sweep or the
// search for the instrument. The controller takes the instrument and m_calibration, so it comes
// after both and after the calibration has been prepared.
void CommandRun::locateInstrument()
{
    if (m_options.simulate) {
        // Kept as a member because the pseudo-terminal must stay open for as long as the
        // instrument talks to it.
        m_simulator = std::make_unique<sim::PtyInstrument>();
        if (!m_simulator->start()) {
            finish(kExitInstrument, tr("无法为模拟仪器打开伪终端。"));
            return;
        }
        // The text must be one that parse() accepts, since the result is used directly. The range
        // is set from the request, so the simulated front end agrees with the sweep asked for.
        sim::SimulationSettings::parse(*m_options.simulate)->applyTo(*m_simulator);
        m_simulator->setRange(int(m_options.request.range));
        m_simulator->setTimeScale(m_options.simulatePace);
        m_instrument = std::make_unique<control::Instrument>(
            control::Instrument::portsFor(m_simulator->devicePath(), {}, nullptr));
    } else if (!m_options.device.isEmpty()) {
        // The device takes the place of the first port slot and the second stays empty; usePort(1)
        // below depends on that. The simulator's device is placed the same way.
        m_instrument = std::make_unique<control::Instrument>(control::Instrument::portsFor(m_options.device, {}, nullptr));
    } else {
        m_instrument = std::make_unique<control::Instrument>(control::Instrument::portsFor(
            m_options.com1, m_options.com2,
            std::make_shared<const platform::DeviceResolver>(m_catalogue, m_store, platform::SettingsName())));
    }

    m_controller = std::make_unique<control::MeasurementController>(*m_instrument, m_calibration);
    m_controller->setAverages(m_options.averages);
    // A repeated run holds the port (and its lock file) from its first sweep
    // to its last: a run killed between sweeps cannot leave a half-made lock.
    m_controller->session().setKeepsPortOpen(m_options.repeat.has_value());
    // One part per run (the options refuse --repeat with a setup).
    if (m_judged)
        m_controller->productionTest().setLimits(m_limits, m_bins);
    // Switches compensation off in memory only; the open stored in the calibration file is not
    // touched.
    if (m_options.noCompensation)
        m_calibration.setCompensationEnabled(false);
    // Only remembers the refusal. The sweep still ends through onFinished(), where onOpenEnded()
    // reads the flag and picks the exit status.
    connect(&m_controller->session(), &engine::SweepSession::openRefused, this, [this] { m_openRefused = true; });
    connect(m_controller.get(), &control::MeasurementController::finished, this, &CommandRun::onFinished);
    connect(m_controller.get(), &control::MeasurementController::failed, this, &CommandRun::onFailure);
    connect(m_controller.get(), &control::MeasurementController::temperatureMeasured, this,
            &CommandRun::onTemperature);
    connect(m_controller.get(), &control::MeasurementController::stalled, this, &CommandRun::onStalled);
    connect(m_controller.get(), &control::MeasurementController::progress, this, &CommandRun::onProgress);

    // With a known place the sweep starts at once, without probing; a port that cannot be opened
    // or does not answer is then reported by onFailure() or onStalled().
    if (m_options.simulate || !m_options.device.isEmpty()) {
        m_instrument->usePort(1);
        startSweep();
    } else if (m_options.port) {
        m_instrument->usePort(*m_options.port);
        startSweep();
    } else {
        // Both connections are made before discover(), so that the report on the first port cannot
        // be missed.
        connect(m_instrument.get(), &control::Instrument::probing, this, [this](int port) {
            m_console.note(tr("正在 %1上查找仪器……").arg(portName(port)));
        });
        connect(m_instrument.get(), &control::Instrument::linkChanged, this, &CommandRun::onLinkChanged);
        m_instrument->discover();
    }
}

// Receives the outcome for a port during discovery. A port that answers starts the sweep; one that
// fails adds a line to m_probeReports, and the run ends only when no port is left to try, with the
// lines of the failed ports together.
void CommandRun::onLinkChanged(const control::LinkStatus &status)
{
    if (m_finished)
        return;
    using State = control::LinkStatus::State;
    if (status.state == State::Connected) {
        m_console.note(tr("在 %1上找到仪器。").arg(portName(status.port)));
        startSweep();
        return;
    }
    m_probeReports << (status.error
                           ? tr("  %1：无法打开（%2）").arg(portName(status.port), status.error->text)
                           : tr("  %1：没有回答").arg(portName(status.port)));
    // Another port is still to be tried, so this failure is not yet the end.
    if (m_instrument->isDiscovering())
        return;
    finish(kExitInstrument, engine::NoInstrumentText() + QLatin1Char('\n') + m_probeReports.join(QLatin1Char('\n')));
}

// Reached from locateInstrument(), from onLinkChanged() and, in a repeated run, from the interval
// timer. It returns as soon as the sweep is requested; the result arrives by signal.
void CommandRun::startSweep()
{
    if (m_finished)
        return;
    if (m_options.command == Command::Calibrate)
        m_controller->calibrate(m_options.request);
    else if (m_options.command == Command::Compensate)
        m_controller->measureOpen(m_options.request);
    else
        m_controller->measure(m_options.request);
}

void CommandRun::onFinished(engine::SweepKind kind)
{
    if (m_finished)
        return;
    if (kind == engine::SweepKind::Calibration)
        onCalibrationEnded();
    else if (kind == engine::SweepKind::Open)
        onOpenEnded();
    else
        onMeasurementEnded();
}

void CommandRun::onFailure(engine::SweepFailure reason)
{
    if (m_finished)
        return;
    // A request the wire cannot carry is the options' fault; the rest the
    // instrument's (a stream error stopped the sweep with the cancel byte at
    // its first bad byte).
    const int status = reason == engine::SweepFailure::RequestOverflow ? kExitUsage : kExitInstrument;
    // Only a failure to open the port gets the longer text with the port's name and the system's
    // reason, because the session still holds that error.
    finish(status, reason == engine::SweepFailure::PortOpen ? openFailureText() : engine::SweepFailureText(reason));
}

QString CommandRun::openFailureText()
{
    // The window's text, the port, and why the session could not open it.
    const int port = m_instrument->portInUse();
    const engine::SweepSession &session = m_controller->session();
    QString text = engine::OpenErrorText() + QLatin1Char('\n') + portName(port);
    // Zero means that the session has no system error to show, and the text then ends with the
    // port's name. Otherwise the reason follows on the same line, and a hint, if there is one for
    // this error and device, on the next.
    if (session.openErrorNumber() != 0) {
        text += QStringLiteral("：") + session.openErrorText();
        const QString hint = platform::openErrorHint(session.openErrorNumber(), m_instrument->deviceFor(port));
        if (!hint.isEmpty())
            text += QLatin1Char('\n') + hint;
    }
    return text;
}

// A stall ends the run instead of waiting for the instrument to resume; finish() then closes the
// port.
void CommandRun::onStalled()
{
    if (!m_finished)
        finish(kExitInstrument, engine::NoResponseText());
}

void CommandRun::onTemperature(double celsius)
{
    // Only stored here; the next call of onProgress() shows it.
    m_temperature = engine::TemperatureText(celsius);
}

void CommandRun::onProgress(int sweep, int points)
{
    if (m_finished || !m_console.showsProgress())
        return;
    QString text;
    if (m_options.command == Command::Calibrate) {
        text = tr("校准 %1").arg(slotText(m_options.request.slot()));
    } else if (m_options.command == Command::Compensate) {
        text = tr("开路补偿 %1").arg(slotText(m_options.request.slot()));
    } else if (m_options.repeat) {
        // m_sweepsDone counts finished sweeps, so the running one is one more: with 2 of 5 done it
        // shows 3/5. A repeat of 0 runs until interrupted and has no total to show.
        text = *m_options.repeat > 0 ? tr("第 %1/%2 次扫描").arg(m_sweepsDone + 1).arg(*m_options.repeat)
                                     : tr("第 %1 次扫描").arg(m_sweepsDone + 1);
    } else {
        text = tr("扫描");
    }
    // The number is that of the sweep within the average, not within the repeated run.
    if (m_options.averages > 1)
        text += tr("（平均 %1/%2）").arg(sweep).arg(m_options.averages);
    text += tr("：%1/%2 点").arg(points).arg(engine::kSweepPointCount);
    if (!m_temperature.isEmpty())
        text += QStringLiteral("，") + m_temperature;
    m_console.progress(text);
}

// Looks up the slot just calibrated, checks the standard, and only then saves. The file is thus
// written only with a result that passed the check or was accepted with --accept-doubtful.
void CommandRun::onCalibrationEnded()
{
    const engine::SlotKey key = m_options.request.slot();
    std::optional<engine::SlotCalibration> made;
    for (const engine::SlotCalibration &s : m_calibration.calibratedSlots()) {
        if (s.slot == key)
            made = s;
    }
    // The sweep ended but left no calibration for this slot, which is reported as a communication
    // error.
    if (!made) {
        finish(kExitInstrument, engine::CommErrorText());
        return;
    }
    // The window's check of the standard: a doubtful one stays out of the file unless accepted.
    if (!m_options.acceptDoubtful
        && control::MeasurementController::calibrationDoubtful(m_controller->model(), m_calibration, m_options.request)) {
        finish(kExitUntrusted, tr("%1。校准文件%2没有改动；确认标准电阻无误时加 --accept-doubtful 照样写入。")
                                   .arg(control::MeasurementController::doubtfulCalibrationText(),
                                        quoted(m_options.calibrationPath)));
        return;
    }
    // The calibration exists in memory but could not be stored, so the run counts as failed with
    // kExitInstrument and no success line is printed.
    if (const std::optional<control::StoreFault> fault = m_calibrationFile.saveSlot(*made)) {
        finish(kExitInstrument, tr("无法写入校准文件%1：%2").arg(quoted(m_options.calibrationPath), fault->reason));
        return;
    }
    QString averaged;
    if (m_options.averages > 1)
        averaged = tr("，%n 次扫描平均", nullptr, m_options.averages);
    m_console.result(tr("已校准 %1：标准电阻 %2 Ω，%3，时间 %4%5")
                         .arg(slotText(key), numeric::PlainNumberText(made->standardOhm),
                              made->temperatureC ? engine::TemperatureText(*made->temperatureC)
                                                 : tr("芯片温度: 未知"),
                              formats::UtcTimeText(made->time), averaged));
    finish(kExitDone);
}

void CommandRun::onOpenEnded()
{
    // Must come before the search below: the slot installed from the file may already hold an
    // earlier open, which would be found and reported as if it had just been measured.
    if (m_openRefused) {
        finish(kExitUntrusted, engine::NotAnOpenText());
        return;
    }
    const engine::SlotKey key = m_options.request.slot();
    std::optional<engine::SlotCalibration> made;
    for (const engine::SlotCalibration &s : m_calibration.calibratedSlots()) {
        // A calibrated slot without an open does not count, unlike in onCalibrationEnded().
        if (s.slot == key && s.open)
            made = s;
    }
    if (!made) {
        finish(kExitInstrument, engine::CommErrorText());
        return;
    }
    if (const std::optional<control::StoreFault> fault = m_calibrationFile.saveSlot(*made)) {
        finish(kExitInstrument, tr("无法写入校准文件%1：%2").arg(quoted(m_options.calibrationPath), fault->reason));
        return;
    }
    const int range = int(key.range);
    const int drive = engine::DriveCode(key.voltage, key.gain);
    // Counts the points of the open that cannot serve for compensation. The open is stored all the
    // same, and the result line tells the user how many points go uncompensated.
    const int leftOut = m_calibration.openPointsLeftOut(range, drive);
    QString text = tr("已存储 %1 的开路补偿").arg(slotText(key));
    if (m_options.averages > 1)
        text += tr("（%n 次扫描平均）", nullptr, m_options.averages);
    if (leftOut > 0)
        text += tr("，%n 个点超出量程，这些点不作补偿", nullptr, leftOut);
    m_console.result(text);
    finish(kExitDone);
}

// Handles one finished sweep: drift check, warnings, fit and verdict, output, then either the end
// or the next interval. The data is written before the fit's own file and the part log, so a
// failure in those does not cost the measurement.
void CommandRun::onMeasurementEnded()
{
    const std::optional<engine::MeasuredSweep> &sweep = m_controller->model().lastComplete();
    if (!sweep) {
        finish(kExitInstrument, engine::CommErrorText());
        return;
    }
    // Comes before the count, so a sweep refused for drift is neither written nor counted, and the
    // message can name it as m_sweepsDone + 1.
    if (!acceptDrift(*sweep))
        return;
    // Counted before the write because the number goes into the log: the first sweep of a fresh
    // log is 0 + 1 = 1.
    ++m_sweepsDone;
    warnOfInvalidPoints(*sweep);
    // The fit never enters a data stream: a JSON output's member, a
    // Touchstone file's comment line, and the fit's own file or standard
    // error (see cli/fitoutput.h). A fit that fails says so in its object;
    // the measurement itself succeeded.
    formats::MeasurementAddenda addenda;
    if (m_options.fitModel)
        addenda.fit = FitJsonObject(analysis::FitCircuit(*m_options.fitModel, *sweep));
    // The controller's part test judged it (a single measurement with limits or bins).
    const std::optional<analysis::Verdict> verdict = m_controller->productionTest().verdict();
    if (verdict)
        addenda.jsonMembers.insert(QStringLiteral("result"), formats::VerdictJson(*verdict, m_limits));
    QString error;
    const bool written = m_options.writesLog() ? m_output->append(*sweep, m_sweepsBefore + m_sweepsDone, &error, addenda)
                                               : m_output->writeWhole(*sweep, &error, addenda);
    // Asked before the general failure, so that a reader that closed the pipe ends the run with
    // kExitOutputClosed and no error message.
    if (!written && m_output->readerGone()) {
        outputClosed();
        return;
    }
    if (!written) {
        finish(kExitInstrument, tr("无法写入%1：%2").arg(quoted(m_output->displayName()), error));
        return;
    }
    if (addenda.fit && !writeFit(*addenda.fit))
        return;
    // A single measurement ends here, and the verdict, if any, decides the status. A verdict is
    // not reported in a repeated run.
    if (!m_options.repeat) {
        finish(strictStatus(verdict ? reportVerdict(*sweep, *verdict) : kExitDone));
        return;
    }
    // A repeat of 0 never meets this condition and goes on until it is interrupted. The strict
    // status covers the whole run, since one invalid point in any sweep is remembered.
    if (*m_options.repeat > 0 && m_sweepsDone >= *m_options.repeat) {
        finish(strictStatus(kExitDone));
        return;
    }
    // Even an interval of 0 goes through the event loop, so pending signals are handled between
    // sweeps and the calls do not nest deeper with each one.
    m_intervalTimer.start(m_options.intervalMs);
}

// Takes the object by value, so the sweep number is added to a copy and not to the fit already
// written with the data. Returns false only after finish() has been called.
bool CommandRun::writeFit(QJsonObject fit)
{
    // The same number as the sweep has in the log, so the two can be matched.
    if (m_options.writesLog())
        fit.insert(QStringLiteral("sweep"), m_sweepsBefore + m_sweepsDone);
    // Without a file for the fit, a JSON output already carries it through the addenda; for the
    // other formats it goes to the console as a note.
    if (!m_fitOutput) {
        if (!m_output->isJson())
            m_console.note(FitNoteText(fit));
        return true;
    }
    QString error;
    if (!m_fitOutput->write(fit, &error)) {
        finish(kExitInstrument, tr("无法写入%1：%2").arg(quoted(m_fitOutput->path()), error));
        return false;
    }
    return true;
}

// Returns false, with the run finished, when the drift is beyond --max-drift; otherwise it may
// print a warning and lets the sweep through. Without --max-drift no drift is refused.
bool CommandRun::acceptDrift(const engine::MeasuredSweep &sweep)
{
    const std::optional<double> drift = analysis::SweepDrift(m_calibration, sweep);
    if (m_options.maxDriftC && analysis::DriftExceeds(drift, *m_options.maxDriftC)) {
        QString written = tr("测量结果没有写出");
        // Tells the user what the output holds: with 4 sweeps done, the text says that the 5th was
        // not written and the 4 before it were.
        if (m_options.repeat) {
            written = m_sweepsDone > 0 ? tr("第 %1 次扫描没有写出，已完成的 %n 次扫描已写入%2", nullptr, m_sweepsDone)
                                             .arg(m_sweepsDone + 1)
                                             .arg(quoted(m_output->displayName()))
                                       : tr("第 1 次扫描没有写出");
        }
        finish(kExitDrift, tr("%1，超过了 --max-drift %2，%3。接上%4标准电阻，用下面的命令重新校准：\n  %5")
                               .arg(analysis::DriftText(*drift), numeric::PlainNumberText(*m_options.maxDriftC),
                                    written, engine::RangeText(m_options.request.range),
                                    calibrateCommand(m_options, m_options.calibrationPath)));
        return false;
    }
    // A repeated run says it once, and again when the drift changes.
    const QString warning = analysis::DriftWorthNote(drift) ? analysis::DriftNoteText(*drift) : QString();
    if (!warning.isEmpty() && warning != m_lastDriftWarning)
        m_console.note(tr("警告：") + warning);
    // Stored even when empty, so a warning that disappears and later returns is printed again.
    m_lastDriftWarning = warning;
    return true;
}

void CommandRun::warnOfInvalidPoints(const engine::MeasuredSweep &sweep)
{
    // Once set it stays set for the run, whatever later sweeps look like; strictStatus() reads it
    // at the end.
    m_sawInvalidPoint = m_sawInvalidPoint || analysis::HasInvalidPoint(sweep);
    // A repeated run says it once, and again when it changes.
    const QStringList warnings = analysis::ValidityWarningTexts(sweep);
    if (warnings != m_lastValidityWarnings)
        for (const QString &warning : warnings)
            m_console.note(tr("警告：") + warning);
    m_lastValidityWarnings = warnings;
    // Damage on the line befalls one sweep: said for each sweep it befalls.
    if (const QString damaged = analysis::DamagedPointsText(sweep); !damaged.isEmpty())
        m_console.note(tr("警告：") + damaged);
}

int CommandRun::strictStatus(int status) const
{
    // Only a success is turned into kExitUntrusted. A more specific status, such as
    // kExitPartFailed or a log that could not be written, passes unchanged.
    return status == kExitDone && m_options.strict && m_sawInvalidPoint ? kExitUntrusted : status;
}

// Prints the verdict, appends it to the part log if there is one, and returns the exit status
// without ending the run; the caller does that after applying strictStatus().
int CommandRun::reportVerdict(const engine::MeasuredSweep &sweep, const analysis::Verdict &verdict)
{
    m_console.note(analysis::VerdictText(verdict, m_limits));
    if (!m_options.logPath.isEmpty()) {
        const QByteArray line = formats::PartLogLine(sweep.time, m_options.serial, verdict, m_limits);
        // A value here is the error text. A line that could not be logged outranks the verdict, so
        // even a passing part then exits with kExitInstrument.
        if (const std::optional<QString> failed =
                formats::AppendPartLog(m_options.logPath, formats::PartLogHeader(m_limits), line)) {
            m_console.error(*failed);
            return kExitInstrument;
        }
    }
    // Tested before pass, because a verdict that rests on untrusted points counts as neither a
    // pass nor a failure.
    if (verdict.invalid)
        return kExitUntrusted;
    return verdict.pass ? kExitDone : kExitPartFailed;
}

// May be called at any stage, even before start(), which then returns at once because m_finished
// is set.
void CommandRun::interrupt()
{
    if (m_finished)
        return;
    // The controller does not exist until locateInstrument() has run. The cancel must precede
    // finish(), which closes the port it is sent through.
    if (m_controller && m_controller->isRunning())
        m_controller->cancel();  // the instrument stops streaming
    // With at least one sweep done in a repeated run, the user is told that those are already in
    // the output, as each was written when it completed.
    if (m_options.command == Command::Measure && m_options.repeat && m_sweepsDone > 0)
        m_console.note(tr("已中断；已完成的 %n 次扫描已写入%1。", nullptr, m_sweepsDone).arg(quoted(m_output->displayName())));
    else
        m_console.note(tr("已中断。"));
    finish(kExitInterrupted);
}

// Ends the run without a message; the exit status alone tells what happened.
void CommandRun::outputClosed()
{
    if (m_finished)
        return;
    // The instrument stops streaming; between a repeated run's sweeps the
    // port is still open and hears it all the same.
    if (m_controller)
        m_controller->cancel();
    finish(kExitOutputClosed);
}

// The single way out of a run. The first call decides the status and the message, and later calls
// do nothing, so a handler may call it without knowing whether another has.
void CommandRun::finish(int status, const QString &error)
{
    if (m_finished)
        return;
    // Set before the port is closed and probing stopped, so that a signal these raise finds the
    // run already over.
    m_finished = true;
    m_status = status;
    m_intervalTimer.stop();
    if (m_instrument) {
        m_instrument->stopProbing();
        m_instrument->dataPort().close();
    }
    // The progress display is ended before the error is printed, so the two do not share a line.
    m_console.endProgress();
    if (!error.isEmpty())
        m_console.error(error);
    // Comes last, when the timer is stopped, the port closed and the message printed, so a
    // receiver may quit the program at once.
    emit finished(status);
}

}  // namespace na::cli
