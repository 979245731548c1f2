// The main window's production testing: setup files opened and saved, the
// verdict on each measurement sweep, and the 测试结果 window that shows it.

#include "mainwindow.h"

#include "engine/sweepsession.h"
#include "formats/calibrationfile.h"
#include "formats/setupfile.h"
#include "numeric/numtext.h"
#include "platform/boxes.h"
#include "platform/settingsstore.h"
#include "ui/keyedstatusbar.h"
#include "ui/parameterentry.h"
#include "ui/productiontest.h"
#include "ui/settings.h"
#include "ui/sweepnotes.h"
#include "ui/testresultswindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>

namespace na::ui {

namespace {

QString setupFilter() { return QStringLiteral("配置文件 (*.json)"); }

// Where the setup dialogs start when no setup was opened or saved this run.
const QString kSetupSection = QStringLiteral("setup");
const QString kFolderKey = QStringLiteral("Folder");

// Why the entries cannot hold the request's start and step as they are;
// empty when they can.
QString geometryProblem(const engine::SweepRequest &request)
{
    if (ParameterEntry::AcceptsGeometry(request.startHz, request.stepHz) && engine::SweepSession::Fits(request))
        return QString();
    return QStringLiteral("起始频率 %1 Hz、步进频率 %2 Hz 无法用于扫描")
        .arg(numeric::PlainNumberText(request.startHz), numeric::PlainNumberText(request.stepHz));
}

}  // namespace

QString MainWindow::PassNoteText() { return QStringLiteral("合格"); }
QString MainWindow::FailNoteText() { return QStringLiteral("不合格"); }

void MainWindow::buildSetupItems(QMenu *file)
{
    m_openSetupAction = file->addAction(QStringLiteral("打开配置(&P)..."));
    m_openSetupAction->setObjectName(QStringLiteral("Open_Setup"));
    m_saveSetupAction = file->addAction(QStringLiteral("保存配置(&V)..."));
    m_saveSetupAction->setObjectName(QStringLiteral("Save_Setup"));
    connect(m_openSetupAction, &QAction::triggered, this, &MainWindow::openSetup);
    connect(m_saveSetupAction, &QAction::triggered, this, &MainWindow::saveSetup);
    // A setup changes the selectors and entries, which a sweep holds fixed.
    connect(file, &QMenu::aboutToShow, this, [this] { m_openSetupAction->setEnabled(!m_sweep->isRunning()); });
}

void MainWindow::buildTestResultsItem(QMenu *tools)
{
    m_testResultsAction = tools->addAction(QStringLiteral("测试结果(&T)..."));
    m_testResultsAction->setObjectName(QStringLiteral("Test_Results"));
    connect(m_testResultsAction, &QAction::triggered, this, &MainWindow::showTestResults);
}

void MainWindow::wireProductionTest()
{
    m_productionTest = new ProductionTest(this);
    // Connected after the window's own handling of the phases.
    connect(m_sweep, &engine::SweepSession::phaseChanged, this, &MainWindow::onProductionPhase);
}

void MainWindow::onProductionPhase(engine::SweepPhase phase)
{
    switch (phase) {
    case engine::SweepPhase::Requested:
        if (m_sweep->kind() == engine::SweepKind::Measurement)
            m_productionTest->sweepStarted();
        return;
    case engine::SweepPhase::Cancelled:
    case engine::SweepPhase::Failed:
        m_productionTest->sweepAbandoned();
        return;
    case engine::SweepPhase::Finished:
        break;
    case engine::SweepPhase::Idle:
    case engine::SweepPhase::Running:
        return;
    }
    // A calibration sweep ends with its own kind.
    if (m_sweep->kind() != engine::SweepKind::Measurement || !m_sweep->lastMeasurement())
        return;
    const std::optional<analysis::Verdict> verdict = m_productionTest->judge(*m_sweep->lastMeasurement());
    if (!verdict)
        return;
    // One of the sweep's notes: one of higher priority (a reading out of
    // range, a drift) keeps the panel.
    m_sweepNotes->offer({analysis::StatusNoteKind::Verdict, verdict->pass ? PassNoteText() : FailNoteText()});
}

void MainWindow::showTestResults()
{
    showSecondary(m_testResultsWindow, [this] {
        auto *window = new TestResultsWindow(*m_productionTest);
        window->placeBeside(this);
        return window;
    });
}

bool MainWindow::openSetupFile(const QString &path)
{
    const auto refuse = [this](const QString &message) {
        platform::ShowMessage(*m_services.boxes, message, platform::ApplicationTitle(), platform::BoxIcon::Critical);
        return false;
    };
    const formats::SetupReadResult read = formats::ReadSetupFile(path, currentRequest());
    if (!read.setup)
        return refuse(read.error ? read.error->message : QStringLiteral("无法打开配置文件 %1").arg(path));
    const formats::Setup &setup = *read.setup;
    const engine::SweepRequest &request = setup.request;
    if (const QString problem = geometryProblem(request); !problem.isEmpty())
        return refuse(QStringLiteral("无法打开配置文件 %1：%2。").arg(path, problem));

    // The calibration is read and checked before anything changes, so a
    // setup that cannot be used leaves the window as it was.
    std::optional<engine::CalibrationSet> calibration;
    if (!setup.calibrationPath.isEmpty()) {
        formats::CalibrationReadResult cal = formats::ReadCalibrationFile(setup.calibrationPath);
        if (!cal)
            return refuse(QStringLiteral("无法打开配置文件 %1：%2").arg(path, cal.message));
        const std::vector<formats::GeometryField> differences =
            formats::GeometryDifferences(*cal.set, request);
        std::vector<formats::GeometryField> sweepDifferences;
        for (formats::GeometryField field : differences)
            if (field != formats::GeometryField::Cycles)
                sweepDifferences.push_back(field);
        if (!sweepDifferences.empty())
            return refuse(QStringLiteral("无法打开配置文件 %1：校准文件 %2 不是为这次扫描做的（%3）。")
                              .arg(path, setup.calibrationPath,
                                   formats::GeometryDifferenceText(*cal.set, request, sweepDifferences)));
        calibration = std::move(cal.set);
    }

    // Set as a user sets them, so each change runs its own handling: the
    // scale follows the range, a changed start or step clears the calibration.
    m_rangeCombo->setCurrentIndex(int(request.range));
    m_voltageCombo->setCurrentIndex(int(request.voltage));
    m_gainCombo->setCurrentIndex(int(request.gain));
    const QString cycles = numeric::PlainNumberText(request.cycles);
    if (m_cyclesEdit->text() != cycles)
        m_cyclesEdit->setText(cycles);
    // The entries refuse an end above their limit, so of the two orders the
    // one is taken in which the pair never passes through such an end.
    const double step = numeric::NumericValue(m_stepEdit->text());
    const auto setStart = [&] {
        const QString text = QString::number(request.startHz, 'f', 0);
        if (m_startFrequencyEdit->text() != text)
            m_startFrequencyEdit->setText(text);
    };
    const auto setStep = [&] {
        const QString text = numeric::PlainNumberText(request.stepHz);
        if (m_stepEdit->text() != text)
            m_stepEdit->setText(text);
    };
    if (request.startHz + step * 100.0 > ParameterEntry::kHighestEndHz) {
        setStep();
        setStart();
    } else {
        setStart();
        setStep();
    }

    // As 载入校准 installs it; the entries already hold its start and step.
    std::optional<int> slotCount;
    if (calibration) {
        slotCount = installCalibrationFile(setup.calibrationPath);
        if (slotCount)
            m_calibrationFile = setup.calibrationPath;
    }
    m_productionTest->setLimits(setup.limits, setup.bins);
    QString note = QStringLiteral("已打开配置 %1").arg(QFileInfo(path).fileName());
    if (slotCount)
        note += QStringLiteral("，载入 %1 组校准").arg(*slotCount);
    setStatusText(QStringLiteral("status"), note);
    rememberSetupFile(path);
    if (m_productionTest->isActive())
        showTestResults();
    return true;
}

bool MainWindow::saveSetupFile(const QString &path)
{
    const auto refuse = [this](const QString &message) {
        platform::ShowMessage(*m_services.boxes, message, platform::ApplicationTitle(), platform::BoxIcon::Critical);
        return false;
    };
    const engine::SweepRequest request = currentRequest();
    const std::vector<analysis::Limit> &limits = m_productionTest->limits();
    const std::optional<analysis::Bins> &bins = m_productionTest->bins();
    // A file this program would refuse to open is not written: the limits
    // must lie in the sweep the entries now hold.
    const formats::SetupReadResult check =
        formats::ParseSetup(formats::SetupBytes(request, m_calibrationFile, limits, bins), path, request);
    if (!check.setup)
        return refuse(QStringLiteral("无法保存配置：%1").arg(check.error ? check.error->message : QString()));
    if (const std::optional<QString> failed = formats::WriteSetupFile(path, request, m_calibrationFile, limits, bins))
        return refuse(*failed);
    setStatusText(QStringLiteral("status"), QStringLiteral("已保存配置 %1").arg(QFileInfo(path).fileName()));
    rememberSetupFile(path);
    return true;
}

QString MainWindow::setupFolder() const
{
    if (!m_setupFile.isEmpty())
        return QFileInfo(m_setupFile).absolutePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = m_services.settings->getSetting(SettingsApplication(), kSetupSection, kFolderKey,
                                                           documents.isEmpty() ? QDir::homePath() : documents);
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void MainWindow::rememberSetupFile(const QString &path)
{
    m_setupFile = QFileInfo(path).absoluteFilePath();
    m_services.settings->saveSetting(SettingsApplication(), kSetupSection, kFolderKey,
                                     QFileInfo(path).absolutePath());
}

void MainWindow::openSetup()
{
    if (m_sweep->isRunning())
        return;
    const platform::SaveFileResult r = m_services.boxes->openFile(platform::FileBox{setupFolder(), {setupFilter()}});
    if (r.outcome != platform::SaveOutcome::Accepted || r.fileName.isEmpty())
        return;
    openSetupFile(r.fileName);
}

void MainWindow::saveSetup()
{
    const QString start = m_setupFile.isEmpty() ? QDir(setupFolder()).filePath(QStringLiteral("配置.json")) : m_setupFile;
    const platform::SaveFileResult r = m_services.boxes->saveFile(platform::FileBox{start, {setupFilter()}, true, true});
    if (r.outcome == platform::SaveOutcome::Cancelled)
        return;
    if (r.outcome != platform::SaveOutcome::Accepted || r.fileName.isEmpty()) {
        platform::ShowMessage(*m_services.boxes, QStringLiteral("保存文件时发生错误"), platform::ApplicationTitle(),
                              platform::BoxIcon::Critical);
        return;
    }
    // The dialog adds the extension to a name typed without one; a name
    // handed back without one still gets it.
    QString path = r.fileName;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".json");
    saveSetupFile(path);
}

}  // namespace na::ui
