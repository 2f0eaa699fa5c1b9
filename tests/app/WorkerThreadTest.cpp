#include "app/WorkerThread.h"

#include "app/Worker.h"

#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <sched.h>

namespace {

// Says on which thread it went.
class Probe : public QObject
{
public:
    explicit Probe(std::atomic<QThread *> &deletedOn) : deletedOn_(deletedOn) {}
    ~Probe() override { deletedOn_ = QThread::currentThread(); }

private:
    std::atomic<QThread *> &deletedOn_;
};

} // namespace

// The one owner of a worker object on a thread of its own: what happens at its end.
class WorkerThreadTest : public QObject
{
    Q_OBJECT

private slots:
    // Work queued when the owner goes is dropped: only the step under way is let finish, and
    // the worker is deleted on its own thread.
    void queuedWorkDoesNotHoldUpTheEnd()
    {
        std::atomic<QThread *> deletedOn = nullptr;
        std::atomic_bool started = false;
        std::atomic_int finished = 0;
        QElapsedTimer clock;
        {
            WorkerThread thread(new Probe(deletedOn), "probe");
            for (int i = 0; i < 5; ++i)
                thread.post([&] {
                    started = true;
                    QThread::msleep(400);
                    ++finished;
                });
            QTRY_VERIFY(started.load());
            clock.start();
        }
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(finished.load(), 1);
        QVERIFY(deletedOn.load() != nullptr);
        QVERIFY(deletedOn.load() != QThread::currentThread());
    }

    // A step that would run on is told to stop before the owner waits for it; an owner that
    // goes at once after it came ends too.
    void stopEndsTheStepUnderWay()
    {
        std::atomic<QThread *> deletedOn = nullptr;
        std::atomic_bool stop = false;
        std::atomic_bool started = false;
        QElapsedTimer clock;
        {
            WorkerThread thread(new Probe(deletedOn), "probe", QThread::InheritPriority,
                                [&stop] { stop = true; });
            thread.post([&] {
                started = true;
                while (!stop)
                    QThread::msleep(5);
            });
            QTRY_VERIFY(started.load());
            clock.start();
        }
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        {
            WorkerThread at_once(new Probe(deletedOn), "probe");
        }
    }

    // Work a user waits for neither queues behind the start-up gate nor runs in the idle
    // class, where a busy page would starve it; background reads do both.
    void userWorkPassesTheGateAtNormalPriority()
    {
        const auto policy = [] { return sched_getscheduler(0); };
        Worker::hold();
        auto background = Worker::run(policy);
        auto user = Worker::run(policy, Worker::Priority::UserWaits);
        QTRY_VERIFY(user.isFinished());
        QCOMPARE(user.result(), SCHED_OTHER);
        QVERIFY(!background.isFinished());
        Worker::release();
        QTRY_VERIFY(background.isFinished());
        QCOMPARE(background.result(), SCHED_IDLE);
    }
};

QTEST_GUILESS_MAIN(WorkerThreadTest)
#include "WorkerThreadTest.moc"
