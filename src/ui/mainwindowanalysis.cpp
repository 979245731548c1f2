// The tools menu's analysis items: the analysis window and the reference
// curve.

#include "mainwindow.h"

#include "plot/plotcurve.h"
#include "plot/plotview.h"
#include "ui/circuitwindow.h"
#include "ui/cursorpanel.h"

#include <QAction>
#include <QMenu>

namespace na::ui {

// Handles the tools menu's analysis items. The sweep model holds the reference curve: setting or
// clearing it changes the model first, then the plot, then the circuit window if there is one, and
// ends in redrawPlot. A new circuit window is filled once from the model and the cursor panel, and
// signals keep it current from then on; its own overlay and clear requests come back the same way.
void MainWindow::connectAnalysisItems()
{
    connect(m_form.circuitAnalysisAction, &QAction::triggered, this, &MainWindow::showCircuitAnalysis);
    connect(m_form.setReferenceAction, &QAction::triggered, this, &MainWindow::setReferenceCurve);
    connect(m_form.clearReferenceAction, &QAction::triggered, this, &MainWindow::clearReferenceCurve);
}

CircuitWindow *MainWindow::circuitWindow() const
{
    return qobject_cast<CircuitWindow *>(m_windows.window(SecondaryWindows::Window::Circuit));
}

void MainWindow::redrawPlot()
{
    // Nothing is redrawn during a sweep. With a complete trace the refresh goes through
    // updateCursorReadout; without one only the grid is drawn.
    if (sweep().isRunning())
        return;
    if (sweep().traceComplete()) {
        updateCursorReadout();
        return;
    }
    m_form.plotView->drawGrid();
}

void MainWindow::showCircuitAnalysis()
{
    m_windows.show(SecondaryWindows::Window::Circuit, [this] {
        auto *w = new CircuitWindow;
        w->setWorkbenchServices(m_services.boxes, m_services.clock);
        w->setSweep(sweepModel().lastComplete());
        w->setReference(sweepModel().reference());
        w->setCursor(m_cursor->point());
        connect(this, &MainWindow::cursorReadoutUpdated, w, &CircuitWindow::setCursor);
        // With the window as context object, Qt drops this connection when the window is
        // destroyed, so the captured pointer is not used after that. Sweeps of other kinds leave
        // the window's curve as it is.
        connect(m_controller, &control::MeasurementController::finished, w, [this, w](engine::SweepKind kind) {
            if (kind == engine::SweepKind::Measurement)
                w->setSweep(sweepModel().lastComplete());
        });
        connect(w, &CircuitWindow::referenceClearRequested, this, &MainWindow::clearReferenceCurve);
        connect(w, &CircuitWindow::overlayChanged, this, [this, w] {
            m_form.plotView->setOverlayCurve(w->overlayCurve());
            redrawPlot();
        });
        return w;
    });
}

void MainWindow::setReferenceCurve()
{
    const std::optional<engine::MeasuredSweep> &last = sweepModel().lastComplete();
    if (!last)
        return;
    sweepModel().setReference(*last);
    m_form.plotView->setReferenceCurve(plot::CurveOfSweep(*sweepModel().reference()));
    m_form.clearReferenceAction->setEnabled(true);
    if (CircuitWindow *w = circuitWindow())
        w->setReference(sweepModel().reference());
    redrawPlot();
}

void MainWindow::clearReferenceCurve()
{
    sweepModel().setReference(std::nullopt);
    m_form.plotView->setReferenceCurve(std::nullopt);
    m_form.clearReferenceAction->setEnabled(false);
    if (CircuitWindow *w = circuitWindow())
        w->setReference(std::nullopt);
    redrawPlot();
}

}  // namespace na::ui
