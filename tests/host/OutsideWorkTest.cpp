// An unpaced replay trusts outsideWorkPending to say when the downloads and workers are done.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "host/OutsideWork.h"
#include "host/TaskQueue.h"

namespace {

TEST(OutsideWork, AQueuedJobCountsUntilItReturnsAndCopiesCountApart) {
    ASSERT_FALSE(host::outsideWorkPending());
    {
        host::OutsideJob a;
        host::OutsideJob b = a;
        EXPECT_TRUE(host::outsideWorkPending());
    }
    EXPECT_FALSE(host::outsideWorkPending());

    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::atomic<bool> second{false};
    host::TaskQueue queue;
    queue.post([&] {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return release; });
    });
    queue.post([&] { second = true; });
    EXPECT_TRUE(host::outsideWorkPending());  // one running, one waiting
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    while (host::outsideWorkPending()) std::this_thread::yield();
    // Nothing is pending before the last job has returned.
    EXPECT_TRUE(second);
}

}  // namespace
