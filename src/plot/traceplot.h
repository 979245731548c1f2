#pragma once
// The analysis window's plot of its traces: one quantity of each shown trace
// (|Z| unless the view says another) against frequency over the span of the
// shown traces, each trace in its own colour. The value axis is logarithmic
// on whole decades or linear on five divisions, the frequency axis linear or
// logarithmic. A right-hand axis, when there is one, holds a second quantity
// of the same traces or the trace maths curve (data − memory or data /
// memory) of the first quantity; its curves are dashed. Each axis spans its
// curves unless the view fixes its span (a fixed scale, or a zoom: the wheel
// zooms the frequency axis about the pointer, a dragged rectangle all axes,
// a double click fits all again).

#include "analysis/impedancetrace.h"
#include "control/traceset.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;
class QTimer;

namespace na::plot {

// The colour of trace colour index 0..9 (control::Trace::colourIndex): the
// Okabe–Ito colours, told apart with every common colour-vision deficiency,
// a grey and a dark wine; 0, the live trace's, is the strong blue, 9, the
// reference curve's, the wine.
QColor TraceColour(int index);

// The span of an axis: in hertz, or in the axis's quantity.
struct AxisRange {
    double low = 0;
    double high = 1;
    bool operator==(const AxisRange &) const = default;
};

// What the plot shows and how.
struct TraceView {
    analysis::TraceQuantity quantity = analysis::TraceQuantity::Magnitude;
    bool logValues = true;       // a logarithmic value axis (its values above 0 only)
    bool logFrequency = false;   // a logarithmic frequency axis (frequencies above 0 only)
    bool logRightValues = false; // a logarithmic right-hand axis
    // The right-hand axis's quantity; a maths curve takes the axis instead.
    std::optional<analysis::TraceQuantity> secondQuantity = std::nullopt;
    // Fixed spans; nullopt: the axis spans its curves (the value axes those
    // points within the frequency span).
    std::optional<AxisRange> frequencyRange = std::nullopt;
    std::optional<AxisRange> valueRange = std::nullopt;
    std::optional<AxisRange> rightValueRange = std::nullopt;
    bool operator==(const TraceView &) const = default;
};

// Trace maths of the live trace against a stored one (its memory).
enum class TraceMaths { Difference, Ratio };
struct MathsCurve {
    TraceMaths maths = TraceMaths::Difference;
    analysis::ImpedanceTrace points;  // analysis::TraceDifference or TraceRatio
};
// The right-hand axis's caption for a maths curve of `quantity`:
// "数据−记忆 |Z|", "数据/记忆 |Z|".
QString MathsCaption(TraceMaths maths, analysis::TraceQuantity quantity);
// A value of the maths curve as its axis writes it: a difference in the
// quantity's unit; a ratio as a plain number (its phase in degrees).
QString MathsValueText(TraceMaths maths, analysis::TraceQuantity quantity, double value);

// A marker as the plot draws it: a triangle pointing at its value on the
// left axis (at the frame's top when it has none) under its label.
struct PlotMarker {
    double frequencyHz = 0;
    double value = 0;
    QString label;  // "1".."6", "R" after the reference's number
    bool active = false;
};

// What the plot draws over the traces.
struct TraceMarks {
    std::optional<MathsCurve> maths = std::nullopt;  // on the right-hand axis
    std::vector<PlotMarker> markers = {};
    std::optional<AxisRange> band = std::nullopt;  // the band the searches look in, shaded
};

// The quantity's name as the view chooser lists it: "|Z|", "相位", "R",
// "X", "Q", "D", "Ls", "Cs", "Lp", "Cp", "Rp".
QString TraceQuantityText(analysis::TraceQuantity quantity);
// A value of the quantity as an axis writes it: with its SI prefix and
// unit ("1.000 kΩ", "10.00 µH", "-45.00°"; Q and D without a unit).
QString TraceValueText(analysis::TraceQuantity quantity, double value);

// What the axes span.
struct TraceAxes {
    double lowHz = 0;
    double highHz = 1;
    double lowValue = 1;
    double highValue = 10;
    // The right-hand axis's span, when it holds a curve.
    std::optional<std::pair<double, double>> right;
};
// The axes that hold every shown trace's points that the view can place (a
// finite value, above 0 on a logarithmic axis; a frequency above 0 on a
// logarithmic one): a logarithmic axis on whole decades 5 % beyond the
// values, a linear one 5 % beyond them (±1 around a constant); nullopt when
// no point can be placed.
std::optional<TraceAxes> AxesOfTraces(const std::vector<control::Trace> &traces, const TraceView &view = {},
                                      const TraceMarks &marks = {});

// Where the plot of `area` places frequencies and values, as painted.
struct TraceLayout {
    QRect frame;  // the plot inside the axes' texts
    TraceAxes axes;
    bool logFrequency = false;
    bool logValues = true;
    bool logRightValues = false;
    double xOf(double hz) const;
    double hzAt(double x) const;
    double yOf(double value) const;  // the left axis
    double valueAt(double y) const;
    double rightValueAt(double y) const;  // the right axis (nullopt axes.right: the left one's)
};
std::optional<TraceLayout> LayoutOfTraces(const QRect &area, const std::vector<control::Trace> &traces,
                                          const TraceView &view = {}, const TraceMarks &marks = {});

// Paints the plot into `area`: background, grid, axis texts and the shown
// traces (a point the view cannot place breaks its trace's line).
void PaintTraces(QPainter &painter, const QRect &area, const std::vector<control::Trace> &traces,
                 const TraceView &view = {}, const TraceMarks &marks = {});

// The plot in the window; the wheel, a dragged rectangle and a double click
// change its view's spans (viewChanged). A click asks for a marker there
// (clicked, a double-click interval later: the first click of a double click
// is none), a marker's triangle or line dragged with the mouse, or the
// active marker moved with the arrow keys by a pixel's frequency, asks for
// it to move (markerMoved); a drag with Shift held chooses a band (a Shift
// click clears it).
class TracePlotView : public QWidget {
    Q_OBJECT
public:
    explicit TracePlotView(QWidget *parent = nullptr);
    void setTraces(std::vector<control::Trace> traces);
    const std::vector<control::Trace> &traces() const { return m_traces; }
    void setView(const TraceView &view);
    const TraceView &view() const { return m_view; }
    void setMarks(TraceMarks marks);
    const TraceMarks &marks() const { return m_marks; }
    QSize sizeHint() const override;
    std::optional<TraceLayout> layout() const;

signals:
    // The user zoomed or fitted all: view() has the new spans.
    void viewChanged();
    void clicked(double frequencyHz);
    // marks().markers[index] is to go to frequencyHz.
    void markerMoved(int index, double frequencyHz);
    // nullopt: the whole sweep again.
    void bandChosen(std::optional<AxisRange> band);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::vector<control::Trace> m_traces;
    TraceView m_view;
    TraceMarks m_marks;
    std::optional<QPoint> m_pressed;  // where the left button went down
    QRect m_rubberBand;               // the zoom rectangle (the band) being dragged
    int m_dragged = -1;               // the marker being dragged
    // A click is told once no second click makes it a double click.
    QTimer *m_clickTimer = nullptr;
    // The plot without its markers, as last painted, and where it placed things.
    QPixmap m_cache;
    std::optional<TraceLayout> m_cachedLayout;
    bool m_cacheValid = false;
    double m_clickedHz = 0;
    bool m_choosingBand = false;
};

}  // namespace na::plot
