#include "readoutbox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace na::ui {

namespace {

// QLineEdit's own margins around its text line.
constexpr int kHorizontalMargin = 2;

}  // namespace

ReadoutBox::ReadoutBox(const QString &text, QWidget *parent) : QLineEdit(text, parent) {}

void ReadoutBox::forgetPictures()
{
    m_underlay = QPixmap();
    m_frame = QPixmap();
    m_frameKey = 0;
    // Until the next picture of what lies beneath, the widgets beneath paint
    // themselves.
    if (testAttribute(Qt::WA_OpaquePaintEvent)) {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        update();
    }
}

void ReadoutBox::takeUnderlay()
{
    m_underlayPending = false;
    QWidget *parent = parentWidget();
    if (!parent || !isVisible() || !m_underlay.isNull())
        return;
    const qreal dpr = devicePixelRatioF();
    QPixmap pixmap(size() * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    // The parent and the widgets beneath this box, drawn as the window draws
    // them; this box draws nothing meanwhile.
    m_renderingUnderlay = true;
    parent->render(&pixmap, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    m_renderingUnderlay = false;
    m_underlay = pixmap;
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void ReadoutBox::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
    case QEvent::ParentChange:
        forgetPictures();
        m_layoutText.clear();
        m_layout.clearLayout();
        m_heightByCharacters.clear();
        break;
    default:
        break;
    }
}

void ReadoutBox::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    forgetPictures();
}

void ReadoutBox::moveEvent(QMoveEvent *event)
{
    QLineEdit::moveEvent(event);
    forgetPictures();
}

void ReadoutBox::paintEvent(QPaintEvent *event)
{
    if (m_renderingUnderlay)
        return;
    if (m_underlay.isNull() || m_underlay.devicePixelRatio() != devicePixelRatioF()) {
        // Not opaque yet: the widgets beneath have painted. The picture of
        // them is taken once this paint is over.
        if (!m_underlay.isNull())
            forgetPictures();
        if (!m_underlayPending) {
            m_underlayPending = true;
            QMetaObject::invokeMethod(this, &ReadoutBox::takeUnderlay, Qt::QueuedConnection);
        }
        QLineEdit::paintEvent(event);
        m_lineEditPainted = true;
        return;
    }
    const QString text = this->text();
    const bool plain = !hasFocus() && !hasSelectedText() && inputMask().isEmpty() && !text.isEmpty()
                       && textMargins().isNull() && alignment() == (Qt::AlignLeft | Qt::AlignVCenter)
                       && layoutDirection() == Qt::LeftToRight && echoMode() == QLineEdit::Normal;
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QFontMetrics fm = fontMetrics();
    if (plain && m_layoutText != text) {
        // As QLineEdit lays out and measures its text.
        m_layoutText = text;
        m_layout.clearLayout();
        m_layout.setText(text);
        m_layout.setFont(font());
        QTextOption option = m_layout.textOption();
        option.setTextDirection(Qt::LeftToRight);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        m_layout.createLine();
        m_layout.endLayout();
        QString characters = text;
        std::sort(characters.begin(), characters.end());
        characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
        auto height = m_heightByCharacters.constFind(characters);
        if (height == m_heightByCharacters.constEnd()) {
            if (m_heightByCharacters.size() > 256)
                m_heightByCharacters.clear();
            height = m_heightByCharacters.insert(characters, std::max(fm.boundingRect(text).height(), fm.height()));
        }
        m_textHeight = *height;
    }
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    const int vscroll = r.y() + (r.height() - m_textHeight + 1) / 2;
    const QRect lineRect(r.x() + kHorizontalMargin, vscroll, r.width() - 2 * kHorizontalMargin, m_textHeight);
    // A text wider than the box is scrolled to show its end: QLineEdit's
    // painting then, as for focus and selections.
    const bool fits = plain && m_layout.lineCount() == 1
                      && qRound(m_layout.lineAt(0).naturalTextWidth()) + 1 <= lineRect.width();
    if (!fits) {
        {
            QPainter p(this);
            p.drawPixmap(0, 0, m_underlay);
        }
        QLineEdit::paintEvent(event);
        m_lineEditPainted = true;
        return;
    }
    if (m_lineEditPainted) {
        // Once after QLineEdit's own painting, so that it forgets the
        // scrolling of a longer text as it would on painting this one.
        QLineEdit::paintEvent(event);
        m_lineEditPainted = false;
    }

    const qreal dpr = devicePixelRatioF();
    const qint64 key = (qint64(panel.state) << 32) ^ palette().cacheKey()
                       ^ (qint64(palette().currentColorGroup()) << 56);
    if (m_frame.isNull() || m_frameKey != key || m_frame.devicePixelRatio() != dpr) {
        m_frame = m_underlay.copy();
        QPainter fp(&m_frame);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &fp, this);
        m_frameKey = key;
    }

    QPainter p(this);
    p.drawPixmap(0, 0, m_frame);
    p.setClipRect(r);
    const QTextLine line = m_layout.lineAt(0);
    const QPoint topLeft = lineRect.topLeft() - QPoint(0, qRound(line.ascent()) - fm.ascent());
    p.setPen(palette().text().color());
    m_layout.draw(&p, topLeft, {}, r);
}

ReadoutFrame::ReadoutFrame(const QString &title, QWidget *parent) : QGroupBox(title, parent) {}

void ReadoutFrame::changeEvent(QEvent *event)
{
    QGroupBox::changeEvent(event);
    m_picture = QPixmap();
}

void ReadoutFrame::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    m_picture = QPixmap();
}

void ReadoutFrame::paintEvent(QPaintEvent *event)
{
    // The kept picture stands for the window's background and the frame on
    // it: only where no other widget lies beneath the part to paint.
    QWidget *parent = parentWidget();
    bool alone = parent && !parent->autoFillBackground() && parent->parentWidget() == window()
                 && !window()->testAttribute(Qt::WA_TranslucentBackground);
    if (alone) {
        const QRect area = event->region().boundingRect().translated(pos());
        for (QObject *o : parent->children()) {
            if (o == this)
                break;  // the rest lie above
            auto *w = qobject_cast<QWidget *>(o);
            if (w && w->isVisible() && !w->isWindow() && w->geometry().intersects(area)) {
                alone = false;
                break;
            }
        }
    }
    if (!alone) {
        QGroupBox::paintEvent(event);
        return;
    }
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const qreal dpr = devicePixelRatioF();
    const QBrush background = window()->palette().brush(window()->backgroundRole());
    const qint64 key = (qint64(option.state) << 32) ^ palette().cacheKey() ^ window()->palette().cacheKey()
                       ^ (qint64(palette().currentColorGroup()) << 56) ^ qint64(option.activeSubControls);
    if (m_picture.isNull() || m_key != key || m_picture.devicePixelRatio() != dpr) {
        // The window's background, then the frame as QGroupBox draws it,
        // with the pen, background and font a painter on the box starts with.
        QPixmap picture(size() * dpr);
        picture.setDevicePixelRatio(dpr);
        QPainter pp(&picture);
        pp.fillRect(QRect(QPoint(), size()), background);
        pp.setPen(QPen(palette().brush(QPalette::WindowText), 1));
        pp.setBackground(palette().brush(QPalette::Window));
        pp.setFont(font());
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &pp, this);
        pp.end();
        m_picture = picture;
        m_key = key;
    }
    QPainter p(this);
    for (const QRect &r : event->region()) {
        p.setClipRect(r);
        p.drawPixmap(0, 0, m_picture);
    }
}

}  // namespace na::ui
