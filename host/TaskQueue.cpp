#include "host/TaskQueue.h"

#include "host/OutsideWork.h"

namespace host {

TaskQueue::TaskQueue() : worker_([this] { run(); }) {}

TaskQueue::~TaskQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void TaskQueue::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        // Counted from here: a job waiting in the queue is as unfinished as a running one.
        jobs_.push_back([mark = OutsideJob(), job = std::move(job)] { job(); });
    }
    wake_.notify_one();
}

void TaskQueue::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace host
