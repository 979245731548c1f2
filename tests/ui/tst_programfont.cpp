// ℃ in the program's font: the sign is drawn from the font's own ° and C,
// and nothing else of a window changes.
#include "driftwindow.h"

#include "ui/calibrationinfowindow.h"
#include "ui/keyedstatusbar.h"
#include "ui/programfont.h"

#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QRawFont>
#include <QTableWidget>
#include <QtTest>

#include <optional>

using namespace na;

namespace {

const QString kMicroHei = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kCelsius = QStringLiteral("℃");

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 GlyphOf(const QRawFont &font, QChar c)
{
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(c));
    return glyphs.isEmpty() ? 0 : glyphs.first();
}

// Where a text with ℃ stands in a window's picture: its rectangle and its
// texts; a text starts at its holder's left (after a margin) and runs left to right.
struct CelsiusHolder {
    QString what;
    QRect rect;  // in the window, logical pixels
    QString text;
    QFont font;
};

// The first column of ink of `text` drawn at x = 0, in device pixels.
int FirstInk(const QString &text, const QFont &font, qreal ratio)
{
    const QFontMetrics metrics(font);
    QImage probe(QSizeF(QSizeF(metrics.horizontalAdvance(text) + 8, metrics.height()) * ratio).toSize(),
                 QImage::Format_ARGB32_Premultiplied);
    probe.setDevicePixelRatio(ratio);
    probe.fill(Qt::white);
    {
        QPainter painter(&probe);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(0, metrics.ascent()), text);
    }
    for (int x = 0; x < probe.width(); ++x)
        for (int y = 0; y < probe.height(); ++y)
            if (probe.pixel(x, y) != qRgb(255, 255, 255))
                return x;
    return -1;
}

// The boxes of every ℃ of `holder` in `picture` (device pixels), one pixel
// wider on each side. The text's start is found from its first ink in the
// picture before the change and where the same text drawn alone starts.
QList<QRect> CelsiusBoxes(const CelsiusHolder &holder, const QImage &picture, const QImage &before)
{
    const qreal ratio = picture.devicePixelRatio();
    const QRect device(QPointF(holder.rect.topLeft() * ratio).toPoint(), QSizeF(holder.rect.size() * ratio).toSize());
    // The holder's first ink: a pixel that differs from its background (its
    // top-left pixel).
    const QRgb background = before.pixel(device.topLeft());
    int inkLeft = -1;
    for (int x = device.left(); x <= device.right() && inkLeft < 0; ++x)
        for (int y = device.top(); y <= device.bottom(); ++y)
            if (before.pixel(x, y) != background) {
                inkLeft = x;
                break;
            }
    const int ownInk = FirstInk(holder.text, holder.font, ratio);
    QList<QRect> boxes;
    if (inkLeft < 0 || ownInk < 0)
        return boxes;
    const qreal start = (inkLeft - ownInk) / ratio;
    QTextLayout layout(holder.text, holder.font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    for (qsizetype i = holder.text.indexOf(kCelsius); i >= 0; i = holder.text.indexOf(kCelsius, i + 1)) {
        const qreal left = start + line.cursorToX(int(i));
        const qreal right = start + line.cursorToX(int(i + 1));
        boxes.append(QRect(QPoint(qFloor((left - 1) * ratio), device.top()),
                           QPoint(qCeil((right + 1) * ratio), device.bottom())));
    }
    return boxes;
}

// Checks that `after` differs from `before` only inside the ℃ boxes of the
// holders, and that each box holds ink now.
void CompareOutsideCelsius(const QImage &before, const QImage &after, const QList<CelsiusHolder> &holders)
{
    QCOMPARE(after.size(), before.size());
    QList<QRect> boxes;
    for (const CelsiusHolder &holder : holders) {
        const QList<QRect> own = CelsiusBoxes(holder, after, before);
        QVERIFY2(!own.isEmpty(), qPrintable(holder.what + QStringLiteral(": no text found")));
        for (const QRect &box : own) {
            int drawn = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    drawn += after.pixel(x, y) != before.pixel(x, y);
            // A ℃ is some dozens of pixels of ink at 12 pixels to the em.
            QVERIFY2(drawn >= 12, qPrintable(QStringLiteral("%1: ℃ at %2,%3 is blank")
                                                 .arg(holder.what)
                                                 .arg(box.left())
                                                 .arg(box.top())));
        }
        boxes += own;
    }
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            if (after.pixel(x, y) == before.pixel(x, y))
                continue;
            const bool inBox = std::any_of(boxes.begin(), boxes.end(), [&](const QRect &b) { return b.contains(x, y); });
            QVERIFY2(inBox, qPrintable(QStringLiteral("pixel %1,%2 changed outside every ℃").arg(x).arg(y)));
        }
}

CelsiusHolder LabelHolder(const QString &what, const QLabel *label, const QWidget *window)
{
    const QRect inside = label->contentsRect();
    return {what, QRect(label->mapTo(window, inside.topLeft()), inside.size()), label->text(), label->font()};
}

CelsiusHolder CellHolder(const QString &what, const QTableWidget *table, int row, int column, const QWidget *window)
{
    const QTableWidgetItem *item = table->item(row, column);
    const QRect cell = table->visualItemRect(item);
    return {what, QRect(table->viewport()->mapTo(window, cell.topLeft()), cell.size()), item->text(),
            item->font().resolve(table->font())};
}

}  // namespace

class TestProgramFont : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        if (!QFile::exists(kMicroHei))
            QSKIP("WenQuanYi Micro Hei (fonts-wqy-microhei) is not installed");
        QApplication::setFont(ui::ProgramFont(QApplication::font()));
    }

    void cleanup()
    {
        if (m_registered >= 0)
            QFontDatabase::removeApplicationFont(m_registered);
        m_registered = -1;
    }

    // The sign gets an outline of the font's own ° and C in its width; every
    // other glyph keeps its place, outline and advance (a glyph table shifted
    // by the new glyph would move the one after it first).
    void signFromTheFontsOwnParts()
    {
        const QByteArray installed = FileBytes(kMicroHei);
        const std::optional<QByteArray> changed = ui::WithCelsiusSign(installed);
        QVERIFY(changed);
        const QRawFont before(installed, 12);
        const QRawFont after(*changed, 12);
        QVERIFY(before.isValid() && after.isValid());
        QCOMPARE(after.familyName(), before.familyName());

        const quint32 sign = GlyphOf(before, kCelsius.at(0));
        QVERIFY(sign != 0);
        QCOMPARE(GlyphOf(after, kCelsius.at(0)), sign);
        QVERIFY2(before.pathForGlyph(sign).isEmpty(), "the installed font draws ℃ already");
        const QRectF ink = after.pathForGlyph(sign).boundingRect();
        QVERIFY(!ink.isEmpty());
        const QList<QPointF> signAdvance = after.advancesForGlyphIndexes(QList<quint32>{sign});
        QCOMPARE(signAdvance, before.advancesForGlyphIndexes(QList<quint32>{sign}));
        QVERIFY(ink.left() >= 0 && ink.right() <= signAdvance.first().x());
        // ° above the middle on the left, C taller on the right.
        const QRectF degree = after.pathForGlyph(GlyphOf(after, QChar(0x00b0))).boundingRect();
        const QRectF letterC = after.pathForGlyph(GlyphOf(after, QLatin1Char('C'))).boundingRect();
        QCOMPARE(ink.height(), letterC.height());
        QVERIFY(ink.width() > degree.width() + letterC.width());

        const QString texts = QStringLiteral("芯片温度: 25.00比校准时升高了，建议重新校准。共个已的量程变化以上时未知"
                                             "0123456789.-+ ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz°µΩ")
                              + QChar(0x2109);
        QList<quint32> glyphs = before.glyphIndexesForString(texts);
        glyphs << sign + 1 << sign - 1;
        QCOMPARE(after.glyphIndexesForString(texts), before.glyphIndexesForString(texts));
        QCOMPARE(after.advancesForGlyphIndexes(glyphs), before.advancesForGlyphIndexes(glyphs));
        for (quint32 glyph : glyphs)
            QVERIFY2(after.pathForGlyph(glyph) == before.pathForGlyph(glyph),
                     qPrintable(QStringLiteral("glyph %1 changed").arg(glyph)));
        QCOMPARE(after.ascent(), before.ascent());
        QCOMPARE(after.descent(), before.descent());
        QCOMPARE(after.leading(), before.leading());
    }

    void leavesOtherFilesAlone_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("face");
        const QByteArray microHei = FileBytes(kMicroHei);
        QTest::newRow("a font that draws ℃ itself") << FileBytes(kDejaVuSans) << 0;
        QTest::newRow("a face the collection does not have") << microHei << 2;
        QTest::newRow("a collection cut short") << microHei.left(8192) << 0;
        QTest::newRow("not a font") << QByteArray("ttcf not really a font at all") << 0;
        QTest::newRow("nothing") << QByteArray() << 0;
    }
    void leavesOtherFilesAlone()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, face);
        QVERIFY(!ui::WithCelsiusSign(file, face));
    }

    // The main window (its temperature panel and the drift note) and the
    // calibration information window (the table's temperature and drift,
    // the footer): before the sign is registered each ℃ is blank; after it,
    // each is drawn and no other pixel of either window changes.
    void everyCelsiusDrawnAndNothingElse()
    {
        DriftWindow w;
        w.calibrate(25.0);
        QVERIFY(w.idle());
        w.measure(35.0);
        QVERIFY(w.idle());
        QVERIFY(w.status(QStringLiteral("status")).contains(kCelsius));
        QVERIFY(w.status(QStringLiteral("temperature")).contains(kCelsius));
        w.calibrationInfoAction()->trigger();
        auto *info = qobject_cast<ui::CalibrationInfoWindow *>(w.f().calibrationInfoWindow());
        QVERIFY(info);
        info->setClock([&w] { return w.sweepEnd; });
        w.f().show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.f()));
        QVERIFY(QTest::qWaitForWindowExposed(info));

        const QImage mainBefore = w.f().grab().toImage();
        const QImage infoBefore = info->grab().toImage();
        m_registered = ui::RegisterCelsiusSign(kMicroHei);
        QVERIFY(m_registered >= 0);
        const QImage mainAfter = w.f().grab().toImage();
        const QImage infoAfter = info->grab().toImage();

        const QList<CelsiusHolder> mainHolders = {
            LabelHolder(QStringLiteral("temperature panel"), w.statusPanels()->panel(QStringLiteral("temperature")),
                        &w.f()),
            LabelHolder(QStringLiteral("drift note"), w.statusPanels()->panel(QStringLiteral("status")), &w.f()),
        };
        CompareOutsideCelsius(mainBefore, mainAfter, mainHolders);
        if (QTest::currentTestFailed())
            return;
        const QList<CelsiusHolder> infoHolders = {
            CellHolder(QStringLiteral("temperature cell"), info->table, 0, ui::CalibrationInfoWindow::TemperatureColumn,
                       info),
            CellHolder(QStringLiteral("drift cell"), info->table, 0, ui::CalibrationInfoWindow::DriftColumn, info),
            LabelHolder(QStringLiteral("footer"), info->summaryLabel, info),
        };
        CompareOutsideCelsius(infoBefore, infoAfter, infoHolders);
    }

private:
    int m_registered = -1;
};

QTEST_MAIN(TestProgramFont)
#include "tst_programfont.moc"
