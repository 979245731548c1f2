#include "application.h"

#include "app/appid.h"
#include "app/gallery.h"
#include "app/program.h"
#include "engine/version.h"
#include "numeric/textcolumns.h"
#include "platform/language.h"
#include "platform/qsettingsstore.h"
#include "platform/settingsstore.h"
#include "ui/settings.h"
#include "ui/appicon.h"
#include "ui/programfont.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSettings>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <sys/socket.h>
#include <unistd.h>

namespace na::app {

namespace {

// The window front end's options; their texts are translated when they are
// made, so made after the language is installed.
struct WindowOptions {
    Q_DECLARE_TR_FUNCTIONS(WindowOptions)

public:
    QCommandLineOption com1{QStringLiteral("com1"), tr("COM1 对应的串口设备（默认：保存的选择或 USB 串口，否则 /dev/ttyS0）。"), tr("设备")};
    QCommandLineOption com2{QStringLiteral("com2"), tr("COM2 对应的串口设备（默认：保存的选择或 USB 串口，否则 /dev/ttyS1）。"), tr("设备")};
    QCommandLineOption simulate{QStringLiteral("simulate"), tr("在 COM1 上连接内置的模拟仪器。")};
    QCommandLineOption setup{QStringLiteral("setup"), tr("启动后打开配置文件（同“文件 → 打开配置”）。"), tr("文件")};
    QCommandLineOption screenshot{QStringLiteral("screenshot"), tr("启动后把主窗口保存为 PNG 图片，然后退出。"), tr("文件")};
    QCommandLineOption gallery{QStringLiteral("screenshots"), tr("把主窗口和各个对话框保存为 PNG 图片到该文件夹，然后退出。"), tr("文件夹")};
    QCommandLineOption quitAfter{QStringLiteral("quit-after"), tr("主窗口显示后经过指定毫秒数退出。"), tr("毫秒")};
    QCommandLineOption language{QStringLiteral("language"), tr("界面语言：zh（中文）或 en（英文）；默认：选项中的选择，否则 LANGUAGE 或 LANG。"), tr("语言")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, tr("显示帮助。")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}, tr("显示版本。")};

    QList<QCommandLineOption> all() const { return {com1, com2, simulate, setup, screenshot, gallery, quitAfter, language, help, version}; }
};

// Builds the left column of the usage: one dash before a one-letter name, two before a longer one,
// joined by commas, so the help option reads "-h, --help". A value name follows in angle brackets.
QString optionSyntax(const QCommandLineOption &o)
{
    QStringList names;
    for (const QString &n : o.names())
        names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    QString s = names.join(QStringLiteral(", "));
    if (!o.valueName().isEmpty())
        s += QStringLiteral(" <") + o.valueName() + QLatin1Char('>');
    return s;
}

// The end of the program by a signal (SIGTERM, SIGINT, SIGHUP) is handled in
// the event loop: the handler only writes a byte.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write are allowed, so no Qt
// call or allocation belongs here.
void onSignal(int)
{
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &b, 1);
}

// Carries a signal into Qt: the byte onSignal writes to end 1 makes end 0 readable, and the
// notifier then calls quit from the event loop. If no socket pair can be made, the signals keep
// the disposition they had.
void endOnSignals(Program &program)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &program);
    QObject::connect(notifier, &QSocketNotifier::activated, &program, [&program] {
        char b;
        // Takes the byte out; left there, it would keep the socket readable and the notifier
        // firing.
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &b, 1);
        program.quit();
    });
    // The handlers go in last, once the socket and the notifier exist, so onSignal has a valid
    // descriptor to write to.
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // Lets system calls interrupted by the signal resume where possible instead of failing with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaction(s, &sa, nullptr);
}

// Qt warns on every start when XDG_RUNTIME_DIR is not set (as under root or
// in CI); give it the private folder it would pick itself.
void quietRuntimeDir()
{
    // A variable that is set but empty counts as set and is left alone.
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        return;
    const QString dir = QStringLiteral("/tmp/runtime-%1").arg(::getuid());
    if (QDir().mkpath(dir)) {
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
}

// The windows need a window system: a display named in the environment, or a
// platform chosen (QT_QPA_PLATFORM=offscreen runs them without a display).
bool windowSystemNamed()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The language of this start: --language, else the choice stored from the
// options dialog, else the environment's.
std::optional<platform::Language> g_languageOption;

platform::Language startLanguage(platform::SettingsStore &store)
{
    return platform::ChooseLanguage(g_languageOption,
                                    platform::StoredLanguage(store, platform::SettingsName(), ui::SettingsSection()),
                                    platform::LanguageFromEnvironment());
}

// Installs the language of this start into `app` before the windows' store is
// opened.
void installLanguageAsFound(QCoreApplication &app)
{
    platform::InstallLanguage(
        app, platform::ChooseLanguage(g_languageOption,
                                      platform::StoredLanguageAsFound(platform::SettingsName(), ui::SettingsSection()),
                                      platform::LanguageFromEnvironment()));
}

// Help, version and mistakes are answered before any window, in the language
// of this start: the translation needs an application object, so they get a
// core application of their own.
int answerWithoutWindows(int &argc, char **argv, const std::function<int()> &answer)
{
    QCoreApplication core(argc, argv);
    installLanguageAsFound(core);
    return answer();
}

// Said instead of opening the windows when there is no display to open them on.
void sayNoDisplay()
{
    const QByteArray text = WindowOptions::tr("network-analyser：没有可用的显示，无法打开窗口；不开窗口测量请用 "
                                              "network-analyser measure …，要在虚拟的显示上打开窗口请用 "
                                              "xvfb-run network-analyser。\n")
                                .toUtf8();
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stderr);
    std::fflush(stderr);
}

// While the application object connects to the window system, Qt's own
// messages are held back: when it cannot connect (a display named that is not
// there), Qt ends the program with a fatal message and an abort, and the
// program says its one sentence and exits 1 instead (after Qt's reasons when
// QT_QPA_PLATFORM chose the platform by name: they say what was wrong with
// it); once connected, the messages held go out as they came.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> g_heldMessages;
QtMessageHandler g_handlerBeforeConnecting = nullptr;

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        // The application object being made is there for the translation.
        if (QCoreApplication *app = QCoreApplication::instance())
            installLanguageAsFound(*app);
        if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            g_heldMessages.push_back({type, QByteArray(context.category), text});
            for (const HeldMessage &m : g_heldMessages) {
                const QByteArray line = (m.text + QLatin1Char('\n')).toUtf8();
                std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
            }
        }
        sayNoDisplay();
        std::_Exit(1);
    }
    g_heldMessages.push_back({type, QByteArray(context.category), text});
}

void holdMessagesWhileConnecting() { g_handlerBeforeConnecting = qInstallMessageHandler(holdMessage); }

void releaseHeldMessages()
{
    qInstallMessageHandler(g_handlerBeforeConnecting);
    for (const HeldMessage &m : g_heldMessages) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.isEmpty() ? nullptr : m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
    g_heldMessages.clear();
}

}  // namespace

QString WindowUsageText()
{
    const WindowOptions o;
    std::vector<std::pair<QString, QString>> rows;
    for (const QCommandLineOption &opt : o.all())
        rows.emplace_back(optionSyntax(opt), opt.description());
    return WindowOptions::tr("用法：network-analyser [选项]\n网络分析仪：阻抗分析仪的上位机程序\n\n选项：\n")
           + numeric::AlignedColumns(rows);
}

int Run(int &argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();

    // The command line first: help, version and mistakes need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const WindowOptions o;
    QCommandLineParser parser;
    parser.addOptions(o.all());
    if (!parser.parse(arguments)) {
        // Qt's own reason, made before any translation is installed.
        const QString reason = parser.errorText();
        return answerWithoutWindows(argc, argv, [&] {
            std::fprintf(stderr, "%s\n", qPrintable(WindowOptions::tr("network-analyser：%1").arg(reason)));
            return 2;
        });
    }
    bool languageKnown = true;
    if (parser.isSet(o.language)) {
        const QString code = parser.value(o.language);
        if (code == QLatin1String("zh") || code == QLatin1String("en"))
            g_languageOption = platform::LanguageFromCode(code);
        else
            languageKnown = false;
    }
    if (parser.isSet(o.help)) {
        return answerWithoutWindows(argc, argv, [] {
            std::fputs(WindowUsageText().toUtf8().constData(), stdout);
            return 0;
        });
    }
    if (!languageKnown) {
        return answerWithoutWindows(argc, argv, [&] {
            std::fprintf(stderr, "%s\n",
                         qPrintable(WindowOptions::tr("network-analyser：--language 只能是 zh 或 en：“%1”")
                                        .arg(parser.value(o.language))));
            return 2;
        });
    }
    if (parser.isSet(o.version)) {
        return answerWithoutWindows(argc, argv, [] {
            std::puts(qPrintable(WindowOptions::tr("网络分析仪 %1").arg(QLatin1String(engine::kProgramVersion))));
            return 0;
        });
    }

    if (!windowSystemNamed()) {
        return answerWithoutWindows(argc, argv, [] {
            sayNoDisplay();
            return 1;
        });
    }
    quietRuntimeDir();
    holdMessagesWhileConnecting();
    QApplication app(argc, argv);
    releaseHeldMessages();
    QApplication::setApplicationName(platform::SettingsName());
    QApplication::setOrganizationName(platform::SettingsName());
    QApplication::setApplicationVersion(QString::fromLatin1(engine::kProgramVersion));
    QApplication::setWindowIcon(ui::AppIcon());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
    QApplication::setQuitOnLastWindowClosed(false);
    ui::RegisterCelsiusSign();
    QApplication::setFont(ui::ProgramFont(QApplication::font()));
    // The store is read here for the language, and then by the program.
    platform::QSettingsStore store;
    platform::InstallLanguage(app, startLanguage(store));

    ProgramOptions options;
    options.com1 = parser.value(o.com1);
    options.com2 = parser.value(o.com2);
    options.simulate = parser.isSet(o.simulate);
    if (parser.isSet(o.setup))
        options.setupFile = QFileInfo(parser.value(o.setup)).absoluteFilePath();
    ProgramServices services;
    services.settings = &store;
    Program program(options, services);
    QObject::connect(&program, &Program::finished, &app, &QCoreApplication::quit);
    endOnSignals(program);

    const QString screenshot = parser.value(o.screenshot);
    const QString gallery = parser.value(o.gallery);
    const int quitAfterMs = parser.isSet(o.quitAfter) ? parser.value(o.quitAfter).toInt() : -1;
    QObject::connect(&program, &Program::mainWindowShown, &app, [&] {
        if (qEnvironmentVariableIntValue("NA_REPORT_SHOWN") == 1) {
            // After the show and expose events: the window is on the screen.
            QTimer::singleShot(0, &app, [&sinceStart] {
                std::fprintf(stderr, "shown %lld\n", static_cast<long long>(sinceStart.elapsed()));
                std::fflush(stderr);
            });
        }
        if (!screenshot.isEmpty()) {
            QTimer::singleShot(600, &app, [&] {
                SaveScreenshot(program.mainWindow(), screenshot);
                program.quit();
            });
        }
        if (!gallery.isEmpty()) {
            QTimer::singleShot(600, &app, [&] {
                SaveGallery(program, gallery);
                program.quit();
            });
        }
        if (quitAfterMs >= 0)
            QTimer::singleShot(quitAfterMs, &app, [&] { program.quit(); });
    });
    if (!program.start())
        return 1;
    return app.exec();
}

}  // namespace na::app
