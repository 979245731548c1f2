#pragma once
// The analysis window's plot of its traces: one quantity of each shown trace
// (|Z| unless the view says another) against frequency over the span of the
// shown traces, each trace in its own colour. The value axis is logarithmic
// on whole decades or linear on five divisions, the frequency axis linear or
// logarithmic.

#include "analysis/impedancetrace.h"
#include "control/traceset.h"

#include <QColor>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

namespace na::plot {

// The colour of trace colour index 0..8 (control::Trace::colourIndex): the
// Okabe–Ito colours, told apart with every common colour-vision deficiency,
// and a grey; 0, the live trace's, is the strong blue.
QColor TraceColour(int index);

// What the plot shows and how.
struct TraceView {
    analysis::TraceQuantity quantity = analysis::TraceQuantity::Magnitude;
    bool logValues = true;       // a logarithmic value axis (its values above 0 only)
    bool logFrequency = false;   // a logarithmic frequency axis (frequencies above 0 only)
    bool operator==(const TraceView &) const = default;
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
};
// The axes that hold every shown trace's points that the view can place (a
// finite value, above 0 on a logarithmic axis; a frequency above 0 on a
// logarithmic one): a logarithmic axis on whole decades 5 % beyond the
// values, a linear one 5 % beyond them (±1 around a constant); nullopt when
// no point can be placed.
std::optional<TraceAxes> AxesOfTraces(const std::vector<control::Trace> &traces, const TraceView &view = {});

// Paints the plot into `area`: background, grid, axis texts and the shown
// traces (a point the view cannot place breaks its trace's line).
void PaintTraces(QPainter &painter, const QRect &area, const std::vector<control::Trace> &traces,
                 const TraceView &view = {});

class TracePlotView : public QWidget {
    Q_OBJECT
public:
    explicit TracePlotView(QWidget *parent = nullptr);
    void setTraces(std::vector<control::Trace> traces);
    const std::vector<control::Trace> &traces() const { return m_traces; }
    void setView(const TraceView &view);
    const TraceView &view() const { return m_view; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<control::Trace> m_traces;
    TraceView m_view;
};

}  // namespace na::plot
