/*
 * Decides between Chinese and English and loads the matching translators. ChooseLanguage() takes
 * the first source that has an answer, and the environment gives one in any case, so a language
 * always results for InstallLanguage() to act on. Codes from the environment and from the settings
 * pass through LanguageFromCode(), but the stored ones must first pass a stricter comparison.
 */
#include "platform/language.h"

#include "platform/qsettingsstore.h"
#include "platform/settingsstore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

namespace na::platform {

std::optional<Language> LanguageFromCode(const QString &code)
{
    // The two letters must stand alone or be followed by a separator: "en_US.UTF-8" and "zh-CN"
    // match, "eng" and "C" do not. "fr" matches but names neither language, so it ends as nullopt
    // below.
    static const QRegularExpression form(QStringLiteral("^([A-Za-z]{2})([_.@-].*)?$"));
    const QRegularExpressionMatch m = form.match(code.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QString language = m.captured(1).toLower();
    if (language == QLatin1String("zh"))
        return Language::Chinese;
    if (language == QLatin1String("en"))
        return Language::English;
    return std::nullopt;
}

QString LanguageCode(Language language)
{
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("zh");
}

Language LanguageFromEnvironment(const std::function<QByteArray(const char *)> &variable)
{
    const auto read = [&](const char *name) {
        return QString::fromLocal8Bit(variable ? variable(name) : qgetenv(name));
    };
    // LANGUAGE is a list of preferences; its first entry speaks for it.
    QString wanted = read("LANGUAGE").section(QLatin1Char(':'), 0, 0);
    // Only an empty first entry lets LANG speak: LANGUAGE "fr:en" gives Chinese whatever LANG
    // says, while ":en" falls through to LANG.
    if (wanted.isEmpty())
        wanted = read("LANG");
    return LanguageFromCode(wanted) == Language::English ? Language::English : Language::Chinese;
}

Language ChooseLanguage(std::optional<Language> option, std::optional<Language> stored, Language environment)
{
    if (option)
        return *option;
    if (stored)
        return *stored;
    return environment;
}

QString LanguageKey() { return QStringLiteral("Language"); }

std::optional<Language> StoredLanguage(SettingsStore &store, const QString &app, const QString &section)
{
    const QString code = store.getSetting(app, section, LanguageKey(), QString());
    // Only the codes the options dialog writes.
    if (code != QLatin1String("zh") && code != QLatin1String("en"))
        return std::nullopt;
    return LanguageFromCode(code);
}

std::optional<Language> StoredLanguageAsFound(const QString &app, const QString &section)
{
    const QString path = QSettingsStore().fileName(app);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const QSettings file(path, QSettings::IniFormat);
    const QVariant value = file.value(section + QLatin1Char('/') + LanguageKey());
    // QSettings reads an ini value with an unquoted comma as a list; anything but a plain string
    // counts as no choice.
    const QString code = value.typeId() == QMetaType::QString ? value.toString() : QString();
    if (code != QLatin1String("zh") && code != QLatin1String("en"))
        return std::nullopt;
    return LanguageFromCode(code);
}

bool InstallLanguage(QCoreApplication &app, Language language)
{
    const QString qtTranslations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *qt = new QTranslator(&app);
    // Qt's translation is optional: a failed load drops the translator and does not show in the
    // return value.
    if (qt->load(language == Language::English ? QStringLiteral("qtbase_en") : QStringLiteral("qtbase_zh_CN"),
                 qtTranslations))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    if (language == Language::Chinese)
        return true;
    auto *own = new QTranslator(&app);
    if (!own->load(QStringLiteral(":/i18n/network-analyser_en.qm"))) {
        delete own;
        return false;
    }
    // Installed after Qt's, so it is searched first: Qt asks the latest translator before the
    // earlier ones.
    QCoreApplication::installTranslator(own);
    return true;
}

}  // namespace na::platform
