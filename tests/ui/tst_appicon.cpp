// The window icon is the drawing in the program's SVG resource, rendered in
// every size a desktop asks for, also with no display (offscreen).

#include "ui/appicon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QtTest>

#include <cstdlib>

using na::ui::AppIcon;

class TestAppIcon : public QObject {
    Q_OBJECT
private slots:
    void hasEverySize();
    void rendersTheDrawing_data();
    void rendersTheDrawing();
    void discoveryIconIsDrawnFromItsResource();
    void answersAsTheRenderedIcon_data();
    void answersAsTheRenderedIcon();
};

namespace {

// The icon as Qt's pixmap engine holds it: every size rendered at once.
QIcon renderedNow(const QString &path, std::initializer_list<int> sizes)
{
    QSvgRenderer renderer(path);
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

QImage painted(const QIcon &icon, const QRect &rect, QIcon::Mode mode, qreal ratio)
{
    QImage image(QSize(96, 96) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    icon.paint(&p, rect, Qt::AlignCenter, mode);
    return image;
}

}  // namespace

void TestAppIcon::hasEverySize()
{
    const QIcon icon = AppIcon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (int size : {16, 24, 32, 48, 64, 256})
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    // A size the icon has is given as drawn, not scaled from another one.
    QCOMPARE(icon.pixmap(48).size(), QSize(48, 48));
    QCOMPARE(icon.pixmap(256).size(), QSize(256, 256));
}

void TestAppIcon::rendersTheDrawing_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("expected");
    // The drawing's own colours at places well inside each shape; the old
    // icon painted at run time (white face, blue curve) or a drawing scaled
    // wrongly misses them.
    QTest::newRow("48: corner outside the rounded case is transparent") << 48 << QPoint(0, 0) << QColor(0, 0, 0, 0);
    QTest::newRow("48: case below the screen") << 48 << QPoint(24, 41) << QColor(0x37, 0x47, 0x4f);
    QTest::newRow("48: screen background") << 48 << QPoint(11, 34) << QColor(0x0d, 0x1b, 0x2a);
    QTest::newRow("48: magnitude curve at its resonance dip") << 48 << QPoint(24, 33) << QColor(0xff, 0xc1, 0x07);
    QTest::newRow("48: phase curve right of the resonance") << 48 << QPoint(31, 12) << QColor(0x29, 0xb6, 0xf6);
    QTest::newRow("256: corner outside the rounded case is transparent") << 256 << QPoint(3, 3) << QColor(0, 0, 0, 0);
    QTest::newRow("256: case below the screen") << 256 << QPoint(130, 219) << QColor(0x37, 0x47, 0x4f);
    QTest::newRow("256: screen background") << 256 << QPoint(60, 184) << QColor(0x0d, 0x1b, 0x2a);
    QTest::newRow("256: magnitude curve at its resonance dip") << 256 << QPoint(128, 176) << QColor(0xff, 0xc1, 0x07);
    QTest::newRow("256: phase curve right of the resonance") << 256 << QPoint(166, 67) << QColor(0x29, 0xb6, 0xf6);
    QTest::newRow("256: test terminal") << 256 << QPoint(176, 211) << QColor(0xcf, 0xd8, 0xdc);
}

void TestAppIcon::rendersTheDrawing()
{
    QFETCH(int, size);
    QFETCH(QPoint, at);
    QFETCH(QColor, expected);
    const QImage image = AppIcon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(size, size));
    const QColor seen = image.pixelColor(at);
    const auto close = [](int a, int b) { return std::abs(a - b) <= 2; };
    QVERIFY2(close(seen.alpha(), expected.alpha())
                 && (expected.alpha() == 0
                     || (close(seen.red(), expected.red()) && close(seen.green(), expected.green())
                         && close(seen.blue(), expected.blue()))),
             qPrintable(QStringLiteral("seen %1, expected %2")
                            .arg(seen.name(QColor::HexArgb), expected.name(QColor::HexArgb))));
}

void TestAppIcon::discoveryIconIsDrawnFromItsResource()
{
    const QIcon icon = na::ui::DiscoveryIcon();
    QVERIFY(!icon.isNull());
    const QImage img = icon.pixmap(32, 32).toImage();
    QCOMPARE(img.size(), QSize(32, 32));
    QCOMPARE(img.pixelColor(0, 0).alpha(), 0);                   // a transparent corner
    QCOMPARE(img.pixelColor(12, 20), QColor(0x40, 0x90, 0xd0));  // the plug's body
    const QColor arc = img.pixelColor(31, 12);                   // the outer signal arc
    QVERIFY2(arc.green() > arc.red() && arc.green() > arc.blue() && arc.alpha() > 100,
             qPrintable(arc.name(QColor::HexArgb)));
}

// Rendered when first asked, the icon answers every question as the icon
// rendered at once does: the sizes a desktop reads before any picture, each
// picture, a size between the drawn ones, the greyed picture of a disabled
// window, and a painting at twice the pixel ratio.
void TestAppIcon::answersAsTheRenderedIcon_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("mode");
    QTest::newRow("a drawn size") << QSize(48, 48) << int(QIcon::Normal);
    QTest::newRow("the largest drawn size") << QSize(256, 256) << int(QIcon::Normal);
    QTest::newRow("between drawn sizes: scaled from the next larger") << QSize(40, 40) << int(QIcon::Normal);
    QTest::newRow("below the smallest") << QSize(10, 10) << int(QIcon::Normal);
    QTest::newRow("above the largest") << QSize(300, 300) << int(QIcon::Normal);
    QTest::newRow("not square") << QSize(64, 20) << int(QIcon::Normal);
    QTest::newRow("disabled: greyed") << QSize(32, 32) << int(QIcon::Disabled);
    QTest::newRow("selected") << QSize(24, 24) << int(QIcon::Selected);
}

void TestAppIcon::answersAsTheRenderedIcon()
{
    QFETCH(QSize, size);
    QFETCH(int, mode);
    const auto m = QIcon::Mode(mode);
    const QIcon reference = renderedNow(QStringLiteral(":/icons/appicon.svg"), {16, 22, 24, 32, 48, 64, 128, 256});
    // A fresh copy of the icon is asked first for its sizes, as a window
    // manager's frame asks before any picture.
    const QIcon icon = AppIcon();
    for (QIcon::Mode each : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
        QCOMPARE(icon.availableSizes(each), reference.availableSizes(each));
    QCOMPARE(icon.isNull(), false);

    QCOMPARE(icon.actualSize(size, m), reference.actualSize(size, m));
    for (qreal ratio : {1.0, 2.0}) {
        const QPixmap mine = icon.pixmap(size, ratio, m);
        const QPixmap theirs = reference.pixmap(size, ratio, m);
        QCOMPARE(mine.size(), theirs.size());
        QCOMPARE(mine.devicePixelRatio(), theirs.devicePixelRatio());
        QCOMPARE(mine.toImage(), theirs.toImage());
        const QRect rect(QPoint(3, 5), size.boundedTo(QSize(90, 90)));
        QCOMPARE(painted(icon, rect, m, ratio), painted(reference, rect, m, ratio));
    }
}

QTEST_MAIN(TestAppIcon)
#include "tst_appicon.moc"
