#pragma once
// What the sweep control asks of the main window. The window implements it
// with its controls; tests implement it with a recorder.

#include <QString>

namespace na::engine {

// Controls and menu items whose enabled state the sweep drives.
enum class Control {
    Combo1, Combo2, Combo3, Combo4,
    Command1, Command2, Slider1,
    COM1, COM2, con_test,
    MaxPeakSearch, MinPeakSearch,
    Calibration, Text8,
};

class SweepView {
public:
    virtual ~SweepView() = default;
    // Text of Combo1..Combo4.
    virtual QString selectorText(int combo) const = 0;
    // Selects an item of the scale selector Combo1 (raises its Click handling
    // when the selection changes).
    virtual void selectScaleItem(const QString &item) = 0;
    // Text of Text1, Text2, Text3 or Text8.
    virtual QString entryText(int box) const = 0;
    // Writes a box's text; raises its Change handling when the text differs.
    virtual void setEntryText(int box, const QString &text) = 0;
    virtual void setControlEnabled(Control control, bool enabled) = 0;
    virtual void setCalibrationCaption(const QString &caption) = 0;
    // True when the COM1 menu item carries the check mark.
    virtual bool com1Checked() const = 0;
    // Erases the plot to its background colour.
    virtual void clearDisplay() = 0;
    virtual void drawGrid() = 0;
    virtual void drawTraceSegment(int n) = 0;
    virtual void updateCursorReadout() = 0;
    virtual void setStatusText(const QString &key, const QString &text) = 0;
};

}  // namespace na::engine
