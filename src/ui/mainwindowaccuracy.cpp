// The main window's accuracy items: the standards' true values, the number
// of sweeps averaged, and the open-circuit compensation of the fixture. The
// rules live in the core (engine::Calibration, engine::SweepSession); this
// file translates menus, boxes and the status panel to them.

#include "mainwindow.h"

#include "engine/accuracysettings.h"
#include "engine/messages.h"
#include "engine/sweepsession.h"
#include "control/instrument.h"
#include "platform/boxes.h"
#include "platform/serialcontrol.h"
#include "platform/settingsstore.h"
#include "plot/plotview.h"
#include "ui/settings.h"
#include "ui/sweepcontrols.h"
#include "ui/standardsdialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>

namespace na::ui {

QString MainWindow::openCompensationTitle() { return tr("网络分析仪——开路补偿"); }
QString MainWindow::openCompensationText()
{
    return tr("请让夹具开路，不接任何元件，然后按下确定键开始测量开路。\r\n如果取消本次开路补偿，请按取消。");
}
QString MainWindow::openUncalibratedText()
{
    return tr("该量程还未校准。请先校准，再做开路补偿。");
}
QString MainWindow::averagingText(int sweep, int total) { return tr("平均 %1/%2").arg(sweep).arg(total); }

QString MainWindow::averagesNotSavedText(const QString &storeFile)
{
    return tr("平均次数未能保存，本次运行有效：%1 不可写。").arg(QDir::toNativeSeparators(storeFile));
}
QString MainWindow::openStoredText(int leftOut)
{
    if (leftOut == 0)
        return tr("开路补偿已存储");
    return tr("开路补偿已存储，%n 个点超出量程，不作补偿", nullptr, leftOut);
}
QString MainWindow::openClearedText() { return tr("开路补偿已清除"); }

void MainWindow::connectAccuracyItems()
{
    // The items stand in the order of the choices.
    for (std::size_t i = 0; i < engine::kAverageChoices.size(); ++i) {
        const int sweeps = engine::kAverageChoices[i];
        connect(m_form.averagesActions.at(qsizetype(i)), &QAction::triggered, this, [this, sweeps] { setAverages(sweeps); });
    }
    connect(m_form.standardsAction, &QAction::triggered, this, &MainWindow::showStandards);
    connect(m_form.openCompensationAction, &QAction::triggered, this, &MainWindow::startOpenCompensation);
    connect(m_form.useCompensationAction, &QAction::triggered, this, &MainWindow::setUseCompensation);
    connect(m_form.clearCompensationAction, &QAction::triggered, this, &MainWindow::clearCompensation);
    connect(m_form.settings, &QMenu::aboutToShow, this, &MainWindow::updateAccuracyItems);
    connect(m_form.tools, &QMenu::aboutToShow, this, &MainWindow::updateAccuracyItems);
}

void MainWindow::wireAccuracyItems()
{
    // Connected after the window's own handling of the controller.
    connect(m_controller, &control::MeasurementController::activityChanged, this, &MainWindow::updateAccuracyItems);
    connect(m_controller, &control::MeasurementController::cancelled, this, &MainWindow::onAccuracyCancel);
    connect(&sweep(), &engine::SweepSession::averagingSweep, this, &MainWindow::onAveragingSweep);
    // Before the phase's own handlers, so that the notes of the sweep find
    // the panel as it was.
    connect(&sweep(), &engine::SweepSession::averagingEnded, this, [this] {
        if (m_statusBeforeAveraging && m_status->note() == StatusBarPresenter::Note::Averaging)
            m_status->show(*m_statusBeforeAveraging);
        m_statusBeforeAveraging.reset();
    });
    connect(&sweep(), &engine::SweepSession::openRefused, this, [this](engine::SlotKey) {
        platform::ShowMessage(*m_services.boxes, engine::NotAnOpenText(), openCompensationTitle(),
                              platform::BoxIcon::Exclamation);
    });
    connect(&sweep(), &engine::SweepSession::openDone, this, [this](engine::SlotKey, int leftOut) {
        m_status->show(StatusBarPresenter::Note::Compensation, openStoredText(leftOut));
        updateAccuracyItems();
    });
    // A change of start or step clears the opens with the calibration.
    for (QLineEdit *entry : {m_form.startFrequencyEdit, m_form.stepEdit})
        connect(entry, &QLineEdit::textChanged, this, &MainWindow::updateAccuracyItems);
    updateAccuracyItems();
}

void MainWindow::loadAccuracyChoices()
{
    const std::array<double, engine::kRanges> standards =
        engine::LoadStandards(*m_services.settings, SettingsApplication());
    for (int range = 0; range < engine::kRanges; ++range)
        m_calibration.setStandardResistance(range, standards[std::size_t(range)]);
    const int sweeps = engine::LoadAverages(*m_services.settings, SettingsApplication());
    m_controller->setAverages(sweeps);
    for (QAction *a : std::as_const(m_form.averagesActions))
        a->setChecked(a->text().toInt() == sweeps);
    updateAccuracyItems();
}

void MainWindow::updateAccuracyItems()
{
    const bool idle = !m_controller->isRunning();
    const bool anyOpen = m_calibration.hasAnyOpen();
    // A standard or an open changed during a sweep would apply to part of it.
    m_form.standardsAction->setEnabled(idle);
    m_form.openCompensationAction->setEnabled(idle);
    m_form.useCompensationAction->setEnabled(idle && anyOpen);
    m_form.useCompensationAction->setChecked(anyOpen && m_calibration.compensationEnabled());
    m_form.clearCompensationAction->setEnabled(idle && anyOpen);
}

void MainWindow::showStandards()
{
    if (m_services.settings && m_services.boxes)
        StandardsDialog::edit(this, m_calibration, *m_services.settings, *m_services.boxes);
}

void MainWindow::setAverages(int sweeps)
{
    m_controller->setAverages(sweeps);
    for (QAction *a : std::as_const(m_form.averagesActions))
        a->setChecked(a->text().toInt() == m_controller->averages());
    if (!engine::SaveAverages(*m_services.settings, SettingsApplication(), m_controller->averages()))
        platform::ShowMessage(*m_services.boxes,
                              averagesNotSavedText(m_services.settings->state(SettingsApplication()).location),
                              platform::ApplicationTitle(), platform::BoxIcon::Exclamation);
}

int MainWindow::averages() const { return m_controller->averages(); }

void MainWindow::startOpenCompensation()
{
    if (m_controller->isRunning())
        return;
    const engine::SweepRequest request = currentRequest();
    if (!m_calibration.isCalibrated(request.slot())) {
        platform::ShowMessage(*m_services.boxes, openUncalibratedText(), openCompensationTitle(),
                              platform::BoxIcon::Exclamation);
        return;
    }
    if (platform::ShowMessage(*m_services.boxes, openCompensationText(), openCompensationTitle(),
                              platform::BoxIcon::Exclamation, platform::BoxButtons::OkCancel)
        != platform::BoxButton::Ok)
        return;
    m_controls->applyScale();
    m_controller->measureOpen(request);
}

void MainWindow::setUseCompensation(bool on)
{
    m_calibration.setCompensationEnabled(on);
    updateAccuracyItems();
}

void MainWindow::clearCompensation()
{
    m_calibration.clearOpens();
    m_status->show(StatusBarPresenter::Note::Compensation, openClearedText());
    updateAccuracyItems();
}

void MainWindow::onAveragingSweep(int sweep, int total)
{
    if (!m_statusBeforeAveraging)
        m_statusBeforeAveraging = m_status->line();
    m_status->show(StatusBarPresenter::Note::Averaging, averagingText(sweep, total));
    // The model now holds the mean of the sweeps before this one; the plot
    // draws a run's mean only when asked.
    if (sweep > 1) {
        m_form.plotView->drawGrid();
        m_form.plotView->redrawTrace();
    }
}

void MainWindow::onAccuracyCancel(bool meanKept)
{
    // A cancelled averaged measurement keeps the mean of its sweeps: show it
    // as a measurement.
    if (meanKept) {
        applyControlState(ControlState::AfterMeasurement);
        updateCursorReadout();
    }
}

}  // namespace na::ui
