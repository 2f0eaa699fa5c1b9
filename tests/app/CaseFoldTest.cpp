/*
 * Checks that CaseFold changes and compares case for ASCII letters only: a non-ASCII letter keeps
 * its form, and its two cases count as different text.
 */
#include "app/CaseFold.h"

#include <QTest>

class CaseFoldTest : public QObject
{
    Q_OBJECT
private slots:
    void foldsAsciiOnly();
};

void CaseFoldTest::foldsAsciiOnly()
{
    QCOMPARE(CaseFold::upper(QString::fromUtf8("abc\xc3\xa9")), QString::fromUtf8("ABC\xc3\xa9"));
    QCOMPARE(CaseFold::lower("HTTP://X"), QString("http://x"));
    QVERIFY(CaseFold::sameText("Index.Htm", "INDEX.HTM"));
    QVERIFY(!CaseFold::sameText(QString::fromUtf8("\xc3\xa9"), QString::fromUtf8("\xc3\x89")));
}

QTEST_APPLESS_MAIN(CaseFoldTest)
#include "CaseFoldTest.moc"
