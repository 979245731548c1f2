/*
 * Turns choices in the file menu into dialogs, file reads and writes, and stored settings. A path
 * from the box service goes to the formats code for an export, or to the calibration store for
 * calibrations and setups, and its folder is saved once the work has succeeded. The store reaches
 * start and step through EntryGeometry, so a loaded file changes the same entries a user types
 * into and their signals run. wire() must come before exportData, the setup actions and the
 * install of calibration slots, because these dereference the pointers it sets.
 */
#include "ui/fileactions.h"

#include "control/sweepmodel.h"
#include "engine/sweepsession.h"
#include "formats/measurementfile.h"
#include "formats/sweepfile.h"
#include "numeric/numtext.h"
#include "platform/atomicfile.h"
#include "platform/boxes.h"
#include "platform/settingsstore.h"
#include "ui/parameterentry.h"
#include "control/productiontest.h"
#include "ui/settings.h"
#include "control/sweepnotes.h"

#include <QAction>
#include <QComboBox>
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
// Where the setup dialogs start when no setup was opened or saved this run.
const QString kSetupSection = QStringLiteral("setup");
// The same key name serves the export, calibration and setup sections, so the section alone keeps
// the three folders apart.
const QString kFolderKey = QStringLiteral("Folder");
const QString kRememberKey = QStringLiteral("Remember");

// Qualified with FileActions so that these free functions look their texts up in that class's
// translation context.
QString calibrationFilter() { return FileActions::tr("校准文件 (*.json)"); }
QString setupFilter() { return FileActions::tr("配置文件 (*.json)"); }

// The folder stored under `section`, when it is still there; else the
// user's documents folder, or home when there is none.
QString startFolder(platform::SettingsStore &store, const QString &section)
{
    return StoredFolder(store, section, {QStandardPaths::DocumentsLocation});
}

// The name as the dialog gave it, with the filter's extension when it has none.
QString withExtension(const QString &fileName, const QString &filter)
{
    const QString extension = platform::FilterExtension(filter);
    // A FIFO or a device chosen as it is (/dev/null) is written there, not
    // beside it under a new name.
    if (extension.isEmpty() || !QFileInfo(fileName).suffix().isEmpty()
        || platform::WriteTargetOf(fileName) == platform::WriteTarget::InPlace)
        return fileName;
    // Reached only by a name without a suffix. "sweep" gets the filter's extension, while
    // "sweep.v2" already counts as having the suffix "v2" and was returned unchanged above.
    return fileName + QLatin1Char('.') + extension;
}

}  // namespace

// The start and step entries as the store sets them: each change runs the
// entries' own handling (the calibration cleared, the labels updated).
class FileActions::EntryGeometry : public control::SweepGeometry {
public:
    // Keeps a reference, not a copy. It refers to FileActions::m_window, which is declared before
    // m_geometry and therefore is built before this object and destroyed after it.
    explicit EntryGeometry(const Window &window) : m_window(window) {}
    // The getters parse the entry's text at each call and cache nothing, so a value set through
    // this class or typed by the user is seen by the next read.
    double startHz() const override { return numeric::NumericValue(m_window.start->text()); }
    double stepHz() const override { return numeric::NumericValue(m_window.step->text()); }
    double cycles() const override { return numeric::NumericValue(m_window.cycles->text()); }
    // Fixed notation with no decimals rounds to whole hertz, so 1234.6 becomes "1235". It also
    // keeps 1000000 from being written as "1e+06", which the default format of QString::number
    // would give.
    void setStartHz(double hz) override { m_window.start->setText(QString::number(hz, 'f', 0)); }
    void setStepHz(double hz) override { m_window.step->setText(numeric::PlainNumberText(hz)); }
    bool accepts(double startHz, double stepHz) const override
    {
        return ParameterEntry::acceptsGeometry(startHz, stepHz);
    }

private:
    const Window &m_window;
};

// The member order matters here: m_window has to be filled before EntryGeometry takes its
// reference to it. The session, model, notes and test pointers stay null until wire().
FileActions::FileActions(QMenu *file, const Window &window, engine::Calibration &calibration,
                         const platform::Services &services, QObject *parent)
    : QObject(parent), m_window(window), m_calibration(calibration), m_services(services),
      m_geometry(std::make_unique<EntryGeometry>(m_window)), m_store(calibration)
{
    // addAction makes the menu the owner of the action, so the pointers kept in this class are not
    // deleted here. The order of the calls is the order of the items in the menu.
    auto item = [file](const char *name, const QString &caption) {
        QAction *a = file->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    m_export = item("Export_Data", tr("导出数据(&E)..."));
    m_export->setEnabled(false);  // until a measurement completes
    m_saveCalibration = item("Save_Calibration", tr("保存校准(&S)..."));
    m_saveCalibration->setEnabled(false);
    m_loadCalibration = item("Load_Calibration", tr("载入校准(&L)..."));
    m_rememberCalibration = item("Remember_Calibration", tr("记住校准(&R)"));
    m_rememberCalibration->setCheckable(true);
    m_openSetup = item("Open_Setup", tr("打开配置(&P)..."));
    m_saveSetup = item("Save_Setup", tr("保存配置(&V)..."));

    connect(m_export, &QAction::triggered, this, &FileActions::exportData);
    connect(m_saveCalibration, &QAction::triggered, this, &FileActions::saveCalibration);
    connect(m_loadCalibration, &QAction::triggered, this, &FileActions::loadCalibration);
    // toggled also fires when code changes the check mark, unlike triggered, which is why
    // loadChoices blocks signals while it sets the stored choice.
    connect(m_rememberCalibration, &QAction::toggled, this, &FileActions::setRememberCalibration);
    connect(m_openSetup, &QAction::triggered, this, &FileActions::openSetup);
    connect(m_saveSetup, &QAction::triggered, this, &FileActions::saveSetup);
    // The items are brought up to date each time the menu is about to open. The session is tested
    // because the menu can be shown before wire() has set it.
    connect(file, &QMenu::aboutToShow, this, [this] {
        updateCalibrationItems();
        // A setup changes the selectors and entries, which a sweep holds fixed.
        if (m_session)
            m_openSetup->setEnabled(!m_session->isRunning());
    });
}

// Defined here, where EntryGeometry is complete, because the unique_ptr needs the full type to
// delete it.
FileActions::~FileActions() = default;

// Only addresses are kept, so the four objects must outlive their use from here.
void FileActions::wire(engine::SweepSession &session, const control::SweepModel &model, control::SweepNotes &notes,
                       control::ProductionTest &productionTest)
{
    m_model = &model;
    m_session = &session;
    m_notes = &notes;
    m_productionTest = &productionTest;
    connect(m_model, &control::SweepModel::completed, this, [this](const engine::MeasuredSweep &sweep) {
        // The calibration context is captured when the sweep completes. exportData pairs it with
        // the last complete sweep, so a calibration cleared or replaced afterwards does not alter
        // what that sweep's export says.
        m_exportCalibration = formats::CalibrationContextOf(m_calibration, sweep.request.slot());
    });
    connect(m_session, &engine::SweepSession::calibrationDone, this, [this] {
        // The cycles come from the session's request, not from the entry, so the store notes the
        // count the calibration was requested with.
        m_store.noteCalibrated(m_session->request().cycles);
        updateCalibrationItems();
    });
    // Connected after the entries' own handling, which clears the calibration.
    for (QLineEdit *entry : {m_window.start, m_window.step})
        connect(entry, &QLineEdit::textChanged, this, &FileActions::updateCalibrationItems);
}

QStringList FileActions::exportFilters()
{
    // The positions are tied to kFormats in exportData, which uses the same index: entry 1 is
    // Touchstone in both. A change of order or a new filter has to be made in both places.
    return {tr("CSV 文件 (*.csv)"), tr("Touchstone 文件 (*.s1p)"),
            tr("JSON 文件 (*.json)")};
}

QString FileActions::writeErrorText(const QString &path, const QString &reason)
{
    // Both values go in with one arg() call, so a path that itself contains "%2" is not taken for
    // the place of the reason.
    return tr("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
}

QString FileActions::calibrationLoadedText(int slotCount, bool entriesChanged)
{
    return entriesChanged ? tr("已载入 %n 组校准，频率已按文件设定", nullptr, slotCount)
                          : tr("已载入 %n 组校准", nullptr, slotCount);
}

QString FileActions::exportFolder() const { return startFolder(*m_services.settings, kExportSection); }

QString FileActions::calibrationFolder() const { return startFolder(*m_services.settings, kCalibrationSection); }

void FileActions::setCalibrationFilesAllowed(bool allowed)
{
    m_calibrationFilesAllowed = allowed;
    updateCalibrationItems();
}

void FileActions::updateCalibrationItems()
{
    // Both states are computed afresh from the flag and the calibrated slots, so this may be
    // called repeatedly and after any kind of change.
    m_loadCalibration->setEnabled(m_calibrationFilesAllowed);
    m_saveCalibration->setEnabled(m_calibrationFilesAllowed && !m_calibration.calibratedSlots().empty());
}

void FileActions::refuse(const QString &message)
{
    platform::ShowMessage(*m_services.boxes, message, platform::ApplicationTitle(), platform::BoxIcon::Critical);
}

bool FileActions::writeFailed(const QString &path, const std::optional<control::StoreFault> &fault)
{
    // No fault means the write succeeded. With a fault the user has been told by the time this
    // returns true, so the caller only has to stop.
    if (!fault)
        return false;
    refuse(writeErrorText(path, fault->reason));
    return true;
}

void FileActions::exportData()
{
    const std::optional<engine::MeasuredSweep> &sweep = m_model->lastComplete();
    if (!sweep)
        return;
    const QStringList filters = exportFilters();
    const platform::SaveFileResult r = m_services.boxes->saveFile(
        platform::FileBox{QDir(exportFolder()).filePath(tr("测量数据")), filters, true, true});
    if (r.outcome == platform::SaveOutcome::Cancelled)
        return;
    // A cancelled dialog has already returned without a box. What remains is a failed outcome or
    // an accepted one without a name, and both are told to the user.
    if (r.outcome != platform::SaveOutcome::Accepted || r.fileName.isEmpty()) {
        refuse(writeErrorText(r.fileName, r.error));
        return;
    }
    // Indexed by the position of the filter in exportFilters(). A filter the dialog returns that
    // is not in the list gives indexOf -1, which max raises to 0, so the fallback is CSV.
    static const formats::DataFormat kFormats[] = {formats::DataFormat::Csv, formats::DataFormat::Touchstone,
                                                   formats::DataFormat::Json};
    // A typed extension of one of the formats chooses it; any other name
    // takes the type chosen in the dialog, and its extension when it has none.
    const qsizetype chosen =
        platform::FilterOfName(r.fileName, filters, std::max<qsizetype>(0, filters.indexOf(r.filter)));
    const QString path = withExtension(r.fileName, filters[chosen]);
    // The command line's bytes for the same sweep and calibration.
    const QByteArray bytes = formats::MeasurementFileBytes(kFormats[chosen], *sweep, m_exportCalibration);
    QString reason;
    if (!platform::WriteWholeFile(path, bytes, &reason)) {
        refuse(writeErrorText(path, reason));
        return;
    }
    // Reached only after a successful write, so a cancelled or failed export leaves the stored
    // folder as it was.
    m_services.settings->saveSetting(SettingsApplication(), kExportSection, kFolderKey,
                                     QFileInfo(path).absolutePath());
}

engine::CalibrationSet FileActions::currentCalibration() const
{
    // Any change of start or step clears the calibration, so the entries
    // hold the geometry every calibrated slot was made for.
    return m_store.currentSet(m_geometry->startHz(), m_geometry->stepHz(), m_geometry->cycles());
}

void FileActions::saveCalibration()
{
    // The disabled menu item already covers this case, but the method is public and can be called
    // without the menu.
    if (m_calibration.calibratedSlots().empty())
        return;
    const platform::SaveFileResult r = m_services.boxes->saveFile(platform::FileBox{
        QDir(calibrationFolder()).filePath(tr("校准.json")), {calibrationFilter()}, true, true});
    if (r.outcome == platform::SaveOutcome::Cancelled)
        return;
    if (r.outcome != platform::SaveOutcome::Accepted || r.fileName.isEmpty()) {
        refuse(writeErrorText(r.fileName, r.error));
        return;
    }
    const QString path = withExtension(r.fileName, calibrationFilter());
    if (writeFailed(path, m_store.saveFile(path, currentCalibration())))
        return;
    m_services.settings->saveSetting(SettingsApplication(), kCalibrationSection, kFolderKey,
                                     QFileInfo(path).absolutePath());
}

// Called only with an install that carries no fault. It uses m_notes for each slot, so wire() must
// have run before a calibration is loaded, remembered ones included.
void FileActions::installed(const control::CalibrationInstall &install)
{
    for (const engine::SlotKey &slot : install.installed)
        m_notes->calibrationReplaced(slot);
    updateCalibrationItems();
}

void FileActions::loadCalibration()
{
    const platform::SaveFileResult r = m_services.boxes->openFile(
        platform::FileBox{calibrationFolder(), {calibrationFilter(), tr("所有文件 (*)")}});
    if (r.outcome != platform::SaveOutcome::Accepted || r.fileName.isEmpty())
        return;
    // While the store sets start and step, their textChanged signals already run
    // updateCalibrationItems. The state the items end up with comes from installed() below.
    const control::CalibrationInstall install = m_store.installFile(r.fileName, *m_geometry);
    if (install.fault) {
        // The store's message is shown as it is, without the frame writeErrorText puts around a
        // bare reason.
        refuse(install.fault->message);
        return;
    }
    installed(install);
    m_window.showStatus(calibrationLoadedText(int(install.installed.size()), install.geometryChanged));
    m_services.settings->saveSetting(SettingsApplication(), kCalibrationSection, kFolderKey,
                                     QFileInfo(r.fileName).absolutePath());
}

void FileActions::setRememberCalibration(bool on)
{
    m_services.settings->saveSetting(SettingsApplication(), kCalibrationSection, kRememberKey,
                                     on ? QStringLiteral("True") : QStringLiteral("False"));
}

void FileActions::loadChoices()
{
    // Only the word "True", in any letter case, turns the choice on. "TRUE" counts, while "1" or a
    // missing key leaves it off.
    const bool remember = m_services.settings->getSetting(SettingsApplication(), kCalibrationSection, kRememberKey,
                                                          QStringLiteral("False"))
                              .compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    {
        // Without the blocker, setChecked would emit toggled and setRememberCalibration would
        // write the setting straight back. The inner braces end the blocking before anything is
        // installed.
        const QSignalBlocker block(m_rememberCalibration);  // read, not a new choice
        m_rememberCalibration->setChecked(remember);
    }
    if (remember) {
        // An empty result passes without a box. Otherwise it holds either a fault to tell or the
        // slots that were installed.
        if (const std::optional<control::CalibrationInstall> install = m_store.installRemembered(*m_geometry)) {
            if (install->fault)
                refuse(install->fault->message);
            else
                installed(*install);
        }
    }
    // Also covers the paths that do not go through installed(): the choice is off, nothing came
    // back, or the install had a fault.
    updateCalibrationItems();
}

void FileActions::rememberCalibrationAtExit()
{
    if (!m_rememberCalibration->isChecked())
        return;
    // The result is dropped because the box has been shown and nothing follows that could be
    // stopped. Unlike saveCalibration, this passes the set on even when no slot is calibrated.
    writeFailed(control::CalibrationStore::rememberedPath(), m_store.saveRemembered(currentCalibration()));
}

bool FileActions::openSetupFile(const QString &path)
{
    // The file is opened and checked before any widget is touched, so a fault returns with the
    // selectors, entries and limits as they were.
    const control::SetupOpening opening = control::CalibrationStore::openSetup(path, m_window.currentRequest(), *m_geometry);
    if (opening.fault) {
        refuse(opening.fault->message);
        return false;
    }
    const engine::SweepRequest &request = opening.setup->request;

    // Set as a user sets them, so each change runs its own handling: the
    // scale follows the range, a changed start or step clears the calibration.
    m_window.range->setCurrentIndex(int(request.range));
    // The enumerator's value is the item index, for range and gain as well, so the items of these
    // combo boxes must stay in the order of the enumerators.
    m_window.voltage->setCurrentIndex(int(request.voltage));
    m_window.gain->setCurrentIndex(int(request.gain));
    // Compared as text, so an entry that already shows exactly this is left alone, and one that
    // spells the same number differently is rewritten.
    const QString cycles = numeric::PlainNumberText(request.cycles);
    if (m_window.cycles->text() != cycles)
        m_window.cycles->setText(cycles);
    // The start and step, then the calibration it names, as 载入校准 installs it.
    const control::CalibrationInstall install = m_store.applySetup(opening, *m_geometry);
    // Tells a setup that names no calibration from one whose calibration brought in no slots. The
    // test below asks whether a count is present, so a count of 0 still selects the text with the
    // count.
    std::optional<int> slotCount;
    if (opening.calibration) {
        installed(install);
        slotCount = int(install.installed.size());
    }
    // Must come before isActive() is asked below, so that the answer reflects the limits of this
    // setup and not those of the one before.
    m_productionTest->setLimits(opening.setup->limits, opening.setup->bins);
    const QString name = QFileInfo(path).fileName();
    // tr() fills %n first and arg() puts the name in afterwards, so a file name containing "%n" is
    // shown unchanged.
    m_window.showStatus(slotCount ? tr("已打开配置 %1，载入 %n 组校准", nullptr, *slotCount).arg(name)
                                  : tr("已打开配置 %1").arg(name));
    rememberSetupFile(path);
    if (m_productionTest->isActive())
        m_window.showTestResults();
    return true;
}

bool FileActions::saveSetupFile(const QString &path)
{
    if (const std::optional<control::StoreFault> fault = m_store.saveSetup(
            path, m_window.currentRequest(), m_productionTest->limits(), m_productionTest->bins())) {
        refuse(fault->message);
        return false;
    }
    m_window.showStatus(tr("已保存配置 %1").arg(QFileInfo(path).fileName()));
    rememberSetupFile(path);
    return true;
}

QString FileActions::setupFolder() const
{
    // A setup used in this run comes before the stored folder.
    if (!m_setupFile.isEmpty())
        return QFileInfo(m_setupFile).absolutePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = m_services.settings->getSetting(SettingsApplication(), kSetupSection, kFolderKey,
                                                           documents.isEmpty() ? QDir::homePath() : documents);
    // The documents folder is only the default for a missing key. If the folder that comes back is
    // not a directory, stored or default, the dialog starts in home.
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void FileActions::rememberSetupFile(const QString &path)
{
    // Made absolute so that the path still names the same file if the working directory changes.
    // This path lasts for the run, while the folder saved next serves later runs.
    m_setupFile = QFileInfo(path).absoluteFilePath();
    m_services.settings->saveSetting(SettingsApplication(), kSetupSection, kFolderKey,
                                     QFileInfo(path).absolutePath());
}

void FileActions::openSetup()
{
    // The menu item's state is refreshed only when the menu opens, so a sweep is checked for again
    // here. openSetupFile has no such check of its own.
    if (m_session->isRunning())
        return;
    const platform::SaveFileResult r = m_services.boxes->openFile(platform::FileBox{setupFolder(), {setupFilter()}});
    if (r.outcome != platform::SaveOutcome::Accepted || r.fileName.isEmpty())
        return;
    openSetupFile(r.fileName);
}

void FileActions::saveSetup()
{
    // After a setup was opened or saved, the dialog proposes that file itself, so accepting the
    // proposal saves to the same path.
    const QString start =
        m_setupFile.isEmpty() ? QDir(setupFolder()).filePath(tr("配置.json")) : m_setupFile;
    const platform::SaveFileResult r = m_services.boxes->saveFile(platform::FileBox{start, {setupFilter()}, true, true});
    if (r.outcome == platform::SaveOutcome::Cancelled)
        return;
    if (r.outcome != platform::SaveOutcome::Accepted || r.fileName.isEmpty()) {
        refuse(tr("保存文件时发生错误"));
        return;
    }
    // The dialog adds the extension to a name typed without one; a name
    // handed back without one still gets it.
    QString path = r.fileName;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".json");
    // The result is not needed, since saveSetupFile reports both success and failure to the user
    // itself.
    saveSetupFile(path);
}

}  // namespace na::ui
