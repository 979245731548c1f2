#pragma once
// The sweep's selectors and entries on the main window: range, output
// voltage, input gain, the plot's scale, start, step and settling cycles.
// They stand for an engine::SweepRequest; the scale selector sets the plot's
// ohms per division, and a range chosen brings the scale that suits it.

#include "engine/measurement.h"

#include <QObject>
#include <QString>

class QComboBox;
class QLineEdit;

namespace na::plot {
class PlotView;
}

namespace na::ui {

class SweepControls : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QComboBox *scale = nullptr;
        QComboBox *range = nullptr;
        QComboBox *voltage = nullptr;
        QComboBox *gain = nullptr;
        QLineEdit *start = nullptr;
        QLineEdit *step = nullptr;
        QLineEdit *cycles = nullptr;
        plot::PlotView *plot = nullptr;
    };
    // Follows the scale and range selectors from now on (also when the
    // program selects an item, as a user's choice does).
    explicit SweepControls(const Widgets &widgets, QObject *parent = nullptr);

    // At load: the selectors' items, then 1K, 10KΩ, 2Vp-p and X5 chosen as a
    // user would choose them.
    void fill();

    // The request the selectors and entries stand for now; a selector whose
    // text matches no item keeps what it read last.
    engine::SweepRequest currentRequest();
    // The plot takes the scale the selector read last.
    void applyScale();
    // The range selector's item and text.
    int rangeIndex() const;
    QString rangeText() const;

signals:
    // The plot has the scale just chosen.
    void scaleChanged();
    // The range selector's item changed (after the scale followed it).
    void rangeIndexChanged(int index);

private:
    void onRangeChanged();
    void onScaleChanged();

    Widgets m_widgets;
    engine::Range m_range = engine::Range::R1K;
    engine::Voltage m_voltage = engine::Voltage::V2;
    engine::Gain m_gain = engine::Gain::X5;
    double m_scale = 0;
};

}  // namespace na::ui
