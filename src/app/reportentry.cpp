#include "app/reportentry.h"

#include "engine/version.h"
#include "report/reportcommand.h"
#include "ui/programfont.h"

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
    const report::ParsedReportLine parsed = report::ParseReportArguments(arguments);
    if (parsed.help) {
        Write(stdout, report::ReportHelp());
        return report::kReportDone;
    }
    if (!parsed.options) {
        Write(stderr, parsed.message + QLatin1Char('\n'));
        return report::kReportUsage;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QString::fromLatin1(engine::kProgramName));
    QGuiApplication::setApplicationVersion(QString::fromLatin1(engine::kProgramVersion));
    const report::ReportRun run =
        report::RunReport(*parsed.options, ui::ProgramFont(QGuiApplication::font()), QDateTime::currentDateTime());
    if (run.status != report::kReportDone)
        Write(stderr, run.message + QLatin1Char('\n'));
    return run.status;
}

}  // namespace na::app
