/*
 * Checks that ReadJsonObject gives either a parsed object or a fault made of kind, line and
 * offending token. The refusal rows feed it short byte strings and compare all three parts; a last
 * case reads a sound document with blanks around it.
 */
#include "formats/jsonreader.h"

#include <QtTest>

using na::formats::JsonFault;
using na::formats::ReadJsonObject;

// Lets the nested enum serve as a data column, which Qt Test stores in a QVariant.
Q_DECLARE_METATYPE(JsonFault::Kind)

class TestJsonReader : public QObject {
    Q_OBJECT
private slots:
    // Each row is a file the reader must refuse for its own reason: a reason
    // taken for another gives the user the wrong message.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<JsonFault::Kind>("kind");
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("token");
        QTest::newRow("empty file") << QByteArray() << JsonFault::Kind::Empty << 1 << QByteArray();
        QTest::newRow("blanks only") << QByteArray(" \n\t\n") << JsonFault::Kind::Empty << 3 << QByteArray();
        QTest::newRow("NaN as a number") << QByteArray("{\n\"a\": [1,\n NaN]}") << JsonFault::Kind::NonFiniteNumber
                                         << 3 << QByteArray("NaN");
        QTest::newRow("negative infinity") << QByteArray("{\"a\": -Infinity}") << JsonFault::Kind::NonFiniteNumber
                                           << 1 << QByteArray("-Infinity");
        QTest::newRow("number too large for a double")
            << QByteArray("{\"a\": 1e999}") << JsonFault::Kind::NonFiniteNumber << 1 << QByteArray("1e999");
        // 1e-999 is too small, not too large, so it is no NonFiniteNumber and no token is given;
        // the x behind it makes the text NotJson.
        QTest::newRow("tiny number is only JSON's to refuse")
            << QByteArray("{\"a\": 1e-999x}") << JsonFault::Kind::NotJson << 1 << QByteArray();
        // 2.5 could be a whole number, but the array and object are still open, so the input
        // counts as cut short.
        QTest::newRow("cut in a number") << QByteArray("{\"a\": [1, 2.5") << JsonFault::Kind::Truncated << 1
                                         << QByteArray();
        QTest::newRow("cut after a member") << QByteArray("{\"a\": 1,\n") << JsonFault::Kind::Truncated << 2
                                            << QByteArray();
        QTest::newRow("member name without quotes") << QByteArray("{\n a: 1}") << JsonFault::Kind::NotJson << 2
                                                    << QByteArray();
        QTest::newRow("text after the object") << QByteArray("{} x") << JsonFault::Kind::NotJson << 1 << QByteArray();
        QTest::newRow("an array, not an object") << QByteArray("[1, 2]") << JsonFault::Kind::NotObject << 1
                                                 << QByteArray();
    }
    void refusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(JsonFault::Kind, kind);
        QFETCH(int, line);
        QFETCH(QByteArray, token);
        const na::formats::JsonReadResult read = ReadJsonObject(bytes);
        // A refusal must carry a fault and no object, and the fault is checked before it is
        // dereferenced below.
        QVERIFY(!read.object);
        QVERIFY(read.fault);
        QCOMPARE(read.fault->kind, kind);
        QCOMPARE(read.fault->line, line);
        QCOMPARE(read.fault->token, token);
    }

    void objectIsRead()
    {
        const na::formats::JsonReadResult read = ReadJsonObject(" {\"format\": \"x\", \"n\": [1, 2]}\n");
        QVERIFY(!read.fault);
        QVERIFY(read.object);
        QCOMPARE(read.object->value("format").toString(), QStringLiteral("x"));
        QCOMPARE(read.object->value("n").toArray().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestJsonReader)
#include "tst_jsonreader.moc"
