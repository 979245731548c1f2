#include "cli/commandline.h"

#include "cli/commandoptions.h"
#include "cli/commandrun.h"
#include "cli/console.h"
#include "cli/readerwatcher.h"
#include "cli/signalwatcher.h"
#include "engine/version.h"
#include "platform/language.h"
#include "platform/qsettingsstore.h"
#include "platform/settingsstore.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace na::cli {

namespace {

// The section of the window's settings that holds the language chosen in its
// options dialog (the window's ui::SettingsSection()).
QString windowSettingsSection() { return QStringLiteral("settings"); }

QStringList argumentsAfterProgram(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Speaks the language the window would: --language, then the choice stored
// from the options dialog, then LANGUAGE or LANG. Installed before any text
// (a refusal, the help) is made.
void installLanguage(QCoreApplication &app, const QStringList &arguments)
{
    // Read as found: a damaged store is the window's to repair and name.
    platform::InstallLanguage(
        app, platform::ChooseLanguage(LanguageOption(arguments),
                                      platform::StoredLanguageAsFound(platform::SettingsName(), windowSettingsSection()),
                                      platform::LanguageFromEnvironment()));
}

}  // namespace

bool IsCommand(int argc, char **argv)
{
    return argc >= 2 && CommandFromName(QString::fromLocal8Bit(argv[1])).has_value();
}

bool NamesUnknownCommand(int argc, char **argv)
{
    return argc >= 2 && argv[1][0] != '-' && !IsCommand(argc, argv);
}

bool AsksForHelp(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0)
            return true;
    }
    return false;
}

void PrintCommandList(int argc, char **argv)
{
    // The window's help comes before its application object: the list's
    // language is installed on one of its own for as long as it is written.
    std::unique_ptr<QCoreApplication> own;
    if (!QCoreApplication::instance()) {
        own = std::make_unique<QCoreApplication>(argc, argv);
        installLanguage(*own, argumentsAfterProgram(argc, argv));
    }
    const QByteArray text = CommandListText().toUtf8();
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    std::fflush(stdout);
}

int RunCommand(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(engine::kProgramName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(engine::kProgramVersion));

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    installLanguage(app, arguments);
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (parsed.help) {
        const QByteArray text = CommandHelp(parsed.command).toUtf8();
        std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
        return kExitDone;
    }
    if (!parsed.options) {
        Console::forStandardError(false).error(parsed.message);
        return kExitUsage;
    }

    // A reader that went away (a closed pipe) is a failed write, not a kill.
    std::signal(SIGPIPE, SIG_IGN);
    Console console = Console::forStandardError(parsed.options->quiet);
    SignalWatcher watcher;
    CommandRun run(*parsed.options, console);
    QObject::connect(&watcher, &SignalWatcher::caught, &run, &CommandRun::interrupt);
    // A pipe on standard output whose reader leaves ends a run that writes
    // its sweeps there at once, not at its next write.
    ReaderWatcher reader(parsed.options->writesToStandardOutput() ? STDOUT_FILENO : -1);
    QObject::connect(&reader, &ReaderWatcher::readerGone, &run, &CommandRun::outputClosed);
    QObject::connect(&run, &CommandRun::finished, &app, [](int status) { QCoreApplication::exit(status); });
    QTimer::singleShot(0, &run, &CommandRun::start);
    return app.exec();
}

}  // namespace na::cli
