// The engine's media on the sample content: a sheet sprite, a nine-slice window, TrueType and bitmap-font
// labels with Japanese text, a particle system and a turning textured sphere, drawn headless. Writes
// showcase.png into the build tree's tests folder for a look, and probes a few pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <unistd.h>

#include "engine/actions/Actions.h"
#include "engine/draw/Sprite3D.h"
#include "engine/files/FileUtils.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureContainer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/testing/Harness.h"
#include "engine/text/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/CheckBox.h"
#include "engine/ui/controls/Slider.h"
#include "engine/ui/scrolling/PageView.h"
#include "engine/ui/scrolling/ScrollView.h"
#include "host/DefaultSecrets.h"
#include "tests/common/PixelAssert.h"
#include "tools/sheetpack/SheetPacker.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// A UV sphere of radius 1 with texture coordinates, as OBJ text.
std::string sphereObj(int rings, int segments) {
    // Writes (rings + 1) * (segments + 1) vertices. The last column repeats the positions of the
    // first with u = 1 instead of 0; with shared vertices the last strip of faces would run the
    // texture backwards across the seam. For 16 rings and 24 segments that makes 425 vertices and
    // 768 triangles.
    std::ostringstream obj;
    const float pi = std::numbers::pi_v<float>;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            // theta runs from 0 at the top pole (y = 1) to pi at the bottom one, while phi goes
            // once round the y axis.
            const float theta = pi * static_cast<float>(r) / static_cast<float>(rings);
            const float phi = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
            obj << "v " << std::sin(theta) * std::cos(phi) << ' ' << std::cos(theta) << ' '
                << std::sin(theta) * std::sin(phi) << '\n';
            // v falls from 1 at the top row to 0 at the bottom row. One vt line follows each v
            // line, so a single index serves both in the faces.
            obj << "vt " << static_cast<float>(s) / static_cast<float>(segments) << ' '
                << 1 - static_cast<float>(r) / static_cast<float>(rings) << '\n';
        }
    // OBJ indices start at 1 and a row holds segments + 1 vertices: with 24 segments, at(0, 0) is
    // 1 and at(1, 0) is 26.
    auto at = [&](int r, int s) { return r * (segments + 1) + s + 1; };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // a and d lie on the upper ring, b and c below them. The triangles a-d-c and a-c-b run
            // counter-clockwise seen from outside, so their normals point outwards; swapping two
            // corners would turn a face inside out. At the poles one triangle of each pair shrinks
            // to a line, which does no harm to the shape.
            const int a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            obj << "f " << a << '/' << a << ' ' << d << '/' << d << ' ' << c << '/' << c << '\n';
            obj << "f " << a << '/' << a << ' ' << c << '/' << c << ' ' << b << '/' << b << '\n';
        }
    return obj.str();
}

// Bands of blue and green, so that the turning shows.
sheetpack::Image planetTexture() {
    sheetpack::Image img{"planet.png", 128, 64, std::vector<uint8_t>(128 * 64 * 4)};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            uint8_t* p = &img.rgba[static_cast<size_t>((y * 128 + x) * 4)];
            // Squares of 16 pixels alternate in both directions: (0, 0) gives 0 and is land, (16,
            // 0) gives 1 and is sea, (16, 16) gives 2 and is land again. Eight squares fit the
            // width, an even number, so the pattern also carries on across the sphere's seam.
            const bool land = ((x / 16) + (y / 16)) % 2 == 0;
            p[0] = land ? 60 : 30;
            p[1] = land ? 170 : 90;
            p[2] = land ? 80 : 200;
            p[3] = 255;
        }
    return img;
}

using testsupport::near;

TEST(Showcase, SampleContentDrawsEveryKindOfMedia) {
    const std::string assets = TOLVARN_ASSETS_DIR;
    ASSERT_TRUE(fs::exists(assets + "/Local/UI/Utility/ui_utility.plist")) << "build the content first";
    // The process id keeps runs at the same time from writing into each other's folder.
    const fs::path temp = fs::temp_directory_path() / ("showcase_" + std::to_string(getpid()));
    fs::create_directories(temp);
    {
        // The stream is a temporary, closed at the end of this statement, so the model is
        // completely on disk before Sprite3D reads it below.
        std::ofstream(temp / "model_sphere.obj") << sphereObj(16, 24);
        std::string error;
        ASSERT_TRUE(sheetpack::savePng(planetTexture(), (temp / "tex_sphere.png").string(), error)) << error;
    }

    Harness h;
    const auto& key = host::kDefaultTextureKey;
    // The key is held by the class and not by a single texture, so it is set once, ahead of
    // loading anything from the assets folder.
    TextureContainer::setKey(key[0], key[1], key[2], key[3]);
    // The files below are named without a folder and found through these paths. The temp folder is
    // among them for the generated sphere model and its texture.
    FileUtils::getInstance()->setSearchPaths({assets + "/Local/UI/Utility", assets + "/Local/Particle",
                                              assets + "/Font", temp.string()});

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(40, 48, 72, 255)));
    // The frames have to be in the cache before the window and the yes button below ask for them
    // by name.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui_utility.plist"));

    Scale9Sprite* window =
        Scale9Sprite::createWithSpriteFrameName("ui_utility_window_detail_black.png", Rect(10, 10, 30, 30));
    ASSERT_NE(window, nullptr);
    // Far larger than the 30 x 30 inset, so the middle must stretch. Around (330, 420) the window
    // covers x from 50 to 610 and y from 310 to 530, which puts the probe at (100, 330) inside it,
    // clear of both labels.
    window->setContentSize(Size(560, 220));
    window->setPosition(Vec2(330, 420));
    scene->addChild(window);

    // The text mixes hiragana, kanji, Japanese punctuation and Latin letters in one label.
    Label* japanese = Label::createWithTTF("ようこそ、星の海へ。Tolvarn3", "GenEiGothicM-SemiBold.ttf", 30);
    ASSERT_NE(japanese, nullptr);
    japanese->setPosition(Vec2(330, 450));
    scene->addChild(japanese);
    Label* bitmap = Label::createWithBMFont("font_main.fnt", "Planet stamina 100%");
    ASSERT_NE(bitmap, nullptr);
    bitmap->setScale(0.4f);  // drawn at 100 points, for the result screen's half size
    bitmap->setPosition(Vec2(330, 380));
    scene->addChild(bitmap);

    Sprite* yes = Sprite::createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName("ui_utility_yes_off.png"));
    ASSERT_NE(yes, nullptr);
    yes->setPosition(Vec2(330, 200));
    scene->addChild(yes);

    ParticleSystem* stars = ParticleSystem::create("ps_stars.plist");
    ASSERT_NE(stars, nullptr);
    stars->setPosition(Vec2(800, 120));
    scene->addChild(stars);

    Sprite3D* planet = Sprite3D::create("model_sphere.obj", "tex_sphere.png");
    ASSERT_NE(planet, nullptr);
    // The model has radius 1, so the scale is the radius in points: the planet covers about 700 to
    // 1000 across and 250 to 550 up, away from the window and the button.
    planet->setScale(150);
    planet->setPosition(Vec2(850, 400));
    // One full turn about the vertical axis takes four seconds and then repeats, so the planet is
    // still turning whenever the picture is taken.
    planet->runAction(RepeatForever::create(RotateBy3D::create(4.0f, Vec3(0, 360, 0))));
    scene->addChild(planet);

    h.run(scene);
    h.step(45);
    EXPECT_TRUE(h.screenshot(TOLVARN_TEST_OUTPUT_DIR "/showcase.png"));

    EXPECT_TRUE(near(h.pixel(330, 200), Color4B(0x2f, 0xa8, 0x4f, 255), 40)) << "the sheet frame of the yes button";
    EXPECT_TRUE(near(h.pixel(100, 330), Color4B(0x0a, 0x0a, 0x14, 255), 40)) << "inside the nine-slice window";
    const Color4B sphere = h.pixel(850, 400);
    // The background has a green value of 48, while the two planet colours have 90 and 170. The
    // check therefore need not know which square faces the viewer after 45 steps, and leaves room
    // for shading.
    EXPECT_GT(sphere.g, 60) << "the lit sphere in front of the background";

    // The cache is one instance for the whole process. Dropping it keeps these frames from
    // reaching the next test, which loads the sheet itself.
    SpriteFrameCache::destroyInstance();
    fs::remove_all(temp);
}

// A solid image of one colour, written as PNG under dir.
void solidPng(const fs::path& dir, const std::string& name, int w, int h, Color4B c) {
    sheetpack::Image img{name, w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4))};
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = c.r;
        img.rgba[i + 1] = c.g;
        img.rgba[i + 2] = c.b;
        img.rgba[i + 3] = c.a;
    }
    std::string error;
    ASSERT_TRUE(sheetpack::savePng(img, (dir / name).string(), error)) << error;
}

TEST(Showcase, WidgetsAndAnAnimatedSkeleton) {
    const std::string assets = TOLVARN_ASSETS_DIR;
    ASSERT_TRUE(fs::exists(assets + "/Local/UI/Utility/ui_utility.plist")) << "build the content first";
    const fs::path temp = fs::temp_directory_path() / ("showcase_ui_" + std::to_string(getpid()));
    fs::create_directories(temp);
    // copy_file refuses to overwrite by default, so the folder must not already hold these files.
    fs::copy_file(fs::path(TOLVARN_SOURCE_DIR) / "tests/data/skeleton/hero.json", temp / "hero.json");
    fs::copy_file(fs::path(TOLVARN_SOURCE_DIR) / "tests/data/skeleton/hero.atlas", temp / "hero.atlas");
    // The plain colours double as expected values: this one is probed as the skeleton's body, and
    // that of progress.png as the filled part of the slider.
    solidPng(temp, "hero.png", 16, 16, Color4B(255, 200, 60, 255));
    solidPng(temp, "bar.png", 240, 16, Color4B(70, 70, 90, 255));
    solidPng(temp, "progress.png", 240, 16, Color4B(80, 200, 120, 255));
    solidPng(temp, "ball.png", 28, 28, Color4B(240, 240, 255, 255));
    solidPng(temp, "box.png", 40, 40, Color4B(200, 200, 220, 255));
    solidPng(temp, "box_on.png", 40, 40, Color4B(255, 255, 255, 255));
    solidPng(temp, "cross.png", 24, 24, Color4B(220, 60, 60, 255));
    solidPng(temp, "box_off.png", 40, 40, Color4B(90, 90, 90, 255));
    solidPng(temp, "cross_off.png", 24, 24, Color4B(90, 40, 40, 255));

    Harness h;
    const auto& key = host::kDefaultTextureKey;
    TextureContainer::setKey(key[0], key[1], key[2], key[3]);
    FileUtils::getInstance()->setSearchPaths({assets + "/Local/UI/Utility", assets + "/Font", temp.string()});
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui_utility.plist"));

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 34, 52, 255)));

    // A list of buttons in a scroll view, scrolled part way down.
    auto* list = ui::ScrollView::create();
    list->setDirection(ui::ScrollView::Direction::VERTICAL);
    list->setContentSize(Size(260, 400));
    // Ten rows of 110 make 1100 points of content behind a 400 point opening, leaving 700 to
    // scroll.
    list->setInnerContainerSize(Size(260, 10 * 110));
    list->setPosition(Vec2(40, 120));
    for (int i = 0; i < 10; ++i) {
        // PLIST has the three names looked up among the sheet's frames and not as separate image
        // files, so the sheet must be loaded by now.
        auto* b = ui::Button::create("ui_utility_select_off.png", "ui_utility_select_on.png", "ui_utility_select_dis.png",
                                     ui::Widget::TextureResType::PLIST);
        ASSERT_NE(b, nullptr);
        b->setTitleText("Quest " + std::to_string(i + 1));
        b->setTitleFontName("GenEiGothicM-SemiBold.ttf");
        b->setTitleFontSize(26);
        // y grows upwards, so the first button goes to the top: its centre is at 1100 - 55 = 1045,
        // and the tenth ends at 55, half a row above the bottom.
        b->setPosition(Vec2(130, 10 * 110 - 55 - i * 110.f));
        list->addChild(b);
    }
    list->jumpToPercentVertical(30);
    scene->addChild(list);

    // A page view of three coloured pages, on its second page.
    auto* pages = ui::PageView::create();
    pages->setContentSize(Size(300, 180));
    pages->setPosition(Vec2(360, 340));
    const Color3B colours[3] = {Color3B(200, 80, 80), Color3B(80, 160, 220), Color3B(120, 200, 90)};
    for (const Color3B& c : colours) {
        auto* page = ui::Layout::create();
        // Each page has the size of the view, so exactly one fills it when the view is at rest.
        page->setContentSize(Size(300, 180));
        page->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        page->setBackGroundColor(c);
        pages->addPage(page);
    }
    // The index counts from 0, so this is the blue page, the colour probed at (510, 400). The view
    // covers x from 360 to 660 and y from 340 to 520, with the probe well inside.
    pages->setCurrentPageIndex(1);
    scene->addChild(pages);

    auto* slider = ui::Slider::create("bar.png", "ball.png");
    ASSERT_NE(slider, nullptr);
    slider->loadProgressBarTexture("progress.png");
    // The 240 point bar centred on 510 runs from 390 to 630, and 65 percent of it ends at 546. The
    // probe at x = 440 thus lies on the filled part, left of the ball.
    slider->setPercent(65);
    slider->setPosition(Vec2(510, 240));
    scene->addChild(slider);

    auto* check = ui::CheckBox::create("box.png", "box_on.png", "cross.png", "box_off.png", "cross_off.png");
    ASSERT_NE(check, nullptr);
    check->setSelected(true);
    check->setPosition(Vec2(510, 160));
    scene->addChild(check);

    // The skeleton swings its arm; its hand shows the sword instead of its default attachment.
    SkeletonNode* hero = SkeletonNode::createWithJsonFile("hero.json", "hero.atlas", 4);
    ASSERT_NE(hero, nullptr);
    // The result is checked because a slot or attachment name that hero.json lacks would otherwise
    // show up merely as a wrong picture.
    ASSERT_TRUE(hero->setAttachment("hand", "sword"));
    ASSERT_NE(hero->setAnimation(0, "swing", true), nullptr);
    hero->setPosition(Vec2(860, 260));
    scene->addChild(hero);

    // Hero 1 of the sample cloud, as the battle will load it.
    FileUtils::getInstance()->addSearchPath(assets + "/../cloud/Package/Character/Hero");
    SkeletonNode* sample = SkeletonNode::createWithJsonFile("hero_no1.json", "hero_no1.atlas");
    ASSERT_NE(sample, nullptr);
    // EXPECT and not ASSERT: without the animation the rest of the scene is still drawn and
    // probed.
    EXPECT_NE(sample->setAnimation(0, "idle", true), nullptr);
    sample->setPosition(Vec2(1000, 400));
    scene->addChild(sample);

    h.run(scene);
    // The page view, the slider and the skeletons are advanced together before the picture is
    // taken; the probes below read that same state.
    h.step(20);
    EXPECT_TRUE(h.screenshot(TOLVARN_TEST_OUTPUT_DIR "/showcase_ui.png"));
    EXPECT_TRUE(near(h.pixel(510, 400), Color4B(80, 160, 220, 255), 12)) << "the page view's second page";
    EXPECT_TRUE(near(h.pixel(440, 240), Color4B(80, 200, 120, 255), 30)) << "the slider's progress left of the ball";
    EXPECT_TRUE(near(h.pixel(860, 260), Color4B(255, 200, 60, 255), 40)) << "the skeleton's body";
    // Nothing touches the box during the steps, so the state set before the scene ran must still
    // hold.
    EXPECT_TRUE(check->isSelected());

    SpriteFrameCache::destroyInstance();
    fs::remove_all(temp);
}

}  // namespace
