#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>

// Runs work on a thread pool of its own and hands back its future: reading a data file need
// not hold up the user interface thread. The work must not touch widgets or objects in a model.
namespace Worker {

// Background work (the start-up reads) takes only what the interface and the engine leave of
// the processors and waits behind the start-up gate. Work a user waits for with a progress box
// in front of them (packing or unpacking an archive, importing another browser's favorites)
// runs at normal priority on a pool of its own: in the idle class a busy page could starve it.
enum class Priority { Background, UserWaits };

// The pool's threads run at a lower priority than the user interface and the web engine: a
// long file read at start-up takes what the loading pages leave of the processors.
QThreadPool &pool();
QThreadPool &userPool();
void lowerThisThreadsPriority();

// Work run between hold and release waits for release before it starts. The start-up reads
// are held until the first page is in: on two cores, parsing a long history while the engine
// starts delays the first page, even at the lowest priority.
void hold();
void release();
// Ends a hold, dropping the work it held instead of starting it: whoever still needs a result
// computes it on the spot (Job::result).
void dropHeld();
void start(std::function<void()> task);

// Work that whoever needs its result can take over while it still waits for its turn: held,
// or queued behind the pool's threads. A pool thread in the idle class gets nothing while
// another thread keeps the processors busy, so a waiter on the interface thread would wait
// without bound for a task that has not even started.
template <typename Result> class Job;
template <typename Work>
auto run(Work work, Priority priority = Priority::Background) -> Job<std::invoke_result_t<Work>>;

template <typename Result> class Job
{
public:
    Job() = default;

    bool isValid() const { return state_ != nullptr; }
    bool isFinished() const { return state_ && state_->future.isFinished(); }
    QFuture<Result> future() const { return state_ ? state_->future : QFuture<Result>(); }

    // The result, computed here and now unless a pool thread has begun it.
    Result result()
    {
        if (!state_->claimed.exchange(true))
            state_->complete();
        return state_->future.result();
    }

private:
    template <typename Work>
    friend auto run(Work work, Priority priority) -> Job<std::invoke_result_t<Work>>;

    struct State
    {
        std::atomic_bool claimed = false;
        std::function<Result()> work;
        QPromise<Result> promise;
        QFuture<Result> future;

        void complete()
        {
            promise.addResult(work());
            promise.finish();
            work = nullptr;
        }
    };

    std::shared_ptr<State> state_;
};

template <typename Work> auto run(Work work, Priority priority) -> Job<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    Job<Result> job;
    job.state_ = std::make_shared<typename Job<Result>::State>();
    job.state_->work = std::move(work);
    job.state_->future = job.state_->promise.future();
    job.state_->promise.start();
    if (priority == Priority::UserWaits) {
        userPool().start([state = job.state_] {
            if (!state->claimed.exchange(true))
                state->complete();
        });
        return job;
    }
    start([state = job.state_] {
        if (state->claimed.exchange(true))
            return;
        lowerThisThreadsPriority();
        state->complete();
    });
    return job;
}

} // namespace Worker
