#pragma once
// A cursor readout box: a QLineEdit that looks and behaves the same, but
// paints at the cost of a label, as it does on every slider step. Once it
// has been shown it paints every one of its pixels (the corners of its frame
// included, from a picture of what lies beneath), so that the widgets
// beneath it are not repainted with it.

#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QPixmap>
#include <QTextLayout>

namespace na::ui {

class ReadoutBox : public QLineEdit {
    Q_OBJECT
public:
    explicit ReadoutBox(const QString &text, QWidget *parent = nullptr);

protected:
    // Without focus, selection or a text longer than the box: the frame from
    // a kept picture (with what lies beneath its corners) and the text from
    // a kept layout, at the place and in the pen QLineEdit uses. Otherwise
    // QLineEdit's own painting over the kept picture of what lies beneath.
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // Keeps a picture of what the parent shows beneath the box, this box
    // left out, and from then on paints every pixel.
    void takeUnderlay();
    void forgetPictures();

    QPixmap m_underlay;
    QPixmap m_frame;  // the underlay with the empty frame on it
    qint64 m_frameKey = 0;
    QTextLayout m_layout;
    QString m_layoutText;
    int m_textHeight = 0;  // fm.boundingRect(text).height() with fm.height() at least
    // That height by the characters of a text (its glyphs stand on one
    // baseline, so their bounding box is that of their set).
    QHash<QString, int> m_heightByCharacters;
    bool m_renderingUnderlay = false;
    bool m_underlayPending = false;
    bool m_lineEditPainted = false;  // the last paint was QLineEdit's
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
