#include "ui/colourswatch.h"

#include "platform/boxes.h"
#include "plot/colour.h"

#include <QMouseEvent>
#include <QPointer>

namespace na::ui {

ColourSwatch::ColourSwatch(platform::BoxService &boxes, QWidget *parent)
    : QFrame(parent), m_boxes(boxes)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setColour(0);
}

void ColourSwatch::setColour(std::uint32_t bgr)
{
    m_colour = bgr & 0x00FFFFFFu;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, plot::ToQColor(m_colour));
    setPalette(pal);
}

void ColourSwatch::Click()
{
    // The picker belongs over this swatch's window: the dialogs are topmost,
    // and a picker owned by another window could open behind them.
    QWidget *previous = m_boxes.parentWidget();
    m_boxes.setParentWidget(window());
    QPointer<ColourSwatch> self(this);
    const std::optional<QColor> chosen = m_boxes.pickColour();
    m_boxes.setParentWidget(previous);
    if (self && chosen)
        setColour(plot::FromQColor(*chosen));
}

void ColourSwatch::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void ColourSwatch::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        if (rect().contains(event->position().toPoint()))
            Click();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

}  // namespace na::ui
