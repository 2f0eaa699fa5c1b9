/*
 * Compares TStatusLine with the QLabel and QProgressBar it replaces, and checks how it repaints.
 * Each look test builds two 700-pixel status bars that end in the same clock label, one holding
 * the label and bar and one holding the line, and demands equal sizes and identical pixels. The
 * repaint test uses an application-wide event filter to count every paint of the frame's widgets
 * and every update request of the line's own window while text and progress change. A last test
 * checks how the line splits its width between text and bar and how it clamps progress.
 */
#include "controls/StatusLine.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// A status bar 700 pixels wide.
QStatusBar *makeBar(QWidget &holder)
{
    // The holder owns the layout and, through it, the bar, so everything is deleted with the
    // holder on the stack.
    auto *layout = new QVBoxLayout(&holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QStatusBar;
    layout->addWidget(bar);
    // A fixed width gives both bars the same 700 pixels whatever they hold.
    holder.setFixedWidth(700);
    return bar;
}

// The fixed item the frame's status bar ends in, its clock.
void endBar(QStatusBar *bar)
{
    bar->addPermanentWidget(new QLabel(QStringLiteral("12:00")));
}

// Paints of the frame's widgets and updates of one window, while it lives.
class PaintCounter : public QObject
{
public:
    PaintCounter(QWidget &frame, QWindow *surface) : frame_(frame), surface_(surface)
    {
        // A filter on the application sees the events of every widget and window without one being
        // installed on each.
        qApp->installEventFilter(this);
    }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    QMap<QString, int> painted;
    int surfaceUpdates = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Counted only for widgets inside frame, keyed by class name so a failure can say which
        // kind painted.
        if (event->type() == QEvent::Paint && widget && widget->window() == &frame_)
            ++painted[QString::fromLatin1(widget->metaObject()->className())];
        if (event->type() == QEvent::UpdateRequest && watched == surface_)
            ++surfaceUpdates;
        // Never consumes an event, so painting goes on as usual.
        return false;
    }

private:
    QWidget &frame_;
    QWindow *surface_;
};

} // namespace

// The status line stands for a label and a progress bar in the status bar; it must look as they
// did, and its changes must never make the frame paint.
class StatusLineTest : public QObject
{
    Q_OBJECT
private slots:
    void looksLikeLabelAndProgressBar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("percent");
        const QString page = QStringLiteral("        Bench Page - http://127.0.0.1/page");
        const QString longText = QStringLiteral("        ") + QString(40, u'W') +
                                 QStringLiteral(" - http://www.example.com/a/long/address");
        QTest::newRow("empty, idle") << QString() << 100;
        QTest::newRow("page, idle") << page << 100;
        QTest::newRow("long text, idle") << longText << 100;
        QTest::newRow("load begun") << page << 0;
        QTest::newRow("load half way") << page << 55;
        QTest::newRow("long text under the bar") << longText << 30;
        const QString hebrew =
            QStringLiteral("        \u05D3\u05E3 \u05D1\u05D3\u05D9\u05E7\u05D4");
        QTest::newRow("right-to-left, idle") << hebrew << 100;
        QTest::newRow("right-to-left, loading") << hebrew << 70;
    }

    void looksLikeLabelAndProgressBar()
    {
        QFETCH(QString, text);
        QFETCH(int, percent);

        QWidget before;
        QStatusBar *oldBar = makeBar(before);
        auto *label = new QLabel(text);
        // The old arrangement: a label that stretches and is at least 300 wide, and a 120 x 14 bar
        // without text that is shown only below 100 percent, so the idle rows have no bar at all.
        label->setMinimumWidth(300);
        label->setTextFormat(Qt::PlainText);
        auto *progress = new QProgressBar;
        progress->setRange(0, 100);
        progress->setMaximumWidth(120);
        progress->setMaximumHeight(14);
        progress->setTextVisible(false);
        progress->setValue(percent);
        progress->setVisible(percent < 100);
        oldBar->addWidget(label, 1);
        // The bar is permanent, so it sits at the right end just before the clock, where the line
        // must draw its own.
        oldBar->addPermanentWidget(progress);
        endBar(oldBar);

        QWidget after;
        QStatusBar *newBar = makeBar(after);
        auto *line = new TStatusLine;
        line->setMinimumWidth(300);
        line->setText(text);
        line->setProgress(percent);
        newBar->addWidget(line, 1);
        endBar(newBar);

        before.show();
        after.show();
        QVERIFY(QTest::qWaitForWindowExposed(&before));
        QVERIFY(QTest::qWaitForWindowExposed(&after));
        // Sizes are compared first, so a difference in layout fails with a clear message rather
        // than as differing pixels.
        QCOMPARE(newBar->size(), oldBar->size());
        const QImage expected = oldBar->grab().toImage();
        const QImage drawn = newBar->grab().toImage();
        // Pixel-for-pixel equality, the right-to-left rows included.
        QCOMPARE(drawn, expected);
    }

    // Text and progress change on the line's own window; the frame paints nothing, not even the
    // line in it, and is not laid out again.
    void changesPaintOnlyItsSurface()
    {
        QWidget frame;
        QStatusBar *bar = makeBar(frame);
        auto *line = new TStatusLine;
        bar->addWidget(line, 1);
        endBar(bar);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The line paints on a window of its own, which must cover it exactly: its top-left is
        // mapped into frame coordinates and its size is kept.
        QWindow *surface = line->surface();
        QVERIFY(surface);
        QTRY_VERIFY(surface->isVisible());
        const QRect placed = line->geometry();
        QCOMPARE(surface->geometry(), QRect(line->mapTo(&frame, QPoint()), line->size()));

        // Counting starts only after the frame is exposed, so its first paints are not counted.
        PaintCounter counter(frame, surface);
        line->setText(QStringLiteral("Loading a page"));
        line->setProgress(10);
        QTRY_VERIFY(counter.surfaceUpdates > 0);
        // Each change must bring at least one new update request on the surface; at 100 percent
        // the bar goes away.
        for (int percent : {40, 80, 100}) {
            const int updates = counter.surfaceUpdates;
            line->setProgress(percent);
            QTRY_VERIFY(counter.surfaceUpdates > updates);
        }
        QVERIFY(!line->progressShown());
        line->clear();
        // Leaves time for any pending paint to arrive; the failure message lists the classes that
        // painted.
        QTest::qWait(50);
        QVERIFY2(counter.painted.isEmpty(), qPrintable(counter.painted.keys().join(u' ')));
        // An unchanged geometry shows the frame did not lay the line out again.
        QCOMPARE(line->geometry(), placed);
    }

    // The bar takes its room from the end of the text's, and gives it back when the load ends.
    void progressTakesTheEndOfTheLine()
    {
        TStatusLine line;
        line.resize(500, 20);
        // With no bar the text takes the whole width: right() of a rectangle 500 wide starting at
        // x 0 is 499.
        const QRect whole = line.textRect();
        QCOMPARE(whole.right(), 499);
        line.setProgress(0);
        QVERIFY(line.progressShown());
        QCOMPARE(line.progressRect().right(), 499);
        QVERIFY(line.progressRect().height() <= 14);
        QVERIFY(line.textRect().right() < line.progressRect().left());
        // 120 is past 100, so the bar hides and the text gets its whole rectangle back.
        line.setProgress(120);
        QVERIFY(!line.progressShown());
        QCOMPARE(line.textRect(), whole);
        // A value below 0 is clamped to 0.
        line.setProgress(-5);
        QCOMPARE(line.progress(), 0);
        line.hideProgress();
        QVERIFY(line.progressRect().isNull());
    }
};

QTEST_MAIN(StatusLineTest)
#include "StatusLineTest.moc"
