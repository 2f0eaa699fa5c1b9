/*
 * Checks that the long time format of a locale leaves out the time zone and still prints minutes
 * with two digits, for both US English and German.
 */
#include "app/LocaleFormat.h"

#include <QLocale>
#include <QTest>
#include <QTime>

class LocaleFormatTest : public QObject
{
    Q_OBJECT
private slots:
    void longTimeHasNoZone();
};

void LocaleFormatTest::longTimeHasNoZone()
{
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        // In Qt's time formats 't' stands for the time zone; the format that was found becomes the
        // failure message.
        QVERIFY2(!LocaleFormat::longTimeFormat(locale).contains(u't'),
                 qPrintable(LocaleFormat::longTimeFormat(locale)));
        QVERIFY(LocaleFormat::longTime(QTime(13, 5, 9), locale).contains(QStringLiteral("05")));
    }
    // For German the whole result is pinned: 24-hour clock, colons, and leading zeros.
    QCOMPARE(LocaleFormat::longTime(QTime(13, 5, 9), QLocale(QLocale::German, QLocale::Germany)),
             QStringLiteral("13:05:09"));
}

QTEST_APPLESS_MAIN(LocaleFormatTest)
#include "LocaleFormatTest.moc"
