#include "appicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace na::ui {

QIcon AppIcon()
{
    QIcon icon;
    for (int size : {16, 32, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 255, 255));
        p.setPen(QPen(QColor(64, 64, 64), size / 16.0));
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 8.0, size / 8.0);
        QPainterPath curve;
        for (int i = 0; i <= 40; ++i) {
            const double x = 0.1 + 0.8 * i / 40.0;
            const double u = (x - 0.5) / 0.12;
            const double y = 0.25 + 0.55 * (1.0 - 1.0 / (1.0 + u * u));
            const QPointF pt(x * size, y * size);
            i == 0 ? curve.moveTo(pt) : curve.lineTo(pt);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 0, 255), std::max(1.0, size / 12.0)));
        p.drawPath(curve);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace na::ui
