#include "app/Worker.h"

#include <QCoreApplication>
#include <QMutex>
#include <sched.h>
#include <sys/resource.h>
#include <vector>

namespace Worker {

QThreadPool &pool()
{
    static QThreadPool workers;
    return workers;
}

QThreadPool &userPool()
{
    static QThreadPool workers;
    return workers;
}

void lowerThisThreadsPriority()
{
    // On Linux the nice value belongs to the calling thread; the pool's threads only ever
    // run this kind of work, so it is set once per thread and never raised again.
    static thread_local bool lowered = [] {
        sched_param idle{};
        if (sched_setscheduler(0, SCHED_IDLE, &idle) != 0)
            setpriority(PRIO_PROCESS, 0, 10);
        return true;
    }();
    Q_UNUSED(lowered);
}

namespace {

struct Held
{
    QMutex mutex;
    bool holding = false;
    std::vector<std::function<void()>> tasks;
};

Held &held()
{
    static Held h;
    return h;
}

// At the end of the program the pool is waited for: work that has not begun by then is dropped,
// so only what is under way can hold up the exit.
void dropWaiting()
{
    dropHeld();
    pool().clear();
    userPool().clear();
}

void dropWaitingAtTheEnd()
{
    qAddPostRoutine(&dropWaiting);
}
Q_COREAPP_STARTUP_FUNCTION(dropWaitingAtTheEnd)

} // namespace

void hold()
{
    const QMutexLocker lock(&held().mutex);
    held().holding = true;
}

void release()
{
    std::vector<std::function<void()>> tasks;
    {
        const QMutexLocker lock(&held().mutex);
        held().holding = false;
        tasks.swap(held().tasks);
    }
    for (auto &task : tasks)
        pool().start(std::move(task));
}

void dropHeld()
{
    std::vector<std::function<void()>> tasks;
    {
        const QMutexLocker lock(&held().mutex);
        held().holding = false;
        tasks.swap(held().tasks);
    }
}

void start(std::function<void()> task)
{
    {
        const QMutexLocker lock(&held().mutex);
        if (held().holding) {
            held().tasks.push_back(std::move(task));
            return;
        }
    }
    pool().start(std::move(task));
}

} // namespace Worker
