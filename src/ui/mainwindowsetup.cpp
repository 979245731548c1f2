// The main window's production testing: the verdict on each measurement
// sweep, and the 测试结果 window that shows it (setup files: FileActions).

#include "mainwindow.h"

#include "engine/sweepsession.h"
#include "ui/placebeside.h"
#include "control/measurementcontroller.h"
#include "control/productiontest.h"
#include "control/sweepnotes.h"
#include "ui/testresultswindow.h"

#include <QAction>
#include <QMenu>

namespace na::ui {

QString MainWindow::PassNoteText() { return control::MeasurementController::PassNoteText(); }
QString MainWindow::FailNoteText() { return control::MeasurementController::FailNoteText(); }

void MainWindow::wireProductionTest()
{
    m_productionTest = new control::ProductionTest(this);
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
    if (m_sweep->kind() != engine::SweepKind::Measurement || !m_model.lastComplete())
        return;
    const std::optional<analysis::Verdict> verdict = m_productionTest->judge(*m_model.lastComplete());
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
        PlaceBeside(*window, this, TestResultsWindow::Placement);
        return window;
    });
}

}  // namespace na::ui
