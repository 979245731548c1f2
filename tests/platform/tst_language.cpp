// Which language the program starts in: the option, then the stored choice,
// then LANGUAGE or LANG; Chinese whenever nothing names English.

#include "platform/language.h"
#include "support/memorysettingsstore.h"

#include <QMap>
#include <QtTest>

using na::platform::Language;

// QTest keeps table cells as QVariant, so Language and its optional must be registered as
// metatypes before addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(Language)
Q_DECLARE_METATYPE(std::optional<Language>)

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    // An empty cell stands for a variable that is not set. The expected value depends on both
    // columns, because LANGUAGE is asked before LANG.
    void environmentNamesTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<Language>("expected");
        QTest::newRow("nothing set") << "" << "" << Language::Chinese;
        QTest::newRow("C locale") << "" << "C.UTF-8" << Language::Chinese;
        QTest::newRow("POSIX") << "" << "POSIX" << Language::Chinese;
        QTest::newRow("Chinese locale") << "" << "zh_CN.UTF-8" << Language::Chinese;
        QTest::newRow("German locale stays Chinese") << "" << "de_DE.UTF-8" << Language::Chinese;
        QTest::newRow("LANG en_US") << "" << "en_US.UTF-8" << Language::English;
        QTest::newRow("LANG en_GB") << "" << "en_GB" << Language::English;
        QTest::newRow("LANG bare en") << "" << "en" << Language::English;
        QTest::newRow("LANG en with modifier") << "" << "en_US@euro" << Language::English;
        QTest::newRow("LANGUAGE list, English first") << "en_GB:zh_CN" << "zh_CN.UTF-8" << Language::English;
        // The first entry decides: "zh_CN:en" gives Chinese although "en" follows in the list and
        // LANG names English. Looking for "en" anywhere in the list, or asking LANG first, would
        // fail here.
        QTest::newRow("LANGUAGE list, Chinese first") << "zh_CN:en" << "en_US.UTF-8" << Language::Chinese;
        QTest::newRow("empty LANGUAGE falls to LANG") << "" << "en_US.UTF-8" << Language::English;
        // This row and the next start with the letters "en" but have more letters before any
        // separator or end, so a plain prefix test would wrongly give English.
        QTest::newRow("enx is not English") << "" << "enx_US" << Language::Chinese;
        QTest::newRow("English-looking word is not English") << "" << "english" << Language::Chinese;
    }
    void environmentNamesTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, lang);
        QFETCH(Language, expected);
        const QMap<QByteArray, QByteArray> env{{"LANGUAGE", language.toUtf8()}, {"LANG", lang.toUtf8()}};
        // The lookup is passed in as a function, so the result does not depend on the environment
        // of the machine running the test. A name that is not in the map reads as an empty value.
        QCOMPARE(na::platform::LanguageFromEnvironment([&](const char *name) { return env.value(name); }),
                 expected);
    }

    void optionThenStoredThenEnvironment_data()
    {
        QTest::addColumn<std::optional<Language>>("option");
        QTest::addColumn<std::optional<Language>>("stored");
        QTest::addColumn<Language>("environment");
        QTest::addColumn<Language>("expected");
        const std::optional<Language> none;
        QTest::newRow("environment alone") << none << none << Language::English << Language::English;
        // Stored and environment differ here, so the result shows which one was used; a rule that
        // simply prefers English would fail.
        QTest::newRow("stored wins over environment")
            << none << std::optional(Language::Chinese) << Language::English << Language::Chinese;
        // Only the option says English, so neither of the other two sources could give the
        // expected result.
        QTest::newRow("option wins over stored")
            << std::optional(Language::English) << std::optional(Language::Chinese) << Language::Chinese
            << Language::English;
        QTest::newRow("option zh wins over English everywhere")
            << std::optional(Language::Chinese) << std::optional(Language::English) << Language::English
            << Language::Chinese;
    }
    void optionThenStoredThenEnvironment()
    {
        QFETCH(std::optional<Language>, option);
        QFETCH(std::optional<Language>, stored);
        QFETCH(Language, environment);
        QFETCH(Language, expected);
        QCOMPARE(na::platform::ChooseLanguage(option, stored, environment), expected);
    }

    void storedChoiceIsOneOfTheCodes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<std::optional<Language>>("expected");
        QTest::newRow("en") << "en" << std::optional(Language::English);
        QTest::newRow("zh") << "zh" << std::optional(Language::Chinese);
        // A null QString, unlike an empty one, tells the test to save nothing, so the store is
        // read without the key.
        QTest::newRow("absent") << QString() << std::optional<Language>();
        QTest::newRow("damaged value ignored") << "klingon" << std::optional<Language>();
        QTest::newRow("a locale is not a stored code") << "en_US" << std::optional<Language>();
    }
    void storedChoiceIsOneOfTheCodes()
    {
        QFETCH(QString, value);
        QFETCH(std::optional<Language>, expected);
        na::platform::MemorySettingsStore store;
        // The value is saved under the same two names and LanguageKey() that StoredLanguage() is
        // then asked for; if they differed, the "en" and "zh" rows would find nothing.
        if (!value.isNull())
            store.saveSetting("app", "settings", na::platform::LanguageKey(), value);
        QCOMPARE(na::platform::StoredLanguage(store, "app", "settings"), expected);
    }

    void codesRoundTrip()
    {
        // The languages are listed by hand, so a new one is checked only once it is added here.
        for (const Language l : {Language::Chinese, Language::English})
            QCOMPARE(na::platform::LanguageFromCode(na::platform::LanguageCode(l)), std::optional(l));
    }
};

QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
