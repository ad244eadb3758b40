// libFuzzer entry: arbitrary bytes as a skeleton atlas and a JSON skeleton (split at the first NUL
// byte: atlas text before it, JSON after), through both readers, then a few updates and the bounds
// of every animation, as a node would run them. Pages get no images: only the readers are tested.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonPose.h"

namespace {
int run(const uint8_t* data, size_t size);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogLevel(engine::LogLevel::Error);
    run(data, size);
    // What the readers autoreleased goes now, as at the end of a frame.
    engine::AutoreleasePool::current().drain();
    return 0;
}

namespace {

int run(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t split = all.find('\0');
    const std::string_view atlasText = split == std::string_view::npos ? all : all.substr(0, split);
    const std::string_view jsonText = split == std::string_view::npos ? std::string_view() : all.substr(split + 1);

    std::string error;
    std::optional<engine::AtlasInfo> info = engine::parseAtlas(atlasText, error);
    engine::AtlasInfo fallback;
    fallback.pages.push_back({"page.png", 64, 64});
    fallback.regions.push_back({"r", 0, 0, 0, 8, 8, 0, 0, 0, 8, 8});
    engine::AtlasInfo parsed = info ? std::move(*info) : fallback;
    for (const engine::AtlasRegionInfo& r : parsed.regions) {
        // Everything the parser accepts lies on a page it declared.
        if (r.page < 0 || static_cast<size_t>(r.page) >= parsed.pages.size()) __builtin_trap();
    }
    const size_t pageCount = parsed.pages.size();
    engine::RefPtr<engine::Atlas> atlas =
        engine::Atlas::createWithInfo(std::move(parsed), std::vector<engine::RefPtr<engine::Texture2D>>(pageCount));
    if (jsonText.empty()) return 0;
    engine::RefPtr<engine::SkeletonData> skeleton = engine::SkeletonData::createWithJson(jsonText, atlas, 1, "fuzz");
    if (!skeleton) return 0;
    engine::SkeletonPose pose(skeleton);
    for (const engine::SkeletonAnimation& a : skeleton->animations) {
        for (float t : {0.f, a.duration * 0.5f, a.duration}) pose.apply(a, t);
        pose.updateWorldTransform();
    }
    for (int slot : pose.drawOrder())
        if (slot < 0 || static_cast<size_t>(slot) >= pose.slots().size()) __builtin_trap();
    return 0;
}

}  // namespace
