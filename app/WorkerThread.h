#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

// One object working on a thread of its own: started, stopped and deleted here and nowhere
// else. Work reaches it as queued calls. At the end the step under way is told to give up
// (the stop given at construction), the calls still queued are dropped rather than run, and
// the object is deleted on its own thread as that ends: nothing queued at exit holds it up.
class WorkerThread
{
public:
    // Takes worker over; it must have no parent.
    WorkerThread(QObject *worker, const QString &name,
                 QThread::Priority priority = QThread::InheritPriority,
                 std::function<void()> stop = {});
    ~WorkerThread();
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    // Runs call on the worker's thread after everything posted before it, unless the owner has
    // begun to end by then.
    template <typename Call> void post(Call call)
    {
        QMetaObject::invokeMethod(
            worker_,
            [ending = ending_, call = std::move(call)]() mutable {
                if (!ending->load())
                    call();
            },
            Qt::QueuedConnection);
    }

private:
    QThread thread_;
    QObject *worker_;
    std::function<void()> stop_;
    // An event loop told to quit still runs every call already waiting in its queue.
    std::shared_ptr<std::atomic_bool> ending_ = std::make_shared<std::atomic_bool>(false);
};
