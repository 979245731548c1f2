#include "ui/controlstates.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QWidget>

namespace na::ui {

namespace {

// One row of the control states: 1 enables, 0 disables, -1 leaves a control as it is.
// The export and the reference take the measurement the plot shows, so only
// a completed measurement opens them; the calibration files wait for the end
// of any sweep.
struct ControlRow {
    ControlState state;
    signed char selectors, start, cancel, slider, ports, peakSearch, calibrate, exportData, calibrationFiles,
        reference;
    const char *calibrateCaption;  // null: unchanged; translated where shown
};

constexpr ControlRow kControlRows[] = {
    //                        selectors start cancel slider ports peaks calibrate export calfiles reference
    {ControlState::Requested,        0, 0, -1, 0, 0, -1, -1, 0, 0, 0, nullptr},
    {ControlState::CancelEnabled,   -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, nullptr},
    {ControlState::Calibrating,     -1, -1, -1, -1, -1, -1, 0, -1, -1, -1, QT_TRANSLATE_NOOP("ControlStates", "正在校准...")},
    {ControlState::AfterCancel,      1, 1, 0, 1, 1, -1, 1, 0, 1, 0, QT_TRANSLATE_NOOP("ControlStates", "开始校准")},
    {ControlState::AfterMeasurement, 1, 1, 0, 1, 1, 1, -1, 1, 1, 1, nullptr},
    {ControlState::AfterCalibration, 1, 1, 0, -1, 1, -1, 1, 0, 1, 0, QT_TRANSLATE_NOOP("ControlStates", "开始校准")},
};

void setEnabled(signed char v, const QList<QObject *> &targets)
{
    if (v < 0)
        return;
    for (QObject *t : targets) {
        if (auto *w = qobject_cast<QWidget *>(t))
            w->setEnabled(v != 0);
        else if (auto *a = qobject_cast<QAction *>(t))
            a->setEnabled(v != 0);
    }
}

}  // namespace

void ControlStates::apply(ControlState state) const
{
    for (const ControlRow &row : kControlRows) {
        if (row.state != state)
            continue;
        setEnabled(row.selectors, m_targets.selectors);
        setEnabled(row.start, m_targets.start);
        setEnabled(row.cancel, m_targets.cancel);
        setEnabled(row.slider, m_targets.slider);
        setEnabled(row.ports, m_targets.ports);
        setEnabled(row.peakSearch, m_targets.peakSearch);
        setEnabled(row.calibrate, m_targets.calibrate);
        setEnabled(row.exportData, m_targets.exportData);
        setEnabled(row.reference, m_targets.reference);
        if (row.calibrationFiles >= 0 && m_targets.calibrationFiles)
            m_targets.calibrationFiles(row.calibrationFiles != 0);
        if (row.calibrateCaption && m_targets.calibrateButton)
            m_targets.calibrateButton->setText(QCoreApplication::translate("ControlStates", row.calibrateCaption));
        return;
    }
}

}  // namespace na::ui
