// The main window's files: the export of a measurement, the calibration
// file saved and loaded, and the calibration remembered from one run to the
// next. Every file is written whole (a failed write leaves the earlier one).

#include "mainwindow.h"

#include "engine/sweepsession.h"
#include "engine/version.h"
#include "formats/atomicfile.h"
#include "formats/calibrationfile.h"
#include "formats/sweepfile.h"
#include "numeric/numtext.h"
#include "platform/boxes.h"
#include "platform/settingsstore.h"
#include "ui/keyedstatusbar.h"
#include "ui/parameterentry.h"
#include "ui/settings.h"
#include "ui/sweepnotes.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>

#include <algorithm>

namespace na::ui {

namespace {

// The store's groups of the files, apart from the nine keys of [settings].
const QString kExportSection = QStringLiteral("export");
const QString kCalibrationSection = QStringLiteral("calibration");
// The same key stands in both groups, so exports and calibration files each remember their own
// folder.
const QString kFolderKey = QStringLiteral("Folder");
const QString kRememberKey = QStringLiteral("Remember");

QString calibrationFilter() { return QStringLiteral("校准文件 (*.json)"); }

// The folder stored under `section`, when it is still there; else the
// user's documents folder, or home when there is none (a dialog told to start
// in a missing folder would start in the program's working folder instead).
QString startFolder(platform::SettingsStore &store, const QString &section)
{
    const QString stored = store.getSetting(SettingsApplication(), section, kFolderKey, QString());
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// The name as the dialog gave it, with the filter's extension when it has none.
QString withExtension(const QString &fileName, const QString &filter)
{
    // Only a name without any suffix gets one: "run" under the CSV filter becomes "run.csv", while
    // "run.txt" stays as typed. What follows the last dot counts as the suffix, so "run1.5" stays
    // unchanged too.
    const QString extension = platform::FilterExtension(filter);
    if (extension.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + QLatin1Char('.') + extension;
}

// Why the entries cannot take the file's start and step; empty when they can.
QString geometryProblem(const engine::CalibrationSet &set, double cycles)
{
    // The cycles come from the caller, not from the set, because installing a file leaves the
    // cycles entry alone and the next sweep would run with what stands there.
    engine::SweepRequest request;
    request.startHz = set.startHz;
    request.stepHz = set.stepHz;
    request.cycles = cycles;
    if (ParameterEntry::AcceptsGeometry(set.startHz, set.stepHz) && engine::SweepSession::Fits(request))
        return QString();
    return QStringLiteral("起始频率 %1 Hz、步进频率 %2 Hz 无法用于扫描")
        .arg(numeric::PlainNumberText(set.startHz), numeric::PlainNumberText(set.stepHz));
}

}  // namespace

// The order matters: exportData uses a filter's position here as the index into its table of
// formats, so a new filter needs its format at the same place there.
QStringList MainWindow::ExportFilters()
{
    return {QStringLiteral("CSV 文件 (*.csv)"), QStringLiteral("Touchstone 文件 (*.s1p)"),
            QStringLiteral("JSON 文件 (*.json)")};
}

formats::SweepFileOptions MainWindow::ExportFileOptions()
{
    // Only what is the same for every export is set here; exportData adds the JSON members that
    // depend on the sweep.
    formats::SweepFileOptions options;
    options.touchstone.programName = QString::fromLatin1(engine::kProgramName);
    options.touchstone.programVersion = QString::fromLatin1(engine::kProgramVersion);
    return options;
}

QString MainWindow::WriteErrorText(const QString &path, const QString &reason)
{
    return QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
}

QString MainWindow::CalibrationLoadedText(int slotCount, bool entriesChanged)
{
    return entriesChanged ? QStringLiteral("已载入 %1 组校准，频率已按文件设定").arg(slotCount)
                          : QStringLiteral("已载入 %1 组校准").arg(slotCount);
}

// The folder may not exist yet, so the writer at exit creates it and the reader at start checks
// for the file first.
QString MainWindow::RememberedCalibrationPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("calibration.json"));
}

QString MainWindow::exportFolder() const { return startFolder(*m_services.settings, kExportSection); }

QString MainWindow::calibrationFolder() const { return startFolder(*m_services.settings, kCalibrationSection); }

void MainWindow::buildFileItems(QMenu *file)
{
    auto item = [file](const char *name, const QString &caption) {
        QAction *a = file->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    m_exportAction = item("Export_Data", QStringLiteral("导出数据(&E)..."));
    m_exportAction->setEnabled(false);  // until a measurement completes
    m_saveCalibrationAction = item("Save_Calibration", QStringLiteral("保存校准(&S)..."));
    m_saveCalibrationAction->setEnabled(false);
    m_loadCalibrationAction = item("Load_Calibration", QStringLiteral("载入校准(&L)..."));
    m_rememberCalibrationAction = item("Remember_Calibration", QStringLiteral("记住校准(&R)"));
    m_rememberCalibrationAction->setCheckable(true);

    connect(m_exportAction, &QAction::triggered, this, &MainWindow::exportData);
    connect(m_saveCalibrationAction, &QAction::triggered, this, &MainWindow::saveCalibration);
    connect(m_loadCalibrationAction, &QAction::triggered, this, &MainWindow::loadCalibration);
    // Connected to toggled, which also fires when code changes the check mark. That is why
    // loadFileChoices blocks the action's signals while it sets the stored choice.
    connect(m_rememberCalibrationAction, &QAction::toggled, this, &MainWindow::setRememberCalibration);
    connect(file, &QMenu::aboutToShow, this, &MainWindow::updateCalibrationItems);
}

void MainWindow::wireFileItems()
{
    connect(m_sweep, &engine::SweepSession::calibrationDone, this, [this] {
        // Taken from the request that was swept, since the cycles entry can be edited afterwards
        // without clearing the calibration.
        m_calibrationCycles = m_sweep->request().cycles;
        updateCalibrationItems();
    });
    // Connected after the entries' own handling, which clears the calibration.
    for (QLineEdit *entry : {m_startFrequencyEdit, m_stepEdit})
        connect(entry, &QLineEdit::textChanged, this, &MainWindow::updateCalibrationItems);
}

void MainWindow::updateCalibrationItems()
{
    m_loadCalibrationAction->setEnabled(m_calibrationFilesAllowed);
    // Saving needs at least one calibrated slot, loading does not; the flag
    // m_calibrationFilesAllowed turns both off together.
    m_saveCalibrationAction->setEnabled(m_calibrationFilesAllowed && !m_state.calibration.calibratedSlots().empty());
}

// Reports a failure in its own box, so a caller only has to stop when this returns false.
bool MainWindow::writeWholeFile(const QString &path, const QByteArray &bytes)
{
    QString reason;
    if (formats::WriteFileAtomically(path, bytes, &reason))
        return true;
    platform::ShowMessage(*m_services.boxes, WriteErrorText(path, reason), platform::ApplicationTitle(),
                          platform::BoxIcon::Critical);
    return false;
}

void MainWindow::exportData()
{
    const std::optional<engine::MeasuredSweep> &sweep = m_sweep->lastMeasurement();
    if (!sweep)
        return;
    const QStringList filters = ExportFilters();
    const platform::SaveFileResult r = m_services.boxes->saveFile(
        platform::FileBox{QDir(exportFolder()).filePath(QStringLiteral("测量数据")), filters, true, true});
    if (r.outcome == platform::SaveOutcome::Cancelled)
        return;
    // Any outcome other than a cancel that brings no usable name is reported as a write error,
    // with the reason the box gave.
    if (r.outcome != platform::SaveOutcome::Accepted || r.fileName.isEmpty()) {
        platform::ShowMessage(*m_services.boxes, WriteErrorText(r.fileName, r.error), platform::ApplicationTitle(),
                              platform::BoxIcon::Critical);
        return;
    }
    static const formats::DataFormat kFormats[] = {formats::DataFormat::Csv, formats::DataFormat::Touchstone,
                                                   formats::DataFormat::Json};
    // indexOf gives -1 for a filter that is not in the list, and max turns that into 0, the CSV
    // format. The Touchstone filter gives 1, which picks both its format and the extension "s1p".
    const qsizetype chosen = std::max<qsizetype>(0, filters.indexOf(r.filter));
    const QString path = withExtension(r.fileName, filters[chosen]);
    formats::SweepFileOptions options = ExportFileOptions();
    options.jsonExtra = formats::MeasurementJsonMembers(*sweep);
    if (!writeWholeFile(path, formats::SweepFileBytes(kFormats[chosen], *sweep, options)))
        return;
    // Reached only after the file was written, so a failed export does not change the folder the
    // next box starts in.
    m_services.settings->saveSetting(SettingsApplication(), kExportSection, kFolderKey,
                                     QFileInfo(path).absolutePath());
}

engine::CalibrationSet MainWindow::currentCalibration() const
{
    engine::CalibrationSet set;
    // Any change of start or step clears the calibration, so the entries
    // hold the geometry every calibrated slot was made for.
    set.startHz = numeric::NumericValue(m_startFrequencyEdit->text());
    set.stepHz = numeric::NumericValue(m_stepEdit->text());
    // The cycles the calibration was made or loaded with come first; the entry stands in only when
    // no such value is held.
    set.cycles = m_calibrationCycles.value_or(numeric::NumericValue(m_cyclesEdit->text()));
    set.slotList = m_state.calibration.calibratedSlots();
    return set;
}

void MainWindow::saveCalibration()
{
    // From the menu an empty set is not written, unlike at exit, where an empty file has a
    // meaning.
    if (m_state.calibration.calibratedSlots().empty())
        return;
    const platform::SaveFileResult r = m_services.boxes->saveFile(
        platform::FileBox{QDir(calibrationFolder()).filePath(QStringLiteral("校准.json")), {calibrationFilter()}, true, true});
    if (r.outcome == platform::SaveOutcome::Cancelled)
        return;
    if (r.outcome != platform::SaveOutcome::Accepted || r.fileName.isEmpty()) {
        platform::ShowMessage(*m_services.boxes, WriteErrorText(r.fileName, r.error), platform::ApplicationTitle(),
                              platform::BoxIcon::Critical);
        return;
    }
    const QString path = withExtension(r.fileName, calibrationFilter());
    if (!writeWholeFile(path, formats::CalibrationFileBytes(currentCalibration())))
        return;
    m_calibrationFile = QFileInfo(path).absoluteFilePath();  // what 保存配置 names
    m_services.settings->saveSetting(SettingsApplication(), kCalibrationSection, kFolderKey,
                                     QFileInfo(path).absolutePath());
}

void MainWindow::loadCalibration()
{
    const platform::SaveFileResult r = m_services.boxes->openFile(
        platform::FileBox{calibrationFolder(), {calibrationFilter(), QStringLiteral("所有文件 (*)")}});
    if (r.outcome != platform::SaveOutcome::Accepted || r.fileName.isEmpty())
        return;
    // Read before the install, which overwrites both entries; the comparison below needs the
    // earlier values to tell whether the frequencies moved.
    const double startBefore = numeric::NumericValue(m_startFrequencyEdit->text());
    const double stepBefore = numeric::NumericValue(m_stepEdit->text());
    // On a refused file the install has already shown its box and returns no count. A count of
    // zero is still a success, so the optional is tested and not the number.
    const std::optional<int> slotCount = installCalibrationFile(r.fileName);
    if (!slotCount)
        return;
    m_calibrationFile = QFileInfo(r.fileName).absoluteFilePath();  // what 保存配置 names
    const bool entriesChanged = numeric::NumericValue(m_startFrequencyEdit->text()) != startBefore
                                || numeric::NumericValue(m_stepEdit->text()) != stepBefore;
    setStatusText(QStringLiteral("status"), CalibrationLoadedText(*slotCount, entriesChanged));
    m_services.settings->saveSetting(SettingsApplication(), kCalibrationSection, kFolderKey,
                                     QFileInfo(r.fileName).absolutePath());
}

// Checks everything before it changes anything: a file that cannot be read, or whose geometry the
// entries cannot take, leaves entries and calibration as they were. Used both by the menu and by
// the start of the program; only the menu's path adds the status text and stores the folder.
std::optional<int> MainWindow::installCalibrationFile(const QString &path)
{
    const formats::CalibrationReadResult read = formats::ReadCalibrationFile(path);
    // From here an empty text means that the file was read and its geometry accepted; the set is
    // used further down on that ground.
    QString problem = read.message;
    if (read) {
        const QString geometry = geometryProblem(*read.set, numeric::NumericValue(m_cyclesEdit->text()));
        if (!geometry.isEmpty())
            problem = QStringLiteral("无法载入校准文件“%1”：%2。").arg(path, geometry);
    }
    if (!problem.isEmpty()) {
        platform::ShowMessage(*m_services.boxes, problem, platform::ApplicationTitle(), platform::BoxIcon::Critical);
        return std::nullopt;
    }
    const engine::CalibrationSet &set = *read.set;
    // Each change runs the entries' own handling (the calibration cleared,
    // the labels updated). The entries refuse an end above their limit, so
    // the order is chosen in which the pair never passes through one: one of
    // the two orders always stays within it when both pairs do.
    const double start = numeric::NumericValue(m_startFrequencyEdit->text());
    const double step = numeric::NumericValue(m_stepEdit->text());
    // An entry that already holds the file's number is not rewritten, so its textChanged handling
    // does not run.
    const auto setStart = [&] {
        if (start != set.startHz)
            m_startFrequencyEdit->setText(QString::number(set.startHz, 'f', 0));
    };
    const auto setStep = [&] {
        if (step != set.stepHz)
            m_stepEdit->setText(numeric::PlainNumberText(set.stepHz));
    };
    // The end lies 100 steps above the start. Suppose the limit were 100000 Hz and the entries
    // went from start 1000, step 900 to start 50000, step 100. Start first would pass through
    // 50000 + 90000 = 140000, so the step goes first, giving 1000 + 10000 = 11000 and then 60000.
    if (set.startHz + step * 100.0 > ParameterEntry::kHighestEndHz) {
        setStep();
        setStart();
    } else {
        setStart();
        setStep();
    }
    // The slots go in only after both entries are set, because a change of either clears the
    // calibration and would wipe them again.
    for (const engine::SlotCalibration &slot : set.slotList) {
        m_state.calibration.install(slot);
        m_sweepNotes->calibrationReplaced(slot.slot);
    }
    // Kept aside and not written into the cycles entry, so that saving this calibration again
    // gives the same cycles as the file.
    m_calibrationCycles = set.cycles;
    updateCalibrationItems();
    return int(set.slotList.size());
}

void MainWindow::setRememberCalibration(bool on)
{
    m_services.settings->saveSetting(SettingsApplication(), kCalibrationSection, kRememberKey,
                                     on ? QStringLiteral("True") : QStringLiteral("False"));
}

void MainWindow::loadFileChoices()
{
    // A missing key reads as off, and so does any text other than "True" in whatever case.
    const bool remember = m_services.settings->getSetting(SettingsApplication(), kCalibrationSection, kRememberKey,
                                                          QStringLiteral("False"))
                              .compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    {
        const QSignalBlocker block(m_rememberCalibrationAction);  // read, not a new choice
        m_rememberCalibrationAction->setChecked(remember);
    }
    const QString path = RememberedCalibrationPath();
    // A missing file is passed over silently, as when the choice was made but nothing has been
    // saved yet. A file that exists but is refused still brings up the install's box.
    if (remember && QFileInfo::exists(path))
        installCalibrationFile(path);
    updateCalibrationItems();
}

void MainWindow::rememberCalibrationAtExit()
{
    // With the choice off, an earlier file is left in place; loadFileChoices does not read it
    // while the choice stays off.
    if (!m_rememberCalibrationAction->isChecked())
        return;
    // Saved even with no slot calibrated, so that the next start does not
    // bring back a calibration this run cleared.
    const QString path = RememberedCalibrationPath();
    // The write needs its folder, which may not exist on a first run; mkpath creates the missing
    // parents and succeeds when the folder is already there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeWholeFile(path, formats::CalibrationFileBytes(currentCalibration()));
}

}  // namespace na::ui
