/*
 * Exercises two stores against files in a temporary folder: a pool of particle systems listed by
 * emitter file, and a cache of skeleton data counted by atlas and JSON pair. Init fills a list
 * with stopped systems, pop hands one out restarted, and push takes it back, finding the list
 * through the node's name. Skeleton data is loaded by the first request, shared by later ones and
 * dropped once the releases match the requests. Both stores are singletons, so the fixture
 * destroys them after each test, before the harness goes.
 */
#include "game/common/Pool.h"
#include "game/common/media/MngSpine.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using engine::ParticleSystem;
using zr::Pool;

const char* kEmitter = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>8</integer>
<key>duration</key><real>-1</real>
<key>particleLifespan</key><real>0.5</real>
<key>startParticleSize</key><real>4</real>
</dict></plist>)";

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test: ctest runs the tests of this binary side by side.
        std::string pattern = (fs::temp_directory_path() / "tolvarn-game-pool-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root);
        std::ofstream(root / "ps_spark.plist") << kEmitter;
        // Well-formed, but with nothing in it except an angle, so the load fails on the content
        // and not on a missing file.
        std::ofstream(root / "ps_broken.plist") << "<plist><dict><key>angle</key><real>1</real></dict></plist>";
        for (const char* name : {"hero.json", "hero.atlas"})
            fs::copy_file(fs::path(TOLVARN_SOURCE_DIR) / "tests/data/skeleton" / name, root / name);
        std::ofstream(root / "broken.json") << "{ not json";
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths({root.string()});
        {
            // The atlas's page image.
            engine::Harness painter(16, 16, 16.f, 16.f);
            // The atlas needs a page to load, so a 16 by 16 harness draws a white layer and its
            // screenshot becomes hero.png. The picture thus needs no file in the source tree.
            engine::Scene* s = engine::Scene::create();
            s->addChild(engine::LayerColor::create(engine::Color4B::WHITE, 16, 16));
            painter.run(s);
            ASSERT_TRUE(painter.screenshot((root / "hero.png").string()));
        }
        // Made after the block above has closed, so the painter's harness is gone before the
        // test's own one starts.
        harness = std::make_unique<engine::Harness>();
        scene = engine::Scene::create();
        harness->run(scene);
    }
    // The pool and the skeleton cache hold engine objects, so they let go first, while the harness
    // is still there. The texture cache and the file utilities follow, and the folder goes last.
    void TearDown() override {
        Pool::destroyIns();
        mng_spine::MngSpine::destroyIns();
        harness.reset();
        engine::TextureCache::destroyInstance();
        engine::FileUtils::destroyInstance();
        fs::remove_all(root);
    }
    Pool* pool() { return Pool::getIns(); }

    fs::path root;
    std::unique_ptr<engine::Harness> harness;
    engine::Scene* scene = nullptr;
};

TEST_F(PoolTest, InitPreparesStoppedSystemsNamedAfterTheirFile) {
    pool()->initParticleSystemQuad("ps_spark.plist", 3);
    pool()->initParticleSystemQuad("ps_spark.plist", 3);  // replaces the list, never adds to it
    EXPECT_EQ(pool()->getCount("ps_spark.plist"), 3u);
    pool()->initParticleSystemQuad("ps_spark.plist", 0);  // 0 leaves the list alone
    EXPECT_EQ(pool()->getCount("ps_spark.plist"), 3u);
    // The next two loads are meant to fail. The level is raised around them to keep their messages
    // out of the test output.
    engine::setLogLevel(engine::LogLevel::Error);
    pool()->initParticleSystemQuad("ps_missing.plist", 2);
    pool()->initParticleSystemQuad("ps_broken.plist", 2);
    engine::setLogLevel(engine::LogLevel::Debug);
    // A failed load leaves nothing to hand out. Pop then gives null, just as it does for a list
    // that has run empty.
    EXPECT_EQ(pool()->popParticleSystemQuad("ps_missing.plist"), nullptr);
    EXPECT_EQ(pool()->popParticleSystemQuad("ps_broken.plist"), nullptr);

    ParticleSystem* system = pool()->popParticleSystemQuad("ps_spark.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getName(), "ps_spark.plist");
    EXPECT_TRUE(system->isActive());  // restarted for the caller
    EXPECT_EQ(pool()->getCount("ps_spark.plist"), 2u);
}

// One system goes round twice. With a list of one, the second pop must return the very same
// object, so the second round really tests a system that has been detached and stopped before.
TEST_F(PoolTest, PoppedSystemsRunAndComeBackOnce) {
    pool()->initParticleSystemQuad("ps_spark.plist", 1);
    ParticleSystem* system = pool()->popParticleSystemQuad("ps_spark.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(pool()->popParticleSystemQuad("ps_spark.plist"), nullptr);  // the list is empty now
    scene->addChild(system);
    system->setScale(2.0f);
    harness->step(10);  // the autorelease pool drained: the scene holds it alone
    EXPECT_GT(system->getParticleCount(), 0);

    pool()->pushParticleSystemQuad(system);
    pool()->pushParticleSystemQuad(system);  // already back: kept once
    // Kept twice, the same system would be handed to two callers at once.
    EXPECT_EQ(pool()->getCount("ps_spark.plist"), 1u);
    EXPECT_EQ(system->getParent(), nullptr);
    // The push also takes back the scale of 2 set above, so the next user does not inherit it. A
    // caller has to set its own look after each pop.
    EXPECT_FLOAT_EQ(system->getScale(), 1.0f);
    EXPECT_FALSE(system->isActive());

    // A second round still animates: the pool's detach must not end the system's per-frame update.
    ParticleSystem* again = pool()->popParticleSystemQuad("ps_spark.plist");
    ASSERT_EQ(again, system);
    scene->addChild(again);
    harness->step(10);
    EXPECT_GT(again->getParticleCount(), 0);
    pool()->pushParticleSystemQuad(again);
}

// Push must put up with null, with a system that has no name and with a name that has no list; in
// none of these cases may a list come into being. No frame is stepped here, which would drain the
// autorelease pool and with it the stranger that nobody holds.
TEST_F(PoolTest, PushGuardsAndRelease) {
    pool()->pushParticleSystemQuad(nullptr);
    ParticleSystem* stranger = ParticleSystem::create("ps_spark.plist");
    pool()->pushParticleSystemQuad(stranger);  // no name
    stranger->setName("ps_other.plist");
    pool()->pushParticleSystemQuad(stranger);  // a name without a list
    EXPECT_EQ(pool()->getCount("ps_other.plist"), 0u);

    pool()->initParticleSystemQuad("ps_spark.plist", 2);
    std::ofstream(root / "ps_other.plist") << kEmitter;
    pool()->initParticleSystemQuad("ps_other.plist", 1);
    // Releasing by name leaves the other file's list as it was.
    pool()->relParticleSystemQuad("ps_spark.plist");
    EXPECT_EQ(pool()->getCount("ps_spark.plist"), 0u);
    EXPECT_EQ(pool()->getCount("ps_other.plist"), 1u);
    pool()->initParticleSystemQuad("ps_spark.plist", 2);
    pool()->relParticleSystemQuad("");
    EXPECT_EQ(pool()->getCount("ps_spark.plist"), 0u);
    EXPECT_EQ(pool()->getCount("ps_other.plist"), 0u);
}

// Two requests give one entry with a count of 2. The first release brings it to 1 and keeps the
// entry, the second removes it. Both names form the key, so a release with another atlas does not
// touch the count, and each user has to release with the names it asked for.
TEST_F(PoolTest, SkeletonCacheCountsUsesPerPair) {
    auto* cache = mng_spine::MngSpine::getIns();
    engine::SkeletonData* first = cache->getSpineSkeletonData("hero.atlas", "hero.json");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->getSpineSkeletonData("hero.atlas", "hero.json"), first);
    // An assert, because the next line indexes the first entry.
    ASSERT_EQ(cache->getEntries().size(), 1u);
    EXPECT_EQ(cache->getEntries()[0].useCount, 2);

    cache->releaseSpineSkeletonData("hero.atlas", "hero.json");
    EXPECT_EQ(cache->getEntries().size(), 1u);
    cache->releaseSpineSkeletonData("other.atlas", "hero.json");  // unknown pair: nothing
    EXPECT_EQ(cache->getEntries().size(), 1u);
    cache->releaseSpineSkeletonData("hero.atlas", "hero.json");
    EXPECT_TRUE(cache->getEntries().empty());

    // The count stands at 3, so a single release by name would leave the entry in place.
    for (int i = 0; i < 3; ++i) cache->getSpineSkeletonData("hero.atlas", "hero.json");
    cache->releaseSpineSkeletonData();  // all at once, whatever the count
    EXPECT_TRUE(cache->getEntries().empty());
}

// A failure must not be stored as a null entry, or the later request would get that null back
// instead of trying the file again. One load fails on an absent atlas, the other on a JSON text
// that cannot be parsed.
TEST_F(PoolTest, FailedSkeletonLoadsCacheNothingAndAreTriedAgain) {
    auto* cache = mng_spine::MngSpine::getIns();
    engine::setLogLevel(engine::LogLevel::Error);
    EXPECT_EQ(cache->getSpineSkeletonData("missing.atlas", "hero.json"), nullptr);
    EXPECT_EQ(cache->getSpineSkeletonData("hero.atlas", "broken.json"), nullptr);
    engine::setLogLevel(engine::LogLevel::Debug);
    EXPECT_TRUE(cache->getEntries().empty());

    // The file arrives later (a download): the next request loads it.
    fs::copy_file(root / "hero.json", root / "broken.json", fs::copy_options::overwrite_existing);
    // Drops what the file utilities remember about paths, so that the request below looks at the
    // disk again.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_NE(cache->getSpineSkeletonData("hero.atlas", "broken.json"), nullptr);
    EXPECT_EQ(cache->getEntries().size(), 1u);
}

}  // namespace
