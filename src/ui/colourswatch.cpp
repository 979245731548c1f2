#include "ui/colourswatch.h"

#include "platform/boxes.h"
#include "plot/colour.h"

#include <QFrame>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>

namespace na::ui {

ColourSwatch::ColourSwatch(platform::BoxService &boxes, QWidget *parent)
    : QAbstractButton(parent), m_boxes(boxes)
{
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &ColourSwatch::pickColour);
}

void ColourSwatch::setColour(std::uint32_t bgr)
{
    m_colour = bgr & 0x00FFFFFFu;
    update();
}

void ColourSwatch::pickColour()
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

QSize ColourSwatch::sizeHint() const
{
    return QSize(25, 25);
}

void ColourSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), plot::ToQColor(m_colour));
    // A sunken one-pixel panel, as a QFrame draws it.
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.frameShape = QFrame::Panel;
    frame.state |= QStyle::State_Sunken;
    frame.lineWidth = 1;
    frame.midLineWidth = 0;
    style()->drawControl(QStyle::CE_ShapedFrame, &frame, &p, this);
    if (hasFocus()) {
        // A dotted ring inside the panel, dark on a light colour and light on
        // a dark one, so it shows on every colour.
        const QColor fill = plot::ToQColor(m_colour);
        const bool light = qGray(fill.rgb()) >= 128;
        p.setPen(QPen(light ? Qt::black : Qt::white, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

void ShowScheme(const Swatches &swatches, const plot::ColourScheme &scheme)
{
    const auto members = SwatchMembers();
    for (std::size_t i = 0; i < swatches.size(); ++i)
        swatches[i]->setColour(scheme.*members[i]);
}

void TakeScheme(const Swatches &swatches, plot::ColourScheme &scheme)
{
    const auto members = SwatchMembers();
    for (std::size_t i = 0; i < swatches.size(); ++i)
        scheme.*members[i] = swatches[i]->colour();
}

}  // namespace na::ui
