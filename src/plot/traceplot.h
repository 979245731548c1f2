#pragma once
// The analysis window's plot of its traces: |Z| of each shown trace against
// frequency, frequency linear over the span of the shown traces, |Z| on
// logarithmic decades around their values, each trace in its own colour.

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

// What the axes span: frequency linear, |Z| from lowOhm to highOhm, whole
// decades.
struct TraceAxes {
    double lowHz = 0;
    double highHz = 1;
    double lowOhm = 1;
    double highOhm = 10;
};
// The axes that hold every shown trace's points with a finite |Z| above 0,
// |Z| 5 % inside whole decades; nullopt when none has one.
std::optional<TraceAxes> AxesOfTraces(const std::vector<control::Trace> &traces);

// Paints the plot into `area`: background, grid, axis texts and the shown
// traces (a trace's gaps, |Z| not finite or 0, break its line).
void PaintTraces(QPainter &painter, const QRect &area, const std::vector<control::Trace> &traces);

class TracePlotView : public QWidget {
    Q_OBJECT
public:
    explicit TracePlotView(QWidget *parent = nullptr);
    void setTraces(std::vector<control::Trace> traces);
    const std::vector<control::Trace> &traces() const { return m_traces; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<control::Trace> m_traces;
};

}  // namespace na::plot
