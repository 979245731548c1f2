#pragma once
// The language the program speaks: Chinese, its own, unless English is asked
// for by the command line's --language, by the choice stored from the options
// dialog, or by the environment (LANGUAGE or LANG naming English), in that
// order. The texts are written in Chinese; English is a translation loaded
// from the program's resources.

#include <QString>

#include <functional>
#include <optional>

class QCoreApplication;

namespace na::platform {

class SettingsStore;

enum class Language { Chinese, English };

// "zh" or "en" (any case, a region after it: "en_GB", "zh-CN"); nullopt else.
std::optional<Language> LanguageFromCode(const QString &code);
// "zh", "en": the stored value and the option's.
QString LanguageCode(Language language);

// English when LANGUAGE's first entry, or else LANG, names English
// ("en", "en_US.UTF-8", "en_GB:fr"); Chinese for anything else and when
// neither is set. `variable` reads the environment (qgetenv by default).
Language LanguageFromEnvironment(const std::function<QByteArray(const char *)> &variable = {});

// The option wins, then the stored choice, then the environment.
Language ChooseLanguage(std::optional<Language> option, std::optional<Language> stored, Language environment);

// The choice stored from the options dialog (key "Language" of the settings
// section), nullopt when none or not one of the codes.
std::optional<Language> StoredLanguage(SettingsStore &store, const QString &app, const QString &section);
QString LanguageKey();
// The stored choice as the program's settings file holds it now, read only:
// never repaired nor set apart as the settings store does with a damaged
// file (that is the window's to find and name), and only from a regular
// file. For the answers given before the windows (help, refusals) and the
// commands.
std::optional<Language> StoredLanguageAsFound(const QString &app, const QString &section);

// Installs the program's translation (and Qt's own for its dialogs) for
// `language` into `app`. Chinese needs none of the program's; a translation
// that cannot be loaded leaves the program in Chinese and returns false.
bool InstallLanguage(QCoreApplication &app, Language language);

}  // namespace na::platform
