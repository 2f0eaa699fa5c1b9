#include "controls/ClockFace.h"
#include "controls/ClockPanel.h"
#include "controls/ClockStrip.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The box of every pixel that is not the background colour of the top-left corner.
QRect ink(const QImage &image)
{
    const QRgb background = image.pixel(0, 0);
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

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

    // The clock draws its text in pieces laid out once; it must land where a label draws the
    // whole text, blanks included.
    void drawsWhereALabelWould()
    {
        TClockPanel clock;
        clock.showTime(QDateTime(QDate(2026, 12, 28), QTime(23, 48, 37)));
        QLabel label(clock.text());
        label.setFont(clock.font());
        label.setAutoFillBackground(true);
        label.setFixedSize(clock.size());
        const QRect drawn = ink(clock.grab().toImage());
        const QRect expected = ink(label.grab().toImage());
        QVERIFY(!expected.isEmpty());
        QVERIFY2(qAbs(drawn.left() - expected.left()) <= 1 &&
                     qAbs(drawn.right() - expected.right()) <= 1 &&
                     qAbs(drawn.top() - expected.top()) <= 1 &&
                     qAbs(drawn.bottom() - expected.bottom()) <= 1,
                 qPrintable(QStringLiteral("clock ink %1,%2 %3x%4, label ink %5,%6 %7x%8")
                                .arg(drawn.x())
                                .arg(drawn.y())
                                .arg(drawn.width())
                                .arg(drawn.height())
                                .arg(expected.x())
                                .arg(expected.y())
                                .arg(expected.width())
                                .arg(expected.height())));
    }

    // A minute drawn ahead holds, band by band, what the panel itself shows at each second.
    void minuteAheadMatchesThePanel()
    {
        TClockPanel clock;
        const QDateTime start(QDate(2026, 12, 28), QTime(23, 48, 0));
        clock.showTime(start);
        ClockFace face;
        const ClockStrip::Look look{clock.font(), clock.palette().brush(clock.backgroundRole()),
                                    clock.palette().color(clock.foregroundRole()),
                                    QLocale::system()};
        QStringList drawn;
        const QImage strip =
            ClockStrip::render(start.toSecsSinceEpoch() / 60, clock.size(), 1, look, face,
                               [&drawn](const QString &text) { drawn << text; });
        QCOMPARE(strip.size(), QSize(clock.width(), clock.height() * ClockStrip::Seconds));
        // Only digits change within this minute: one text is reported for measuring.
        QCOMPARE(drawn.size(), 1);
        for (const int second : {0, 1, 37, 59}) {
            clock.showTime(start.addSecs(second));
            const QImage shown = clock.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage band = strip.copy(0, clock.height() * second, clock.width(), clock.height());
            QVERIFY2(band == shown, qPrintable(clock.text()));
        }
    }

    // The ticks are drawn on a window of the clock's own, a child of its frame's window: it
    // must cover the panel wherever the panel goes in the frame, and show only while it does.
    void surfaceFollowsThePanel()
    {
        QWidget frame;
        auto *layout = new QVBoxLayout(&frame);
        auto *above = new QWidget;
        above->setFixedHeight(40);
        auto *bar = new QWidget;
        auto *barLayout = new QVBoxLayout(bar);
        auto *clock = new TClockPanel;
        barLayout->addWidget(clock);
        layout->addWidget(above);
        layout->addStretch();
        layout->addWidget(bar);
        frame.resize(400, 200);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QWindow *surface = clock->surface();
        QVERIFY(surface);
        QCOMPARE(surface->parent(), frame.windowHandle());

        const auto covers = [&] {
            return surface->isVisible() &&
                   surface->geometry() == QRect(clock->mapTo(&frame, QPoint()), clock->size());
        };
        QTRY_VERIFY(covers());
        // The status bar moves down with the frame's height; the panel itself does not move.
        const QPoint before = clock->mapTo(&frame, QPoint());
        frame.resize(400, 320);
        QTRY_VERIFY(clock->mapTo(&frame, QPoint()) != before);
        QTRY_VERIFY(covers());
        above->setFixedHeight(80);
        QTRY_VERIFY(covers());

        bar->hide();
        QTRY_VERIFY(!surface->isVisible());
        bar->show();
        QTRY_VERIFY(covers());

        // A panel taken out of its frame leaves no window behind in it.
        delete clock;
        QVERIFY(frame.windowHandle()->findChildren<QWindow *>().isEmpty());
    }
};

QTEST_MAIN(ClockPanelTest)
#include "ClockPanelTest.moc"
