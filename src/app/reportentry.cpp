#include "app/reportentry.h"

#include "engine/version.h"
#include "cli/commandoptions.h"
#include "platform/language.h"
#include "platform/settingsstore.h"
#include "report/reportcommand.h"
#include "ui/settings.h"
#include "ui/programfont.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace na::app {

namespace {

void Write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

bool IsReportCommand(int argc, char **argv) { return argc >= 2 && std::strcmp(argv[1], "report") == 0; }

int RunReportCommand(int argc, char **argv)
{
    // The line is read before any platform is loaded: --help and a refusal
    // cost no font and no plugin.
    QStringList arguments;
    for (int i = 2; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The language as every command chooses it; the stored choice read as
    // the file holds it.
    const platform::Language language = platform::ChooseLanguage(
        cli::LanguageOption(QStringList{QStringLiteral("report")} + arguments),
        platform::StoredLanguageAsFound(platform::SettingsName(), ui::SettingsSection()),
        platform::LanguageFromEnvironment());
    report::ParsedReportLine parsed;
    {
        // The help and the refusals in that language, before any platform.
        QCoreApplication core(argc, argv);
        platform::InstallLanguage(core, language);
        parsed = report::ParseReportArguments(arguments);
        if (parsed.help) {
            Write(stdout, report::ReportHelp());
            return report::kReportDone;
        }
        if (!parsed.options) {
            Write(stderr, parsed.message + QLatin1Char('\n'));
            return report::kReportUsage;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    platform::InstallLanguage(app, language);
    QGuiApplication::setApplicationName(QString::fromLatin1(engine::kProgramName));
    QGuiApplication::setApplicationVersion(QString::fromLatin1(engine::kProgramVersion));
    const report::ReportRun run =
        report::RunReport(*parsed.options, ui::ProgramFont(QGuiApplication::font()), QDateTime::currentDateTime());
    if (run.status != report::kReportDone)
        Write(stderr, run.message + QLatin1Char('\n'));
    return run.status;
}

}  // namespace na::app
