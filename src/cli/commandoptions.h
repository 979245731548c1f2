#pragma once
// The command line of `network-analyser calibrate`, `network-analyser
// compensate open` and `network-analyser measure`: the options read into
// typed values, with the entry boxes' text rules and bounds, and the help
// texts. Pure: reads no file and no port.

#include "analysis/circuitfit.h"
#include "engine/measurement.h"
#include "formats/setupfile.h"
#include "formats/sweepfile.h"
#include "platform/language.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace na::cli {

enum class Command {
    Calibrate,   // calibrate a slot on its standard resistor
    Measure,     // measure a sweep
    Compensate,  // "compensate open": measure the fixture open for a calibrated slot
};

// The exit statuses of the commands.
enum ExitStatus : int {
    kExitDone = 0,
    kExitInstrument = 1,     // no instrument, the port or the stream failed, an output not written
    kExitUsage = 2,          // an option, or a calibration file that cannot be used
    kExitNotCalibrated = 3,  // the calibration file lacks what the measurement needs
    kExitDrift = 4,          // the chip temperature drifted further than --max-drift
    kExitPartFailed = 5,     // measure --setup: the part failed a limit (its output is written)
    kExitUntrusted = 6,      // measure --setup: a limit looked at a point that cannot be trusted;
                             // measure --strict: a sweep had an invalid point;
                             // calibrate: a doubtful standard (without --accept-doubtful);
                             // compensate open: the measurement does not look like an open fixture
    kExitInterrupted = 130,  // SIGINT or SIGTERM
    kExitOutputClosed = 141, // standard output or the output closed (as a process ended by SIGPIPE)
};

// "calibrate", "compensate" or "measure"; nullopt for anything else.
std::optional<Command> CommandFromName(const QString &name);
// "calibrate", "compensate open" or "measure".
QString CommandName(Command command);
// The command a mistyped name was meant to be ("measur", "Calibrate",
// "compensat"): the one within a few edits of it (a third of the command's
// letters, at least one), letter case aside; nullopt when none is that close.
std::optional<Command> NearestCommand(const QString &name);
// The refusal of a first argument that is neither an option nor a command:
// "未知的命令“measur”。", the nearest command when one is close, and the
// list of commands.
QString UnknownCommandText(const QString &name);

struct CommandOptions {
    Command command = Command::Measure;
    engine::SweepRequest request;  // range, voltage, gain, start, step, cycles
    QString calibrationPath;
    // The sweep options given on the line, which win over a setup file's.
    formats::SweepSettings sweepGiven;
    // --setup: the sweep, the calibration file, the limits and the bins. With
    // one, the sweep's bounds and the calibration file are checked once the
    // file is read (see SweepProblem).
    QString setupPath;
    int averages = 1;               // --average: sweeps per result, 1..64

    // Where the instrument is: a device, a port slot, the simulator, or
    // (none of them) discovery on COM1 then COM2.
    QString device;                 // --device
    std::optional<int> port;        // --port: 1 or 2
    QString com1;                   // --com1, --com2: what the slots stand for
    QString com2;
    std::optional<QString> simulate;  // --simulate: the simulation text
    double simulatePace = 1.0;      // --simulate-pace: the simulator's time scale

    // calibrate only: --standard as typed, and the standard resistor's true
    // value for the range it gives (none: the stored value, else the
    // nominal). With a setup it is read once the setup gives the range
    // (see StandardProblem).
    std::optional<QString> standardText;
    std::optional<double> standardOhm;
    // --accept-doubtful: a calibration whose standard looks doubtful is
    // written all the same (without it: not written, exit kExitUntrusted).
    bool acceptDoubtful = false;

    // measure only.
    bool noCompensation = false;    // --no-compensation: the slot's open is not applied
    bool strict = false;            // --strict: a sweep with an invalid point ends in kExitUntrusted
    QString outputPath;             // empty: standard output
    formats::DataFormat format = formats::DataFormat::Csv;
    std::optional<int> repeat;      // --repeat: 0 until interrupted
    // --append: the sweeps go on after those of an existing --output log
    // (a single sweep too is then written as a log's sweep); --overwrite:
    // a --repeat run replaces a file that has content (without either it
    // refuses such a file).
    bool append = false;
    bool overwrite = false;
    int intervalMs = 0;             // --interval
    // --max-drift: a sweep whose chip temperature is further than this from
    // its calibration's, in degrees C, is not written; none: no limit.
    std::optional<double> maxDriftC;
    QString logPath;                // --log: the part log (needs --setup)
    QString serial;                 // --serial: the part's serial in the log (needs --log)
    std::optional<analysis::CircuitModel> fitModel;  // --fit: the circuit fitted to every sweep
    QString fitOutputPath;          // --fit-output: the fit's file (needs --fit); empty: none

    bool quiet = false;

    bool writesToStandardOutput() const { return outputPath.isEmpty(); }
    // The output is a log of numbered sweeps (CSV rows with the sweep number
    // and time, JSON Lines), each written whole as it completes.
    bool writesLog() const { return repeat.has_value() || append; }
};

struct ParsedCommandLine {
    std::optional<CommandOptions> options;  // set when the line is usable
    bool help = false;                      // --help or -h: print CommandHelp()
    Command command = Command::Measure;
    QString message;                        // why the line was refused (in the installed language)
};

// Reads the arguments after the program name; the first is the command
// ("compensate" is followed by "open").
// A refusal names the option and its bounds ("--cycles 应为 1 到 255 之间的整数，
// 却是“300”。"). Numbers follow the entry boxes: the start frequency digits
// only, start + 100 × step at most 400000 Hz, cycles 1 to 255 (rounded to the
// nearest integer, halves to even), --average 1 to 64, --standard within 20 %
// of the range's nominal value; a text that is not wholly a number is
// refused rather than read as far as it goes.
ParsedCommandLine ParseCommandLine(const QStringList &arguments);

// Why a request cannot be swept as the entry boxes would refuse it (start +
// 100 × step above 400000 Hz, a step the request cannot carry); empty when it
// can. The parser checks the options with it, a run the sweep a setup gives.
QString SweepProblem(const engine::SweepRequest &request);
// The language --language asks for ("zh" or "en", the last one given before
// a "--"), nullopt when none or another value (which ParseCommandLine
// refuses). Read before the line is parsed, so that its refusals, and the
// help, speak that language.
std::optional<platform::Language> LanguageOption(const QStringList &arguments);

// Reads --standard for the options' range into standardOhm; the refusal
// ("--standard：1KΩ 的标准电阻应为 800 到 1200 Ω 之间的数，却是…") when it is
// not within 20 % of the range's nominal value, empty when it is (or none
// was given).
QString StandardProblem(CommandOptions &options);

// The options of a command, aligned by display width, for --help.
QString CommandHelp(Command command);
// The commands, for `network-analyser --help` ahead of the window's options.
QString CommandListText();

// The option values that stand for a request's voltage and gain on the
// command line: "2" ... "0.2", "1" or "5" (a range's is its engine::RangeName).
QString VoltageOptionText(engine::Voltage voltage);
QString GainOptionText(engine::Gain gain);

// An argument as a POSIX shell reads it back: as it is when it holds only
// letters, digits and "_./:=,+-@%", else in single quotes.
QString ShellQuoted(const QString &argument);

}  // namespace na::cli
