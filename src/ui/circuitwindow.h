#pragma once
// The analysis window "电路分析": what the part is at the cursor (R, X, Q, D,
// the series and parallel equivalents), how far it lies from the reference
// curve there, and the equivalent circuit fitted to the whole last sweep,
// with a check box that puts the fitted curve on the plot. It shows what it
// is handed: the main window hands it the last complete measurement sweep,
// the reference curve and the cursor position.
//
// Beside these, the workbench: a plot of its traces (the quantity the view
// chooser names, |Z| at first, against frequency; each axis logarithmic or
// linear) over their list: the live measurement first, then up to eight stored ones
// ("存为曲线" keeps the live one under its time, "打开..." reads a measurement
// file, "删除" drops the chosen one), each in its own colour with a box that
// shows or hides it. The reference curve follows them as a trace of its own
// ("参考曲线", after the live one); "删除" on it asks the main window to
// clear the reference, as 清除参考曲线 does. "运算" puts the trace maths of the live trace against a
// stored one ("记忆") on the plot's right-hand axis: data − memory, or data /
// memory (a plain number). "右轴" puts a second quantity there instead;
// "固定刻度" holds the axes' spans as they are (a zoom holds them too; a
// double click on the plot fits all again).
//
// Up to six markers on the marked trace (the one chosen in the list, else
// the live one): a click on the plot places one (the active marker moves
// there once six are placed), a marker dragged or moved with the arrow keys
// follows; each reads between points. One may be the reference ("参考"):
// the others then show their delta to it. The searches move the active
// marker (placing one when there is none) within the band dragged with
// Shift held, or the whole sweep. The marker table lists them; "复制"
// copies it as text.

#include "analysis/circuitfit.h"
#include "control/traceset.h"
#include "engine/measurement.h"
#include "plot/plotcurve.h"
#include "report/report.h"
#include "plot/traceplot.h"

#include <QTime>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace na::platform {
class BoxService;
}
namespace na::plot {
class TracePlotView;
}

namespace na::ui {

// The model chooser's text: "R+L+C 串联", "R‖L‖C 并联", "R+L 串联",
// "R+C 串联", "R‖C 并联".
QString CircuitModelText(analysis::CircuitModel model);

// What the fit section says instead of values: empty for a converged fit;
// that too few points are valid to fit the model; that the model does not
// fit the curve (quality poor); otherwise that the fit did not converge (or
// could not be made at all).
QString FitFailureText(const analysis::FitResult &fit);

// The quality in words: "拟合良好", "拟合可疑", "模型不符".
QString FitQualityText(analysis::FitQuality quality);

// The fitted circuit's |Z| and phase at four samples a point over the points
// 0..103 of a sweep made with `request`; nullopt unless the fit converged.
std::optional<plot::PlotCurve> FittedCurve(const analysis::FitResult &fit, const engine::SweepRequest &request);

class CircuitWindow : public QWidget {
    Q_OBJECT
public:
    explicit CircuitWindow(QWidget *parent = nullptr);

    // The last complete measurement sweep (nullopt: none yet). The cursor
    // values are read from it, and the chosen model is fitted to it.
    void setSweep(const std::optional<engine::MeasuredSweep> &sweep);
    // The curve the cursor values are compared with (nullopt: none). Only a
    // reference of the same start and step frequency is compared. It is a
    // trace too (TraceSet::reference()).
    void setReference(const std::optional<engine::MeasuredSweep> &reference);
    // The values at point n of the sweep (no values outside 0..103). Runs on
    // every slider step: it only sets texts.
    void setCursor(int n);
    int cursor() const { return m_cursor; }

    // The boxes "打开..." asks with, and the clock "存为曲线" names a trace
    // after; without boxes "打开..." is not offered.
    void setWorkbenchServices(platform::BoxService *boxes, std::function<QTime()> clock);
    const control::TraceSet &traces() const { return m_traces; }

    static constexpr int kMostMarkers = 6;
    // The markers' frequencies in their order (marker 1 first).
    const std::vector<double> &markerFrequencies() const { return m_markers; }
    int activeMarker() const { return m_activeMarker; }        // -1: none
    int referenceMarker() const { return m_referenceMarker; }  // -1: none
    // The marker table as text: its header first ("标记", "频率", "|Z|",
    // "相位", "R", "X", the view's quantity, "Δf", "Δ|Z|", "Δ相位", "比值"),
    // then a row a marker; "—" where a value is not there.
    QList<QStringList> markerRows() const;
    // The rows tab-separated, a line each.
    QString markerTableText() const;

    // The fit of the chosen model to the sweep; nullopt without a sweep.
    const std::optional<analysis::FitResult> &fit() const { return m_fit; }
    // What the plot draws over its curves: the fitted curve while the check
    // box is ticked, the fit converged and the window is open.
    const std::optional<plot::PlotCurve> &overlayCurve() const { return m_overlay; }

    QLabel *sweepNote = nullptr;
    // At the cursor.
    QLabel *frequencyValue = nullptr;
    QLabel *magnitudeValue = nullptr;
    QLabel *phaseValue = nullptr;
    QLabel *resistanceValue = nullptr;
    QLabel *reactanceValue = nullptr;
    QLabel *qValue = nullptr;
    QLabel *dValue = nullptr;
    QLabel *seriesResistanceValue = nullptr;
    QLabel *seriesReactiveCaption = nullptr;
    QLabel *seriesReactiveValue = nullptr;
    QLabel *parallelResistanceValue = nullptr;
    QLabel *parallelReactiveCaption = nullptr;
    QLabel *parallelReactiveValue = nullptr;
    // From the reference curve.
    QLabel *referenceNote = nullptr;
    QLabel *magnitudeDifferenceValue = nullptr;
    QLabel *phaseDifferenceValue = nullptr;
    // The fit.
    QComboBox *modelCombo = nullptr;
    QLabel *fitNote = nullptr;
    QLabel *fitResistanceValue = nullptr;
    QLabel *fitInductanceValue = nullptr;
    QLabel *fitCapacitanceValue = nullptr;
    QLabel *fitResonanceValue = nullptr;
    QLabel *fitQValue = nullptr;
    QLabel *fitResidualValue = nullptr;
    QLabel *fitQualityValue = nullptr;
    QLabel *fitPointsUsedValue = nullptr;
    QLabel *fitPointsLeftOutValue = nullptr;
    QCheckBox *overlayCheck = nullptr;
    // The workbench.
    QComboBox *viewCombo = nullptr;
    QCheckBox *logValuesCheck = nullptr;
    QCheckBox *logFrequencyCheck = nullptr;
    QCheckBox *fixedScaleCheck = nullptr;
    QComboBox *secondCombo = nullptr;  // 无, then the quantities
    QComboBox *mathsCombo = nullptr;   // 无, 数据−记忆, 数据/记忆
    QComboBox *memoryCombo = nullptr;  // the stored traces by name
    QCheckBox *logRightCheck = nullptr;
    plot::TracePlotView *tracePlot = nullptr;
    QListWidget *traceList = nullptr;
    QPushButton *storeTraceButton = nullptr;
    QPushButton *openTraceButton = nullptr;
    QPushButton *deleteTraceButton = nullptr;
    QPushButton *saveReportButton = nullptr;
    QPushButton *savePictureButton = nullptr;
    // The markers.
    QPushButton *referenceMarkerButton = nullptr;
    QPushButton *deleteMarkerButton = nullptr;
    QPushButton *clearMarkersButton = nullptr;
    QPushButton *copyMarkersButton = nullptr;
    QPushButton *maximumSearchButton = nullptr;
    QPushButton *minimumSearchButton = nullptr;
    QPushButton *peakLeftButton = nullptr;
    QPushButton *peakRightButton = nullptr;
    QPushButton *phaseZeroButton = nullptr;
    QPushButton *bandwidthButton = nullptr;
    QLabel *bandNote = nullptr;    // the band the searches look in
    QLabel *searchNote = nullptr;  // a search's result or why there is none
    QTableWidget *markerTable = nullptr;

    // All of the window's parts, whatever the screen allows: the least size
    // of each (they are fixed-size, but wrapping notes ask for width before
    // the window is first shown).
    QSize sizeHint() const override;

signals:
    // overlayCurve() changed: the plot takes it and redraws.
    void overlayChanged();
    // "删除" on the reference trace: the main window clears the reference.
    void referenceClearRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *m_content = nullptr;  // inside the scroll area
    void refit();
    void showFit();
    void showCursorValues();
    void showReferenceValues();
    void updateOverlay();
    QWidget *makeWorkbench();
    void showTraces();
    void updateView();
    void showMemoryChoices();
    void holdScale(bool fixed);
    void updateMaths();
    void updateTraceButtons();
    void openTrace();
    // 保存报告...: the report as PDF; 保存图片...: the plot as PNG or SVG.
    report::ReportContent reportContent() const;
    void saveReport();
    void savePicture();
    QWidget *makeMarkerControls(QWidget *bench);
    const control::Trace *markedTrace() const;
    void placeMarker(double frequencyHz);
    void moveMarker(int index, double frequencyHz);
    void showMarkers();
    enum class MarkerSearch { Maximum, Minimum, PeakLeft, PeakRight, PhaseZero };
    void searchMarker(MarkerSearch search);
    void searchBandwidth();

    control::TraceSet m_traces;
    platform::BoxService *m_boxes = nullptr;
    std::function<QTime()> m_clock;
    QString m_traceFolder;
    QString m_saveFolder;  // where the last report or picture went
    bool m_listing = false;  // the list is being filled: its changes are the program's
    std::vector<double> m_markers;
    int m_activeMarker = -1;
    int m_referenceMarker = -1;
    std::optional<plot::AxisRange> m_band;

    std::optional<engine::MeasuredSweep> m_sweep;
    std::optional<engine::MeasuredSweep> m_reference;
    std::optional<analysis::FitResult> m_fit;
    std::optional<plot::PlotCurve> m_overlay;
    int m_cursor = 0;
    bool m_closed = false;
    QFormLayout *m_referenceForm = nullptr;
    QFormLayout *m_fitForm = nullptr;
};

}  // namespace na::ui
