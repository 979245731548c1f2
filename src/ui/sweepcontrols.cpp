/*
 * Turns the selectors' and entries' texts into a sweep request and keeps the plot's scale in step
 * with the scale selector. The members hold the last value each selector's text gave, so a text
 * that matches no item falls back on them. Choosing a range may move the scale selector, whose own
 * handler then sets the plot.
 */
#include "ui/sweepcontrols.h"

#include "numeric/numtext.h"
#include "plot/plotview.h"
#include "ui/selectoritems.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <utility>

namespace na::ui {

SweepControls::SweepControls(const Widgets &widgets, QObject *parent) : QObject(parent), m_widgets(widgets)
{
    // This signal also comes from setCurrentIndex, which fill() and onRangeChanged() count on.
    connect(m_widgets.scale, &QComboBox::currentIndexChanged, this, &SweepControls::onScaleChanged);
    connect(m_widgets.range, &QComboBox::currentIndexChanged, this, &SweepControls::onRangeChanged);
}

void SweepControls::fill()
{
    // Filling selects nothing; the selections below run onScaleChanged and onRangeChanged.
    const std::pair<QComboBox *, QStringList> lists[] = {
        {m_widgets.scale, ScaleItems()}, {m_widgets.range, RangeItems()},
        {m_widgets.voltage, VoltageItems()}, {m_widgets.gain, GainItems()}};
    for (const auto &[combo, items] : lists) {
        const QSignalBlocker block(combo);
        // Adding items to an empty combo can select the first, and index -1 clears an edit field.
        // The text is therefore saved here and put back below.
        const QString text = combo->isEditable() ? combo->currentText() : QString();
        combo->addItems(items);
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->setEditText(text);
    }
    m_widgets.scale->setCurrentIndex(m_widgets.scale->findText(QStringLiteral("1K")));
    // After the scale, because onRangeChanged() may replace the scale just chosen.
    m_widgets.range->setCurrentIndex(m_widgets.range->findText(engine::RangeText(engine::Range::R10K)));
    m_widgets.voltage->setCurrentIndex(m_widgets.voltage->findText(QStringLiteral("2Vp-p")));
    m_widgets.gain->setEditText(QStringLiteral("X5"));
}

engine::SweepRequest SweepControls::currentRequest()
{
    if (const auto r = RangeOfItem(m_widgets.range->currentText()))
        m_range = *r;
    if (const auto g = GainOfItem(m_widgets.gain->currentText()))
        m_gain = *g;
    if (const auto v = VoltageOfItem(m_widgets.voltage->currentText()))
        m_voltage = *v;
    if (const auto scale = ScaleOfItem(m_widgets.scale->currentText()))
        m_scale = *scale;
    engine::SweepRequest request;
    request.range = m_range;
    request.voltage = m_voltage;
    request.gain = m_gain;
    request.startHz = numeric::NumericValue(m_widgets.start->text());
    request.stepHz = numeric::NumericValue(m_widgets.step->text());
    request.cycles = numeric::NumericValue(m_widgets.cycles->text());
    return request;
}

void SweepControls::applyScale() { m_widgets.plot->setOhmsPerDivision(m_scale); }

int SweepControls::rangeIndex() const { return m_widgets.range->currentIndex(); }

QString SweepControls::rangeText() const { return m_widgets.range->currentText(); }

void SweepControls::onRangeChanged()
{
    const QString range = m_widgets.range->currentText();
    if (const auto r = RangeOfItem(range))
        m_range = *r;
    const QString scale = ScaleItemForRange(range);
    // A new index runs onScaleChanged() at once, so the plot is set before rangeIndexChanged goes
    // out. An empty item leaves the scale as it is.
    if (!scale.isEmpty())
        m_widgets.scale->setCurrentIndex(m_widgets.scale->findText(scale));
    emit rangeIndexChanged(m_widgets.range->currentIndex());
}

void SweepControls::onScaleChanged()
{
    if (const auto scale = ScaleOfItem(m_widgets.scale->currentText()))
        m_scale = *scale;
    applyScale();
    emit scaleChanged();
}

}  // namespace na::ui
