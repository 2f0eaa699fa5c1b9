#include "controls/ClockPanel.h"

#include <QFontMetrics>
#include <QTest>

// The clock measures its text only when more than digits changed; whatever it shows must still
// fit, and a tick must never change its width (that lays out the whole status bar).
class ClockPanelTest : public QObject
{
    Q_OBJECT
private slots:
    void everyTimeFitsAtOneWidth()
    {
        TClockPanel clock;
        clock.showTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        const int width = clock.width();
        // Every month, both halves of the day, digits of every width.
        for (int month = 1; month <= 12; ++month) {
            for (const QTime &time :
                 {QTime(1, 11, 11), QTime(9, 59, 58), QTime(12, 0, 0), QTime(23, 48, 37)}) {
                clock.showTime(QDateTime(QDate(2026, month, 28), time));
                const int needed = QFontMetrics(clock.font()).horizontalAdvance(clock.text());
                QVERIFY2(needed <= clock.width(), qPrintable(clock.text()));
            }
        }
        // A new marker may widen the panel once; the ticks of a day never do.
        const int settled = clock.width();
        QVERIFY(settled >= width);
        for (int second = 0; second < 120; ++second) {
            clock.showTime(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 0).addSecs(second)));
            QCOMPARE(clock.width(), settled);
        }
    }
};

QTEST_MAIN(ClockPanelTest)
#include "ClockPanelTest.moc"
