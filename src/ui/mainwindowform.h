#pragma once
// The main window's layout: its controls in their places in twips, their
// captions, tips and objectNames, and the menus with their items in order.
// It decides nothing; the main window holds it privately and wires it.

#include <QCoreApplication>
#include <QList>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPushButton;
class QSlider;
class QWidget;

namespace na::plot {
class PlotView;
}

namespace na::ui {

class MainWindowForm {
    Q_DECLARE_TR_FUNCTIONS(MainWindowForm)

public:
    // The client area on `window`, with the plot `makePlot` makes on it.
    void setupControls(QMainWindow *window, const std::function<plot::PlotView *(QWidget *client)> &makePlot);
    // The menu bar; `addFileItems` adds the file menu's items between 打开
    // and 退出.
    void setupMenus(QMainWindow *window, const std::function<void(QMenu *file)> &addFileItems);
    // At load: the plot in its running place, and the window with its client
    // area at 4485, 2655 twips, kept whole on a small screen.
    void placeOnScreen(QMainWindow *window);
    // Whether the whole window fits the screen it is on.
    static bool fitsOnScreen(const QMainWindow *window);

    QWidget *client = nullptr;
    plot::PlotView *plotView = nullptr;          // Display
    QComboBox *scaleCombo = nullptr;             // Combo1
    QComboBox *rangeCombo = nullptr;             // Combo2
    QComboBox *voltageCombo = nullptr;           // Combo3
    QComboBox *gainCombo = nullptr;              // Combo4
    QLineEdit *cyclesEdit = nullptr;             // Text1
    QLineEdit *startFrequencyEdit = nullptr;     // Text2
    QLineEdit *stepEdit = nullptr;               // Text3
    QLineEdit *cursorFrequencyEdit = nullptr;    // Text4
    QLineEdit *cursorMagnitudeEdit = nullptr;    // Text5
    QLineEdit *cursorPhaseEdit = nullptr;        // Text6
    QLineEdit *cursorReactanceEdit = nullptr;    // Text7
    QLineEdit *repeatIntervalEdit = nullptr;     // Text8
    QCheckBox *repeatCheck = nullptr;            // Check1
    QLabel *startFrequencyLabel = nullptr;       // Label17
    QLabel *endFrequencyLabel = nullptr;         // Label18
    QLabel *reactanceCaption = nullptr;          // Label28
    QLabel *complexImpedanceLabel = nullptr;     // Label29
    QGroupBox *cursorFrame = nullptr;            // Frame1
    QPushButton *calibrateButton = nullptr;      // Calibration
    QPushButton *startButton = nullptr;          // Command1
    QPushButton *cancelButton = nullptr;         // Command2
    QPushButton *captureButton = nullptr;        // Command3
    QPushButton *saveImageButton = nullptr;      // Command4
    QPushButton *resonanceButton = nullptr;      // Command5
    QSlider *cursorSlider = nullptr;             // Slider1

    QMenu *file = nullptr;
    QMenu *settings = nullptr;
    QMenu *tools = nullptr;
    QMenu *help = nullptr;
    QAction *openAction = nullptr;
    QAction *exitAction = nullptr;
    QAction *coloursAction = nullptr;
    QAction *com1Action = nullptr;
    QAction *com2Action = nullptr;
    QAction *selectDeviceAction = nullptr;
    QAction *standardsAction = nullptr;
    QMenu *averagesMenu = nullptr;
    QList<QAction *> averagesActions;  // "1", "2", ... "64", checkable, one checked
    QAction *optionsAction = nullptr;
    QAction *connectionTestAction = nullptr;
    QAction *calibrationInfoAction = nullptr;
    QAction *testResultsAction = nullptr;
    QAction *openCompensationAction = nullptr;
    QAction *useCompensationAction = nullptr;
    QAction *clearCompensationAction = nullptr;
    QAction *maxPeakAction = nullptr;
    QAction *minPeakAction = nullptr;
    QAction *circuitAnalysisAction = nullptr;
    QAction *setReferenceAction = nullptr;
    QAction *clearReferenceAction = nullptr;
    QAction *aboutAction = nullptr;
    QAction *supportAction = nullptr;
};

}  // namespace na::ui
