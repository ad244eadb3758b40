// Skeleton runtime: atlas dialects, timeline values, tracks and listeners, attachments, flipping,
// bounds, colour into pixels and malformed files. The fixture (tests/data/skeleton) is a two-bone,
// two-slot skeleton with a looping "swing" (Bézier then stepped rotation, an event at 0 and 0.75)
// and a one-shot "raise" (0.5 s); its page image is made by the test.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/WeakRef.h"
#include "engine/files/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonDataCache.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/testing/Harness.h"
#include "tools/sheetpack/SheetPacker.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Reads in binary, so the bytes arrive unchanged. A path that cannot be opened gives an empty
// string rather than an error, so callers notice it only when parsing fails.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class SkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp needs the six trailing X characters and overwrites them in place, which is why
        // the path sits in a mutable string before it is copied to root_.
        std::string pattern = (fs::temp_directory_path() / "tolvarn-skeleton-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        for (const char* name : {"hero.json", "hero.atlas", "hero-keyed.atlas"})
            fs::copy_file(fs::path(TOLVARN_SOURCE_DIR) / "tests/data/skeleton" / name, fs::path(root_) / name);
        // The singleton is dropped and made anew, so no search path from another test remains and
        // plain names such as "hero.json" resolve in root_ alone.
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setSearchPaths({root_});
        {
            // A white 16 x 16 page, so that drawn pixels show the slot and node colours.
            Harness painter(16, 16, 16.f, 16.f);
            Scene* s = Scene::create();
            s->addChild(LayerColor::create(Color4B::WHITE, 16, 16));
            painter.run(s);
            ASSERT_TRUE(painter.screenshot(root_ + "/hero.png"));
        }
        // Built only after the painter's scope has closed, so two harnesses never exist at once.
        // Both pairs of sizes are 200 by 100, which lets tests use a node position directly as a
        // pixel position.
        harness_ = std::make_unique<Harness>(200, 100, 200.f, 100.f);
        scene_ = Scene::create();
        harness_->run(scene_);
    }
    void TearDown() override {
        // The harness goes first, while the caches its scene drew from still exist. The skeleton
        // data goes before the textures, because its atlas hands out page textures. The directory
        // is removed last, once the singletons that read from it are gone.
        harness_.reset();
        SkeletonDataCache::destroyInstance();
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
        fs::remove_all(root_);
    }
    // Loads the fixture pair by the same two names each time, so repeated calls in a test share
    // one cached skeleton. A fatal ASSERT needs a void function, so a failed load is recorded with
    // EXPECT and null is still returned.
    SkeletonNode* hero() {
        SkeletonNode* node = SkeletonNode::createWithJsonFile("hero.json", "hero.atlas");
        EXPECT_NE(node, nullptr);
        return node;
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so it can be loaded as soon as write returns. An existing file of that name is
    // replaced.
    void write(const std::string& name, const std::string& text) { std::ofstream(fs::path(root_) / name) << text; }

    // Temporary directory of the current test and the only search path; TearDown deletes it with
    // everything in it.
    std::string root_;
    std::unique_ptr<Harness> harness_;
    // Raw pointer to the scene that harness_ runs. Nodes that need drawing or stepping by the
    // harness have to be added to it; tests that call update themselves can leave theirs out.
    Scene* scene_ = nullptr;
};

// Returns the bone's own rotation field in degrees, as the last update left it. The skeleton must
// have a bone named "arm", since the lookup is dereferenced directly.
float armRotation(SkeletonNode* node) { return node->findBone("arm")->rotation; }

// Parses the same atlas in both notations and compares the results field by field and in order,
// then checks one region against known numbers.
TEST_F(SkeletonTest, BothAtlasDialectsGiveTheSameRegions) {
    std::string error;
    const auto older = parseAtlas(readText(fs::path(root_) / "hero.atlas"), error);
    ASSERT_TRUE(older) << error;
    const auto newer = parseAtlas(readText(fs::path(root_) / "hero-keyed.atlas"), error);
    ASSERT_TRUE(newer) << error;
    // The sizes are asserted, not just expected, because the lines below index into both vectors.
    ASSERT_EQ(older->pages.size(), 1u);
    ASSERT_EQ(newer->pages.size(), 1u);
    EXPECT_EQ(older->pages[0].name, "hero.png");
    EXPECT_EQ(newer->pages[0].name, "hero.png");
    EXPECT_EQ(older->pages[0].width, 16);
    ASSERT_EQ(older->regions.size(), 3u);
    ASSERT_EQ(newer->regions.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const AtlasRegionInfo &a = older->regions[i], &b = newer->regions[i];
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.name, b.name);
        // Packing the nine numbers into vectors makes one comparison of them, and a failure prints
        // both lists side by side.
        EXPECT_EQ(std::vector<int>({a.x, a.y, a.width, a.height, a.degrees, a.offsetX, a.offsetY, a.originalWidth,
                                    a.originalHeight}),
                  std::vector<int>({b.x, b.y, b.width, b.height, b.degrees, b.offsetX, b.offsetY, b.originalWidth,
                                    b.originalHeight}));
    }
    // Agreement alone would also hold if both notations lost the same field. This region is turned
    // and trimmed, so its rotation, original width and offset have to come out as real values and
    // not as defaults.
    const AtlasRegionInfo& head = older->regions[1];
    EXPECT_EQ(head.degrees, 90);
    EXPECT_EQ(head.originalWidth, 6);
    EXPECT_EQ(head.offsetX, 1);

    // Both load with their page, through either file.
    EXPECT_NE(SkeletonNode::createWithJsonFile("hero.json", "hero-keyed.atlas"), nullptr);
}

TEST_F(SkeletonTest, MalformedAtlasesAndUnsafePageNamesGiveNull) {
    // Two of the limits in numbers: a region 99 high starting at 0 runs past a page 16 high, and
    // 99999999999 is beyond 2147483647, the largest 32-bit int. The empty text at the end has no
    // page at all.
    const std::vector<std::string> atlases = {
        "hero.png\nsize: 16,x\nbody\n  xy: 0, 0\n  size: 8, 8\n",          // bad number
        "hero.png\nsize: 16,16\nbody\n  xy: 0, 0\n  size: 8, 99\n",         // out of its page
        "hero.png\nsize: 16,16\nbody\n  bounds: 0, 0, 8\n",                 // too few values
        "hero.png\nbody\n  xy: 0, 0\n  size: 99999999999, 8\n",             // overflow
        "hero.png\nbody\n  rotate: 45\n",                                   // not a quarter turn
        "missing.png\nsize: 16,16\nbody\n  xy: 0, 0\n  size: 8, 8\n",       // missing page
        "../hero.png\nsize: 16,16\nbody\n  xy: 0, 0\n  size: 8, 8\n",       // climbs out
        "/etc/passwd\nsize: 16,16\nbody\n  xy: 0, 0\n  size: 8, 8\n",       // absolute
        "",
    };
    for (size_t i = 0; i < atlases.size(); ++i) {
        SCOPED_TRACE(atlases[i]);
        // Every case gets a file name of its own, bad0.atlas to bad8.atlas, so no result can come
        // from another case's file.
        write("bad" + std::to_string(i) + ".atlas", atlases[i]);
        EXPECT_EQ(Atlas::createWithFile("bad" + std::to_string(i) + ".atlas"), nullptr);
    }
    // A good skeleton does not help when its atlas file is absent: the whole load gives null.
    EXPECT_EQ(SkeletonNode::createWithJsonFile("hero.json", "none.atlas"), nullptr);
}

// Pins down the order inside setAnimation: the start listener has already run when the entry is
// returned, and a refused call gives null without telling the listener.
TEST_F(SkeletonTest, SetAnimationReturnsTheEntryAfterItsStartListenerAndNullForUnknownNames) {
    SkeletonNode* node = hero();
    std::vector<std::string> started;
    node->setStartListener([&](TrackEntry* e) { started.push_back(e->getAnimationName()); });
    EXPECT_EQ(node->setAnimation(0, "nope", true), nullptr);
    // Track indices run below kMaxTracks, so kMaxTracks itself is the first one out of range. The
    // animation name is valid here, which leaves the index as the only reason to refuse.
    EXPECT_EQ(node->setAnimation(SkeletonNode::kMaxTracks, "swing", true), nullptr);
    EXPECT_TRUE(started.empty());

    TrackEntry* entry = node->setAnimation(1, "swing", true);
    ASSERT_NE(entry, nullptr);
    // Checked straight after the call with no update between, so the listener must have run within
    // setAnimation.
    EXPECT_EQ(started, std::vector<std::string>{"swing"});
    EXPECT_EQ(entry->getAnimationName(), "swing");
    EXPECT_FLOAT_EQ(entry->getDuration(), 1.f);
    EXPECT_EQ(entry->getTrackIndex(), 1);
    EXPECT_EQ(node->getCurrent(1), entry);
    node->clearTrack(1);
    EXPECT_EQ(node->getCurrent(1), nullptr);
}

// Values of the fixture's and of inline skeletons at known times.
TEST_F(SkeletonTest, TimelineValuesFollowTheirCurves) {
    SkeletonNode* node = hero();
    node->setAnimation(0, "swing", true);
    struct Case { float time; float rotation; const char* what; };
    // The first key's handles (0.25, 0), (0.75, 1) pass the curve's parameter 0.25 at time
    // 0.2265625 x 0.5 s with value 0.15625 x 90; the midpoint is exact by symmetry.
    const Case cases[] = {
        {0.11328125f, 14.0625f, "Bézier at a known point"},
        {0.25f, 45.f, "Bézier midpoint"},
        {0.75f, 90.f, "stepped key holds"},
        {0.99f, 90.f, "stepped until the next key"},
    };
    // update takes elapsed time while the table holds absolute times, so each step is the
    // difference from the row before, for example 0.25 - 0.11328125 = 0.13671875. The rows must
    // therefore stay in rising order.
    float now = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        node->update(c.time - now);
        now = c.time;
        EXPECT_NEAR(armRotation(node), c.rotation, 0.05f);
    }

    // Newer notation: handles in absolute time and value per channel, "value" keys, "time" defaulting to 0;
    // and the older one turning the short way from 350 to 10 degrees.
    const std::string atlasText = readText(fs::path(root_) / "hero.atlas");
    write("plain.atlas", atlasText);
    // The inline skeletons below have no attachments, so this atlas only fills the argument that
    // createWithJson needs.
    Atlas* atlas = Atlas::createWithFile("plain.atlas");
    ASSERT_NE(atlas, nullptr);
    const char* newer = R"({"skeleton":{"spine":"4.1.20"},"bones":[{"name":"root"}],
        "skins":[{"name":"default","attachments":{}}],
        "animations":{"a":{"bones":{"root":{
          "rotate":[{"value":0,"curve":[0.25,0,0.75,100]},{"time":1,"value":100}],
          "translate":[{"x":0,"y":0,"curve":"stepped"},{"time":1,"x":8,"y":4}]}}}}})";
    SkeletonData* data = SkeletonData::createWithJson(newer, atlas, 1, "newer");
    ASSERT_NE(data, nullptr);
    SkeletonNode* n4 = SkeletonNode::createWithData(data);
    n4->setAnimation(0, "a", false);
    // Half way in time. The rotation handles (0.25, 0) and (0.75, 100) are symmetric about the
    // middle, so the curve gives exactly half of 100, while the stepped translation still holds
    // its first key, x 0.
    n4->update(0.5f);
    EXPECT_NEAR(n4->findBone("root")->rotation, 50.f, 0.05f);
    EXPECT_EQ(n4->findBone("root")->x, 0.f);
    // This brings the non-looping animation exactly to its end at 1 s. The last key must still be
    // applied then, so x jumps from 0 to 8 rather than staying at the held value.
    n4->update(0.5f);
    EXPECT_EQ(n4->findBone("root")->x, 8.f);

    const char* older = R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"root":{
          "rotate":[{"time":0,"angle":350},{"time":1,"angle":10}]}}}}})";
    SkeletonNode* n3 = SkeletonNode::createWithData(SkeletonData::createWithJson(older, atlas, 1, "older"));
    ASSERT_NE(n3, nullptr);
    n3->setAnimation(0, "a", true);
    n3->update(0.5f);
    // The short way from 350 to 10 covers 20 degrees, so half way is 360, the same as 0. The long
    // way would give 180. Adding 360 before the remainder lets a stored 0 and a stored 360 both
    // pass.
    EXPECT_NEAR(std::fmod(n3->findBone("root")->rotation + 360.f, 360.f), 0.f, 0.05f);
}

// Steps a looping animation through its keys to show that each update covers the time after the
// last position up to and including the new one, so a key on a boundary fires once.
TEST_F(SkeletonTest, EventsFireForKeysPassedIncludingAcrossALoopWrap) {
    SkeletonNode* node = hero();
    std::vector<std::string> log;
    node->setEventListener([&](TrackEntry*, const SkeletonEvent& e) {
        log.push_back(e.getName() + ":" + std::to_string(e.intValue) + ":" + e.stringValue);
    });
    node->setCompleteListener([&](TrackEntry* e) { log.push_back("complete:" + e->getAnimationName()); });
    node->setAnimation(0, "swing", true);
    // 0.125 is exact in binary, so the steps add up without rounding. The sixth lands right on the
    // key at 0.75 and fires it; the seventh covers the time after 0.75 and must not fire it again.
    for (int i = 0; i < 7; ++i) node->update(0.125f);  // to 0.875
    EXPECT_EQ(log, (std::vector<std::string>{"hit:7:bang", "hit:3:bang"}));
    log.clear();
    node->update(0.25f);  // (0.875, 1], the wrap, then [0, 0.125]
    // The order matters as much as the contents: the lap's completion is reported before the event
    // at 0 of the next lap.
    EXPECT_EQ(log, (std::vector<std::string>{"complete:swing", "hit:7:bang"}));
    log.clear();
    node->update(0.5f);  // (0.125, 0.625]: nothing keyed there
    EXPECT_TRUE(log.empty());
}

// Covers a listener that changes the very track being updated, from inside that update.
TEST_F(SkeletonTest, AnEventListenerMaySetAnotherAnimation) {
    SkeletonNode* node = hero();
    std::vector<std::string> log;
    node->setEndListener([&](TrackEntry* e) { log.push_back("end:" + e->getAnimationName()); });
    node->setEventListener([&](TrackEntry* e, const SkeletonEvent& ev) {
        log.push_back("event:" + std::to_string(ev.intValue));
        // The value 3 marks the event at 0.75. Using the entry's own index replaces "swing"
        // itself, not an animation on some other track.
        if (ev.intValue == 3) node->setAnimation(e->getTrackIndex(), "raise", false);
    });
    node->setCompleteListener([&](TrackEntry* e) { log.push_back("complete:" + e->getAnimationName()); });
    node->setAnimation(0, "swing", true);
    node->update(0.5f);
    node->update(0.5f);  // (0.5, 1]: the event at 0.75 swaps in "raise"; swing's completion is dropped
    // "event:3" is logged before the listener calls setAnimation, so "end:swing" has to follow it.
    // There is no "complete:swing", although the step reached the end of the lap.
    EXPECT_EQ(log, (std::vector<std::string>{"event:7", "event:3", "end:swing"}));
    ASSERT_NE(node->getCurrent(0), nullptr);
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "raise");
    node->update(0.25f);
    EXPECT_FLOAT_EQ(armRotation(node), 45.f);
}

TEST_F(SkeletonTest, AOneShotLeavesItsTrackAndALaterTrackOverridesWhatItKeys) {
    SkeletonNode* node = hero();
    std::vector<std::string> log;
    node->setCompleteListener([&](TrackEntry* e) { log.push_back("complete:" + std::to_string(e->getTrackIndex())); });
    node->setEndListener([&](TrackEntry* e) {
        log.push_back("end:" + std::to_string(e->getTrackIndex()));
        // The track must already be empty when the end listener runs, while the entry passed in
        // can still be read for its index. A listener may therefore look at the track and find it
        // free.
        EXPECT_EQ(node->getCurrent(e->getTrackIndex()), nullptr);
    });
    node->setAnimation(0, "swing", true);
    node->setAnimation(1, "raise", false);
    node->update(0.125f);
    EXPECT_FLOAT_EQ(armRotation(node), 45.f);  // swing alone would be near 15 here
    EXPECT_NEAR(node->findBone("root")->x, 2.5f, 1e-4f);  // only track 1 keys the root
    // 0.125 + 0.375 is exactly the 0.5 s of "raise", so it completes and ends within this one
    // update, in that order. "swing" on track 0 loops and is only half way, so it logs nothing.
    node->update(0.375f);
    EXPECT_EQ(log, (std::vector<std::string>{"complete:1", "end:1"}));
    EXPECT_EQ(node->getCurrent(1), nullptr);
    ASSERT_NE(node->getCurrent(0), nullptr);
    node->update(0.25f);  // swing alone again: stepped 90 at 0.75
    EXPECT_FLOAT_EQ(armRotation(node), 90.f);
}

TEST_F(SkeletonTest, AttachmentsSwitchByNameAndUnknownOnesAreRefused) {
    SkeletonNode* node = hero();
    Slot* hand = node->findSlot("hand");
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(hand->attachment, nullptr);
    EXPECT_EQ(hand->attachment->name, "head");
    EXPECT_TRUE(node->setAttachment("hand", "sword"));
    EXPECT_EQ(hand->attachment->name, "sword");
    // A refused name returns false and leaves the slot as it was, which the check for "sword" two
    // lines below confirms. An unknown slot is refused in the same way.
    EXPECT_FALSE(node->setAttachment("hand", "nope"));
    EXPECT_FALSE(node->setAttachment("nope", "head"));
    EXPECT_EQ(hand->attachment->name, "sword");
    // The attachment timeline switches it too, from its key on.
    node->setAttachment("hand", "head");
    // "head" was put back just before this, so a later "sword" can only come from the animation.
    node->setAnimation(0, "raise", false);
    // The two updates bracket the attachment key: at 0.2 s the old attachment must still be there,
    // and at 0.3 s the new one.
    node->update(0.2f);
    EXPECT_EQ(hand->attachment->name, "head");
    node->update(0.1f);
    EXPECT_EQ(hand->attachment->name, "sword");
}

TEST_F(SkeletonTest, BoundingBoxCoversThePoseInTheParentsSpaceAndFlipsWithX) {
    SkeletonNode* node = hero();
    node->setPosition(100, 50);
    scene_->addChild(node);
    // Body 20 x 20 about the root; the trimmed head (4 x 8 of 6 x 10, offset 1, 1) at x 10 + 5.
    Rect box = node->getBoundingBox();
    // The head's untrimmed width of 6 about x 15 spans 12 to 18. Trimming leaves 4 of it from
    // offset 1, so 13 to 17, and with the node at 100 the right edge is 117. The body supplies the
    // other three edges.
    EXPECT_NEAR(box.getMinX(), 90, 1e-3);
    EXPECT_NEAR(box.getMaxX(), 117, 1e-3);
    EXPECT_NEAR(box.getMinY(), 40, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 60, 1e-3);
    EXPECT_FALSE(node->isFlippedX());
    node->setFlippedX(true);
    EXPECT_TRUE(node->isFlippedX());
    box = node->getBoundingBox();
    // Flipping mirrors about the node's x of 100: the head's edge at 117 moves to 83, and the
    // body's edge at 90 becomes 110. The box has to be fetched again, since the earlier one is a
    // copy.
    EXPECT_NEAR(box.getMinX(), 83, 1e-3);
    EXPECT_NEAR(box.getMaxX(), 110, 1e-3);
}

TEST_F(SkeletonTest, NodeColourAndOpacityMultiplyIntoTheDrawnSlots) {
    scene_->addChild(LayerColor::create(Color4B::BLACK, 200, 100));
    SkeletonNode* node = hero();
    node->setPosition(100, 50);
    scene_->addChild(node);
    Color4B c = harness_->pixel(100, 50);
    // Untinted, the white page shows nearly full red here, so the changes below come from the
    // node's colour and opacity alone.
    EXPECT_GT(c.r, 240);
    node->setColor(Color3B::RED);
    node->setOpacity(128);
    c = harness_->pixel(100, 50);
    // White times red keeps 255 in the red channel, and opacity 128 over black leaves about 128 of
    // it. Green is multiplied by 0 and stays dark.
    EXPECT_NEAR(c.r, 128, 6);
    EXPECT_LT(c.g, 6);
    // Hidden nodes keep animating.
    node->setVisible(false);
    node->setAnimation(0, "raise", false);
    // Six frames are 0.1 s, inside the 0.5 s of "raise", so the root has moved but the animation
    // has not finished. Nothing calls update directly: the harness must reach the hidden node
    // through the scene.
    harness_->step(6);
    EXPECT_GT(node->findBone("root")->x, 0.f);
}

// A page marked premultiplied holds colour already multiplied by alpha; drawn as straight alpha its
// half-transparent white would come out a quarter bright over black instead of half.
TEST_F(SkeletonTest, PremultipliedPagesBlendAsTheirAlphaSays) {
    sheetpack::Image page{"glow.png", 16, 16, {}};
    // All four channels are 128, which is white at half alpha once colour has been multiplied by
    // it. The same pixels serve both cases.
    for (int i = 0; i < 16 * 16; ++i) page.rgba.insert(page.rgba.end(), {128, 128, 128, 128});
    std::string error;
    ASSERT_TRUE(sheetpack::savePng(page, root_ + "/glow.png", error)) << error;
    // The region is stretched to 40 by 40 about the node, so the pixel read at its centre lies
    // well away from the edges.
    const char* json = R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"r"}],
        "skins":{"default":{"s":{"r":{"width":40,"height":40}}}}})";
    scene_->addChild(LayerColor::create(Color4B::BLACK, 200, 100));
    struct Case {
        const char* pma;
        int brightness;
    };
    // The nodes stand at x 40 and 120 and are 40 wide, covering 20 to 60 and 100 to 140, so the
    // second never blends over the first.
    float x = 40;
    for (const Case& c : {Case{"true", 128}, Case{"false", 64}}) {
        SCOPED_TRACE(c.pma);
        const std::string name = std::string("glow-") + c.pma + ".atlas";
        // Only the pma value differs between the two atlases. Taken as premultiplied, 128 is added
        // to black unchanged; taken as straight alpha it is scaled once more, 128 x 128 / 255,
        // about 64.
        write(name, std::string("glow.png\n\tsize: 16, 16\n\tpma: ") + c.pma + "\nr\n\tbounds: 0, 0, 16, 16\n");
        Atlas* atlas = Atlas::createWithFile(name);
        ASSERT_NE(atlas, nullptr);
        SkeletonNode* node = SkeletonNode::createWithData(SkeletonData::createWithJson(json, atlas, 1, name));
        ASSERT_NE(node, nullptr);
        node->setPosition(x, 50);
        scene_->addChild(node);
        const Color4B got = harness_->pixel(x, 50);
        EXPECT_NEAR(got.r, c.brightness, 6);
        EXPECT_NEAR(got.g, c.brightness, 6);
        x += 80;
    }
}

TEST_F(SkeletonTest, MalformedSkeletonsGiveNull) {
    // A good atlas is used throughout, so each null below is due to the skeleton text.
    Atlas* atlas = Atlas::createWithFile("hero.atlas");
    ASSERT_NE(atlas, nullptr);
    // Besides broken JSON and wrong container types, these break rules between entries: a parent
    // must be listed before its child, names must be unique, a slot must name a known bone, a draw
    // order offset must stay within the slots (5 is too far with one slot), and key times must not
    // run backwards.
    const std::vector<std::string> files = {
        "{",
        "[]",
        "{}",
        R"({"bones":[]})",
        R"({"bones":{"name":"root"}})",
        R"({"bones":[{"name":5}]})",
        R"({"bones":[{"name":"a","parent":"b"},{"name":"b"}]})",             // parent after child
        R"({"bones":[{"name":"a","parent":"a"}]})",                          // its own parent
        R"({"bones":[{"name":"a"},{"name":"a"}]})",
        R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"x"}]})",
        R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],"animations":{"x":{"drawOrder":[
            {"offsets":[{"slot":"s","offset":5}]}]}}})",
        R"({"bones":[{"name":"a"}],"animations":{"x":{"bones":{"a":{"rotate":[{"time":1},{"time":0}]}}}}})",
        R"({"bones":[{"name":"a"}],"animations":{"x":{"bones":{"nope":{"rotate":[]}}}}})",
        R"({"bones":[{"name":"a"}],"skins":"default"})",
    };
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        EXPECT_EQ(SkeletonData::createWithJson(f, atlas, 1, "bad"), nullptr);
    }
    // Wrong types and absurd numbers read as defaults; meshes and constraints are skipped.
    SkeletonData* lenient = SkeletonData::createWithJson(
        R"({"bones":[{"name":"a","x":"far","rotation":1e30,"length":null}],"ik":[{}],
            "slots":[{"name":"s","bone":"a","attachment":"m","color":"zz"}],
            "skins":{"default":{"s":{"m":{"type":"mesh"}}}}})",
        atlas, 1, "lenient");
    ASSERT_NE(lenient, nullptr);
    // The text "far" is no number, and 1e30 is one but far out of range. Both fields fall back to
    // 0 and the skeleton still loads.
    EXPECT_EQ(lenient->bones[0].x, 0.f);
    EXPECT_EQ(lenient->bones[0].rotation, 0.f);
    // The same refusal by way of a file: the text stops inside the bones array, and the node's
    // factory has to pass the failure on as null.
    write("broken.json", "{\"bones\": [");
    EXPECT_EQ(SkeletonNode::createWithJsonFile("broken.json", "hero.atlas"), nullptr);
}

TEST_F(SkeletonTest, DataIsSharedThroughTheCache) {
    SkeletonNode* a = hero();
    SkeletonNode* b = hero();
    // Compares addresses, not contents: both nodes must point at one object, and the cache must
    // hold a single entry for the two loads.
    EXPECT_EQ(a->getSkeletonData(), b->getSkeletonData());
    EXPECT_EQ(SkeletonDataCache::getInstance()->size(), 1u);
}

TEST_F(SkeletonTest, DirectorPurgeFreesDataAndPagesOnlyOnceNoNodeHoldsThem) {
    SkeletonNode* node = hero();
    scene_->addChild(node);
    // Weak references observe the data and its page without keeping them alive, so they can tell
    // whether the purge freed them.
    WeakRef<SkeletonData> data(node->getSkeletonData());
    WeakRef<Texture2D> page(data->getAtlas()->getPageTexture(0));
    ASSERT_TRUE(page.get());
    // Draining releases what the pool still holds, so from here on the node lives through the
    // scene, and the data survives the purge because the node uses it.
    AutoreleasePool::current().drain();

    Director::getInstance()->purgeCachedData();
    EXPECT_TRUE(data.get());
    EXPECT_TRUE(page.get());

    node->removeFromParent();
    // Drained before the purge, so that no pending release keeps the node alive. While a node
    // still holds the data, the purge leaves both data and page in place, as the first half
    // showed.
    AutoreleasePool::current().drain();
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(SkeletonDataCache::getInstance()->size(), 0u);
    EXPECT_FALSE(data.get());
    EXPECT_FALSE(page.get());
}

}  // namespace
