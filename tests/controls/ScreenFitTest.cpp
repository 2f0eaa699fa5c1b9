#include "controls/ScreenFit.h"

#include <QTest>

// Where a window lands when it and its window manager's frame must lie on the screen.
class ScreenFitTest : public QObject
{
    Q_OBJECT
private slots:
    void fitted_data();
    void fitted();
};

void ScreenFitTest::fitted_data()
{
    QTest::addColumn<QRect>("inner");
    QTest::addColumn<QRect>("expected");
    // A 1366 x 768 screen with a panel at the top, and a frame of 1 pixel with a 20-pixel title.
    QTest::newRow("fits already") << QRect(100, 100, 800, 500) << QRect(100, 100, 800, 500);
    QTest::newRow("screen-sized: frame counted")
        << QRect(0, 24, 1366, 744) << QRect(1, 44, 1364, 723);
    QTest::newRow("taller than the screen, placed at its top")
        << QRect(60, 40, 1100, 900) << QRect(60, 44, 1100, 723);
    QTest::newRow("past the right and bottom edges, moved back")
        << QRect(900, 600, 600, 300) << QRect(765, 467, 600, 300);
    QTest::newRow("left of and above the screen") << QRect(-50, -10, 400, 300)
                                                  << QRect(1, 44, 400, 300);
}

void ScreenFitTest::fitted()
{
    QFETCH(QRect, inner);
    QFETCH(QRect, expected);
    const QRect area(0, 24, 1366, 744);
    const QMargins frame(1, 20, 1, 1);
    const QRect placed = ScreenFit::fitted(inner, frame, area);
    QCOMPARE(placed, expected);
    QVERIFY(area.contains(placed.marginsAdded(frame)));
}

QTEST_GUILESS_MAIN(ScreenFitTest)
#include "ScreenFitTest.moc"
