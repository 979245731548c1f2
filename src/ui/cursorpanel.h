#pragma once
// The cursor on the main window: the slider that moves it over the sweep
// model's points, the plot's cursor line and the six readouts of the point
// (frequency, |Z|, phase, the complex impedance, the reactive caption and
// value), and the peak searches that move it.

#include <QObject>

class QLabel;
class QLineEdit;
class QSlider;

namespace na::control {
class SweepModel;
}
namespace na::plot {
class PlotView;
}

namespace na::ui {

class CursorPanel : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QSlider *slider = nullptr;
        plot::PlotView *plot = nullptr;
        QLineEdit *frequency = nullptr;
        QLineEdit *magnitude = nullptr;
        QLineEdit *phase = nullptr;
        QLabel *complexImpedance = nullptr;
        QLabel *reactiveCaption = nullptr;
        QLineEdit *reactiveValue = nullptr;
        // The entries the frequency of a point comes from.
        QLineEdit *start = nullptr;
        QLineEdit *step = nullptr;
    };
    // Follows the slider from now on: a value set (by the program, a click,
    // a key, the end of a drag) refreshes at once; a drag refreshes once per
    // pass of the event loop however many steps arrived in it.
    CursorPanel(const control::SweepModel &model, const Widgets &widgets, QObject *parent = nullptr);

    // The plot with the cursor at the slider's thumb and the six readout
    // texts for that point (a text is set only when it changed).
    void refresh();
    // The cursor to the point of largest or smallest |Z|.
    void searchMaxPeak();
    void searchMinPeak();
    // The point the slider stands at.
    int point() const;

signals:
    // refresh has drawn the plot and the readout for point n.
    void refreshed(int n);

private:
    void onScrolled();

    const control::SweepModel &m_model;
    Widgets m_widgets;
    bool m_scrollRefreshPending = false;  // the readout of the drag steps of one pass
};

}  // namespace na::ui
