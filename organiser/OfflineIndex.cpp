/*
 * Forwards each request to one TOfflineIndexWorker on a low-priority WorkerThread, which the first
 * refresh() or find() creates; the worker's found and refreshed signals are passed on as this
 * object's own. The folder is kept here as well, so a worker started later begins with it.
 */
#include "organiser/OfflineIndex.h"

#include "app/WorkerThread.h"
#include "organiser/OfflineIndexWorker.h"

TOfflineIndex::TOfflineIndex(QObject *parent) : QObject(parent) {}

// A file being read is finished first; the slices still queued are dropped.
TOfflineIndex::~TOfflineIndex() = default;

TOfflineIndexWorker &TOfflineIndex::worker()
{
    if (!thread_) {
        worker_ = new TOfflineIndexWorker;
        connect(worker_, &TOfflineIndexWorker::found, this, &TOfflineIndex::found);
        connect(worker_, &TOfflineIndexWorker::refreshed, this, &TOfflineIndex::refreshed);
        thread_ = std::make_unique<WorkerThread>(worker_, QStringLiteral("offline index"),
                                                 QThread::LowPriority);
        // Posted before the caller's own request, so the worker has its folder ahead of the
        // refresh or find that follows.
        thread_->post([worker = worker_, dir = folder_] { worker->setFolder(dir); });
    }
    return *worker_;
}

void TOfflineIndex::setFolder(const QString &dir)
{
    // Stored even while a thread runs, so that a worker created later still gets the newest
    // folder.
    folder_ = dir;
    if (thread_)
        thread_->post([worker = worker_, dir] { worker->setFolder(dir); });
}

void TOfflineIndex::refresh()
{
    TOfflineIndexWorker *w = &worker();
    thread_->post([w] { w->refresh(); });
}

void TOfflineIndex::find(const QString &query)
{
    TOfflineIndexWorker *w = &worker();
    thread_->post([w, query] { w->find(query); });
}
