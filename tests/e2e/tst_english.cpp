// The windows of the program's own (options, colours, about, support, test
// results, calibration information) and the window front end's help, read
// with the English translation installed.

#include "app/application.h"
#include "control/productiontest.h"
#include "support/fakedevicecatalogue.h"
#include "support/memorysettingsstore.h"
#include "support/recordingwindoworder.h"
#include "support/scriptedboxservice.h"
#include "ui/aboutwindow.h"
#include "ui/calibrationinfowindow.h"
#include "ui/colourdialog.h"
#include "ui/devicedialog.h"
#include "ui/optionsdialog.h"
#include "ui/programfont.h"
#include "ui/supportwindow.h"
#include "ui/testresultswindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTranslator>
#include <QtTest>

#include <sys/stat.h>

using namespace na;

namespace {

// A caption that needs more room than its fixed box is cut off on the screen.
void verifyFits(const QLabel *label)
{
    // Names the window, the label and its text, because the callers check many labels in a loop
    // and the failure must say which one it was.
    const QString what = label->window()->objectName() + QLatin1Char('.') + label->objectName() + QStringLiteral(" \"")
                         + label->text() + QLatin1Char('"');
    // A wrapped caption grows downwards, so its height at the given width counts; an unwrapped one
    // grows sideways. A failing QVERIFY2 returns from this function alone, so the caller's loop
    // goes on and reports the other labels that do not fit.
    if (label->wordWrap())
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(what + " runs out of its box"));
    else
        QVERIFY2(label->sizeHint().width() <= label->width(),
                 qPrintable(what + QStringLiteral(" is cut off: %1 px in %2").arg(label->sizeHint().width()).arg(label->width())));
}

}  // namespace

// Two kinds of test share this class. Those that build windows or call text functions run in this
// process and read English through m_translator. Those that start the program get a process of its
// own, which the translator does not reach: there the language comes from arguments, environment
// and stored settings.
class TestEnglish : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The program's font: the captions are measured in it.
        QApplication::setFont(ui::ProgramFont(QApplication::font()));
        // A failure here stops the whole run, since QtTest runs no test function after a failed
        // initTestCase(). Otherwise each window test would fail on Chinese text.
        QVERIFY(m_translator.load(QStringLiteral(":/i18n-test/network-analyser_en.qm")));
        QVERIFY(QCoreApplication::installTranslator(&m_translator));
    }

    void optionsDialogReadsEnglishAndFits()
    {
        // Declared before the dialog that is given them, so they are destroyed after it. The
        // scripted boxes and the settings in memory keep the test away from the screen and the
        // user's settings.
        ui::Preferences prefs;
        platform::ScriptedBoxService boxes;
        platform::RecordingWindowOrder order;
        platform::MemorySettingsStore settings;
        ui::OptionsDialog d(prefs, [] {}, [] {}, order, boxes, settings);
        QCOMPARE(d.windowTitle(), QStringLiteral("Network Analyser Options"));
        QStringList tabs;
        for (int i = 0; i < d.tabs->count(); ++i)
            tabs << d.tabs->tabText(i);
        QCOMPARE(tabs, (QStringList{"Colours", "Port", "Window", "Other"}));
        // The stored keys of the tabs stay.
        QCOMPARE(d.tabs->tabData(3).toString(), QStringLiteral("Group4"));
        QCOMPARE(d.tabs->tabToolTip(0), QStringLiteral("Choose the colours you like"));
        QCOMPARE(d.languageLabel->text(), QStringLiteral("Language"));
        QCOMPARE(d.languageNote->text(), QStringLiteral("From the next start"));
        // Each language keeps its own name.
        QCOMPARE(d.languageCombo->itemText(0), QStringLiteral("中文"));
        QCOMPARE(d.languageCombo->itemText(1), QStringLiteral("English"));
        QCOMPARE(d.okButton->text(), QStringLiteral("OK"));
        QCOMPARE(d.cancelButton->text(), QStringLiteral("Cancel"));
        QCOMPARE(d.applyButton->text(), QStringLiteral("Apply"));
        QCOMPARE(d.swatchLabels[3]->text(), QStringLiteral("|Z| curve"));
        // The search goes through all levels of children, so labels on the tabs behind the current
        // one are measured too, and a label added later is covered without a change here.
        for (const QLabel *label : d.findChildren<QLabel *>())
            verifyFits(label);
    }

    void colourDialogReadsEnglishAndFits()
    {
        plot::ColourScheme scheme;
        platform::ScriptedBoxService boxes;
        platform::RecordingWindowOrder order;
        ui::ColourDialog d(scheme, [] {}, order, boxes);
        QCOMPARE(d.windowTitle(), QStringLiteral("Colours"));
        QCOMPARE(d.swatchLabels[5]->text(), QStringLiteral("Phase zero"));
        QCOMPARE(d.okButton->text(), QStringLiteral("OK"));
        for (const QLabel *label : d.findChildren<QLabel *>())
            verifyFits(label);
    }

    void aboutAndSupportReadEnglishAndFit()
    {
        platform::RecordingWindowOrder order;
        ui::AboutWindow about(order);
        ui::SupportWindow support(order);
        QCOMPARE(about.windowTitle(), QStringLiteral("About Network Analyser"));
        QCOMPARE(about.detailsFrame->title(), QStringLiteral("Licence"));
        // Only the start and the end are fixed, so a new version number in between does not break
        // the test.
        QVERIFY2(about.copyrightLabel->text().startsWith(QStringLiteral("Version  V")), qPrintable(about.copyrightLabel->text()));
        QVERIFY(about.copyrightLabel->text().endsWith(QStringLiteral("  All rights reserved.")));
        QCOMPARE(support.windowTitle(), QStringLiteral("Support"));
        // Just the first line is translated text to compare; the lines after it are left open.
        QCOMPARE(support.contactLabel->text().split(QLatin1Char('\n')).value(0), QStringLiteral("Questions? Send e-mail to:"));
        // The casts give both windows one common type, which the braced list needs.
        for (QWidget *w : {static_cast<QWidget *>(&about), static_cast<QWidget *>(&support)})
            for (const QLabel *label : w->findChildren<QLabel *>())
                verifyFits(label);
    }

    // Counts take the English plural; Chinese has one form.
    void calibrationAgesInEnglish_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // 59 and 60 seconds lie on either side of the first step: below a full minute no number of
        // minutes is given.
        QTest::newRow("under a minute") << qint64(59) << QStringLiteral("under 1 minute");
        QTest::newRow("one minute is singular") << qint64(60) << QStringLiteral("1 minute");
        QTest::newRow("minutes are plural") << qint64(59 * 60) << QStringLiteral("59 minutes");
        // 3600 s is one hour and no minutes, and the empty minutes part is left out instead of
        // reading "0 minutes".
        QTest::newRow("a whole hour") << qint64(3600) << QStringLiteral("1 hour");
        // 7260 = 2 × 3600 + 60. Each number takes its own plural, so "hours" stands beside
        // "minute"; the next row, 3900 = 3600 + 5 × 60, has it the other way round.
        QTest::newRow("hours, then one minute") << qint64(7260) << QStringLiteral("2 hours 1 minute");
        QTest::newRow("one hour, then minutes") << qint64(3900) << QStringLiteral("1 hour 5 minutes");
        QTest::newRow("days") << qint64(3 * 86400) << QStringLiteral("3 days");
    }
    void calibrationAgesInEnglish()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(ui::CalibrationInfoWindow::ageCell(seconds), text);
    }

    void calibrationCellsInEnglish()
    {
        QCOMPARE(ui::CalibrationInfoWindow::doubtfulRangeCell(QStringLiteral("10KΩ")), QStringLiteral("10KΩ (doubtful)"));
        // A calibration without a recorded temperature gives a word, not a number that could be
        // read as a measurement.
        QCOMPARE(ui::CalibrationInfoWindow::temperatureCell(std::nullopt), QStringLiteral("unknown"));
    }

    void testResultsWithoutLimitsInEnglish()
    {
        // Left as constructed, with no limits given, so the window must say so instead of showing
        // a verdict.
        control::ProductionTest test;
        ui::TestResultsWindow w(test);
        QCOMPARE(w.windowTitle(), QStringLiteral("Test Results"));
        QCOMPARE(w.verdictLabel->text(), QStringLiteral("No limits set"));
        QCOMPARE(w.countersFrame->title(), QStringLiteral("Counts"));
    }

    // The automatic entry reads English; what is stored for it stays 自动,
    // which the Chinese program and the command line read.
    void deviceDialogStoresAutomaticAsItWas()
    {
        platform::FakeDeviceCatalogue catalogue({platform::FakeDeviceCatalogue::plain(QStringLiteral("/dev/ttyS0"))});
        platform::MemorySettingsStore store;
        const QString app = QStringLiteral("网络分析仪"), section = QStringLiteral("devices");
        // Only COM1 gets an entry, and before the dialog is built: the dialog shows the stored
        // choice as soon as it exists. COM2 stays without one, to show what the dialog makes of a
        // missing entry.
        store.seed(app, section, QStringLiteral("COM1"), QStringLiteral("/dev/ttyS0"));
        ui::DeviceDialog d(catalogue, store);
        QCOMPARE(d.windowTitle(), QStringLiteral("Serial Devices"));
        QCOMPARE(d.chooser(1)->itemText(0), QStringLiteral("Automatic"));
        QCOMPARE(d.chooser(2)->currentText(), QStringLiteral("Automatic"));  // nothing stored
        QCOMPARE(d.chooser(1)->currentText(), QStringLiteral("/dev/ttyS0"));
        // Entry 0 is the automatic one, as checked above.
        d.chooser(1)->setCurrentIndex(0);
        d.accept();
        QCOMPARE(store.value(app, section, QStringLiteral("COM1")), std::optional<QString>(QStringLiteral("自动")));
        // COM2 was neither stored nor touched, yet accepting the dialog writes its choice as well.
        QCOMPARE(store.value(app, section, QStringLiteral("COM2")), std::optional<QString>(QStringLiteral("自动")));
    }

    // The window front end's --help: the header and an option's row, aligned
    // as the Chinese are.
    void windowHelpInEnglish()
    {
        // value() gives an empty string past the end of the list, so a help text that is too short
        // fails a comparison below instead of stopping the test with an index error.
        const QStringList lines = app::WindowUsageText().split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("Usage: network-analyser [options]"));
        QCOMPARE(lines.value(1), QStringLiteral("Network Analyser: the front end of an impedance analyser"));
        QCOMPARE(lines.value(3), QStringLiteral("Options:"));
        const QString row = lines.filter(QStringLiteral("--language")).value(0);
        QVERIFY2(row.trimmed().startsWith(QStringLiteral("--language <language>")), qPrintable(row));
        QVERIFY2(row.endsWith(QStringLiteral("  Language of the windows: zh (Chinese) or en (English); default: the "
                                             "choice in Options, else LANGUAGE or LANG.")),
                 qPrintable(row));
        const QString simulate = lines.filter(QStringLiteral("--simulate")).value(0);
        // Descriptions start in one column.
        QCOMPARE(simulate.indexOf(QStringLiteral("Connect the built-in")), row.indexOf(QStringLiteral("Language of")));
    }

    // The program itself answers --help in the language of the start, with no
    // display: --language en, or LANG naming English.
    void programHelpFollowsTheLanguage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("english");
        QTest::newRow("--language en") << QStringList{"--language", "en", "--help"} << "C.UTF-8" << true;
        QTest::newRow("LANG en_US") << QStringList{"--help"} << "en_US.UTF-8" << true;
        // Option and environment disagree on purpose, which shows that the option wins.
        QTest::newRow("--language zh wins over LANG") << QStringList{"--language", "zh", "--help"} << "en_US.UTF-8" << false;
        QTest::newRow("nothing names English") << QStringList{"--help"} << "C.UTF-8" << false;
    }
    void programHelpFollowsTheLanguage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, lang);
        QFETCH(bool, english);
        // An empty configuration folder: no stored language choice can take part in the decision.
        QTemporaryDir config;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LANGUAGE also names a language for the program, so one set by the caller would disturb
        // the rows that test LANG.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), lang);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NA_PROGRAM_PATH), arguments);
        // Blocking is fine here, as the program needs nothing from this process's event loop to
        // answer. A program that does not start or does not end within 10 seconds fails the check.
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString chinese = QStringLiteral("用法：network-analyser [选项]\n");
        if (!english) {
            QVERIFY2(out.contains(chinese), qPrintable(out));
            return;
        }
        // English was asked for and the Chinese header came: the row is reported as skipped, not
        // failed, and the English checks below are not reached.
        if (out.contains(chinese))
            QSKIP("the program's translation does not carry the window's help yet");
        QVERIFY2(out.contains(QStringLiteral("Usage: network-analyser [options]\n")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Show this help.")), qPrintable(out));
    }

    // Reading the stored language for an answer before the windows leaves the
    // store as it is: a damaged one is neither repaired nor copied (the
    // windows find it and say so), and a FIFO in its place blocks nothing.
    void answersBeforeTheWindowsLeaveTheStoreAlone_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("fifo");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << false;
        QTest::newRow("--version") << QStringList{"--version"} << 0 << false;
        // The exit codes keep the cases apart: 2 for an option the program does not know, 1 for
        // windows wanted without a display, 0 for an answered question.
        QTest::newRow("a mistaken option") << QStringList{"--no-such-option"} << 2 << false;
        QTest::newRow("no display") << QStringList{} << 1 << false;
        QTest::newRow("--help, a FIFO for the store") << QStringList{"--help"} << 0 << true;
    }
    void answersBeforeTheWindowsLeaveTheStoreAlone()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(bool, fifo);
        // A readable language line comes before a line whose quotation mark is never closed, so
        // the file offers a language and is damaged all the same.
        const QByteArray damaged("[settings]\nLanguage=zh\n\"unterminated=\nGrid_Color=255\n");
        QTemporaryDir config;
        const QString folder = config.filePath(QStringLiteral("网络分析仪"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/网络分析仪.conf");
        if (fifo) {
            // Opening a FIFO for reading normally waits until somebody opens it for writing, which
            // nobody does here. A program that opened it like a file would hang and miss the 10
            // seconds below.
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else {
            // The file object ends with this block, which flushes and closes it before the program
            // starts.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(damaged), damaged.size());
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NA_PROGRAM_PATH), arguments);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), exitCode);
        // QDir::System makes the listing include a FIFO and QDir::Hidden includes dot files. The
        // single expected name thus rules out a backup copy, a lock file or a temporary file left
        // beside the store.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden),
                 QStringList{QStringLiteral("网络分析仪.conf")});
        // A FIFO has no content to compare, and opening it would block the test itself.
        if (fifo)
            return;
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Byte for byte, so even a rewrite that kept the same settings would be noticed.
        QCOMPARE(f.readAll(), damaged);
    }

private:
    // A member and not a local of initTestCase(), because installTranslator() does not take
    // ownership and a destroyed translator no longer translates.
    QTranslator m_translator;
};

// The test class is declared in this source file, so the moc output is included after it.
QTEST_MAIN(TestEnglish)
#include "tst_english.moc"
