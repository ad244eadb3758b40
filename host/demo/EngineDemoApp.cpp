/*
 * Builds one demo scene of coloured sprites for a 1136 by 640 design area and hands it to the
 * director once a view exists. Launching sets the texture key, opens a window if there is none
 * yet, then runs the scene; from then on the engine's actions and a touch listener drive what is
 * seen. Going to the background stops the director's animation and coming back starts it again, so
 * the two calls work as a pair.
 */
#include "host/demo/EngineDemoApp.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/media/TextureContainer.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/LaunchConfig.h"

namespace host {
namespace {

using namespace engine;

Sprite* makeSquare(const Color3B& color, float side) {
    Sprite* s = Sprite::create();
    s->setTextureRect(Rect(0, 0, side, side));
    s->setColor(color);
    return s;
}

Scene* buildDemoScene() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(24, 32, 64, 255)));

    // A row of squares that bob out of phase, and one that spins in the middle.
    for (int i = 0; i < 8; ++i) {
        // Red climbs and blue falls by 20 a square: i = 7 gives red 220 and blue 100, so both stay
        // within a byte.
        Sprite* s = makeSquare(Color3B(static_cast<uint8_t>(80 + i * 20), 180, static_cast<uint8_t>(240 - i * 20)), 48);
        // The centres run from x = 168 to 168 + 7 * 114 = 966, which leaves nearly equal margins
        // in the 1136 wide design.
        s->setPosition(Vec2(168.f + i * 114.f, 200));
        scene->addChild(s);
        // The endless bob starts from a callback, so the delay below is served once and is not
        // part of the loop.
        auto start = CallFunc::create([s] {
            s->runAction(RepeatForever::create(Sequence::create({EaseSineInOut::create(MoveBy::create(0.8f, Vec2(0, 120))),
                                                                 EaseSineInOut::create(MoveBy::create(0.8f, Vec2(0, -120)))})));
        });
        s->runAction(Sequence::create({DelayTime::create(static_cast<float>(i) * 0.12f), start}));
    }
    Sprite* spinner = makeSquare(Color3B(255, 200, 40), 120);
    spinner->setPosition(Vec2(568, 450));
    spinner->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
    scene->addChild(spinner);

    auto* listener = EventListenerTouchOneByOne::create();
    // Returning true claims the touch. The dot removes itself after its half second, so taps do
    // not pile up sprites.
    listener->onTouchBegan = [scene](Touch* touch) {
        Sprite* dot = makeSquare(Color3B::WHITE, 24);
        dot->setPosition(touch->getLocation());
        scene->addChild(dot, 10);
        dot->runAction(Sequence::create({Spawn::create({ScaleTo::create(0.5f, 3.0f), FadeOut::create(0.5f)}),
                                         RemoveSelf::create()}));
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    return scene;
}

}  // namespace

bool EngineDemoApp::applicationDidFinishLaunching() {
    const auto& key = zr::LaunchConfig::get().textureKey;
    TextureContainer::setKey(key[0], key[1], key[2], key[3]);
    Director* director = Director::getInstance();
    // A view set earlier is kept. When no window can be made, the launch ends with false before a
    // scene is run.
    if (!director->getOpenGLView()) {
        GLView* view = GLView::createWithWindow("Tolvarn3", 1136, 640);
        if (!view) return false;
        director->setOpenGLView(view);
    }
    director->getOpenGLView()->setDesignResolutionSize(1136, 640, ResolutionPolicy::ShowAll);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(buildDemoScene());
    return true;
}

void EngineDemoApp::applicationDidEnterBackground() {
    logInfo("demo", "entered background");
    Director::getInstance()->stopAnimation();
}

void EngineDemoApp::applicationWillEnterForeground() {
    logInfo("demo", "will enter foreground");
    Director::getInstance()->startAnimation();
}

}  // namespace host
