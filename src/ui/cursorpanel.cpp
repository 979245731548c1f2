#include "ui/cursorpanel.h"

#include "analysis/cursorreadout.h"
#include "analysis/peaksearch.h"
#include "control/sweepmodel.h"
#include "plot/plotview.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace na::ui {

CursorPanel::CursorPanel(const control::SweepModel &model, const Widgets &widgets, QObject *parent)
    : QObject(parent), m_model(model), m_widgets(widgets)
{
    // Change when the value is set (also by the program, and at the end of a
    // drag), Scroll while the thumb is dragged.
    connect(m_widgets.slider, &QSlider::valueChanged, this, &CursorPanel::refresh);
    connect(m_widgets.slider, &QSlider::sliderMoved, this, &CursorPanel::onScrolled);
}

void CursorPanel::refresh()
{
    m_scrollRefreshPending = false;  // this refresh covers the drag steps so far
    // The thumb's point: while it is dragged (the slider tracks no value
    // then) the thumb is ahead of the value.
    const int n = m_widgets.slider->sliderPosition();
    // The grid, the trace and the cursor; on an unchanged trace only the
    // cursor's columns are drawn again, on this path that runs for every
    // slider step.
    m_widgets.plot->drawTraceWithCursor(n);
    const analysis::CursorReadoutTexts t = analysis::ComputeCursorReadout(
        m_model.magnitude(n), m_model.phase(n), m_widgets.start->text(), m_widgets.step->text(), n);
    // A box repaints on every setText, even of the same text.
    const auto setText = [](auto *box, const QString &text) {
        if (box->text() != text)
            box->setText(text);
    };
    setText(m_widgets.frequency, t.frequency);
    setText(m_widgets.magnitude, t.magnitude);
    setText(m_widgets.phase, t.phase);
    setText(m_widgets.complexImpedance, t.complexImpedance);
    setText(m_widgets.reactiveCaption, t.reactiveCaption);
    setText(m_widgets.reactiveValue, t.reactiveValue);
    emit refreshed(n);
}

void CursorPanel::onScrolled()
{
    // The thumb's position is read when the refresh runs: the last of the
    // steps that came in this pass.
    // A posted call, not a zero timer: posted events come before the
    // window's repaint (posted at low priority), so the thumb and the
    // readouts reach the screen in one paint.
    if (!m_scrollRefreshPending) {
        m_scrollRefreshPending = true;
        QMetaObject::invokeMethod(this, [this] {
            if (m_scrollRefreshPending)
                refresh();
        }, Qt::QueuedConnection);
    }
}

void CursorPanel::searchMaxPeak()
{
    m_widgets.slider->setValue(analysis::MaxPeakSearch(m_model.magnitudes()));
    refresh();
}

void CursorPanel::searchMinPeak()
{
    m_widgets.slider->setValue(analysis::MinPeakSearch(m_model.magnitudes()));
    refresh();
}

int CursorPanel::point() const { return m_widgets.slider->value(); }

}  // namespace na::ui
