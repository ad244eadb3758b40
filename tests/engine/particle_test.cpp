// Particle systems: emission over a duration, auto-removal, capacity, property round trips, textures
// by name and embedded, malformed files, position types and the separate random source.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/WeakRef.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Plist.h"
#include "engine/particles/EmbeddedImage.h"
#include "engine/particles/EmitterConfigCache.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Random.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/testing/Harness.h"
#include "tests/common/PixelAssert.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using testsupport::near;

// The colour expected where no particle is drawn, since the test scenes hold nothing but the
// particle systems.
constexpr Color4B kBlack{0, 0, 0, 255};

// Packs three bytes into a 24-bit number and cuts it into four 6-bit indices into the alphabet.
// Bytes missing at the end count as zero and their characters become '='. The single byte 'A' (65)
// gives n = 0x410000, indices 16 and 16, and so "QQ==". Empty input gives an empty string.
std::string base64(const std::vector<uint8_t>& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        const uint32_t n = (uint32_t(in[i]) << 16) | (i + 1 < in.size() ? uint32_t(in[i + 1]) << 8 : 0) |
                           (i + 2 < in.size() ? uint32_t(in[i + 2]) : 0);
        out += abc[(n >> 18) & 63];
        out += abc[(n >> 12) & 63];
        out += i + 1 < in.size() ? abc[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? abc[n & 63] : '=';
    }
    return out;
}

// windowBits 31 writes a gzip stream, 15 a zlib stream.
std::vector<uint8_t> deflateBytes(const std::vector<uint8_t>& in, int windowBits) {
    // Zeroed so that the allocator fields are null, which makes zlib use its own allocation
    // functions.
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the worst-case size for these settings, so it has to come after
    // deflateInit2. With that much room a single deflate call with Z_FINISH can write the whole
    // stream and return Z_STREAM_END.
    std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(in.size())) + 32);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // The buffer was sized for the worst case; bytes left past the real end would become part of
    // the test's input.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// An emitter that keeps still, solid, white particles of size 6 for a long life.
ValueMap stillEmitter() {
    ValueMap m;
    // Ten particles living 10 s make a rate of one a second, so tests that need particles sooner
    // raise the rate or use a duration of 0.
    m["maxParticles"] = 10;
    m["duration"] = -1.0;
    m["particleLifespan"] = 10.0;
    m["startParticleSize"] = 6.0;
    m["finishParticleSize"] = -1.0;
    for (const char* prefix : {"startColor", "finishColor"})
        for (const char* c : {"Red", "Green", "Blue", "Alpha"}) m[std::string(prefix) + c] = 1.0;
    return m;
}

// Gives each test a new temporary directory as the sole search path and a fixed particle seed.
// Tests that draw or step call start() themselves, after any solidPng, and TearDown drops the
// shared instances so that nothing cached reaches the next test.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable string;
        // afterwards it holds the real directory name.
        std::string pattern = (fs::temp_directory_path() / "tolvarn-particles-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Dropped first, so that the search path is set on a new instance and not on one an
        // earlier test has used.
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setSearchPaths({root_});
        Random::particles().seed(7);
    }
    // The headless director; images made with solidPng must come before it (one director at a time).
    void start() {
        // Both sizes are 200 by 100, so at() can be asked with the same numbers that were given to
        // setPosition.
        harness_ = std::make_unique<Harness>(200, 100, 200.f, 100.f);
        scene_ = Scene::create();
        harness_->run(scene_);
    }
    void TearDown() override {
        // The harness goes first, while the caches its scene may use still exist. In a test that
        // never called start() it is null and the reset does nothing.
        harness_.reset();
        TextureCache::destroyInstance();
        EmitterConfigCache::destroyInstance();
        FileUtils::destroyInstance();
        // Both random sources are process-wide, so a fixed seed left in place would carry over
        // into later tests.
        Random::particles().useSystem();
        Random::game().useSystem();
        fs::remove_all(root_);
    }
    // Written as the game writes (which tells the caches that files changed).
    void writeFile(const std::string& name, const std::string& text) {
        // Lets a name hold a directory, as in "fx/ps_a.plist", without the test making it first.
        fs::create_directories((fs::path(root_) / name).parent_path());
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(text, (fs::path(root_) / name).string()));
    }
    // Writes the map as a property-list file and creates a system from it.
    ParticleSystem* fromFile(const ValueMap& m, const std::string& name = "ps_test.plist") {
        // With the default name, repeated calls overwrite one file. The loops below rely on the
        // write being announced to the caches, or the second pass would get the settings of the
        // first.
        writeFile(name, Plist::toXml(Value(m)));
        return ParticleSystem::create(name);
    }
    // A PNG of an 8 x 8 image of one colour, made by screenshotting a tiny view.
    std::vector<uint8_t> solidPng(Color4B color) {
        const std::string path = root_ + "/shot.png";
        {
            // The inner block destroys this harness before the picture is read back, which also
            // leaves room for the one start() creates.
            Harness painter(8, 8, 8.f, 8.f);
            Scene* s = Scene::create();
            s->addChild(LayerColor::create(color, 8, 8));
            painter.run(s);
            EXPECT_TRUE(painter.screenshot(path));
        }
        // A file that cannot be opened gives an empty vector here and no error.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Needs start() first, since harness_ is null until then.
    Color4B at(float x, float y) { return harness_->pixel(x, y); }

    std::string root_;
    std::unique_ptr<Harness> harness_;
    Scene* scene_ = nullptr;
};

TEST_F(ParticleTest, DurationZeroEmitsInTheFirstFrameOnlyThenStops) {
    start();
    // A rate below one particle a frame still shows one; a high rate shows that frame's share.
    struct Case { int maxParticles; double life; int firstFrame; };
    // At 60 frames a second, 5 particles / 0.5 s is 10 a second or a sixth of one a frame, yet one
    // must show. 600 / 1.0 s is 600 a second, which makes 10 in the first frame.
    for (const Case& c : {Case{5, 0.5, 1}, Case{600, 1.0, 10}}) {
        SCOPED_TRACE(c.maxParticles);
        ValueMap m = stillEmitter();
        m["maxParticles"] = c.maxParticles;
        m["particleLifespan"] = c.life;
        m["duration"] = 0.0;
        ParticleSystem* ps = fromFile(m);
        ASSERT_NE(ps, nullptr);
        scene_->addChild(ps);
        EXPECT_TRUE(ps->isActive());
        harness_->step();
        EXPECT_EQ(ps->getParticleCount(), c.firstFrame);
        EXPECT_FALSE(ps->isActive());
        for (int i = 0; i < 20; ++i) {
            harness_->step();
            ASSERT_LE(ps->getParticleCount(), c.firstFrame);
        }
        // Together with the 20 frames above this makes 80 frames, about 1.3 s, longer than the
        // life of either case.
        harness_->step(60);
        EXPECT_EQ(ps->getParticleCount(), 0);
        EXPECT_EQ(ps->getParent(), scene_);  // no auto-removal asked for
        // A reset starts the burst again.
        ps->resetSystem();
        harness_->step();
        EXPECT_EQ(ps->getParticleCount(), c.firstFrame);
        ps->removeFromParent();
    }
}

TEST_F(ParticleTest, AutoRemoveTakesTheFinishedSystemOutOfItsParent) {
    start();
    ValueMap m = stillEmitter();
    m["particleLifespan"] = 0.2;
    m["duration"] = 0.1;
    ParticleSystem* ps = fromFile(m);
    ASSERT_NE(ps, nullptr);
    ps->setAutoRemoveOnFinish(true);
    // Once the system has left its parent, ps may point to freed memory. The weak reference can
    // still be asked, and its null shows that the scene held the last strong reference.
    WeakRef<ParticleSystem> weak(ps);
    scene_->addChild(ps);
    // Six frames of 1/60 s come to 0.1 s, the very edge of the duration, where the system must
    // still count as active.
    harness_->step(6);
    EXPECT_TRUE(ps->isActive());
    EXPECT_GT(ps->getParticleCount(), 0);
    // 0.1 s of emission, then 0.2 s for the last particle to die.
    harness_->step(30);
    // By now 36 frames or 0.6 s have passed, twice the 0.3 s that emission and the last particle
    // need.
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    EXPECT_EQ(weak.get(), nullptr);

    // A stopped system with no particle left goes at its next update.
    ParticleSystem* stopped = fromFile(stillEmitter());
    // This emitter is endless, so only stopSystem can finish it. Stopped before its first step, it
    // has no living particle to wait for.
    stopped->setAutoRemoveOnFinish(true);
    scene_->addChild(stopped);
    stopped->stopSystem();
    harness_->step();
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, EndlessEmitterStaysActiveAndNeverExceedsItsTotal) {
    start();
    ValueMap m = stillEmitter();
    m["maxParticles"] = 8;
    m["particleLifespan"] = 0.5;
    ParticleSystem* ps = fromFile(m);
    ASSERT_NE(ps, nullptr);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 16.f);  // maxParticles / lifespan
    EXPECT_FLOAT_EQ(ps->getDuration(), ParticleSystem::DURATION_INFINITY);
    scene_->addChild(ps);
    // 300 frames are 5 s, in which 16 a second makes 80 particles for 8 places, so the places of
    // dead particles have to be used again and again.
    for (int i = 0; i < 300; ++i) {
        harness_->step();
        ASSERT_LE(ps->getParticleCount(), 8);
    }
    EXPECT_TRUE(ps->isActive());
    EXPECT_GT(ps->getParticleCount(), 0);
    // Far more than fits: the total still holds.
    ps->setLife(1000);
    // About 83 particles a frame fall due for 8 places, and with a life of 1000 s none of them
    // frees its place during the test.
    ps->setEmissionRate(5000);
    ps->resetSystem();
    harness_->step(3);
    EXPECT_EQ(ps->getParticleCount(), 8);
    EXPECT_TRUE(ps->isFull());
    // A smaller capacity drops the surplus at once.
    ps->setTotalParticles(3);
    // Read before the next step, so the setter itself has to drop the surplus, not the next
    // update. The steps after it check that emission does not refill past 3.
    EXPECT_EQ(ps->getParticleCount(), 3);
    harness_->step(5);
    EXPECT_EQ(ps->getParticleCount(), 3);
}

TEST_F(ParticleTest, FileValuesAreReadAndSettersReachNewParticles) {
    start();
    ValueMap m = stillEmitter();
    m["angle"] = 45.0;
    m["angleVariance"] = 5.0;
    m["particleLifespanVariance"] = 0.5;
    m["sourcePositionVariancex"] = 12.0;
    m["sourcePositionVariancey"] = 3.0;
    // Replaces the 1.0 from stillEmitter, so that a red read from the wrong key or left at full
    // strength would show.
    m["startColorRed"] = 0.25;
    ParticleSystem* ps = fromFile(m);
    ASSERT_NE(ps, nullptr);
    EXPECT_FLOAT_EQ(ps->getAngle(), 45.f);
    EXPECT_FLOAT_EQ(ps->getAngleVar(), 5.f);
    EXPECT_FLOAT_EQ(ps->getLife(), 10.f);
    EXPECT_FLOAT_EQ(ps->getLifeVar(), 0.5f);
    EXPECT_EQ(ps->getPosVar(), Vec2(12, 3));
    EXPECT_FLOAT_EQ(ps->getStartColor().r, 0.25f);

    // New settings: red particles flying straight up.
    ps->setPosVar(Vec2::ZERO);
    // Without variance each particle flies along the same line. The check on x below still allows
    // 0.01, because the cosine of 90 degrees is not exactly zero in floating point.
    ps->setAngleVar(0);
    ps->setAngle(90);
    ps->setSpeed(60);
    ps->setStartColor(Color4F::RED);
    ps->setEndColor(Color4F::RED);
    // The file's rate of one a second might leave nothing to see after the half second stepped
    // below. At 30 a second a particle starts every second frame, 2 points behind the one before,
    // so sizes of 6 overlap into a streak.
    ps->setEmissionRate(30);
    EXPECT_EQ(ps->getStartColor(), Color4F::RED);
    EXPECT_EQ(ps->getEndColor(), Color4F::RED);
    EXPECT_FLOAT_EQ(ps->getAngle(), 90.f);
    ps->setPosition(100, 20);
    scene_->addChild(ps);
    harness_->step(30);
    ASSERT_GT(ps->getParticleCount(), 0);
    // The positions are relative to the emitter: it stands at (100, 20), yet x is expected near 0.
    for (const Vec2& p : ps->getParticlePositions()) {
        EXPECT_NEAR(p.x, 0, 0.01);
        EXPECT_GE(p.y, 0);
    }
    // The oldest has flown about 30 points up by now.
    EXPECT_TRUE(near(at(100, 48), Color4B::RED));
    EXPECT_TRUE(near(at(120, 48), kBlack));

    // Both ends of the colour change are set, or the new particles would fade from blue to the red
    // set earlier.
    ps->setStartColor(Color4F::BLUE);
    ps->setEndColor(Color4F::BLUE);
    // Without speed the new particles stay at the emitter, which is where the pixel is read.
    ps->setSpeed(0);
    ps->resetSystem();
    harness_->step(3);
    EXPECT_TRUE(near(at(100, 20), Color4B::BLUE));
}

TEST_F(ParticleTest, EmbeddedImageLoadsFromGzipAndZlib) {
    const std::vector<uint8_t> png = solidPng(Color4B::GREEN);
    ASSERT_FALSE(png.empty());
    start();
    for (int windowBits : {31, 15}) {
        SCOPED_TRACE(windowBits);
        ValueMap m = stillEmitter();
        // Each format gets a name of its own, so that the second pass cannot be met by a texture
        // kept from the first.
        m["textureFileName"] = windowBits == 31 ? "gz_dot.png" : "z_dot.png";  // no such file: use the embedded one
        m["textureImageData"] = base64(deflateBytes(png, windowBits));
        m["startParticleSize"] = 8.0;
        m["duration"] = 0.0;  // one particle in the first frame
        ParticleSystem* ps = fromFile(m);
        ASSERT_NE(ps, nullptr);
        ASSERT_NE(ps->getTexture(), nullptr);
        EXPECT_EQ(ps->getTexture()->getPixelsWide(), 8);
        ps->setPosition(50, 50);
        scene_->addChild(ps);
        harness_->step();
        // The particle's own colour is white, so green can only come from the embedded image.
        EXPECT_TRUE(near(at(50, 50), Color4B::GREEN));
        ps->removeFromParent();
    }
}

TEST_F(ParticleTest, TextureNamesResolveBesideTheFileAndNeverOutsideTheSearchPaths) {
    const std::vector<uint8_t> png = solidPng(Color4B::RED);
    start();
    fs::create_directories(fs::path(root_) / "fx");
    std::ofstream(fs::path(root_) / "fx" / "dot.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    ValueMap m = stillEmitter();
    m["textureFileName"] = "dot.png";
    // The texture lies in fx and not in the root, so the bare name "dot.png" can be found only by
    // looking beside the property list.
    writeFile("fx/ps_a.plist", Plist::toXml(Value(m)));
    ParticleSystem* beside = ParticleSystem::create("fx/ps_a.plist");
    ASSERT_NE(beside, nullptr);
    EXPECT_NE(beside->getTexture(), nullptr);

    // A file one level above the search path, and names that try to reach it.
    const fs::path outside = fs::path(root_).parent_path() / (fs::path(root_).filename().string() + "-outside.png");
    // The file really exists, so a null texture for the first two names below shows a refusal and
    // not just a missing file.
    std::ofstream(outside, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                   static_cast<std::streamsize>(png.size()));
    // The first name climbs out of the search path, the second is absolute, and the third goes
    // down one level and then up two.
    for (const std::string& name : {"../" + outside.filename().string(), outside.string(), std::string("fx/../../x.png")}) {
        SCOPED_TRACE(name);
        m["textureFileName"] = name;
        ParticleSystem* ps = fromFile(m, "fx/ps_b.plist");
        ASSERT_NE(ps, nullptr);  // a missing texture leaves solid particles
        EXPECT_EQ(ps->getTexture(), nullptr);
    }
    // It lies beside root_ and not in it, so TearDown would leave it behind.
    fs::remove(outside);
}

TEST_F(ParticleTest, AFileIsParsedOnceUntilADownloadReplacesItOrThePurge) {
    start();
    ValueMap m = stillEmitter();
    m["maxParticles"] = 7;
    writeFile("fx/ps_hit.plist", Plist::toXml(Value(m)));
    EmitterConfigCache* cache = EmitterConfigCache::getInstance();
    ParticleSystem* first = ParticleSystem::create("fx/ps_hit.plist");
    ParticleSystem* second = ParticleSystem::create("fx/ps_hit.plist");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->getTotalParticles(), 7);
    // Two systems from one file share a single entry, which holds the parsed settings.
    EXPECT_EQ(cache->size(), 1u);

    // A download arrives under another name (written by the transfer, not through FileUtils) and is
    // installed over the old file: same size, new content.
    auto arrive = [&](const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the rename that follows.
        std::ofstream(fs::path(root_) / "fx/ps_hit.plist.part", std::ios::binary) << text;
    };
    m["maxParticles"] = 8;
    arrive(Plist::toXml(Value(m)));
    std::error_code ec;
    // Going through FileUtils is what makes the new content count; the plain fs::rename further
    // down leaves the old entry in use.
    ASSERT_TRUE(FileUtils::getInstance()->renameFile(root_ + "/fx/ps_hit.plist.part", root_ + "/fx/ps_hit.plist", ec));
    ParticleSystem* fresh = ParticleSystem::create("fx/ps_hit.plist");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getTotalParticles(), 8);
    EXPECT_EQ(first->getTotalParticles(), 7) << "systems made before keep their own copy";

    // Changed behind the files' back, the entry is trusted without asking the disk, until a purge of the
    // lookups says that files changed.
    m["maxParticles"] = 9;
    arrive(Plist::toXml(Value(m)));
    fs::rename(fs::path(root_) / "fx/ps_hit.plist.part", fs::path(root_) / "fx/ps_hit.plist");
    EXPECT_EQ(ParticleSystem::create("fx/ps_hit.plist")->getTotalParticles(), 8);
    FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_EQ(ParticleSystem::create("fx/ps_hit.plist")->getTotalParticles(), 9);

    // A file that turns bad is not served from the cache either.
    arrive("no longer a property list");
    ASSERT_TRUE(FileUtils::getInstance()->renameFile(root_ + "/fx/ps_hit.plist.part", root_ + "/fx/ps_hit.plist", ec));
    EXPECT_EQ(ParticleSystem::create("fx/ps_hit.plist"), nullptr);
    // The failed parse has to remove the older good entry and must not store one of its own.
    EXPECT_EQ(cache->size(), 0u);

    writeFile("fx/ps_other.plist", Plist::toXml(Value(stillEmitter())));
    // Puts an entry in the cache first, so that the zero after the purge means something. The
    // cache pointer is used again there, so the purge has to empty the instance and leave it
    // alive.
    ASSERT_NE(ParticleSystem::create("fx/ps_other.plist"), nullptr);
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(cache->size(), 0u);
}

TEST_F(ParticleTest, MalformedFilesGiveNull) {
    // Starts from a valid map and changes one key, so that a refusal can be traced to that key
    // alone.
    auto with = [](const char* key, Value v) {
        ValueMap m = stillEmitter();
        m[key] = std::move(v);
        return Plist::toXml(Value(m));
    };
    ValueMap noMax = stillEmitter();
    noMax.erase("maxParticles");
    const std::vector<uint8_t> png = solidPng(Color4B::RED);
    std::vector<uint8_t> truncated = deflateBytes(png, 31);
    // The gzip header stays intact but the stream never reaches its end, so the fault shows only
    // while inflating.
    truncated.resize(truncated.size() / 2);
    start();
    // Used as it stands it is neither gzip nor zlib; compressed, it unpacks well but is no image.
    // The two cases fail at different stages of loading.
    const std::vector<uint8_t> notPng = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    struct Case { const char* name; std::string text; };
    const Case cases[] = {
        {"not a plist", "this is not a property list"},
        {"truncated xml", Plist::toXml(Value(stillEmitter())).substr(0, 120)},
        {"array root", Plist::toXml(Value(ValueVector{Value(1), Value(2)}))},
        {"no maxParticles", Plist::toXml(Value(noMax))},
        {"maxParticles text", with("maxParticles", "many")},
        {"angle is a dictionary", with("angle", ValueMap{{"a", Value(1)}})},
        {"lifespan is an array", with("particleLifespan", ValueVector{Value(1.0)})},
        {"texture name is a number", with("textureFileName", 12)},
        {"bad base64", with("textureImageData", "!!!not*base64")},
        {"base64 of plain text", with("textureImageData", base64(notPng))},
        {"truncated gzip", with("textureImageData", base64(truncated))},
        {"gzip of a non-image", with("textureImageData", base64(deflateBytes(notPng, 31)))},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file of its own each: a rewrite in place within the clock's tick could keep a parsed copy.
        const std::string name = "bad" + std::to_string(n++) + ".plist";
        writeFile(name, c.text);
        EXPECT_EQ(ParticleSystem::create(name), nullptr);
    }
    EXPECT_EQ(ParticleSystem::create("missing.plist"), nullptr);

    // Out-of-range numbers are clamped, not refused.
    writeFile("huge.plist", with("maxParticles", int64_t(4000000000)));
    ParticleSystem* huge = ParticleSystem::create("huge.plist");
    ASSERT_NE(huge, nullptr);
    // 4,000,000,000 is above 2,147,483,647, the largest 32-bit int. It has to be clamped while
    // still a 64-bit number, or it could wrap to a negative count.
    EXPECT_EQ(huge->getTotalParticles(), kMaxParticles);
    writeFile("negative.plist", with("maxParticles", -5));
    ParticleSystem* none = ParticleSystem::create("negative.plist");
    ASSERT_NE(none, nullptr);
    // Stepped in a scene as well, since a system without places for particles must also get
    // through its updates.
    scene_->addChild(none);
    harness_->step(3);
    EXPECT_EQ(none->getParticleCount(), 0);
}

TEST(EmbeddedImage, InflateStopsAtTheSizeLimit) {
    // A megabyte of zeros packs into a few hundred bytes; a small limit must refuse it, not grow.
    const std::vector<uint8_t> zeros(1 << 20, 0);
    const std::vector<uint8_t> packed = deflateBytes(zeros, 31);
    EXPECT_FALSE(inflateGzipOrZlib(packed, 1000).has_value());
    // The limit equals the unpacked size exactly, so a result that just fits has to be accepted.
    const auto full = inflateGzipOrZlib(packed, zeros.size());
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(*full, zeros);
    EXPECT_FALSE(decodeBase64("QUJD=QQ").has_value());  // data after padding
    // Blanks and line breaks are skipped, and the padded last group still counts: "QUJD" gives A,
    // B, C and "RA==" gives D.
    EXPECT_EQ(decodeBase64("QU JD\nRA=="), (std::vector<uint8_t>{'A', 'B', 'C', 'D'}));
}

struct PositionCase {
    // Also the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores, as gtest demands.
    const char* name;
    ParticleSystem::PositionType type;
    // Whether a living particle moves along when the node above the emitter moves, and when the
    // emitter itself moves.
    bool followsParent, followsEmitter;
};

class ParticlePositionTest : public ParticleTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(ParticlePositionTest, LivingParticlesFollowWhatTheirTypeSays) {
    start();
    const PositionCase& c = GetParam();
    ValueMap m = stillEmitter();
    // One particle, emitted in the first frame and never again: a second one born at a new place
    // would blur which of them had moved.
    m["duration"] = 0.0;
    m["maxParticles"] = 1;
    m["startColorGreen"] = 0.0;
    m["startColorBlue"] = 0.0;
    m["finishColorGreen"] = 0.0;
    m["finishColorBlue"] = 0.0;
    ParticleSystem* ps = fromFile(m);
    ASSERT_NE(ps, nullptr);
    ps->setPositionType(c.type);
    // A node between scene and emitter lets the test move the parent and the emitter separately.
    Node* holder = Node::create();
    scene_->addChild(holder);
    holder->addChild(ps);
    ps->setPosition(50, 50);
    harness_->step();
    ASSERT_EQ(ps->getParticleCount(), 1);
    EXPECT_TRUE(near(at(50, 50), Color4B::RED));

    // No step follows, so the particle itself is not updated; the type alone decides where it is
    // drawn. Free stays at x = 50, the other two move to 50 + 40 = 90.
    holder->setPosition(40, 0);
    const float afterParent = c.followsParent ? 90.f : 50.f;
    EXPECT_TRUE(near(at(afterParent, 50), Color4B::RED));
    // The place it is not expected at must be black, which catches a particle drawn at both.
    EXPECT_TRUE(near(at(c.followsParent ? 50.f : 90.f, 50), kBlack));

    // The emitter rises by 30, from y = 50 to 80. Grouped ends at (90, 80), relative at (90, 50)
    // and free at (50, 50).
    ps->setPosition(50, 80);
    const float afterEmitterY = c.followsEmitter ? 80.f : 50.f;
    EXPECT_TRUE(near(at(afterParent, afterEmitterY), Color4B::RED));
    EXPECT_TRUE(near(at(afterParent, c.followsEmitter ? 50.f : 80.f), kBlack));
}

INSTANTIATE_TEST_SUITE_P(Types, ParticlePositionTest,
                         ::testing::Values(PositionCase{"free", ParticleSystem::PositionType::Free, false, false},
                                           PositionCase{"relative", ParticleSystem::PositionType::Relative, true, false},
                                           PositionCase{"grouped", ParticleSystem::PositionType::Grouped, true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ParticleTest, ParticleRollsComeFromTheirOwnSource) {
    start();
    ValueMap m = stillEmitter();
    m["maxParticles"] = 20;
    m["particleLifespan"] = 1.0;
    // Lives fall between 0.5 and 1.5 s while a run lasts 20 frames, a third of a second, so no
    // particle dies before the positions are read.
    m["particleLifespanVariance"] = 0.5;
    m["angleVariance"] = 180.0;
    m["speed"] = 50.0;
    m["speedVariance"] = 40.0;
    m["sourcePositionVariancex"] = 10.0;
    writeFile("ps_rand.plist", Plist::toXml(Value(m)));
    // Seeds both sources anew and removes its system at the end, so that runs differ only in the
    // arguments given.
    auto run = [&](uint64_t particleSeed, bool touchGame) {
        Random::particles().seed(particleSeed);
        Random::game().seed(99);
        ParticleSystem* ps = ParticleSystem::create("ps_rand.plist");
        scene_->addChild(ps);
        for (int i = 0; i < 20; ++i) {
            if (touchGame) (void)Random::game().next();
            harness_->step();
        }
        // Taken before the removal, which may free the system.
        std::vector<Vec2> positions = ps->getParticlePositions();
        ps->removeFromParent();
        return positions;
    };
    const std::vector<Vec2> quiet = run(5, false);
    // Two empty lists would be equal too and prove nothing.
    ASSERT_FALSE(quiet.empty());
    EXPECT_EQ(run(5, true), quiet);  // game rolls in between change nothing
    // And the game's rolls are not shifted by the particles: the same sequence as without them.
    Random::game().seed(123);
    // The first roll after seed 123 is noted, then the source is seeded the same way again. If
    // particle emission in between took even one roll from it, the later roll would differ.
    const uint32_t first = Random::game().next();
    Random::game().seed(123);
    Random::particles().seed(5);
    ParticleSystem* ps = ParticleSystem::create("ps_rand.plist");
    scene_->addChild(ps);
    harness_->step(10);
    EXPECT_EQ(Random::game().next(), first);
    // Another seed has to give another picture; otherwise the equal runs above could come from
    // positions that ignore the seed.
    EXPECT_NE(run(6, false), quiet);
}

}  // namespace
