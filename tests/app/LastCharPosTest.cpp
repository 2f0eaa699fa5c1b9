/*
 * Checks that LastCharPos gives the position of the last matching character, counted from 1, and
 * -1 when there is none or the text is empty.
 */
#include "app/LastCharPos.h"

#include <QTest>

class LastCharPosTest : public QObject
{
    Q_OBJECT
private slots:
    void findsTheLastOne_data();
    void findsTheLastOne();
};

void LastCharPosTest::findsTheLastOne_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::newRow("dots at 2 and 4") << "a.b.c" << 4;
    QTest::newRow("no dot") << "abcde" << -1;
    QTest::newRow("empty") << "" << -1;
    // A dot as the last of four characters gives 4, so the count runs up to the text's length; a
    // dot that comes first gives 1.
    QTest::newRow("last character") << "abc." << 4;
    QTest::newRow("first character") << ".abc" << 1;
}

void LastCharPosTest::findsTheLastOne()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QCOMPARE(LastCharPos(text, u'.'), position);
}

QTEST_APPLESS_MAIN(LastCharPosTest)
#include "LastCharPosTest.moc"
