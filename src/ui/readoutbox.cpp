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

// How many pictures of texts a widget keeps: the texts of a whole sweep's
// points and some more, so that moving over a sweep again never evicts the
// picture the next step needs (a store counted in bytes would, at a larger
// pixel ratio). A box's picture is about 5 KiB at ratio 1 and 20 KiB at 2,
// the label's about 9 and 37 KiB.
constexpr int kTextPictures = 128;

}  // namespace

void Underlay::take(QWidget *self)
{
    m_pending = false;
    QWidget *parent = self->parentWidget();
    if (!parent || !self->isVisible() || fits(self))
        return;
    const qreal dpr = self->devicePixelRatioF();
    QPixmap pixmap(self->size() * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    // The parent and the widgets beneath, drawn as the window draws them;
    // the widget draws nothing meanwhile.
    m_rendering = true;
    parent->render(&pixmap, QPoint(), QRegion(self->geometry()), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    m_rendering = false;
    // Opaque as a window's pixels are: then drawn as a copy, not blended.
    QImage image = pixmap.toImage();
    bool opaque = true;
    for (int y = 0; y < image.height() && opaque; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255) {
                opaque = false;
                break;
            }
        }
    }
    m_picture = opaque ? QPixmap::fromImage(image.convertToFormat(QImage::Format_RGB32)) : pixmap;
    self->setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void Underlay::takeLater(QWidget *self)
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(self, [this, self] { take(self); }, Qt::QueuedConnection);
}

void Underlay::forget(QWidget *self)
{
    m_picture = QPixmap();
    if (self->testAttribute(Qt::WA_OpaquePaintEvent)) {
        self->setAttribute(Qt::WA_OpaquePaintEvent, false);
        self->update();
    }
}

bool Underlay::fits(const QWidget *self) const
{
    return !m_picture.isNull() && m_picture.devicePixelRatio() == self->devicePixelRatioF();
}

ReadoutBox::ReadoutBox(const QString &text, QWidget *parent) : PaintsFromPictures<QLineEdit>(text, parent)
{
    m_textPictures.setMaxCost(kTextPictures);
    // A readout holds digits, signs and units, which look the same unshaped
    // (the tests hold it to a shaped QLineEdit); laying out the text of
    // each cursor step without shaping saves about a sixth of the step.
    // Only the strategy is set: family and size still come from the window.
    QFont f;
    f.setStyleStrategy(QFont::PreferNoShaping);
    setFont(f);
}

bool MakesPicturesStale(QEvent::Type type)
{
    switch (type) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
    case QEvent::ParentChange:
        return true;
    default:
        return false;
    }
}

void ReadoutBox::forgetPictures()
{
    m_underlay.forget(this);
    m_frame = QPixmap();
    m_frameKey = 0;
    m_textPictures.clear();
    m_layoutText.clear();
    m_layout.clearLayout();
    m_heightByCharacters.clear();
}

void ReadoutBox::paintEvent(QPaintEvent *event)
{
    if (m_underlay.rendering())
        return;
    if (paintWithoutPictures(event)) {
        m_lineEditPainted = true;
        return;
    }
    const QString text = this->text();
    const bool plain = !hasFocus() && !hasSelectedText() && inputMask().isEmpty() && !text.isEmpty()
                       && textMargins().isNull() && alignment() == (Qt::AlignLeft | Qt::AlignVCenter)
                       && layoutDirection() == Qt::LeftToRight && echoMode() == QLineEdit::Normal;
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    const qreal dpr = devicePixelRatioF();
    const qint64 key = (qint64(panel.state) << 32) ^ palette().cacheKey()
                       ^ (qint64(palette().currentColorGroup()) << 56);
    const bool frameKept = !m_frame.isNull() && m_frameKey == key && m_frame.devicePixelRatio() == dpr;
    if (plain && frameKept && !m_lineEditPainted) {
        if (const QImage *line = m_textPictures.object(text)) {
            QPainter p(this);
            p.drawPixmap(0, 0, m_frame);
            p.drawImage(r.topLeft(), *line);
            return;
        }
    }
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
    const int vscroll = r.y() + (r.height() - m_textHeight + 1) / 2;
    const QRect lineRect(r.x() + kHorizontalMargin, vscroll, r.width() - 2 * kHorizontalMargin, m_textHeight);
    // A text wider than the box is scrolled to show its end: QLineEdit's
    // painting then, as for focus and selections.
    const bool fits = plain && m_layout.lineCount() == 1
                      && qRound(m_layout.lineAt(0).naturalTextWidth()) + 1 <= lineRect.width();
    if (!fits) {
        {
            QPainter p(this);
            p.drawPixmap(0, 0, m_underlay.picture());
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

    if (!frameKept) {
        m_frame = m_underlay.picture().copy();
        QPainter fp(&m_frame);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &fp, this);
        m_frameKey = key;
        m_textPictures.clear();
    }

    // The text's line drawn on the frame's pixels beneath it, as on the
    // window (whose pixels are 32-bit RGB as well), kept for this text.
    const QRect device(r.topLeft() * dpr, r.size() * dpr);
    auto *line = new QImage(m_frame.copy(device).toImage().convertToFormat(QImage::Format_RGB32));
    line->setDevicePixelRatio(dpr);
    {
        QPainter lp(line);
        lp.setClipRect(QRect(QPoint(), r.size()));
        const QTextLine textLine = m_layout.lineAt(0);
        const QPoint topLeft = lineRect.topLeft() - QPoint(0, qRound(textLine.ascent()) - fm.ascent()) - r.topLeft();
        lp.setPen(palette().text().color());
        m_layout.draw(&lp, topLeft, {}, QRect(QPoint(), r.size()));
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_frame);
    p.drawImage(r.topLeft(), *line);
    m_textPictures.insert(text, line);
}

ReadoutLabel::ReadoutLabel(QWidget *parent) : PaintsFromPictures<QLabel>(parent)
{
    m_pictures.setMaxCost(kTextPictures);
}

void ReadoutLabel::forgetPictures()
{
    m_underlay.forget(this);
    m_pictures.clear();
    m_twinSetting.clear();  // font, palette, size or place changed
}

void ReadoutLabel::paintEvent(QPaintEvent *event)
{
    if (paintWithoutPictures(event))
        return;
    // What the label's painting depends on besides its text and what the
    // change events already cover; the pictures hold for one such setting.
    const QList<int> setting = {int(alignment()), int(textFormat()), wordWrap(), margin(), indent(),
                                frameStyle(), int(foregroundRole())};
    if (setting != m_twinSetting) {
        m_pictures.clear();
        m_twinSetting.clear();
    }
    const QString text = this->text();
    if (const QPixmap *picture = m_pictures.object(text)) {
        QPainter p(this);
        p.drawPixmap(0, 0, *picture);
        return;
    }
    // A label's own painting on the pixels beneath it: from a twin of this
    // one, since a widget cannot render itself while it paints. The twin
    // takes this label's setting once for all the pictures made with it.
    QLabel &twin = m_twin;
    if (m_twinSetting.isEmpty()) {
        twin.setAttribute(Qt::WA_DontShowOnScreen);
        twin.setFont(font());
        twin.setPalette(palette());
        twin.setEnabled(isEnabled());
        twin.setLayoutDirection(layoutDirection());
        twin.setTextFormat(textFormat());
        twin.setAlignment(alignment());
        twin.setWordWrap(wordWrap());
        twin.setMargin(margin());
        twin.setIndent(indent());
        twin.setFrameStyle(frameStyle());
        twin.setForegroundRole(foregroundRole());
        twin.resize(size());
        m_twinSetting = setting;
    }
    twin.setText(text);
    auto *picture = new QPixmap(m_underlay.picture().copy());
    twin.render(picture, QPoint(), QRegion(), {});
    {
        QPainter p(this);
        p.drawPixmap(0, 0, *picture);
    }
    m_pictures.insert(text, picture);
}

CursorSlider::CursorSlider(Qt::Orientation orientation, QWidget *parent)
    : PaintsFromPictures<QSlider>(orientation, parent)
{
}

void CursorSlider::paintEvent(QPaintEvent *event)
{
    if (paintWithoutPictures(event))
        return;
    {
        QPainter p(this);
        for (const QRect &r : event->region()) {
            p.setClipRect(r);
            p.drawPixmap(0, 0, m_underlay.picture());
        }
    }
    QSlider::paintEvent(event);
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
