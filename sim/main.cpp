// network-analyser-sim: the simulated analyser on a pseudo-terminal.
// Prints "device: /dev/pts/N" for the host to open, then takes commands on
// standard input until "quit", end of input, SIGINT or SIGTERM.

#include "protocol/wire.h"
#include "sim/ptyinstrument.h"
#include "sim/simulationsettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using na::sim::GarbageMode;
using na::sim::Misbehaviour;
using na::sim::PtyInstrument;
using na::sim::SimulationSettings;

namespace {

// Runs the simulated analyser as a command-line process: options configure one PtyInstrument, its
// device path is printed, and the Qt event loop then serves the line, standard input and signals.
// Options and typed commands meet in applySetting, so both take the same values and fail with the
// same messages; only the reaction differs, as a bad option ends the process and a bad command is
// just reported. Options are applied before the pseudo-terminal opens. This socket pair is the one
// piece of global state: the signal handler writes to end 1 and the event loop watches end 0.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write() are allowed, so
// quitting Qt or printing must not move in here. The byte merely wakes the notifier in main; its
// value is not looked at.
void onSignal(int)
{
    const char c = 1;
    // The result is held only to quiet the compiler: a handler could do nothing useful about a
    // failed write.
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// Flushes after each line because stdout is fully buffered when it is a pipe, and a program
// waiting for the device path would otherwise not see it.
void say(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Diagnostics and event reports go to stderr, so stdout carries just the device lines and the
// replies to commands.
void complain(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Goes through the resistance in ohms rather than comparing names, so "10k" and "10000" both give
// index 1. On failure *index is left alone; error must not be null, because it is written without
// a check.
bool parseRange(const QString &text, int *index, QString *error)
{
    const auto ohms = na::sim::LoadModel::parseResistance(text, error);
    // Both an unreadable text and a readable resistance that is no range, such as 22k, end up as
    // -1 and share one message, which replaces what parseResistance put in *error.
    const int i = ohms ? na::sim::RangeIndexOfOhms(*ohms) : -1;
    if (i < 0) {
        *error = QStringLiteral("bad range \"%1\": 1k, 10k, 100k or 1M").arg(text);
        return false;
    }
    *index = i;
    return true;
}

// Reads hexadecimal with or without "0x": "1F" and "0x1f" both give 31, and a single digit is
// accepted too. "100" is 256 and is refused, as is an empty text; *out changes only on success.
bool parseByte(const QString &text, std::uint8_t *out)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = t.mid(2);
    bool ok = false;
    const uint v = t.toUInt(&ok, 16);
    if (!ok || v > 0xFF)
        return false;
    *out = std::uint8_t(v);
    return true;
}

// Zero is a valid count, a negative number is not. That keeps -1 free for callers to mean "off",
// as it cannot be typed in. *out changes only on success.
bool parseCount(const QString &text, int *out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < 0)
        return false;
    *out = v;
    return true;
}

// One setting by name, as an option or a command takes it. Empty on success.
QString applySetting(PtyInstrument &sim, const QString &name, const QString &value)
{
    // A working copy: the misbehaviour branches below edit it and reach setMisbehaviour at the
    // end, while an error returns first. A half-changed copy is therefore dropped and the
    // instrument keeps its old behaviour. Settings that are not part of Misbehaviour go straight
    // to sim and return on their own.
    Misbehaviour m = sim.misbehaviour();
    QString error;
    if (name == QLatin1String("load")) {
        if (!sim.setLoad(value, &error))
            return QStringLiteral("bad load \"%1\" (%2)").arg(value, error);
        return {};
    }
    if (name == QLatin1String("range")) {
        int index = 0;
        if (!parseRange(value, &index, &error))
            return error;
        sim.setRange(index);
        return {};
    }
    // Zero passes the check on purpose: it is the documented fastest setting.
    if (name == QLatin1String("time-scale")) {
        bool ok = false;
        const double s = value.toDouble(&ok);
        if (!ok || s < 0)
            return QStringLiteral("bad time scale \"%1\"").arg(value);
        sim.setTimeScale(s);
        return {};
    }
    if (name == QLatin1String("temperature")) {
        const auto c = SimulationSettings::parseTemperature(value, &error);
        if (!c)
            return QStringLiteral("bad temperature \"%1\" (%2)").arg(value, error);
        sim.setTemperature(*c);
        return {};
    }
    if (name == QLatin1String("fixture")) {
        const auto farads = SimulationSettings::parseFixture(value, &error);
        if (!farads)
            return QStringLiteral("bad fixture \"%1\" (%2)").arg(value, error);
        sim.setFixture(*farads);
        return {};
    }
    if (name == QLatin1String("noise")) {
        const auto fraction = SimulationSettings::parseNoise(value, &error);
        if (!fraction)
            return QStringLiteral("bad noise \"%1\" (%2)").arg(value, error);
        sim.setNoise(*fraction);
        return {};
    }
    if (name == QLatin1String("seed")) {
        const auto seed = SimulationSettings::parseSeed(value, &error);
        if (!seed)
            return QStringLiteral("bad seed \"%1\" (%2)").arg(value, error);
        sim.setSeed(*seed);
        return {};
    }
    // The command is called "hold" and the option "hold-after"; both arrive here. As parseCount
    // refuses negative numbers, a hold cannot be lifted this way, only by "release".
    if (name == QLatin1String("hold") || name == QLatin1String("hold-after")) {
        int points = 0;
        if (!parseCount(value, &points))
            return QStringLiteral("bad number of points \"%1\"").arg(value);
        sim.hold(points);
        return {};
    }
    if (name == QLatin1String("release")) {
        sim.release();
        return {};
    }
    // Anything but "off" switches it on, including the empty value that a bare command or the
    // valueless option passes. "no-sweep" works the same way.
    if (name == QLatin1String("no-answer")) {
        m.noAnswer = value != QLatin1String("off");
    } else if (name == QLatin1String("answer-byte")) {
        if (!parseByte(value, &m.answerByte))
            return QStringLiteral("bad answer byte \"%1\": two hex digits").arg(value);
    } else if (name == QLatin1String("answer-delay")) {
        if (!parseCount(value, &m.answerDelayMs))
            return QStringLiteral("bad answer delay \"%1\"").arg(value);
    } else if (name == QLatin1String("garbage")) {
        // The words are tested before the hex reading. parseByte stores its result in the copy
        // even when the byte then turns out to be a marker, which does no harm because that path
        // returns with an error and the copy is discarded.
        if (value == QLatin1String("off")) {
            m.garbage = GarbageMode::None;
        } else if (value.isEmpty() || value == QLatin1String("random")) {
            m.garbage = GarbageMode::Random;
        } else if (parseByte(value, &m.garbageByte) && !na::protocol::IsMarker(m.garbageByte)) {
            m.garbage = GarbageMode::Fixed;
        } else {
            return QStringLiteral("bad garbage \"%1\": random, off or a hex byte that is no marker").arg(value);
        }
    } else if (name == QLatin1String("garbage-byte")) {
        // The order of the two tests matters: IsMarker must see the newly parsed byte, which is
        // there only once parseByte has succeeded. Unlike "garbage", this name takes neither
        // "random" nor "off".
        if (!parseByte(value, &m.garbageByte) || na::protocol::IsMarker(m.garbageByte))
            return QStringLiteral("bad garbage byte \"%1\": a hex byte that is no marker").arg(value);
        m.garbage = GarbageMode::Fixed;
    } else if (name == QLatin1String("extra-points")) {
        if (!parseCount(value, &m.extraPoints))
            return QStringLiteral("bad number of extra points \"%1\"").arg(value);
    } else if (name == QLatin1String("truncate-after") || name == QLatin1String("hang-up-after")) {
        // Binds to the one member that the name selects, so both settings share the parsing below.
        // Zero is a real value here, distinct from the -1 that "off" stores.
        int &field = name == QLatin1String("truncate-after") ? m.truncateAfter : m.hangUpAfter;
        if (value == QLatin1String("off"))
            field = -1;
        else if (!parseCount(value, &field))
            return QStringLiteral("bad number of points \"%1\"").arg(value);
    } else if (name == QLatin1String("long-field-at")) {
        if (value == QLatin1String("off"))
            m.longFieldAt = -1;
        else if (!parseCount(value, &m.longFieldAt))
            return QStringLiteral("bad point \"%1\"").arg(value);
    } else if (name == QLatin1String("long-field-nibbles")) {
        int extra = 0;
        // The limits are checked only after a successful parse, so 0 and 9 are refused while 1 and
        // 8 pass.
        if (!parseCount(value, &extra) || extra < 1 || extra > 8)
            return QStringLiteral("bad number of nibbles \"%1\": 1 to 8").arg(value);
        m.longFieldNibbles = extra;
    } else if (name == QLatin1String("no-sweep")) {
        m.noSweep = value != QLatin1String("off");
    } else if (name == QLatin1String("behave")) {
        // Puts every misbehaviour back to its default in one go. Load, range, noise and the other
        // settings handled further up are not in this struct and keep their values.
        m = Misbehaviour{};
    } else {
        return QStringLiteral("unknown command \"%1\" (try \"help\")").arg(name);
    }
    // Hands over the whole struct, so members that this call did not touch are written back as
    // they were read at the top.
    sim.setMisbehaviour(m);
    return {};
}

// Maintained by hand: a name added to applySetting or runCommand shows up in "help" only if it is
// added here as well. The last row holds the commands that runCommand handles itself.
const char *kCommandHelp =
    "commands: load TEXT | range 1k|10k|100k|1M | time-scale X | temperature C\n"
    "          fixture C | noise FRACTION | seed N | hold N | release\n"
    "          no-answer [off] | answer-byte HEX | answer-delay MS | garbage [random|off|HEX]\n"
    "          extra-points N | truncate-after N|off | hang-up-after N|off\n"
    "          long-field-at N|off | long-field-nibbles K | no-sweep [off] | behave\n"
    "          hang-up | reopen | status | help | quit";

}  // namespace

// Exit status is 2 for a usage error, 1 when no pseudo-terminal opens and 0 after a normal quit.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("network-analyser-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated network analyser on a pseudo-terminal. Prints \"device: PATH\" for the host\n"
        "to open, then reads commands on standard input (\"help\" lists them).\n"
        "Loads: 10k, 4.7k, 1M, R=10,L=1m,C=220n (series), R=10k||C=10n (parallel), open, short."));
    parser.addHelpOption();
    const QCommandLineOption loadOpt(QStringLiteral("load"), QStringLiteral("The load (default 10k)."),
                                     QStringLiteral("TEXT"));
    const QCommandLineOption rangeOpt(QStringLiteral("range"),
                                      QStringLiteral("Feedback resistor: 1k, 10k (default), 100k, 1M."),
                                      QStringLiteral("R"));
    const QCommandLineOption scaleOpt(QStringLiteral("time-scale"),
                                      QStringLiteral("1 real time (default), smaller faster, 0 fastest."),
                                      QStringLiteral("X"));
    const QCommandLineOption tempOpt(QStringLiteral("temperature"),
                                     QStringLiteral("Chip temperature in degrees C (default 25)."),
                                     QStringLiteral("C"));
    const QCommandLineOption fixtureOpt(QStringLiteral("fixture"),
                                        QStringLiteral("Capacitance across the terminals, e.g. 4.7p (default 0)."),
                                        QStringLiteral("C"));
    const QCommandLineOption noiseOpt(QStringLiteral("noise"),
                                      QStringLiteral("Noise on each point, a fraction of its magnitude (default 0)."),
                                      QStringLiteral("FRACTION"));
    const QCommandLineOption seedOpt(QStringLiteral("seed"),
                                     QStringLiteral("Seed of the noise and the random garbage."),
                                     QStringLiteral("N"));
    const QCommandLineOption noAnswerOpt(QStringLiteral("no-answer"), QStringLiteral("Ignore the probe."));
    const QCommandLineOption answerByteOpt(QStringLiteral("answer-byte"),
                                           QStringLiteral("Answer the probe with this byte (hex)."),
                                           QStringLiteral("HEX"));
    const QCommandLineOption answerDelayOpt(QStringLiteral("answer-delay"),
                                            QStringLiteral("Answer the probe this late (real ms)."),
                                            QStringLiteral("MS"));
    const QCommandLineOption garbageOpt(QStringLiteral("garbage"),
                                        QStringLiteral("Mix random non-marker bytes into the stream."));
    const QCommandLineOption garbageByteOpt(QStringLiteral("garbage-byte"),
                                            QStringLiteral("Mix this byte (hex) into the stream."),
                                            QStringLiteral("HEX"));
    const QCommandLineOption extraOpt(QStringLiteral("extra-points"),
                                      QStringLiteral("Send N points beyond the 104."), QStringLiteral("N"));
    const QCommandLineOption truncateOpt(QStringLiteral("truncate-after"),
                                         QStringLiteral("Stop the stream after N points."), QStringLiteral("N"));
    const QCommandLineOption hangUpOpt(QStringLiteral("hang-up-after"),
                                       QStringLiteral("Close the line after N points."), QStringLiteral("N"));
    const QCommandLineOption longFieldOpt(QStringLiteral("long-field-at"),
                                          QStringLiteral("Send point N's R field with nibbles too many."),
                                          QStringLiteral("N"));
    const QCommandLineOption longFieldNibblesOpt(
        QStringLiteral("long-field-nibbles"),
        QStringLiteral("How many too many, 1 to 8 (default 8, a field no host can fold)."), QStringLiteral("K"));
    const QCommandLineOption noSweepOpt(QStringLiteral("no-sweep"),
                                        QStringLiteral("Read requests but never send a sweep."));
    const QCommandLineOption holdOpt(QStringLiteral("hold-after"),
                                     QStringLiteral("Stop each sweep after N points until \"release\"."),
                                     QStringLiteral("N"));
    const QCommandLineOption noStdinOpt(QStringLiteral("no-stdin"),
                                        QStringLiteral("Read no commands; run until a signal."));
    const QCommandLineOption verboseOpt(QStringLiteral("verbose"),
                                        QStringLiteral("Report probes, requests and cancels on stderr."));
    // An option has to be in this list before parsing, or it is reported as unknown. One that
    // takes a value also needs an entry in the table below to have an effect.
    parser.addOptions({loadOpt, rangeOpt, scaleOpt, tempOpt, fixtureOpt, noiseOpt, seedOpt, noAnswerOpt,
                       answerByteOpt, answerDelayOpt, garbageOpt, garbageByteOpt, extraOpt, truncateOpt,
                       hangUpOpt, longFieldOpt, longFieldNibblesOpt, noSweepOpt, holdOpt, noStdinOpt, verboseOpt});
    // A mistyped option is a usage error as a bad value is (2); process() alone
    // would end it with 1, the status of a pseudo-terminal that cannot be opened.
    if (!parser.parse(app.arguments())) {
        complain(QStringLiteral("network-analyser-sim: ") + parser.errorText());
        return 2;
    }
    // Needed although the arguments have just been parsed: this call is what acts on --help,
    // printing the text and exiting with 0.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        complain(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));
        return 2;
    }

    PtyInstrument sim;
    // Pairs each option that takes a value with its name in applySetting. The settings are applied
    // in the order of this table, not in the order typed.
    const QList<QPair<QCommandLineOption, QString>> valued = {
        {loadOpt, QStringLiteral("load")},
        {rangeOpt, QStringLiteral("range")},
        {scaleOpt, QStringLiteral("time-scale")},
        {tempOpt, QStringLiteral("temperature")},
        {fixtureOpt, QStringLiteral("fixture")},
        {noiseOpt, QStringLiteral("noise")},
        {seedOpt, QStringLiteral("seed")},
        {answerByteOpt, QStringLiteral("answer-byte")},
        {answerDelayOpt, QStringLiteral("answer-delay")},
        {garbageByteOpt, QStringLiteral("garbage-byte")},
        {extraOpt, QStringLiteral("extra-points")},
        {truncateOpt, QStringLiteral("truncate-after")},
        {hangUpOpt, QStringLiteral("hang-up-after")},
        {longFieldOpt, QStringLiteral("long-field-at")},
        {longFieldNibblesOpt, QStringLiteral("long-field-nibbles")},
        {holdOpt, QStringLiteral("hold-after")},
    };
    for (const auto &[opt, name] : valued) {
        // Options that were not given are skipped, so the instrument's own defaults stand instead
        // of an empty value being parsed.
        if (!parser.isSet(opt))
            continue;
        const QString error = applySetting(sim, name, parser.value(opt));
        if (!error.isEmpty()) {
            complain(error);
            return 2;
        }
    }
    // The three switches carry no value of their own. Their results can be ignored because
    // applySetting has no failing path for these values.
    if (parser.isSet(noAnswerOpt))
        applySetting(sim, QStringLiteral("no-answer"), QString());
    if (parser.isSet(noSweepOpt))
        applySetting(sim, QStringLiteral("no-sweep"), QString());
    // Comes after the table, so with both --garbage-byte and --garbage the fixed mode is set first
    // and then replaced by random.
    if (parser.isSet(garbageOpt))
        applySetting(sim, QStringLiteral("garbage"), QStringLiteral("random"));

    // Opened only once every option has been accepted, so a host never finds a device with half
    // its settings, and a usage error leaves none behind.
    if (!sim.start()) {
        complain(QStringLiteral("no pseudo-terminal could be opened"));
        return 1;
    }
    say(QStringLiteral("device: ") + sim.devicePath());

    if (parser.isSet(verboseOpt)) {
        QObject::connect(&sim, &PtyInstrument::probeReceived, [] { complain(QStringLiteral("probe")); });
        // Start and step are printed with two decimals, as in "start=1000.00". The step can be
        // negative, since its word is read as a signed value.
        QObject::connect(&sim, &PtyInstrument::requestReceived,
                         [](double start, double step, int drive, int cycles) {
                             complain(QStringLiteral("request start=%1 step=%2 drive=%3 cycles=%4")
                                          .arg(start, 0, 'f', 2)
                                          .arg(step, 0, 'f', 2)
                                          .arg(drive)
                                          .arg(cycles));
                         });
        QObject::connect(&sim, &PtyInstrument::cancelReceived, [] { complain(QStringLiteral("cancel")); });
        QObject::connect(&sim, &PtyInstrument::sweepStreamed, [] { complain(QStringLiteral("sweep sent")); });
        QObject::connect(&sim, &PtyInstrument::holdReached,
                         [](int points) { complain(QStringLiteral("held after %1 points").arg(points)); });
    }
    // Connected whether or not --verbose is given, because the host's device is then gone and a
    // "reopen" is needed to go on.
    QObject::connect(&sim, &PtyInstrument::hungUp, [] { complain(QStringLiteral("line closed")); });

    // SIGINT and SIGTERM end the event loop through a socket pair.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        // The handlers are installed only once the pair exists, so onSignal has a valid descriptor
        // to write to. If socketpair fails, both signals keep their default action and end the
        // process directly.
        struct sigaction sa = {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        // Lets system calls that a signal interrupts resume where the system supports it, instead
        // of failing with EINTR.
        sa.sa_flags = SA_RESTART;
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGTERM, &sa, nullptr);
        // A signal that comes before the event loop runs is not lost: its byte waits in the socket
        // and the notifier fires once exec() starts. Calling quit() that early would have no
        // effect.
        auto *sn = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(sn, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    }

    // Bytes of a line whose newline has not arrived yet. The lambdas refer to this and to sim by
    // reference, which holds because they run inside exec(), before main's locals go away.
    QByteArray pending;
    auto runCommand = [&](const QString &line) {
        // Skipping empty sections lets several spaces separate the command from its argument:
        // "load   10k" gives "load" and "10k". The argument runs to the end of the line, so it may
        // itself contain spaces.
        const QString cmd = line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        const QString arg = line.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty).trimmed();
        if (cmd.isEmpty())
            return;
        if (cmd == QLatin1String("quit") || cmd == QLatin1String("exit")) {
            // Only asks the event loop to end. Further complete lines from the same read are still
            // carried out before it does.
            QCoreApplication::quit();
        } else if (cmd == QLatin1String("help")) {
            say(QString::fromLatin1(kCommandHelp));
        } else if (cmd == QLatin1String("hang-up")) {
            sim.hangUp();
        } else if (cmd == QLatin1String("reopen")) {
            // The new pseudo-terminal may have another path, so it is printed again in the same
            // form as at startup for the host to pick up.
            if (sim.start())
                say(QStringLiteral("device: ") + sim.devicePath());
            else
                complain(QStringLiteral("no pseudo-terminal could be opened"));
        } else if (cmd == QLatin1String("status")) {
            // Indexed by the range number, so the order must follow kFeedbackOhms: index 2 is 1e5
            // ohms, hence "100k".
            static const char *ranges[] = {"1k", "10k", "100k", "1M"};
            // The three texts are filled in together and the numbers one after another, so the
            // order of the calls must match %4 to %7. The fixture is shown in farads: 4.7p appears
            // as 4.7e-12.
            say(QStringLiteral("device: %1 load: %2 range: %3 time-scale: %4 temperature: %5 fixture: %6 noise: %7")
                    .arg(sim.devicePath(), sim.loadText(), QLatin1String(ranges[sim.range()]))
                    .arg(sim.timeScale())
                    .arg(sim.temperature())
                    .arg(sim.fixture())
                    .arg(sim.noise()));
        } else {
            // Any other word is treated as a setting, and unknown ones come back as an error text.
            // A failure here leaves the simulator running.
            const QString error = applySetting(sim, cmd, arg);
            if (error.isEmpty())
                say(QStringLiteral("ok"));
            else
                complain(error);
        }
    };

    // With standard input at /dev/null the first read would report end of input and quit at once;
    // --no-stdin avoids that for background runs.
    if (!parser.isSet(noStdinOpt)) {
        auto *in = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        // The pointer is captured by value because it is local to this block and is gone by the
        // time the lambda runs; the rest lives in main and can be captured by reference.
        QObject::connect(in, &QSocketNotifier::activated, &app, [&, in] {
            char buf[4096];
            // One read per activation is enough: if more than 4096 bytes are waiting, the
            // descriptor stays readable and the notifier fires again.
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            // Nothing was read but the input is not finished, so wait for the next activation
            // instead of quitting.
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                return;
            if (n <= 0) {
                // At end of input the descriptor stays readable, so an enabled notifier could keep
                // firing until the loop has ended.
                in->setEnabled(false);
                // A last command without a newline still counts, as when "status" is piped in with
                // no line ending.
                if (!pending.trimmed().isEmpty())
                    runCommand(QString::fromLocal8Bit(pending).trimmed());
                QCoreApplication::quit();
                return;
            }
            // Collected as raw bytes and decoded only line by line, so a multi-byte character such
            // as Ω that is split between two reads stays intact.
            pending.append(buf, n);
            qsizetype nl;
            // One read may bring several lines or part of one: "load 1k\nsta" runs the load
            // command and keeps "sta" for the next read. Trimming also removes the carriage return
            // of a CRLF ending.
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QString line = QString::fromLocal8Bit(pending.left(nl)).trimmed();
                pending.remove(0, nl + 1);
                runCommand(line);
            }
        });
    }

    return app.exec();
}
