// The main window's files: the export, the calibration file, the remembered
// calibration and the picture save, with the simulated instrument behind a
// fake data port, scripted boxes, and every folder of the user (home,
// configuration, data) in a temporary folder of this run.

#include "control/instrument.h"
#include "control/calibrationstore.h"
#include "engine/sweepsession.h"
#include "support/mainwindowdriver.h"
#include "support/filesizelimit.h"
#include "engine/version.h"
#include "formats/calibrationfile.h"
#include "formats/sweepfile.h"
#include "platform/qsettingsstore.h"
#include "sim/instrument.h"
#include "sim/loadmodel.h"
#include "support/fakeserialcontrol.h"
#include "support/fakeserialfactory.h"
#include "support/memorysettingsstore.h"
#include "support/recordingwindoworder.h"
#include "support/scriptedboxservice.h"
#include "ui/keyedstatusbar.h"
#include "ui/fileactions.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <sys/resource.h>

#include <csignal>
#include <cmath>
#include <memory>

using namespace na;
using platform::BoxButton;
using platform::BoxRecord;
using platform::SaveOutcome;

namespace {

const QString kApp = QStringLiteral("网络分析仪");

// One run of the program: the window on a fake data port whose far end is
// the simulated instrument, so calibration and measurement take the real
// decoding path. The settings store is in memory, or the real one.
struct Program : ui::MainWindowFixture {
    std::unique_ptr<platform::QSettingsStore> real;
    sim::Instrument simulated;
    double clockMs = 0;

    QByteArray pending;  // sent by the instrument, not yet on the port
    bool autoDeliver = true;

    explicit Program(bool realStore = false, bool deliverAtOnce = true)
        : MainWindowFixture(1, false), autoDeliver(deliverAtOnce)
    {
        settings.seed(kApp, "settings", "Always_Top", "False");
        if (realStore) {
            real = std::make_unique<platform::QSettingsStore>();
            services.settings = real.get();
        }
        now = QTime(9, 0, 0);
        serial.setResponder(1, [this](const QByteArray &written) {
            simulated.feed(reinterpret_cast<const std::uint8_t *>(written.constData()), std::size_t(written.size()),
                           clockMs);
            clockMs += 1e7;
            for (const sim::Emission &e : simulated.take(clockMs)) {
                if (e.hasByte())
                    pending.append(char(e.byte));
            }
            if (autoDeliver)
                QTimer::singleShot(0, [this] { deliver(); });
            return QByteArray();
        });
        open();
    }

    // The instrument's bytes reach the port as a real line brings them: in
    // blocks of the receive threshold, each taken before the next arrives.
    int deliver()
    {
        const int blocks = int((pending.size() + 19) / 20);
        while (!pending.isEmpty()) {
            const QByteArray block = pending.left(20);
            pending.remove(0, block.size());
            if (platform::FakeSerialControl *port = serial.holder(1))
                port->inject(block);
        }
        return blocks;
    }
    void connectLoad(const QString &text) { simulated.setLoad(*sim::LoadModel::parse(text)); }
    bool waitIdle() { return QTest::qWaitFor([this] { return !f().sweep().isRunning(); }, 10000); }
    // Calibrates the selected slot on the 10 kΩ standard.
    bool calibrate()
    {
        connectLoad("10k");
        boxes.answerMessage(BoxButton::Ok);
        calibrateButton()->click();
        const bool ok = waitIdle() && f().sweep().phase() == engine::SweepPhase::Finished;
        return ok;
    }
    bool measure(const QString &load)
    {
        connectLoad(load);
        startButton()->click();
        return waitIdle() && f().sweep().phase() == engine::SweepPhase::Finished
               && f().sweep().kind() == engine::SweepKind::Measurement;
    }
    // The four readouts at a slider position.
    QStringList readouts(int n)
    {
        cursorSlider()->setValue(n);
        return {cursorFrequencyEdit()->text(), cursorMagnitudeEdit()->text(), cursorPhaseEdit()->text(),
                cursorReactanceEdit()->text()};
    }
    QString status() { return statusPanels()->panelText(QStringLiteral("status")); }
    bool isCalibrated(engine::Range range) { return state.calibration.isCalibrated({range, engine::Voltage::V2, engine::Gain::X5}); }
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A calibration file of one slot (10KΩ 2Vp-p X5) made for `start` and `step`.
QByteArray calibrationFileFor(double start, double step, engine::Range range = engine::Range::R10K)
{
    engine::CalibrationSet set;
    set.startHz = start;
    set.stepHz = step;
    set.cycles = 30;
    engine::SlotCalibration slot;
    slot.slot = {range, engine::Voltage::V2, engine::Gain::X5};
    slot.standardOhm = 10000;
    slot.magnitudeFactor.fill(3e7);
    slot.phaseOffset.fill(1.5);
    set.slotList.push_back(slot);
    return formats::CalibrationFileBytes(set);
}

QStringList menuTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

}  // namespace

class TestMainWindowFiles : public QObject {
    Q_OBJECT
private:
    QString documents() const { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        // The folders come from the environment main() set up.
        QVERIFY(documents().startsWith(QDir::homePath()));
        QVERIFY(QDir::homePath() != QStringLiteral("/root"));
        QVERIFY(QDir().mkpath(documents()));
    }

    // A dialog told to start in a folder that is gone would start in the
    // working folder: the export's start falls back to documents, then home.
    void exportStartsInAFolderThatExists()
    {
        Program p;
        QVERIFY(p.calibrate());
        QVERIFY(p.measure("4.7k"));
        QString gone;
        {
            QTemporaryDir used;
            gone = used.path();
        }
        p.settings.seed(kApp, "export", "Folder", gone);
        p.exportAction()->trigger();
        QCOMPARE(p.boxes.boxes().last().fileName, QDir(documents()).filePath("测量数据"));
        QVERIFY(QDir(documents()).removeRecursively());
        p.exportAction()->trigger();
        QCOMPARE(p.boxes.boxes().last().fileName, QDir::home().filePath("测量数据"));
        QVERIFY(QDir().mkpath(documents()));
        QCOMPARE(p.boxes.boxes().size(), 3);  // the calibration question and the two dialogs
    }

    void fileMenuItemsBetweenOpenAndExit()
    {
        Program p;
        auto *file = p.f().menuBar()->findChild<QMenu *>(QStringLiteral("File"));
        QVERIFY(file);
        QCOMPARE(menuTexts(file), (QStringList{"打开(&O)", "导出数据(&E)...", "保存校准(&S)...", "载入校准(&L)...",
                                               "记住校准(&R)", "打开配置(&P)...", "保存配置(&V)...", "-", "退出(&X)"}));
        QVERIFY(p.rememberCalibrationAction()->isCheckable());
        QVERIFY(!p.rememberCalibrationAction()->isChecked());
        QVERIFY(!p.exportAction()->isEnabled());
        QVERIFY(!p.saveCalibrationAction()->isEnabled());
        QVERIFY(p.loadCalibrationAction()->isEnabled());
        // Nothing of the files is written at load, and none of it in [settings].
        QVERIFY(p.settings.writes().isEmpty());
    }

    // The items through calibration, measurement and cancel, looked at while
    // each sweep waits for the instrument's answer.
    void menuStatesThroughSweeps()
    {
        Program p(false, false);
        ui::MainWindow &f = p.f();
        // Which of export, save and load are enabled: "110" for export and save.
        auto items = [&] {
            QString out;
            for (QAction *a : {p.exportAction(), p.saveCalibrationAction(), p.loadCalibrationAction()})
                out += a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
            return out;
        };
        QCOMPARE(items(), QStringLiteral("001"));
        p.connectLoad("10k");
        p.boxes.answerMessage(BoxButton::Ok);
        p.calibrateButton()->click();
        QVERIFY(f.sweep().isRunning());
        QCOMPARE(items(), QStringLiteral("000"));  // calibrating
        QVERIFY(p.deliver() > 50);
        QVERIFY(p.waitIdle());
        QCOMPARE(items(), QStringLiteral("011"));  // after the calibration

        p.connectLoad("4.7k");
        p.startButton()->click();
        QCOMPARE(items(), QStringLiteral("000"));  // first measurement
        p.deliver();
        QVERIFY(p.waitIdle());
        QCOMPARE(items(), QStringLiteral("111"));  // after the measurement

        p.startButton()->click();
        QCOMPARE(items(), QStringLiteral("000"));  // second measurement
        f.onCancelEnableTick();
        QCOMPARE(items(), QStringLiteral("000"));  // the cancel button open
        p.cancelButton()->click();
        QCOMPARE(f.sweep().phase(), engine::SweepPhase::Cancelled);
        QCOMPARE(items(), QStringLiteral("011"));  // after a cancel

        // A new start frequency clears the calibration: nothing to save.
        p.startFrequencyEdit()->setText("6000");
        QCOMPARE(items(), QStringLiteral("001"));  // after the start frequency changed
        QVERIFY(p.boxes.problems().isEmpty());
    }

    // What the export writes is what the command line writes for the same
    // sweep: formats::SweepFileBytes with the program's name and version.
    void exportBytesAreTheCommandLines_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("format");
        QTest::newRow("CSV, extension added") << 0 << "测量数据" << "测量数据.csv" << int(formats::DataFormat::Csv);
        QTest::newRow("Touchstone, extension added") << 1 << "s" << "s.s1p" << int(formats::DataFormat::Touchstone);
        QTest::newRow("JSON, typed extension kept") << 2 << "d.json" << "d.json" << int(formats::DataFormat::Json);
        QTest::newRow("format follows the filter, not the typed extension")
            << 2 << "d.txt" << "d.txt" << int(formats::DataFormat::Json);
    }
    void exportBytesAreTheCommandLines()
    {
        QFETCH(int, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(int, format);
        QTemporaryDir dir;
        Program p;
        QVERIFY(p.calibrate());
        QVERIFY(p.measure("R=4.7k||C=2.2n"));
        QVERIFY(p.exportAction()->isEnabled());
        p.boxes.clear();
        p.boxes.answerSave({SaveOutcome::Accepted, dir.filePath(typed), {}, ui::FileActions::exportFilters()[filter]});
        p.exportAction()->trigger();
        QVERIFY2(p.boxes.messages().isEmpty(), qPrintable(p.boxes.messageTexts().join('|')));
        const BoxRecord dialog = p.boxes.boxes().last();
        QCOMPARE(dialog.kind, BoxRecord::Kind::SaveFile);
        QCOMPARE(dialog.file.filters,
                 (QStringList{"CSV 文件 (*.csv)", "Touchstone 文件 (*.s1p)", "JSON 文件 (*.json)"}));
        QCOMPARE(dialog.fileName, QDir(documents()).filePath("测量数据"));
        QVERIFY(dialog.file.confirmOverwrite && dialog.file.addExtension);

        const QByteArray bytes = readAll(dir.filePath(written));
        formats::SweepFileOptions cli;
        cli.touchstone = {"network-analyser", "1.1", {}};
        // The command line's JSON says how the measurement was made.
        cli.jsonExtra = formats::MeasurementJsonMembers(*p.f().sweep().lastMeasurement());
        QCOMPARE(bytes, formats::SweepFileBytes(formats::DataFormat(format), *p.f().sweep().lastMeasurement(), cli));
        QCOMPARE(QString::fromLatin1(engine::kProgramName), QStringLiteral("network-analyser"));
        if (format == int(formats::DataFormat::Touchstone))
            QVERIFY(bytes.startsWith("! network-analyser 1.1\n"));
        if (format == int(formats::DataFormat::Json)) {
            const QJsonObject root = QJsonDocument::fromJson(bytes).object();
            QCOMPARE(root.value("points").toArray().size(), 104);
            QCOMPARE(root.value("averages").toInt(), 1);
            QVERIFY(root.value("compensation").isNull());
            QCOMPARE(root.value("range").toString(), QStringLiteral("10KΩ"));
            // The measurement's own judgement of its points reaches the file.
            int invalid = 0;
            for (const QJsonValue &point : root.value("points").toArray())
                invalid += point.toObject().value("valid").toBool() ? 0 : 1;
            QCOMPARE(root.value("invalid_points").toInt(), invalid);
            QVERIFY2(invalid < 104, "no point judged: every one still missing");
        }
        // The next export starts in the folder of this one.
        QCOMPARE(*p.settings.value(kApp, "export", "Folder"), QDir(dir.path()).absolutePath());
        p.exportAction()->trigger();
        QCOMPARE(p.boxes.boxes().last().fileName, QDir(dir.path()).filePath("测量数据"));
        QVERIFY(!p.settings.value(kApp, "settings", "Folder"));
    }

    // The exported CSV read back holds what the readouts show at the slider
    // positions, and the load's worked impedance.
    void exportedCsvMatchesTheReadouts()
    {
        QTemporaryDir dir;
        Program p;
        QVERIFY(p.calibrate());
        QVERIFY(p.measure("R=4.7k||C=2.2n"));
        p.boxes.answerSave({SaveOutcome::Accepted, dir.filePath("测量数据")});
        p.exportAction()->trigger();
        const QList<QByteArray> lines = readAll(dir.filePath("测量数据.csv")).split('\n');
        QCOMPARE(lines.size(), 1 + 104 + 1);  // header, points, the final line end
        QCOMPARE(lines[0], QByteArray("frequency_hz,magnitude_ohm,phase_deg,resistance_ohm,reactance_ohm,valid,"
                                      "uncertainty_percent,synthesised_hz"));
        QVERIFY(lines[105].isEmpty());
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        for (int n : {0, 17, 50, 100}) {
            const QList<QByteArray> fields = lines[1 + n].split(',');
            QCOMPARE(fields.size(), 8);
            const QStringList shown = p.readouts(n);
            QCOMPARE(QString::fromLatin1(fields[0]), shown[0]);
            bool ok = false;
            const double magnitude = chinese.toDouble(shown[1], &ok);
            QVERIFY(ok);
            const double phase = chinese.toDouble(shown[2], &ok);
            QVERIFY(ok);
            // The readouts show three decimals of the same values.
            QVERIFY2(std::abs(fields[1].toDouble() - magnitude) <= 0.0005, fields[1] + " vs " + shown[1].toUtf8());
            QVERIFY2(std::abs(fields[2].toDouble() - phase) <= 0.0005, fields[2] + " vs " + shown[2].toUtf8());
        }
        // 4.7 kΩ parallel to 2.2 nF: |Z| = 4470.07 Ω at -18.00° at 5 kHz,
        // 3941.26 Ω at -33.01° at 10 kHz (the instrument's 16-bit parts allow 0.1 %).
        const QList<QByteArray> first = lines[1].split(',');
        const QList<QByteArray> at10k = lines[1 + 50].split(',');
        QCOMPARE(first[0], QByteArray("5000"));
        QVERIFY2(std::abs(first[1].toDouble() - 4470.07) < 4.5, first[1]);
        QVERIFY2(std::abs(first[2].toDouble() + 17.996) < 0.1, first[2]);
        QCOMPARE(at10k[0], QByteArray("10000"));
        QVERIFY2(std::abs(at10k[1].toDouble() - 3941.26) < 4.0, at10k[1]);
        QVERIFY2(std::abs(at10k[2].toDouble() + 33.011) < 0.1, at10k[2]);
    }

    void exportCancelAndFailingPath()
    {
        QTemporaryDir dir;
        Program p;
        QVERIFY(p.calibrate());
        QVERIFY(p.measure("4.7k"));
        p.boxes.clear();
        p.boxes.answerSave({SaveOutcome::Cancelled, {}});
        p.exportAction()->trigger();
        QVERIFY(p.boxes.messages().isEmpty());
        QVERIFY(QDir(dir.path()).isEmpty());

        // A folder that cannot exist: its parent is a plain file.
        QVERIFY(writeBytes(dir.filePath("plain"), "x"));
        const QString path = dir.filePath("plain/测量数据.csv");
        p.boxes.answerSave({SaveOutcome::Accepted, path});
        p.exportAction()->trigger();
        QCOMPARE(p.boxes.messages().size(), 1);
        const BoxRecord box = p.boxes.messages().first();
        QVERIFY2(box.box.text.startsWith(QStringLiteral("无法写入文件“%1”：").arg(path)), qPrintable(box.box.text));
        QVERIFY(box.box.text.size() > QStringLiteral("无法写入文件“%1”：").arg(path).size());  // the reason
        QCOMPARE(box.box.icon, platform::BoxIcon::Critical);
        QCOMPARE(box.box.title, QStringLiteral("网络分析仪"));
        QVERIFY(!p.settings.value(kApp, "export", "Folder"));
        QVERIFY(p.exportAction()->isEnabled());
    }

    // A write that fails half way (a full disk) leaves the earlier file as
    // it was, for every file the window writes, and says so.
    void failedWriteKeepsTheEarlierFile_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("room");  // bytes a file may take, below the file's size
        QTest::newRow("bitmap") << "bitmap" << "保存文件时发生错误" << 1000;
        QTest::newRow("export") << "export" << "无法写入文件" << 1000;
        QTest::newRow("calibration") << "calibration" << "无法写入文件" << 1000;
        QTest::newRow("setup") << "setup" << "无法写入配置文件" << 64;
    }
    void failedWriteKeepsTheEarlierFile()
    {
        QFETCH(QString, writer);
        QFETCH(QString, box);
        QFETCH(int, room);
        QTemporaryDir dir;
        const QString path = dir.filePath(writer == "bitmap" ? "波形图" : "earlier.json");
        const QByteArray earlier(600, 'e');
        QVERIFY(writeBytes(path, earlier));
        Program p;
        p.f().show();
        QVERIFY(QTest::qWaitForWindowExposed(p.form.get()));
        QVERIFY(p.calibrate());
        QVERIFY(p.measure("4.7k"));
        p.captureButton()->click();
        QVERIFY(!p.f().capturedImage().isNull());
        p.boxes.clear();
        {
            platform::FileSizeLimit full(room);
            QVERIFY(full.active());
            p.boxes.answerSave({SaveOutcome::Accepted, path, {}, writer == "export" ? "JSON 文件 (*.json)" : QString()});
            if (writer == "bitmap")
                p.saveImageButton()->click();
            else if (writer == "export")
                p.exportAction()->trigger();
            else if (writer == "setup")
                p.saveSetupAction()->trigger();
            else
                p.saveCalibrationAction()->trigger();
        }
        QCOMPARE(p.boxes.messages().size(), 1);
        const QString text = p.boxes.messages().first().box.text;
        QVERIFY2(text.startsWith(box), qPrintable(text));
        // The file and the cause in the system's words (no "Unknown error").
        QVERIFY2(text.contains(path), qPrintable(text));
        QVERIFY2(text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(text));
        QCOMPARE(readAll(path), earlier);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
        if (writer == "bitmap")
            QVERIFY(p.saveImageButton()->isEnabled());
        // With room again the same write goes through.
        p.boxes.answerSave({SaveOutcome::Accepted, path, {}, writer == "export" ? "JSON 文件 (*.json)" : QString()});
        if (writer == "bitmap")
            p.saveImageButton()->click();
        else if (writer == "export")
            p.exportAction()->trigger();
        else if (writer == "setup")
            p.saveSetupAction()->trigger();
        else
            p.saveCalibrationAction()->trigger();
        QCOMPARE(p.boxes.messages().size(), 1);
        QVERIFY(readAll(path).size() > room);
    }

    // The picture's format follows the filter; the name stays as typed.
    void pictureFormatFollowsTheFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("BMP without extension") << "位图(*.bmp)" << "波形图" << QByteArray("BM");
        QTest::newRow("PNG without extension") << "PNG 图像(*.png)" << "波形图" << QByteArray("\x89PNG");
        QTest::newRow("PNG with its extension") << "PNG 图像(*.png)" << "plot.png" << QByteArray("\x89PNG");
    }
    void pictureFormatFollowsTheFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QByteArray, magic);
        QTemporaryDir dir;
        Program p;
        p.f().show();
        QVERIFY(QTest::qWaitForWindowExposed(p.form.get()));
        p.captureButton()->click();
        QVERIFY(!p.f().capturedImage().isNull());
        const QImage captured = p.f().capturedImage();
        p.boxes.answerSave({SaveOutcome::Accepted, dir.filePath(typed), {}, filter});
        p.saveImageButton()->click();
        QVERIFY(p.boxes.messages().isEmpty());
        QCOMPARE(p.boxes.boxes().last().file.filters, (QStringList{"位图(*.bmp)", "PNG 图像(*.png)"}));
        QVERIFY(!p.boxes.boxes().last().file.confirmOverwrite && !p.boxes.boxes().last().file.addExtension);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{typed});
        QVERIFY(readAll(dir.filePath(typed)).startsWith(magic));
        const QImage saved(dir.filePath(typed));
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), captured.convertToFormat(QImage::Format_RGB32));
        QVERIFY(!p.saveImageButton()->isEnabled());
    }

    // Calibrate, measure, save the calibration; a new program loads it and
    // measures the same part without the calibration question.
    void savedCalibrationServesANewProgram()
    {
        QTemporaryDir dir;
        QStringList before;
        {
            Program first;
            QVERIFY(first.calibrate());
            QVERIFY(first.measure("R=4.7k||C=2.2n"));
            for (int n : {0, 33, 100})
                before += first.readouts(n);
            QVERIFY(first.saveCalibrationAction()->isEnabled());
            first.boxes.answerSave({SaveOutcome::Accepted, dir.filePath("校准")});
            first.saveCalibrationAction()->trigger();
            const BoxRecord dialog = first.boxes.boxes().last();
            QCOMPARE(dialog.fileName, QDir(documents()).filePath("校准.json"));
            QCOMPARE(dialog.file.filters, QStringList{"校准文件 (*.json)"});
            QVERIFY(dialog.file.confirmOverwrite && dialog.file.addExtension);
            QCOMPARE(first.boxes.messages().size(), 1);  // the standard resistor question only
        }
        const QString path = dir.filePath("校准.json");
        const formats::CalibrationReadResult read = formats::ReadCalibrationFile(path);
        QVERIFY2(read, qPrintable(read.message));
        QCOMPARE(read.set->startHz, 5000.0);
        QCOMPARE(read.set->stepHz, 100.0);
        QCOMPARE(read.set->cycles, 30.0);
        QCOMPARE(int(read.set->slotList.size()), 1);
        QCOMPARE(read.set->slotList[0].slot.range, engine::Range::R10K);

        Program second;
        QVERIFY(!second.isCalibrated(engine::Range::R10K));
        second.boxes.answerOpen({SaveOutcome::Accepted, path});
        second.loadCalibrationAction()->trigger();
        QCOMPARE(second.boxes.boxes().last().kind, BoxRecord::Kind::OpenFile);
        QCOMPARE(second.boxes.boxes().last().fileName, documents());
        QCOMPARE(second.status(), QStringLiteral("已载入 1 组校准"));
        QVERIFY(second.isCalibrated(engine::Range::R10K));
        QVERIFY(second.saveCalibrationAction()->isEnabled());
        QVERIFY(second.measure("R=4.7k||C=2.2n"));
        QVERIFY2(second.boxes.messages().isEmpty(), qPrintable(second.boxes.messageTexts().join('|')));
        QStringList after;
        for (int n : {0, 33, 100})
            after += second.readouts(n);
        QCOMPARE(after, before);
        QCOMPARE(before[0], QStringLiteral("5000"));
    }

    // A file made for another start and step: the entries take its values
    // first (clearing what was calibrated), then its slots come in. The
    // order of the two changes never passes an end above the entries' limit.
    void loadingAFileForAnotherGeometry_data()
    {
        QTest::addColumn<QString>("startBefore");
        QTest::addColumn<QString>("stepBefore");
        QTest::addColumn<double>("fileStart");
        QTest::addColumn<double>("fileStep");
        QTest::addColumn<QString>("startLabel");
        QTest::addColumn<QString>("endLabel");
        QTest::newRow("start and step both change") << "5000" << "100" << 10000.0 << 200.0 << "10000Hz" << " 30000Hz";
        QTest::newRow("start first would pass the end limit")
            << "5000" << "3000" << 390000.0 << 10.0 << "390000Hz" << " 391000Hz";
        QTest::newRow("step first would pass the end limit")
            << "300000" << "10" << 1000.0 << 3900.0 << "1000Hz" << " 391000Hz";
        QTest::newRow("fractional step") << "5000" << "100" << 5000.0 << 12.5 << "5000Hz" << " 6250Hz";
    }
    void loadingAFileForAnotherGeometry()
    {
        QFETCH(QString, startBefore);
        QFETCH(QString, stepBefore);
        QFETCH(double, fileStart);
        QFETCH(double, fileStep);
        QFETCH(QString, startLabel);
        QFETCH(QString, endLabel);
        QTemporaryDir dir;
        const QString path = dir.filePath("other.json");
        QVERIFY(writeBytes(path, calibrationFileFor(fileStart, fileStep)));
        Program p;
        p.stepEdit()->setText(stepBefore);
        p.startFrequencyEdit()->setText(startBefore);
        QCOMPARE(p.startFrequencyEdit()->text(), startBefore);
        QVERIFY(p.calibrate());  // 10KΩ
        p.rangeCombo()->setCurrentIndex(p.rangeCombo()->findText(QStringLiteral("1KΩ")));
        p.simulated.setRange(0);
        QVERIFY(p.calibrate());  // 1KΩ, which the file does not hold
        QVERIFY(p.isCalibrated(engine::Range::R1K));
        p.boxes.clear();

        p.boxes.answerOpen({SaveOutcome::Accepted, path});
        p.loadCalibrationAction()->trigger();
        QVERIFY2(p.boxes.messages().isEmpty(), qPrintable(p.boxes.messageTexts().join('|')));
        QCOMPARE(p.startFrequencyEdit()->text(), QString::number(fileStart, 'f', 0));
        QCOMPARE(p.stepEdit()->text(), QLocale::c().toString(fileStep));
        QCOMPARE(p.startFrequencyLabel()->text(), startLabel);
        QCOMPARE(p.endFrequencyLabel()->text(), endLabel);
        QVERIFY(p.isCalibrated(engine::Range::R10K));
        QVERIFY(!p.isCalibrated(engine::Range::R1K));  // cleared by the new geometry
        QCOMPARE(p.state.calibration.magnitudeFactor(1, engine::DriveCode(engine::Voltage::V2, engine::Gain::X5), 7), 3e7);
        QCOMPARE(p.status(), QStringLiteral("已载入 1 组校准，频率已按文件设定"));
        // The request now stands for the file's sweep.
        const engine::SweepRequest r = p.f().currentRequest();
        QCOMPARE(r.startHz, fileStart);
        QCOMPARE(r.stepHz, fileStep);
    }

    // A file that cannot be used: a box that names it and says what is wrong,
    // and the calibration, the entries and the status as they were.
    void unusableFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        const QByteArray good = calibrationFileFor(8000, 50);
        QByteArray nanFactor = good;
        nanFactor.replace(nanFactor.indexOf("30000000"), 8, "NaN");
        QJsonObject root = QJsonDocument::fromJson(good).object();
        QJsonArray slotArray = root.value("slots").toArray();
        QJsonObject slot = slotArray.at(0).toObject();
        QJsonArray shortList = slot.value("magnitude_factor").toArray();
        shortList.removeLast();
        slot.insert("magnitude_factor", shortList);
        slotArray.replace(0, slot);
        root.insert("slots", slotArray);
        const QByteArray wrongCount = QJsonDocument(root).toJson();
        slot = slotArray.at(0).toObject();
        slot.insert("standard_ohm", 1e308);
        slotArray.replace(0, slot);
        root.insert("slots", slotArray);
        const QByteArray absurdStandard = QJsonDocument(root).toJson();
        QByteArray otherFormat = good;
        otherFormat.replace("network-analyser-calibration", "network-analyser-setup");
        QByteArray nullFactor = good;
        nullFactor.replace(nullFactor.indexOf("30000000"), 8, "null");

        QTest::newRow("empty") << QByteArray() << "文件是空的";
        QTest::newRow("truncated") << good.left(good.size() / 2) << "截断";
        QTest::newRow("wrong format name") << otherFormat << "不是校准文件";
        QTest::newRow("wrong number of points") << wrongCount << "应有 104 个值，却有 103 个";
        QTest::newRow("NaN factor") << nanFactor << "NaN 不是有限的数";
        QTest::newRow("standard outside its range's span") << absurdStandard << "standard_ohm 应在 8000 到 12000 Ω 之间";
        QTest::newRow("null factor") << nullFactor << "为 null，不是数";
        QTest::newRow("start the entries cannot hold") << calibrationFileFor(8000.5, 50) << "无法用于扫描";
        QTest::newRow("end above the entries' limit") << calibrationFileFor(8000, 4000) << "无法用于扫描";
    }
    void unusableFileChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.json");
        QVERIFY(writeBytes(path, bytes));
        Program p;
        QVERIFY(p.calibrate());
        const std::vector<engine::SlotCalibration> before = p.state.calibration.calibratedSlots();
        const QString status = p.status();
        p.boxes.clear();
        p.boxes.answerOpen({SaveOutcome::Accepted, path});
        p.loadCalibrationAction()->trigger();
        QCOMPARE(p.boxes.messages().size(), 1);
        const BoxRecord box = p.boxes.messages().first();
        QVERIFY2(box.box.text.contains(path), qPrintable(box.box.text));
        QVERIFY2(box.box.text.contains(says), qPrintable(box.box.text));
        QCOMPARE(box.box.icon, platform::BoxIcon::Critical);
        QCOMPARE(p.startFrequencyEdit()->text(), QStringLiteral("5000"));
        QCOMPARE(p.stepEdit()->text(), QStringLiteral("100"));
        QCOMPARE(p.startFrequencyLabel()->text(), QStringLiteral("5000Hz"));
        const std::vector<engine::SlotCalibration> after = p.state.calibration.calibratedSlots();
        QCOMPARE(after.size(), before.size());
        QVERIFY(after[0].magnitudeFactor == before[0].magnitudeFactor);
        QVERIFY(after[0].phaseOffset == before[0].phaseOffset);
        QCOMPARE(p.status(), status);
    }

    // 记住校准 through the real settings store: the choice is kept in a
    // group of its own, the calibration is written at exit and back before
    // the next window shows, and the first sweep asks nothing.
    void rememberedCalibrationRoundTrip()
    {
        const QString remembered = control::CalibrationStore::rememberedPath();
        QVERIFY(remembered.startsWith(QDir::homePath()));
        QFile::remove(remembered);
        QStringList before;
        {
            Program first(true);
            QVERIFY(!first.rememberCalibrationAction()->isChecked());
            first.rememberCalibrationAction()->trigger();
            QVERIFY(first.rememberCalibrationAction()->isChecked());
            QCOMPARE(platform::QSettingsStore().getSetting(kApp, "calibration", "Remember", "?"), QStringLiteral("True"));
            first.stepEdit()->setText("50");
            QVERIFY(first.calibrate());
            QVERIFY(first.measure("R=4.7k||C=2.2n"));
            for (int n : {0, 60})
                before += first.readouts(n);
            QVERIFY(!QFile::exists(remembered));
            first.exitAction()->trigger();
            QVERIFY(first.boxes.messages().size() == 1);  // the standard resistor question
        }
        QVERIFY(QFile::exists(remembered));
        {
            const QString file = platform::QSettingsStore().fileName(kApp);
            QCOMPARE(file, qEnvironmentVariable("XDG_CONFIG_HOME") + "/网络分析仪/网络分析仪.conf");
            QSettings store(file, QSettings::IniFormat);
            store.beginGroup("settings");
            QCOMPARE(store.childKeys().size(), 9);
            store.endGroup();
            QCOMPARE(store.value("calibration/Remember").toString(), QStringLiteral("True"));
        }
        {
            Program second(true);
            // Loaded by load(), before any show.
            QVERIFY(!second.f().isVisible());
            QVERIFY(second.rememberCalibrationAction()->isChecked());
            QVERIFY(second.isCalibrated(engine::Range::R10K));
            QCOMPARE(second.stepEdit()->text(), QStringLiteral("50"));
            QCOMPARE(second.endFrequencyLabel()->text(), QStringLiteral(" 10000Hz"));
            QVERIFY(second.boxes.boxes().isEmpty());
            QVERIFY(second.measure("R=4.7k||C=2.2n"));
            QVERIFY(second.boxes.messages().isEmpty());
            QStringList after;
            for (int n : {0, 60})
                after += second.readouts(n);
            QCOMPARE(after, before);
            // Turned off, the next start loads nothing though the file stays.
            second.rememberCalibrationAction()->trigger();
            second.exitAction()->trigger();
        }
        Program third(true);
        QVERIFY(!third.rememberCalibrationAction()->isChecked());
        QVERIFY(!third.isCalibrated(engine::Range::R10K));
        QCOMPARE(third.stepEdit()->text(), QStringLiteral("100"));
    }

    // A remembered file that is damaged: the window still loads, with a box
    // that names the file, and nothing calibrated.
    void damagedRememberedFileAtStart()
    {
        const QString remembered = control::CalibrationStore::rememberedPath();
        QDir().mkpath(QFileInfo(remembered).absolutePath());
        QVERIFY(writeBytes(remembered, "{\"format\": \"network-analyser-calibration\""));
        platform::QSettingsStore().saveSetting(kApp, "calibration", "Remember", "True");
        Program p(true);
        QCOMPARE(p.boxes.messages().size(), 1);
        QVERIFY(p.boxes.messages().first().box.text.contains(remembered));
        QVERIFY(!p.isCalibrated(engine::Range::R10K));
        QVERIFY(p.rememberCalibrationAction()->isChecked());
        platform::QSettingsStore().saveSetting(kApp, "calibration", "Remember", "False");
        QFile::remove(remembered);
    }
};

int main(int argc, char **argv)
{
    // Home, configuration and data of this run only: nothing of the user's
    // own folders is read or written.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(".local/share")));
    QApplication app(argc, argv);
    QApplication::setOrganizationName(kApp);
    QApplication::setApplicationName(kApp);
    TestMainWindowFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindowfiles.moc"
