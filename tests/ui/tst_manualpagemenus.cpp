// The main window's menus as network-analyser(1) lists them: every item of
// every menu (and of its submenus) is named, in the menu's order, in the
// manual page's entry for that menu, so a menu item added, moved or renamed
// fails here until the page says so.

#include "support/mainwindowdriver.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QtTest>

namespace {

// A caption as the manual page writes it: no accelerator, no ellipsis.
QString plainCaption(QString text)
{
    static const QRegularExpression accelerator(QStringLiteral("\\(&.\\)"));
    text.remove(accelerator);
    text.remove(QStringLiteral("..."));
    return text.remove(QLatin1Char('&')).trimmed();
}

// The captions of a menu's items, a submenu's title followed by its items.
QStringList captions(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        out << plainCaption(a->text());
        if (a->menu())
            out += captions(a->menu());
    }
    return out;
}

// The manual page's entry for a menu: the lines after ".B 文件" up to the next entry.
QString manEntry(const QString &page, const QString &title)
{
    const QStringList lines = page.split(QLatin1Char('\n'));
    const qsizetype at = lines.indexOf(QStringLiteral(".B ") + title);
    QString entry;
    for (qsizetype i = at + 1; at >= 0 && i < lines.size() && !lines[i].startsWith(QLatin1Char('.')); ++i)
        entry += lines[i] + QLatin1Char(' ');
    return entry;
}

}  // namespace

class TestManualPageMenus : public QObject {
    Q_OBJECT
private slots:
    void everyMenuItemIsListedInOrder()
    {
        QFile file(QStringLiteral(NA_SOURCE_DIR "/data/man/network-analyser.1.in"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll());
        na::ui::MainWindowFixture window;
        const QList<QAction *> menus = window.f().menuBar()->actions();
        QCOMPARE(menus.size(), 4);
        for (const QAction *menu : menus) {
            const QString title = plainCaption(menu->text());
            const QString entry = manEntry(page, title);
            QVERIFY2(!entry.isEmpty(), qPrintable("no entry for the menu " + title));
            qsizetype from = 0;
            for (const QString &item : captions(menu->menu())) {
                const qsizetype at = entry.indexOf(item, from);
                QVERIFY2(at >= 0, qPrintable(title + ": " + item + " is not listed after what comes before it in ["
                                             + entry + "]"));
                from = at + item.size();
            }
        }
    }
};

QTEST_MAIN(TestManualPageMenus)
#include "tst_manualpagemenus.moc"
