/*
 * Checks text layout by display columns, where a Chinese character or full-width mark takes two,
 * so that a second column lines up whatever the script.
 */
#include "numeric/textcolumns.h"

#include <QtTest>

using namespace na::numeric;

class TestTextColumns : public QObject {
    Q_OBJECT
private slots:
    void displayWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("latin") << "--com1" << 6;
        QTest::newRow("chinese takes two") << QStringLiteral("设备") << 4;
        QTest::newRow("mixed") << QStringLiteral("--com1 <设备>") << 13;
        QTest::newRow("full-width punctuation") << QStringLiteral("（进程）") << 8;
        QTest::newRow("ohm sign is narrow") << QStringLiteral("1KΩ") << 3;
        QTest::newRow("empty") << QString() << 0;
    }
    void displayWidth()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QCOMPARE(DisplayWidth(text), width);
    }

    void rightColumnStartsInOneColumnWhateverTheScript()
    {
        // The left cells are 13 and 10 columns wide. With an indent of 2 and a gap of 2 both right
        // cells start after column 17, so the shorter row gets 3 + 2 blanks.
        const QString out = AlignedColumns({{QStringLiteral("--com1 <设备>"), QStringLiteral("COM1 的设备")},
                                            {QStringLiteral("-h, --help"), QStringLiteral("帮助")}});
        QCOMPARE(out, QStringLiteral("  --com1 <设备>  COM1 的设备\n"
                                     "  -h, --help     帮助\n"));
    }
};

QTEST_GUILESS_MAIN(TestTextColumns)
#include "tst_textcolumns.moc"
