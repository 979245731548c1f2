#include "appicon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resource sits in a static library: nothing would pull its registration
// in, so it is registered by hand (outside any namespace, as Qt requires).
static void registerIconResource()
{
    Q_INIT_RESOURCE(appicon);
}

namespace na::ui {

namespace {

// An icon drawn from an SVG resource in the given sizes. Rendered with
// QSvgRenderer rather than through Qt's SVG icon plugin, so the icon does not
// depend on a plugin being deployed.
QIcon iconFromResource(const QString &path, std::initializer_list<int> sizes)
{
    static const bool registered = (registerIconResource(), true);
    Q_UNUSED(registered);
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QIcon icon;
    for (int size : sizes) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace

QIcon AppIcon()
{
    // Every window asks for it: the drawing is rendered once. Kept for the
    // life of the process (never destroyed, so no pixmap outlives the
    // application object's end of life in a destructor).
    static const QIcon *const icon =
        new QIcon(iconFromResource(QStringLiteral(":/icons/appicon.svg"), {16, 22, 24, 32, 48, 64, 128, 256}));
    return *icon;
}

QIcon DiscoveryIcon()
{
    return iconFromResource(QStringLiteral(":/icons/discovery.svg"), {16, 32});
}

}  // namespace na::ui
