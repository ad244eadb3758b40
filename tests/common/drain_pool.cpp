// Every test binary gets this: objects a test autoreleased without running a frame are released
// when the test ends, so that the leak checker reports only real leaks.

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"

namespace {

class DrainPoolListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        engine::Director::destroyInstance();
        engine::AutoreleasePool::current().drain();
    }
};

const bool g_registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainPoolListener);
    return true;
}();

}  // namespace
