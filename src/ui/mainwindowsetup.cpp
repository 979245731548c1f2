// The main window's production testing: the verdict on each measurement
// sweep, and the 测试结果 window that shows it (setup files: FileActions).

#include "mainwindow.h"

#include "ui/placebeside.h"
#include "control/measurementcontroller.h"
#include "control/productiontest.h"
#include "ui/testresultswindow.h"

#include <QAction>
#include <QMenu>

namespace na::ui {

QString MainWindow::PassNoteText() { return control::MeasurementController::PassNoteText(); }
QString MainWindow::FailNoteText() { return control::MeasurementController::FailNoteText(); }

void MainWindow::showTestResults()
{
    showSecondary(m_testResultsWindow, [this] {
        auto *window = new TestResultsWindow(productionTest());
        PlaceBeside(*window, this, TestResultsWindow::Placement);
        return window;
    });
}

}  // namespace na::ui
