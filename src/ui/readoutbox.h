#pragma once
// The cursor readouts repaint on every step of the cursor. The widgets here
// look and behave as Qt's own, but once shown they paint every one of their
// pixels from kept pictures (the parent's pixels beneath them included), so
// that a step costs copies and the widgets beneath them are not repainted.

#include <QCache>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSlider>
#include <QTextLayout>

namespace na::ui {

// A picture of what a widget's parent shows beneath the widget, the widget
// itself left out. With it the widget can paint all its pixels and be opaque.
class Underlay {
public:
    // Takes the picture now, unless it has one at the widget's pixel ratio;
    // the widget paints nothing while rendering() is true. Makes it opaque.
    void take(QWidget *self);
    // Takes it once the paint in progress is over (one request at a time).
    void takeLater(QWidget *self);
    // Drops the picture: the widget is transparent again and repaints, so
    // the widgets beneath paint themselves until the next picture.
    void forget(QWidget *self);
    // A picture at the widget's pixel ratio is at hand.
    bool fits(const QWidget *self) const;
    bool rendering() const { return m_rendering; }
    const QPixmap &picture() const { return m_picture; }

private:
    QPixmap m_picture;
    bool m_rendering = false;
    bool m_pending = false;
};

// Whether a change of a widget makes its kept pictures of itself stale.
bool MakesPicturesStale(QEvent::Type type);

// A widget of class Base that paints from kept pictures of itself over the
// picture of what lies beneath it: the pictures are dropped on every change
// of look, size or place.
template <typename Base>
class PaintsFromPictures : public Base {
public:
    using Base::Base;

protected:
    // Drops every kept picture, the underlay's included.
    virtual void forgetPictures() = 0;
    // Paints without pictures when there is no underlay at the widget's
    // pixel ratio yet (Base's own painting; the underlay is taken after this
    // paint) or while it is being taken (nothing); false otherwise.
    bool paintWithoutPictures(QPaintEvent *event)
    {
        if (m_underlay.rendering())
            return true;
        if (m_underlay.fits(this))
            return false;
        if (!m_underlay.picture().isNull())
            forgetPictures();
        m_underlay.takeLater(this);
        Base::paintEvent(event);
        return true;
    }
    void changeEvent(QEvent *event) override
    {
        Base::changeEvent(event);
        if (MakesPicturesStale(event->type()))
            forgetPictures();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        Base::resizeEvent(event);
        forgetPictures();
    }
    void moveEvent(QMoveEvent *event) override
    {
        Base::moveEvent(event);
        forgetPictures();
    }

    Underlay m_underlay;
};

// A cursor readout box: a QLineEdit that looks and behaves the same (its font
// prefers no shaping). Without focus, selection or a text longer than the
// box it paints the frame from a kept picture and the text from a kept
// picture of each text it has shown (a step back to a position seen before
// costs two copies); otherwise QLineEdit's own painting over the picture of
// what lies beneath.
class ReadoutBox : public PaintsFromPictures<QLineEdit> {
    Q_OBJECT
public:
    explicit ReadoutBox(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void forgetPictures() override;

private:
    QPixmap m_frame;  // the underlay with the empty frame on it
    qint64 m_frameKey = 0;
    // The text's line on the frame, by text, for the frame in m_frame.
    QCache<QString, QImage> m_textPictures;
    QTextLayout m_layout;
    QString m_layoutText;
    int m_textHeight = 0;  // fm.boundingRect(text).height() with fm.height() at least
    // That height by the characters of a text (its glyphs stand on one
    // baseline, so their bounding box is that of their set).
    QHash<QString, int> m_heightByCharacters;
    bool m_lineEditPainted = false;  // the last paint was QLineEdit's
};

// A readout label (the complex impedance): a QLabel that paints a kept
// picture of its own painting for each text it has shown, over the picture
// of what lies beneath it.
class ReadoutLabel : public PaintsFromPictures<QLabel> {
    Q_OBJECT
public:
    explicit ReadoutLabel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void forgetPictures() override;

private:
    QCache<QString, QPixmap> m_pictures;  // by text
    QLabel m_twin;                        // paints the pictures, never shown
    QList<int> m_twinSetting;             // the setting the twin has; empty: none
};

// The cursor's slider: a QSlider painted over the picture of what lies
// beneath it, so that a step does not repaint the window, the panel and the
// readout frame's edge beneath it.
class CursorSlider : public PaintsFromPictures<QSlider> {
    Q_OBJECT
public:
    explicit CursorSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void forgetPictures() override { m_underlay.forget(this); }
};

// The frame around the cursor readouts: a QGroupBox that paints its frame
// and title from a kept picture, as QGroupBox draws them, so that the strip
// the slider repaints over its border costs a copy.
class ReadoutFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit ReadoutFrame(const QString &title, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPixmap m_picture;  // transparent but for the frame and the title
    qint64 m_key = 0;
};

}  // namespace na::ui
