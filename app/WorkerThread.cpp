#include "app/WorkerThread.h"

WorkerThread::WorkerThread(QObject *worker, const QString &name, QThread::Priority priority,
                           std::function<void()> stop)
    : worker_(worker), stop_(std::move(stop))
{
    thread_.setObjectName(name);
    worker_->moveToThread(&thread_);
    // Deleted on its own thread, where its timers and connections were made; the calls still
    // queued for it go with it.
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start(priority);
}

WorkerThread::~WorkerThread()
{
    ending_->store(true);
    if (stop_)
        stop_();
    thread_.quit();
    thread_.wait();
}
