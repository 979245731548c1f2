#include "ui/placebeside.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QtMath>
#include <QWidget>

#include <algorithm>
#include <array>

namespace na::ui {

namespace {

// The height of the grip a window manager may put below a window that can
// be resized (openbox: 4 pixels), kept free where the frame is estimated.
constexpr int kGripAllowance = 6;

qint64 Area(const QRect &a, const QRect &b)
{
    const QRect overlap = a.intersected(b);
    return overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
}

// Moves a window back inside the available area once the window manager has
// framed it, should the frame have come out larger than estimated (the main
// window's own frame not known yet when it was placed, say); then goes.
class KeepFrameOnScreen : public QObject {
public:
    explicit KeepFrameOnScreen(QWidget &window) : QObject(&window), m_window(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched != &m_window || (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show))
            return false;
        const QRect frame = m_window.frameGeometry();
        const QScreen *screen = m_window.screen();
        if (!m_window.isVisible() || frame == m_window.geometry() || !screen)
            return false;  // not framed yet
        const QRect available = screen->availableGeometry();
        const QPoint inside(std::clamp(frame.left(), available.left(),
                                       std::max(available.left(), available.right() + 1 - frame.width())),
                            std::clamp(frame.top(), available.top(),
                                       std::max(available.top(), available.bottom() + 1 - frame.height())));
        m_window.removeEventFilter(this);
        deleteLater();
        if (inside != frame.topLeft())
            m_window.move(inside);
        return false;
    }

private:
    QWidget &m_window;
};

}  // namespace

QPoint PlacementBeside(const QRect &mainFrame, const QSize &frame, const QRect &available, Side preferred,
                       const QList<QRect> &others)
{
    const int gap = kPlacementGap;
    const int w = frame.width();
    const int h = frame.height();
    // The extreme spots inside the available area; its top-left for a
    // window larger than it.
    const int minX = available.left();
    const int maxX = std::max(minX, available.right() + 1 - w);
    const int minY = available.top();
    const int maxY = std::max(minY, available.bottom() + 1 - h);
    auto clampX = [&](int x) { return std::clamp(x, minX, maxX); };
    auto clampY = [&](int y) { return std::clamp(y, minY, maxY); };

    // Along a side: level with the main window, or just past (or before)
    // each other window.
    auto along = [&](bool vertical) {
        QList<int> spots{vertical ? clampY(mainFrame.top()) : clampX(mainFrame.left())};
        for (const QRect &o : others) {
            if (vertical) {
                spots << clampY(o.bottom() + 1 + gap) << clampY(o.top() - gap - h);
            } else {
                spots << clampX(o.right() + 1 + gap) << clampX(o.left() - gap - w);
            }
        }
        return spots;
    };

    QList<QPoint> candidates;
    std::array<Side, 5> order{preferred, Side::Right, Side::Left, Side::Below, Side::Above};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Side side = order[i];
        if (i > 0 && side == preferred)
            continue;
        // The band beside the main window that is free of it: the spot
        // `gap` away, moved towards the main window where the screen ends.
        int low = 0;
        int high = 0;
        int wanted = 0;
        switch (side) {
        case Side::Right:
            low = std::max(mainFrame.right() + 1, minX), high = maxX, wanted = mainFrame.right() + 1 + gap;
            break;
        case Side::Left:
            low = minX, high = std::min(mainFrame.left() - w, maxX), wanted = mainFrame.left() - gap - w;
            break;
        case Side::Below:
            low = std::max(mainFrame.bottom() + 1, minY), high = maxY, wanted = mainFrame.bottom() + 1 + gap;
            break;
        case Side::Above:
            low = minY, high = std::min(mainFrame.top() - h, maxY), wanted = mainFrame.top() - gap - h;
            break;
        }
        if (low > high)
            continue;
        const int across = std::clamp(wanted, low, high);
        const bool horizontal = side == Side::Right || side == Side::Left;
        for (int spot : along(horizontal))
            candidates << (horizontal ? QPoint(across, spot) : QPoint(spot, across));
    }
    // No room beside it, or none free of the others: the edges and corners
    // of the available area.
    const int besideX = clampX(mainFrame.left());
    const int besideY = clampY(mainFrame.top());
    candidates << QPoint(maxX, besideY) << QPoint(minX, besideY) << QPoint(besideX, maxY) << QPoint(besideX, minY)
               << QPoint(maxX, minY) << QPoint(maxX, maxY) << QPoint(minX, minY) << QPoint(minX, maxY);

    QPoint best = candidates.first();
    qint64 bestOthers = -1;
    qint64 bestMain = -1;
    for (const QPoint &p : candidates) {
        const QRect placed(p, frame);
        qint64 onOthers = 0;
        for (const QRect &o : others)
            onOthers += Area(placed, o);
        const qint64 onMain = Area(placed, mainFrame);
        if (bestOthers < 0 || onOthers < bestOthers || (onOthers == bestOthers && onMain < bestMain)) {
            best = p;
            bestOthers = onOthers;
            bestMain = onMain;
        }
    }
    return best;
}

void PlaceSecondaryWindow(QWidget &window, QWidget *mainWindow, Side preferred)
{
    if (!mainWindow)
        return;
    if (window.parentWidget() != mainWindow) {
        const Qt::WindowFlags flags = window.windowFlags();
        const Qt::WindowType type = (flags & Qt::WindowType_Mask) == Qt::Tool ? Qt::Tool : Qt::Dialog;
        // A size the window chose for itself stays (the new parent forgets it).
        const bool sized = window.testAttribute(Qt::WA_Resized);
        const QSize size = window.size();
        window.setParent(mainWindow, (flags & ~Qt::WindowType_Mask) | type);
        if (sized)
            window.resize(size);
    }
    const QScreen *screen = mainWindow->screen();
    if (!screen)
        return;
    if (!window.isVisible()) {
        if (window.property(kAsksForAllParts).toBool()) {
            if (window.layout())
                window.layout()->activate();
            window.resize(window.sizeHint().expandedTo(window.minimumSize()));
        } else if (!window.testAttribute(Qt::WA_Resized)) {
            window.adjustSize();  // the size it will show with
        }
        else if (window.layout())
            window.layout()->activate();  // its least and greatest sizes
    }
    QSize frame = window.frameGeometry().size();
    if (!window.isVisible() && frame == window.size()) {
        // The main window's frame, which has no grip since it has a fixed
        // size; a window that can be resized may get one below.
        frame += mainWindow->frameGeometry().size() - mainWindow->size();
        if (window.minimumSize() != window.maximumSize() && frame != window.size())
            frame += QSize(0, kGripAllowance);
        // A frame is whole device pixels: above a pixel ratio of 1 it may
        // come out a logical pixel larger.
        const int slack = qCeil(mainWindow->devicePixelRatioF()) - 1;
        frame += QSize(slack, slack);
    }
    // A window larger than the screen whose parts can scroll (a least size
    // below its size) is made as large as the screen allows.
    const QRect available = screen->availableGeometry();
    if (frame.width() > available.width() || frame.height() > available.height()) {
        const QSize margins = frame - window.size();
        QSize fitting =
            window.size().boundedTo(available.size() - margins).expandedTo(window.minimumSizeHint()).expandedTo(window.minimumSize());
        // Cut in height, its parts scroll: room for the scroll bar beside them.
        if (fitting.height() < window.height())
            fitting.setWidth(std::min(available.width() - margins.width(),
                                      fitting.width() + window.style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
        if (fitting != window.size()) {
            window.resize(fitting);
            frame = fitting + margins;
        }
    }
    QList<QRect> others;
    for (QWidget *other : mainWindow->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != &window && other->isWindow() && other->isVisible())
            others << other->frameGeometry();
    }
    window.move(PlacementBeside(mainWindow->frameGeometry(), frame, available, preferred, others));
    if (!window.isVisible())
        new KeepFrameOnScreen(window);
}

}  // namespace na::ui
