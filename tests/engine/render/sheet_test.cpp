/*
 * Checks sprite sheets from plist text to drawn pixels. The first tests feed hand-written XML to
 * the plist reader and compare the resulting frame records. The rest pack three small generated
 * images into a temporary folder, load them through SpriteFrameCache, and look at frame geometry,
 * ownership, refusals and pixels. Those tests share a fixture whose packing key and loader key
 * must match, and whose global caches are rebuilt around each test. Files have to be written
 * before the cache is asked for them, and autoreleased references drained before reference counts
 * mean anything.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Plist.h"
#include "engine/media/SheetPlist.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureContainer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/testing/Harness.h"
#include "tools/sheetpack/SheetPacker.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// A sheet plist in the common format, inside the usual XML frame.
Value sheetFromXml(const std::string& body) {
    // The body supplies only the key and value pairs of the root dictionary, because the dict tags
    // are added here.
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>)" + body + "</dict></plist>";
    // Text that does not parse comes back as an empty Value instead of failing here, so the
    // caller's own checks must notice a broken fixture.
    std::optional<Value> v = Plist::parse(xml);
    return v ? *v : Value();
}

// Looks frames up by name so that tests need not rely on their order. The pointer leads into
// s.frames, so it holds only while that description lives unchanged; it is null when no frame has
// the name.
const SheetFrame* frameNamed(const SheetDescription& s, const std::string& name) {
    for (const SheetFrame& f : s.frames)
        if (f.name == name) return &f;
    return nullptr;
}

TEST(SheetPlist, Format2ReadsRotatedAndTrimmedFrames) {
    // The two entries differ on purpose: rot.png is rotated and has a sourceColorRect, while
    // trim.png has none, carries a fractional offset and puts spaces inside its braces.
    const Value root = sheetFromXml(R"(
<key>frames</key><dict>
  <key>rot.png</key><dict>
    <key>frame</key><string>{{10,20},{30,40}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><true/><key>sourceColorRect</key><string>{{0,0},{30,40}}</string>
    <key>sourceSize</key><string>{30,40}</string></dict>
  <key>trim.png</key><dict>
    <key>frame</key><string>{{ 50 , 2 },{ 8 , 6 }}</string><key>offset</key><string>{3.5,-2}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{16,12}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer>
  <key>textureFileName</key><string>ui_utility.pvr.ccz</string><key>size</key><string>{128,64}</string></dict>)");
    std::optional<SheetDescription> s = SheetPlist::parse(root, "test");
    ASSERT_TRUE(s);
    EXPECT_EQ(2, s->format);
    EXPECT_EQ("ui_utility.pvr.ccz", s->textureFileName);
    EXPECT_EQ(Size(128, 64), s->textureSize);
    ASSERT_EQ(2u, s->frames.size());
    const SheetFrame* rot = frameNamed(*s, "rot.png");
    ASSERT_TRUE(rot);
    // The size of a rotated frame stays upright, 30 x 40, although in the texture it takes up a
    // region 40 wide and 30 high. Code that reads the texture has to swap the sides itself.
    EXPECT_EQ(Rect(10, 20, 30, 40), rot->rect);
    EXPECT_TRUE(rot->rotated);
    EXPECT_EQ(Size(30, 40), rot->sourceSize);
    const SheetFrame* trim = frameNamed(*s, "trim.png");
    ASSERT_TRUE(trim);
    // The spaces in "{{ 50 , 2 },{ 8 , 6 }}" must not disturb the numbers.
    EXPECT_EQ(Rect(50, 2, 8, 6), trim->rect);
    EXPECT_FALSE(trim->rotated);
    EXPECT_EQ(Vec2(3.5f, -2), trim->offset);
    EXPECT_EQ(Size(16, 12), trim->sourceSize);
}

TEST(SheetPlist, Format3AndFormat0KeysAndAliases) {
    // Format 3 renames the keys: textureRect gives the rect, spriteOffset the offset,
    // spriteSourceSize the source size and textureRotated the flag. Only the realTextureFileName
    // is present, without a textureFileName.
    std::optional<SheetDescription> s3 = SheetPlist::parse(sheetFromXml(R"(
<key>frames</key><dict><key>a.png</key><dict>
  <key>aliases</key><array><string>b.png</string></array>
  <key>spriteOffset</key><string>{1,-1}</string><key>spriteSize</key><string>{5,7}</string>
  <key>spriteSourceSize</key><string>{9,9}</string><key>textureRect</key><string>{{3,4},{5,7}}</string>
  <key>textureRotated</key><true/></dict></dict>
<key>metadata</key><dict><key>format</key><integer>3</integer>
  <key>realTextureFileName</key><string>x.png</string></dict>)"), "f3");
    ASSERT_TRUE(s3);
    ASSERT_EQ(1u, s3->frames.size());
    const SheetFrame& a = s3->frames[0];
    EXPECT_EQ(Rect(3, 4, 5, 7), a.rect);
    EXPECT_TRUE(a.rotated);
    EXPECT_EQ(Vec2(1, -1), a.offset);
    EXPECT_EQ(Size(9, 9), a.sourceSize);
    // An alias stays a list entry on its frame and does not become a second frame, which is why
    // the count above is 1.
    EXPECT_EQ(std::vector<std::string>{"b.png"}, a.aliases);
    EXPECT_EQ("x.png", s3->realTextureFileName);

    // There is no metadata dictionary here at all, and the rect, offset and source size come from
    // separate number keys instead of brace strings.
    std::optional<SheetDescription> s0 = SheetPlist::parse(sheetFromXml(R"(
<key>frames</key><dict><key>z.png</key><dict>
  <key>x</key><integer>1</integer><key>y</key><integer>2</integer><key>width</key><integer>3</integer>
  <key>height</key><integer>4</integer><key>offsetX</key><real>0.5</real><key>offsetY</key><real>-1</real>
  <key>originalWidth</key><integer>6</integer><key>originalHeight</key><integer>8</integer></dict></dict>)"), "f0");
    ASSERT_TRUE(s0);
    ASSERT_EQ(1u, s0->frames.size());
    EXPECT_EQ(Rect(1, 2, 3, 4), s0->frames[0].rect);
    EXPECT_EQ(Vec2(0.5f, -1), s0->frames[0].offset);
    EXPECT_EQ(Size(6, 8), s0->frames[0].sourceSize);
}

TEST(SheetPlist, MalformedFramesAreSkippedAndBadRootsRefused) {
    // The bad input below is expected to be complained about, so quieter logging is used until the
    // end of the test.
    setLogLevel(LogLevel::Error);
    // Each bad entry breaks one thing: a missing number, trailing text, a value that is not
    // finite, a negative or enormous size, or a wrong type. One bad entry costs only itself, so
    // good.png must survive among them.
    std::optional<SheetDescription> s = SheetPlist::parse(sheetFromXml(R"(
<key>frames</key><dict>
  <key>good.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>
  <key>short.png</key><dict><key>frame</key><string>{{0,0},{4}}</string></dict>
  <key>trailing.png</key><dict><key>frame</key><string>{{0,0},{4,4}}x</string></dict>
  <key>nan.png</key><dict><key>frame</key><string>{{nan,0},{4,4}}</string></dict>
  <key>inf.png</key><dict><key>frame</key><string>{{0,0},{inf,4}}</string></dict>
  <key>negative.png</key><dict><key>frame</key><string>{{0,0},{-4,4}}</string></dict>
  <key>huge.png</key><dict><key>frame</key><string>{{0,0},{1e9,4}}</string></dict>
  <key>number.png</key><dict><key>frame</key><integer>4</integer></dict>
  <key>notadict.png</key><string>{{0,0},{4,4}}</string>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer></dict>)"), "bad");
    ASSERT_TRUE(s);
    ASSERT_EQ(1u, s->frames.size());
    EXPECT_EQ("good.png", s->frames[0].name);

    // Unlike a bad frame, a root that is not a dictionary or a frames value that is not one gives
    // no description at all.
    EXPECT_FALSE(SheetPlist::parse(Value("text"), "string root"));
    EXPECT_FALSE(SheetPlist::parse(sheetFromXml("<key>frames</key><array/>"), "frames array"));
    EXPECT_FALSE(SheetPlist::parse(
        sheetFromXml("<key>frames</key><dict/><key>metadata</key><dict><key>format</key><integer>9</integer></dict>"),
        "unknown format"));
    setLogLevel(LogLevel::Debug);
}

// These four parts must equal those given to TextureContainer::setKey in SetUp: sheets are written
// with this key and read back with that one.
const TextureKey kKey = TextureContainer::keyFromParts(0x01020304u, 0x05060708u, 0x090a0b0cu, 0x0d0e0f10u);
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// Fills a rectangle with y counted downwards, four bytes to a pixel. Nothing is clipped, so the
// rectangle must lie inside the image.
void paint(sheetpack::Image& im, int x0, int y0, int w, int h, Color4B c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            uint8_t* p = &im.rgba[(size_t(y) * im.width + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
}

sheetpack::Image blank(const std::string& name, int w, int h) {
    // Zero bytes mean alpha 0, so whatever is not painted later counts as transparent border for
    // trimming.
    return {name, w, h, std::vector<uint8_t>(size_t(w) * h * 4, 0)};
}

// Frames whose every pixel tells where it came from:
//   tall.png  8 x 16, a 2-pixel transparent border around 4 x 12: the top half green on the left and red on
//             the right, the bottom half blue. Trimmed it is taller than wide, so it is stored rotated.
//   dot.png   10 x 10, one 2 x 2 red square at x 7..8, y 1..2 (y down): trimmed to it, offset (3, 3).
//   wide.png  6 x 3, all blue: never trimmed or rotated.
std::vector<sheetpack::Image> testFrames() {
    sheetpack::Image tall = blank("tall.png", 8, 16);
    // The opaque part spans x 2..5 and y 2..13. After trimming, green and red fill upright rows
    // 0..5 and blue rows 6..11, which the round-trip test relies on.
    paint(tall, 2, 2, 2, 6, kGreen);
    paint(tall, 4, 2, 2, 6, kRed);
    paint(tall, 2, 8, 4, 6, kBlue);
    sheetpack::Image dot = blank("dot.png", 10, 10);
    paint(dot, 7, 1, 2, 2, kRed);
    sheetpack::Image wide = blank("wide.png", 6, 3);
    paint(wide, 0, 0, 6, 3, kBlue);
    return {tall, dot, wide};
}

// A temporary folder as the only search path, with fresh file, texture and frame caches.
class SheetCacheTest : public ::testing::Test {
protected:
    // mkdtemp replaces the X's inside pattern itself, so pattern holds the real folder name only
    // after the call. The slash added to root lets the tests join file names to it directly.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tolvarn-sheets-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
        // A new FileUtils starts without entries or search paths left by an earlier test, so files
        // can be found only under root.
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setSearchPaths({root});
        TextureContainer::setKey(0x01020304u, 0x05060708u, 0x090a0b0cu, 0x0d0e0f10u);
    }
    void TearDown() override {
        // Frames hold references to their textures, so the frame cache goes first and the texture
        // cache second. The drain then drops references still waiting in the autorelease pool,
        // before the next test starts counting.
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        AutoreleasePool::current().drain();
        FileUtils::destroyInstance();
        TextureContainer::clearKey();
        // Undoes the quieter logging some tests set, also when one of them stops early at a failed
        // assertion.
        setLogLevel(LogLevel::Debug);
        fs::remove_all(root);
    }
    // Packs the test frames (trim, rotate, padding 1) into root/<name>.plist and its texture.
    void packTo(const std::string& name, bool png = false) {
        sheetpack::PackOptions options;
        options.trim = options.allowRotation = true;
        options.padding = 1;
        std::string error;
        const std::string texture = name + (png ? ".png" : ".pvr.ccz");
        // The result is kept in the fixture, as ASSERT macros need a void function. A second
        // packTo replaces it, so packed describes the latest sheet only.
        packed = sheetpack::packSheet(frames, options, texture, error);
        ASSERT_TRUE(packed) << error;
        // The container texture is written with the key, the PNG without one.
        ASSERT_TRUE(sheetpack::writeSheet(*packed, root + name + ".plist", root + texture, png ? nullptr : &kKey, error))
            << error;
        // FileUtils may already have looked up these names, so its remembered entries are dropped
        // and later lookups see the new files.
        FileUtils::getInstance()->purgeCachedEntries();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk when put
    // returns. Unlike packTo, it leaves the FileUtils entries alone.
    void put(const std::string& name, const std::string& text) { std::ofstream(root + name, std::ios::binary) << text; }

    std::string root;
    std::vector<sheetpack::Image> frames = testFrames();
    std::optional<sheetpack::PackedSheet> packed;
};

// The upright pixel (ux, uy) of a frame, read back from the sheet's texture through its frame description.
Color4B framePixel(const sheetpack::Image& tex, const SpriteFrame* f, int ux, int uy) {
    // A rotated frame is stored turned clockwise, so upright rows become columns counted from the
    // right. For the 4 x 12 frame, upright (0, 0) is read at (11, 0) from the rect's origin and
    // (3, 11) at (0, 3).
    const Rect& r = f->getRect();
    const int x = int(r.origin.x) + (f->isRotated() ? int(r.size.height) - 1 - uy : ux);
    const int y = int(r.origin.y) + (f->isRotated() ? ux : uy);
    const uint8_t* p = &tex.rgba[(size_t(y) * tex.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST_F(SheetCacheTest, PackerRoundTripThroughTheLoader) {
    packTo("sheet");
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("sheet.plist"));
    EXPECT_EQ(3u, cache->getSpriteFrameCount());

    SpriteFrame* tall = cache->getSpriteFrameByName("tall.png");
    SpriteFrame* dot = cache->getSpriteFrameByName("dot.png");
    SpriteFrame* wide = cache->getSpriteFrameByName("wide.png");
    ASSERT_TRUE(tall && dot && wide);
    EXPECT_TRUE(tall->isRotated());
    EXPECT_EQ(Size(4, 12), tall->getRect().size);
    // The transparent border is equally wide on opposite sides, so trimming does not move the
    // centre.
    EXPECT_EQ(Vec2(0, 0), tall->getOffset());
    EXPECT_EQ(Size(8, 16), tall->getOriginalSize());
    EXPECT_FALSE(dot->isRotated());
    EXPECT_EQ(Size(2, 2), dot->getRect().size);
    // The offset runs from the source centre to the trimmed centre, with y upwards. The square's
    // centre is (8, 2) counted from the top and the image's is (5, 5), giving 8 - 5 = 3 and 5 - 2
    // = 3.
    EXPECT_EQ(Vec2(3, 3), dot->getOffset());
    EXPECT_EQ(Size(10, 10), dot->getOriginalSize());
    EXPECT_FALSE(wide->isRotated());
    EXPECT_EQ(Size(6, 3), wide->getRect().size);
    // Frames of one sheet share a single texture object, so the pointers themselves are compared.
    EXPECT_EQ(tall->getTexture(), dot->getTexture());

    // The decoded texture holds each frame where its description says, the rotated one turned back upright.
    std::optional<ContainerImage> tex = TextureContainer::decode(FileUtils::getInstance()->getDataFromFile("sheet.pvr.ccz"), "t");
    ASSERT_TRUE(tex);
    // Wraps the decoded pixels in the packer's image type so that framePixel can index them.
    const sheetpack::Image image{"t", tex->width, tex->height, tex->pixels};
    EXPECT_EQ(tall->getTexture()->getPixelsWide(), image.width);
    for (int uy = 0; uy < 12; ++uy)
        for (int ux = 0; ux < 4; ++ux) {
            // In trimmed coordinates the painted x 2..3 becomes ux 0..1, and the blue part
            // starting at y 8 starts at uy 6.
            const Color4B want = uy >= 6 ? kBlue : ux < 2 ? kGreen : kRed;
            EXPECT_EQ(want, framePixel(image, tall, ux, uy)) << ux << "," << uy;
        }
    // Both probes take the last pixel of their frame: (1, 1) of 2 x 2 here and (5, 2) of 6 x 3
    // below.
    EXPECT_EQ(kRed, framePixel(image, dot, 1, 1));
    EXPECT_EQ(kBlue, framePixel(image, wide, 5, 2));
}

TEST_F(SheetCacheTest, PngTextureAndPlainOptions) {
    // Trimming and rotation are left at their defaults, and the checks below show that both are
    // then off: tall.png keeps its full 8 x 16.
    sheetpack::PackOptions plain;
    plain.padding = 0;
    std::string error;
    std::optional<sheetpack::PackedSheet> s = sheetpack::packSheet(frames, plain, "plain.png", error);
    ASSERT_TRUE(s) << error;
    ASSERT_TRUE(sheetpack::writeSheet(*s, root + "plain.plist", root + "plain.png", nullptr, error)) << error;
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("plain.plist"));
    SpriteFrame* tall = SpriteFrameCache::getInstance()->getSpriteFrameByName("tall.png");
    ASSERT_TRUE(tall);
    EXPECT_FALSE(tall->isRotated());
    EXPECT_EQ(Size(8, 16), tall->getRect().size);

    // Frames that cannot fit, repeated names and no frames are errors, not empty sheets.
    plain.maxSize = 8;
    // With a limit of 8, dot.png at 10 x 10 and tall.png at 16 high are both too large.
    EXPECT_FALSE(sheetpack::packSheet(frames, plain, "x.png", error));
    EXPECT_FALSE(sheetpack::packSheet({frames[0], frames[0]}, {}, "x.png", error));
    EXPECT_FALSE(sheetpack::packSheet({}, {}, "x.png", error));
}

TEST_F(SheetCacheTest, WrongKeyOrBadTextureLoadsNothing) {
    packTo("sheet");
    setLogLevel(LogLevel::Error);
    // Only the loader's key changes; the files on disk stay correct.
    TextureContainer::setKey(1, 2, 3, 4);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // A failed load must leave no trace: no loaded mark, no frames and no texture in either cache.
    EXPECT_FALSE(cache->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("sheet.plist"));
    EXPECT_EQ(0u, cache->getSpriteFrameCount());
    EXPECT_EQ(0u, TextureCache::getInstance()->getTextureCount());

    TextureContainer::setKey(0x01020304u, 0x05060708u, 0x090a0b0cu, 0x0d0e0f10u);
    // The same cache now succeeds, which shows that the earlier failure was not remembered.
    EXPECT_TRUE(cache->addSpriteFramesWithFile("sheet.plist"));

    put("broken.plist", "<plist><dict><key>frames</key>");
    EXPECT_FALSE(cache->addSpriteFramesWithFile("broken.plist"));
    EXPECT_FALSE(cache->addSpriteFramesWithFile("missing.plist"));
}

// Texture names inside a sheet come from downloads: they may not climb out of the search paths.
TEST_F(SheetCacheTest, TextureNamesNeverLeaveTheSearchPaths) {
    packTo("sheet");
    fs::create_directories(root + "sub");
    // The trailing slash makes the first parent_path give the folder itself, so it takes a second
    // one to reach the directory above it.
    const std::string outside = fs::path(root).parent_path().parent_path().string() + "/outside.pvr.ccz";
    // The first two names lead to the texture packTo really wrote, one by climbing out of sub and
    // one by an absolute path. They are refused for their form, not because the file is absent.
    for (const std::string& name : {std::string("../sheet.pvr.ccz"), root + "sheet.pvr.ccz", std::string("a\\b.png"), outside}) {
        Value plist = packed->plist;
        // Both name keys get the bad value, so the loader cannot fall back on a good one. The
        // edits go to a local Value because packed->plist must keep its names for good.plist
        // below.
        plist.asValueMap()["metadata"].asValueMap()["textureFileName"] = name;
        plist.asValueMap()["metadata"].asValueMap()["realTextureFileName"] = name;
        ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile(plist.asValueMap(), root + "sub/evil.plist"));
        setLogLevel(LogLevel::Error);
        EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sub/evil.plist")) << name;
    }
    EXPECT_EQ(0u, SpriteFrameCache::getInstance()->getSpriteFrameCount());

    // Beside the plist is where a sheet's texture is looked for first.
    fs::copy_file(root + "sheet.pvr.ccz", root + "sub/sheet.pvr.ccz");
    ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile(packed->plist.asValueMap(), root + "sub/good.plist"));
    // The files under sub were made without packTo, so the purge has to be done by hand.
    FileUtils::getInstance()->purgeCachedEntries();
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sub/good.plist"));
    // The texture now exists in root and in sub, and the path tells which copy was picked.
    EXPECT_EQ(root + "sub/sheet.pvr.ccz", SpriteFrameCache::getInstance()->getSpriteFrameByName("dot.png")->getTexture()->getPath());
}

TEST_F(SheetCacheTest, RemovingFramesNeverFreesWhatASpriteHolds) {
    packTo("sheet");
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet.plist"));
    // These two references stand in for a sprite that still uses the frame while the caches are
    // emptied.
    RefPtr<SpriteFrame> held = cache->getSpriteFrameByName("tall.png");
    RefPtr<Texture2D> texture = held->getTexture();

    cache->removeSpriteFramesFromFile("sheet.plist");
    TextureCache::getInstance()->removeUnusedTextures();
    // The count of 1 checked below holds only once the pool has given up its references too.
    AutoreleasePool::current().drain();
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("sheet.plist"));
    EXPECT_EQ(0u, cache->getSpriteFrameCount());
    EXPECT_EQ(1u, held->getReferenceCount());
    EXPECT_EQ(texture.get(), held->getTexture());
    EXPECT_GE(texture->getReferenceCount(), 2u);  // ours and the frame's

    // Purging unused frames keeps the held one and marks the sheet incomplete, so adding it again restores it.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet.plist"));
    // Assigning to held also lets go of tall.png, so dot.png becomes the only frame in use outside
    // the cache.
    held = cache->getSpriteFrameByName("dot.png");
    AutoreleasePool::current().drain();  // the end of the frame that loaded them
    // Without the drain above, references still in the pool would make the other two frames look
    // used, and they would stay.
    cache->removeUnusedSpriteFrames();
    EXPECT_EQ(1u, cache->getSpriteFrameCount());
    EXPECT_EQ(held.get(), cache->getSpriteFrameByName("dot.png"));
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("sheet.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(3u, cache->getSpriteFrameCount());
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("sheet.plist"));

    // Taking out a single frame also clears the sheet's loaded mark, as purging did.
    cache->removeSpriteFrameByName("wide.png");
    EXPECT_EQ(nullptr, cache->getSpriteFrameByName("wide.png"));
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("sheet.plist"));
    cache->removeSpriteFrames();
    EXPECT_EQ(0u, cache->getSpriteFrameCount());
}

TEST_F(SheetCacheTest, ALaterSheetOwnsTheNamesItShares) {
    // Both sheets are packed from the same images, so their three frame names collide completely.
    packTo("one");
    packTo("two");
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("one.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("two.plist"));
    // This frame belongs to no sheet, though it borrows a sheet's texture, so removing sheets must
    // not take it away.
    cache->addSpriteFrame(SpriteFrame::createWithTexture(cache->getSpriteFrameByName("dot.png")->getTexture(),
                                                         Rect(0, 0, 1, 1)),
                          "loose.png");
    // Loading two.plist took over the shared names, so removing one.plist leaves them in place,
    // now drawn from the second texture.
    cache->removeSpriteFramesFromFile("one.plist");
    ASSERT_NE(nullptr, cache->getSpriteFrameByName("tall.png"));
    EXPECT_EQ(root + "two.pvr.ccz", cache->getSpriteFrameByName("tall.png")->getTexture()->getPath());
    cache->removeSpriteFramesFromFile("two.plist");
    EXPECT_EQ(1u, cache->getSpriteFrameCount());
    EXPECT_NE(nullptr, cache->getSpriteFrameByName("loose.png"));
}

// Drawn headless: the rotated frame shows upright, the trimmed one at its offset inside its source size.
TEST_F(SheetCacheTest, RotatedAndTrimmedFramesDrawInPlace) {
    Harness h(200, 100, 200, 100);
    packTo("sheet");
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    Scene* scene = Scene::create();
    Sprite* tall = Sprite::createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName("tall.png"));
    Sprite* dot = Sprite::createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName("dot.png"));
    ASSERT_TRUE(tall && dot);
    tall->setPosition(Vec2(50, 50));  // covers x 46..54, y 42..58; the opaque part x 48..52, y 44..56
    // The square's centre is the sprite's position plus the offset: 150 + 3 and 50 + 3, with y
    // upwards.
    dot->setPosition(Vec2(150, 50));  // covers x 145..155, y 45..55; the square x 152..154, y 52..54
    scene->addChild(tall);
    scene->addChild(dot);
    h.run(scene);
    // Layout sees the untrimmed source size, not the 4 x 12 that is stored.
    EXPECT_EQ(Size(8, 16), tall->getContentSize());

    // Sampled between the two sprites and above them, so the probes need not assume a clear
    // colour.
    const Color4B background = h.pixel(100, 90);
    // Channels may differ by up to 7, and alpha is ignored. The bytes are promoted to int before
    // subtracting, so a negative difference does not wrap.
    auto near = [](Color4B a, Color4B b) {
        return std::abs(a.r - b.r) < 8 && std::abs(a.g - b.g) < 8 && std::abs(a.b - b.b) < 8;
    };
    struct Probe { float x, y; Color4B want; const char* what; };
    // The four opaque probes on tall have to tell left from right and top from bottom, which
    // exposes a turn in the wrong direction. The probe at (150, 50) would be red if the trimmed
    // square were drawn centred without its offset.
    const Probe probes[] = {
        {49, 53, kGreen, "tall, top left"},   {51, 53, kRed, "tall, top right"},
        {49, 46, kBlue, "tall, bottom left"}, {51, 46, kBlue, "tall, bottom right"},
        {47, 50, background, "tall, trimmed border"}, {50, 57, background, "tall, trimmed top"},
        {153, 53, kRed, "dot square"},        {150, 50, background, "dot, trimmed centre"},
        {146, 46, background, "dot, trimmed corner"},
    };
    for (const Probe& p : probes) {
        const Color4B got = h.pixel(p.x, p.y);
        // The channels are converted to int because a byte would be printed as a character.
        EXPECT_TRUE(near(p.want, got)) << p.what << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
}

}  // namespace
