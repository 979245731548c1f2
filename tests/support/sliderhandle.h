#pragma once
// Where a slider's handle is, as its style places it: where a test or a
// benchmark presses to drag the thumb.

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace na::platform {

inline QRect SliderHandleRect(const QSlider *slider)
{
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.orientation = slider->orientation();
    opt.minimum = slider->minimum();
    opt.maximum = slider->maximum();
    opt.sliderPosition = slider->sliderPosition();
    opt.sliderValue = slider->value();
    opt.singleStep = slider->singleStep();
    opt.pageStep = slider->pageStep();
    opt.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider);
}

}  // namespace na::platform
