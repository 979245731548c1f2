// The tools menu's analysis items: the analysis window and the reference
// curve.

#include "mainwindow.h"

#include "plot/plotcurve.h"
#include "plot/plotview.h"
#include "ui/circuitwindow.h"
#include "ui/placebeside.h"

#include <QAction>
#include <QMenu>
#include <QSlider>

namespace na::ui {

void MainWindow::buildAnalysisItems(QMenu *tools)
{
    tools->addSeparator();
    circuitAnalysisAction = tools->addAction(QStringLiteral("电路分析(&A)..."));
    circuitAnalysisAction->setObjectName(QStringLiteral("CircuitAnalysis"));
    setReferenceAction = tools->addAction(QStringLiteral("设为参考曲线(&R)"));
    setReferenceAction->setObjectName(QStringLiteral("SetReference"));
    setReferenceAction->setEnabled(false);
    clearReferenceAction = tools->addAction(QStringLiteral("清除参考曲线"));
    clearReferenceAction->setObjectName(QStringLiteral("ClearReference"));
    clearReferenceAction->setEnabled(false);
    connect(circuitAnalysisAction, &QAction::triggered, this, &MainWindow::showCircuitAnalysis);
    connect(setReferenceAction, &QAction::triggered, this, &MainWindow::setReferenceCurve);
    connect(clearReferenceAction, &QAction::triggered, this, &MainWindow::clearReferenceCurve);
}

CircuitWindow *MainWindow::circuitWindow() const { return qobject_cast<CircuitWindow *>(m_circuitWindow.data()); }

void MainWindow::redrawPlot()
{
    if (m_sweep->isRunning())
        return;
    if (m_sweep->traceComplete()) {
        UpdateCursorReadout();
        return;
    }
    plotView->DrawGrid();
}

void MainWindow::showCircuitAnalysis()
{
    const bool opened = m_circuitWindow;
    showSecondary(m_circuitWindow, [this] {
        auto *w = new CircuitWindow;
        w->setSweep(m_model.lastComplete());
        w->setReference(m_model.reference());
        w->setCursor(cursorSlider->value());
        connect(this, &MainWindow::cursorReadoutUpdated, w, &CircuitWindow::setCursor);
        // The session has stored the sweep before it says Finished.
        connect(m_sweep, &engine::SweepSession::phaseChanged, w, [this, w](engine::SweepPhase phase) {
            if (phase == engine::SweepPhase::Finished && m_sweep->kind() == engine::SweepKind::Measurement)
                w->setSweep(m_model.lastComplete());
        });
        connect(w, &CircuitWindow::overlayChanged, this, [this, w] {
            plotView->setOverlayCurve(w->overlayCurve());
            redrawPlot();
        });
        return w;
    });
    if (opened)
        return;
    // Beside the main window, wholly on its screen.
    PlaceBeside(*m_circuitWindow, this, CircuitWindow::Placement);
}

void MainWindow::setReferenceCurve()
{
    const std::optional<engine::MeasuredSweep> &last = m_model.lastComplete();
    if (!last)
        return;
    m_model.setReference(*last);
    plotView->setReferenceCurve(plot::CurveOfSweep(*m_model.reference()));
    clearReferenceAction->setEnabled(true);
    if (CircuitWindow *w = circuitWindow())
        w->setReference(m_model.reference());
    redrawPlot();
}

void MainWindow::clearReferenceCurve()
{
    m_model.setReference(std::nullopt);
    plotView->setReferenceCurve(std::nullopt);
    clearReferenceAction->setEnabled(false);
    if (CircuitWindow *w = circuitWindow())
        w->setReference(std::nullopt);
    redrawPlot();
}

}  // namespace na::ui
