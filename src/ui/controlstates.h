#pragma once
// The control states of a sweep on the main window: which controls each step
// of a sweep opens or closes, one row of data each.

#include <QList>

#include <functional>
#include <utility>

class QAbstractButton;
class QObject;

namespace na::ui {

enum class ControlState { Requested, CancelEnabled, Calibrating, AfterCancel, AfterMeasurement, AfterCalibration };

class ControlStates {
public:
    // The controls of each column (widgets or actions), enabled together.
    struct Targets {
        QList<QObject *> selectors, start, cancel, slider, ports, peakSearch, calibrate, exportData, reference;
        // The calibration files wait for the end of any sweep.
        std::function<void(bool allowed)> calibrationFiles;
        // Its caption says a calibration runs.
        QAbstractButton *calibrateButton = nullptr;
    };
    explicit ControlStates(Targets targets) : m_targets(std::move(targets)) {}

    // The row of `state`: each column enables, disables or leaves its controls.
    void apply(ControlState state) const;

private:
    Targets m_targets;
};

}  // namespace na::ui
