/*
 * Builds one skeleton entirely in memory and fills a scene with animated copies of it, so no asset
 * file has to be read. A white texture, an atlas and the skeleton data are made first, each from
 * the one before, and every node is then created from that same data. The names and sizes must
 * agree across the steps: region "r" of 8 x 8 in both atlas and JSON, and animation "wave" in both
 * JSON and playback.
 */
#include "bench/engine/skeleton_bench_scene.h"

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonNode.h"

using namespace engine;

namespace {

// A chain of bones, each holding one 8 x 8 region and turning back and forth.
std::string chainJson(int bones) {
    // The root has no parent, so it is written here and the loop adds bones only from i = 1;
    // slots, skin entries and timelines start at i = 0.
    std::string bonesText = "{\"name\":\"b0\"}", slots, skin, timelines;
    for (int i = 0; i < bones; ++i) {
        const std::string name = "b" + std::to_string(i);
        if (i > 0)
            bonesText += ",{\"name\":\"" + name + "\",\"parent\":\"b" + std::to_string(i - 1) +
                         "\",\"length\":10,\"x\":10,\"rotation\":6}";
        slots += std::string(i ? "," : "") + "{\"name\":\"s" + std::to_string(i) + "\",\"bone\":\"" + name +
                 "\",\"attachment\":\"r\"}";
        skin += std::string(i ? "," : "") + "\"s" + std::to_string(i) + "\":{\"r\":{\"width\":8,\"height\":8}}";
        // The peak angle runs from 8 to 12 degrees (bone 7 gets 8 + 2 = 10), and both outer keys
        // are 0 so the loop closes without a jump.
        timelines += std::string(i ? "," : "") + "\"" + name + "\":{\"rotate\":[{\"time\":0,\"angle\":0}," +
                     "{\"time\":0.5,\"angle\":" + std::to_string(8 + i % 5) + "},{\"time\":1,\"angle\":0}]}";
    }
    return "{\"skeleton\":{\"spine\":\"3.8.99\"},\"bones\":[" + bonesText + "],\"slots\":[" + slots +
           "],\"skins\":{\"default\":{" + skin + "}},\"animations\":{\"wave\":{\"bones\":{" + timelines + "}}}}";
}

}  // namespace

int buildSkeletonBenchScene(Scene* scene, int count, int bones) {
    std::vector<uint8_t> white(8 * 8 * 4, 255);
    RefPtr<Texture2D> page(Texture2D::createWithPixels(white.data(), 8, 8));
    AtlasInfo info;
    info.pages.push_back({"bench.png", 8, 8, false});
    AtlasRegionInfo region;
    region.name = "r";
    region.page = 0;
    region.width = region.height = region.originalWidth = region.originalHeight = 8;
    info.regions.push_back(region);
    RefPtr<Atlas> atlas(Atlas::createWithInfo(info, {page}));
    if (!atlas) return 0;
    RefPtr<SkeletonData> data(SkeletonData::createWithJson(chainJson(bones), atlas, 1.0f, "bench skeleton"));
    if (!data) return 0;
    for (int i = 0; i < count; ++i) {
        SkeletonNode* node = SkeletonNode::createWithData(data);
        if (!node) return 0;
        // Ten to a row: i = 23 lands in column 3, row 2, at (364, 160).
        node->setPosition(Vec2(static_cast<float>(40 + (i % 10) * 108), static_cast<float>(40 + (i / 10) * 60)));
        node->setAnimation(0, "wave", true);
        scene->addChild(node);
    }
    return count * bones;
}
