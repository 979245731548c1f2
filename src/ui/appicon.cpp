#include "appicon.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <memory>
#include <optional>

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
QIcon iconFromResource(const QString &path, const QList<int> &sizes)
{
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

// The icon above, rendered when a picture of it is first asked for: a window
// icon that nothing shows (no window manager draws frames offscreen) costs
// nothing, and one that is shown costs what it did. Once rendered, every
// question goes to the rendered icon, at a pixel ratio of 1 as Qt asks its
// engines; copies share the rendering.
class RenderOnDemandEngine : public QIconEngine {
public:
    RenderOnDemandEngine(const QString &path, const QList<int> &sizes)
        : m_drawing(std::make_shared<Drawing>(Drawing{path, sizes, {}}))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // As Qt's own engine does: the picture for the rectangle's device pixels.
        const QPaintDevice *device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : qGuiApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return rendered().pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Qt's engine gives the size of the picture it would give.
        return pixmap(size, mode, state).size();
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        if (m_drawing->icon)
            return m_drawing->icon->availableSizes(mode, state);
        // The pictures to come, all normal and off.
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off && !isNull()) {
            for (int size : m_drawing->sizes)
                sizes.append(QSize(size, size));
        }
        return sizes;
    }
    bool isNull() override
    {
        return m_drawing->icon ? m_drawing->icon->isNull() : !QFile::exists(m_drawing->path);
    }
    QString key() const override { return QStringLiteral("na.RenderOnDemandEngine"); }
    QIconEngine *clone() const override { return new RenderOnDemandEngine(*this); }

private:
    struct Drawing {
        QString path;
        QList<int> sizes;
        std::optional<QIcon> icon;  // once rendered
    };

    const QIcon &rendered()
    {
        if (!m_drawing->icon)
            m_drawing->icon = iconFromResource(m_drawing->path, m_drawing->sizes);
        return *m_drawing->icon;
    }

    std::shared_ptr<Drawing> m_drawing;
};

QIcon iconOnDemand(const QString &path, const QList<int> &sizes)
{
    static const bool registered = (registerIconResource(), true);
    Q_UNUSED(registered);
    return QIcon(new RenderOnDemandEngine(path, sizes));
}

}  // namespace

QIcon AppIcon()
{
    // Every window asks for it: the drawing is rendered once, at most. Kept
    // for the life of the process (never destroyed, so no pixmap outlives the
    // application object's end of life in a destructor).
    static const QIcon *const icon =
        new QIcon(iconOnDemand(QStringLiteral(":/icons/appicon.svg"), {16, 22, 24, 32, 48, 64, 128, 256}));
    return *icon;
}

QIcon DiscoveryIcon()
{
    return iconOnDemand(QStringLiteral(":/icons/discovery.svg"), {16, 32});
}

}  // namespace na::ui
