#pragma once
// One worker thread that runs posted jobs in order. The cloud and ad stand-ins complete their futures
// and call their listeners from here, as the phone's SDKs do from their own threads.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace host {

/// A single worker thread with a queue of jobs.
class TaskQueue {
public:
    TaskQueue();
    /// Waits for the running job and drops the ones not yet started (never call it from a job).
    ~TaskQueue();
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    /// Queues a job; jobs run one after another on the worker thread.
    void post(std::function<void()> job);

private:
    void run();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace host
