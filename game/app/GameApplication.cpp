/*
 * Brings the game from an empty process to its boot scene and passes background and foreground
 * changes on. Launch runs in a fixed order: view and design resolution, search paths and package
 * list, texture key, cloud and ad services, and the first scene last. Both background hooks treat
 * the frame loop first, then audio, and end with the layer found by activeSceneLayer.
 */
#include "game/app/GameApplication.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/media/TextureContainer.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/LaunchConfig.h"
#include "game/app/SceneBase.h"
#include "game/app/SceneBoot.h"
#include "game/common/media/Sound.h"
#include "game/data/loading/Package.h"
#include "game/data/records/CmUtil.h"
#include "game/platform/AdMob.h"
#include "host/cloud/CloudApp.h"

namespace {
constexpr const char* kWindowName = "Tolvarn3";
// Also the size of the window created when the host has set no view.
constexpr float kDesignWidth = 1136;
constexpr float kDesignHeight = 640;
constexpr float kFrameInterval = 1.0f / 60.0f;  // 0.016666668 as the engine is given it
}  // namespace

// The start hook resets its owner before making a new delegate, so this teardown never hits a
// successor's audio or utilities.
GameApplication::~GameApplication() {
    engine::AudioEngine::end();
    zr::CmUtil::destroyIns();
}

void GameApplication::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    engine::GLView::setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // A view the host has already set is kept; otherwise a window is made, and failure ends the
    // launch before anything is loaded.
    if (!director->getOpenGLView()) {
        engine::GLView* view = engine::GLView::createWithWindow(kWindowName, static_cast<int>(kDesignWidth),
                                                                static_cast<int>(kDesignHeight));
        if (!view) {
            engine::logError("app", "no view to draw into");
            return false;
        }
        director->setOpenGLView(view);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);
    // ShowAll keeps the aspect ratio: on 1920x1080 the scale is min(1.690, 1.6875), so the picture
    // is 1917 wide with thin side borders.
    director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ShowAll);

    zr::CmUtil::getIns()->setSearchPath();
    zr::Package::getIns()->load();

    // The key is a setting handed over by the host; it is never written down here nor logged.
    const zr::LaunchConfig& config = zr::LaunchConfig::get();
    engine::TextureContainer::setKey(config.textureKey[0], config.textureKey[1], config.textureKey[2],
                                     config.textureKey[3]);

    host::cloud::App::create(config.cloudOptions);
    fb_admob::AdMob::initializeSdk(config.adAppId);

    // The save data is not touched here: the title loads it.
    director->runWithScene(zr::SceneBoot::createScene());
    return true;
}

zr::SceneBase* GameApplication::activeSceneLayer() {
    // Peeking avoids creating a director just to ask for its scene.
    engine::Director* director = engine::Director::peekInstance();
    engine::Scene* running = director ? director->getRunningScene() : nullptr;
    if (!running) return nullptr;
    const auto& children = running->getChildren();
    if (children.size() < 2 || !children.at(1)) return nullptr;
    // If a scene's init failed, its layer was removed and the second child is the plain layerZ2,
    // so the cast gives null.
    return dynamic_cast<zr::SceneBase*>(children.at(1));
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->pauseMusic();
    audio->pauseAllEffects();
    zr::Sound::getIns()->pauseBGM();
    // SceneBase saves the save data in this call, unless a subclass overrides it.
    if (zr::SceneBase* layer = activeSceneLayer()) layer->appDidEnterBg();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->resumeMusic();
    audio->resumeAllEffects();
    zr::Sound::getIns()->resumeBGM();
    if (zr::SceneBase* layer = activeSceneLayer()) layer->appWillEnterFg();
}
