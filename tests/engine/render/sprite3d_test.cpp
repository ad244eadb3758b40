// The 3D sprite: a cube OBJ seen in the engine's perspective (front face lit, the rest culled),
// turned by the 3D rotate action, and malformed OBJ files refused.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/timed/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/draw/Sprite3D.h"
#include "engine/files/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "tests/common/PixelAssert.h"
#include "tools/sheetpack/SheetPacker.h"

using namespace engine;

namespace {

// One 4 x 4 cell per face in a 24 x 4 texture; each face samples the middle of its cell.
const Color4B kFaceColours[6] = {
    Color4B::RED,               // +z, towards the eye
    Color4B::BLUE,              // -z
    Color4B::GREEN,             // +x
    Color4B::YELLOW,            // -x
    Color4B::MAGENTA,           // +y
    Color4B(0, 255, 255, 255),  // -y
};

// A unit cube, faces counter-clockwise from outside. The mtllib line names a file outside the
// folder: it must be ignored, not opened.
constexpr const char* kCubeObj = R"(# cube
mtllib ../../outside.mtl
v -1 -1  1
v  1 -1  1
v  1  1  1
v -1  1  1
v -1 -1 -1
v  1 -1 -1
v  1  1 -1
v -1  1 -1
vt 0.0833 0.5
vt 0.25 0.5
vt 0.4167 0.5
vt 0.5833 0.5
vt 0.75 0.5
vt 0.9167 0.5
f 1/1 2/1 3/1 4/1
f 6/2 5/2 8/2 7/2
f 2/3 6/3 7/3 3/3
f 5/4 1/4 4/4 8/4
f 4/5 3/5 7/5 8/5
f 5/6 6/6 2/6 1/6
)";

using testsupport::near;

// A face colour as the fixed light shows a face turned straight at the eye.
Color4B litFront(Color4B c, Color3B tint = Color3B::WHITE) {
    const float shade = Sprite3D::kAmbient + Sprite3D::kDiffuse * Sprite3D::lightDirection().dot(Vec3(0, 0, 1));
    auto ch = [&](uint8_t v, uint8_t t) { return static_cast<uint8_t>(v * (t / 255.f) * shade + 0.5f); };
    return {ch(c.r, tint.r), ch(c.g, tint.g), ch(c.b, tint.b), 255};
}

class Sprite3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("sprite3d_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        write("cube.obj", kCubeObj);
        sheetpack::Image tex{"cube", 24, 4, std::vector<uint8_t>(24 * 4 * 4)};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 24; ++x) {
                const Color4B c = kFaceColours[x / 4];
                uint8_t* p = &tex.rgba[static_cast<size_t>((y * 24 + x) * 4)];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
            }
        std::string error;
        ASSERT_TRUE(sheetpack::savePng(tex, (dir_ / "cube.png").string(), error)) << error;
        // A quarter-size view of the full design area, so the perspective is the game's own.
        harness_ = std::make_unique<Harness>(284, 160);
        FileUtils::getInstance()->addSearchPath(dir_.string(), true);
        scene_ = Scene::create();
        harness_->run(scene_);
    }
    void TearDown() override {
        harness_.reset();
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    // A cube of side 100 points in the middle of the design area.
    Sprite3D* addCube() {
        Sprite3D* cube = Sprite3D::create("cube.obj", "cube.png");
        if (!cube) return nullptr;
        cube->setScale(50);
        cube->setPosition(568, 320);
        scene_->addChild(cube);
        return cube;
    }

    std::filesystem::path dir_;
    std::unique_ptr<Harness> harness_;
    Scene* scene_ = nullptr;
};

TEST_F(Sprite3DTest, CubeFromTheFrontShowsOnlyItsLitFrontFace) {
    Sprite3D* cube = addCube();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->getMesh().triangleCount(), 12u);  // six quads fanned into triangles
    EXPECT_TRUE(near(harness_->pixel(568, 320), litFront(Color4B::RED)));
    EXPECT_TRUE(near(harness_->pixel(610, 360), litFront(Color4B::RED)));
    // Seen straight on, every other face points away from the eye.
    EXPECT_EQ(cube->getDrawnTriangleCount(), 2);
    // The front face sits 50 points nearer the eye, so perspective makes it larger than 100 points.
    // Perspective: the front face, 50 points nearer the eye than the centre, spans about +-55 points;
    // raised by another 200 it grows to about +-91.
    EXPECT_TRUE(near(harness_->pixel(568 + 64, 320), Color4B::BLACK));
    cube->setPositionZ(200);
    EXPECT_TRUE(near(harness_->pixel(568 + 84, 320 - 84), litFront(Color4B::RED)));
    EXPECT_TRUE(near(harness_->pixel(568 + 100, 320), Color4B::BLACK));
    EXPECT_EQ(cube->getDrawnTriangleCount(), 2);
    cube->setPositionZ(0);
    // Mirroring turns the winding round; the same face must still be the one that shows.
    cube->setScaleX(-50);
    EXPECT_TRUE(near(harness_->pixel(568, 320), litFront(Color4B::RED)));
    EXPECT_EQ(cube->getDrawnTriangleCount(), 2);
    cube->setScaleX(50);
    // Tint multiplies into the lit colour.
    cube->setColor(Color3B(128, 128, 128));
    EXPECT_TRUE(near(harness_->pixel(568, 320), litFront(Color4B::RED, Color3B(128, 128, 128))));
}

TEST_F(Sprite3DTest, NearerTrianglesDrawOverFartherOnesWhateverTheFileOrder) {
    // Two squares facing the eye, the near red one first in the file.
    write("layers.obj", R"(v -1 -1 1
v 1 -1 1
v 1 1 1
v -1 1 1
v -1 -1 -1
v 1 -1 -1
v 1 1 -1
v -1 1 -1
vt 0.0833 0.5
vt 0.25 0.5
f 1/1 2/1 3/1 4/1
f 5/2 6/2 7/2 8/2
)");
    Sprite3D* layers = Sprite3D::create("layers.obj", "cube.png");
    ASSERT_NE(layers, nullptr);
    layers->setScale(50);
    layers->setPosition(568, 320);
    scene_->addChild(layers);
    EXPECT_TRUE(near(harness_->pixel(568, 320), litFront(Color4B::RED)));
    EXPECT_EQ(layers->getDrawnTriangleCount(), 4);
}

TEST_F(Sprite3DTest, RotateBy3DTurnsTheCube) {
    Sprite3D* cube = addCube();
    ASSERT_NE(cube, nullptr);
    cube->runAction(RotateBy3D::create(1.0f, Vec3(0, 90, 0)));
    harness_->step(30);
    // Half way two faces show, each turned 45 degrees from the eye.
    harness_->draw();
    EXPECT_EQ(cube->getDrawnTriangleCount(), 4);
    harness_->step(30);
    EXPECT_FLOAT_EQ(cube->getRotation3D().y, 90.f);
    // A quarter turn about y brings the -x face to the front.
    EXPECT_TRUE(near(harness_->pixel(568, 320), litFront(Color4B::YELLOW)));
    EXPECT_EQ(cube->getDrawnTriangleCount(), 2);
}

TEST_F(Sprite3DTest, MalformedObjFilesGiveNull) {
    setLogLevel(LogLevel::Error);
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"no faces", "this is not an obj file\n"},
        {"vertices only", tri},
        {"index past the end", tri + "f 1 2 4\n"},
        {"relative index before the start", tri + "f -5 1 2\n"},
        {"texture index past the end", tri + "vt 0 0\nf 1/1 2/2 3/1\n"},
        {"infinite coordinate", "v 1e999 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
        {"face of more corners than a byte counts", tri + "f" + [] {
             std::string s;
             for (int i = 0; i < 300; ++i) s.append(" ").append(std::to_string(i % 3 + 1));
             return s;
         }() + "\n"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("bad.obj", c.text);
        FileUtils::getInstance()->purgeCachedEntries();
        ObjMesh mesh;
        std::string error;
        EXPECT_FALSE(parseObjMesh(std::vector<uint8_t>(c.text.begin(), c.text.end()), mesh, error));
        EXPECT_EQ(Sprite3D::create("bad.obj", "cube.png"), nullptr);
    }
    EXPECT_EQ(Sprite3D::create("missing.obj", "cube.png"), nullptr);
    // A missing texture is not fatal: the mesh draws in its tint.
    write("good.obj", tri + "f 1 2 3\n");
    Sprite3D* untextured = Sprite3D::create("good.obj", "missing.png");
    ASSERT_NE(untextured, nullptr);
    EXPECT_EQ(untextured->getTexture(), nullptr);
    setLogLevel(LogLevel::Debug);
}

}  // namespace
