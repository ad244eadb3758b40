#include "game/battle/scene/SceneGame.h"

#include "engine/draw/DrawNode.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/platform/AdMob.h"

namespace zr {

namespace {
constexpr const char* kSheets[][2] = {{"ui_utility.plist", "ui_utility.pvr.ccz"},
                                      {"ui_cm.plist", "ui_cm.pvr.ccz"},
                                      {"ui_cmgame.plist", "ui_cmgame.pvr.ccz"},
                                      {"ui_game.plist", "ui_game.pvr.ccz"}};

STouchInfo infoOf(const engine::Touch* touch) {
    STouchInfo info;
    info.id = touch->getId();
    info.startCaptured = true;  // the engine keeps every touch's start from its first report
    info.startLocation = touch->getStartLocation();
    info.location = touch->getLocation();
    info.previousLocation = touch->getPreviousLocation();
    return info;
}
}  // namespace

engine::Scene* SceneGame::createScene(SGame& game) { return createSceneOf<SceneGame>(game); }

SceneGame::SceneGame() {
    MngGame::destroyIns();  // every battle starts with a new manager
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const auto& sheet : kSheets) cache->addSpriteFramesWithFile(sheet[0], sheet[1]);
}

SceneGame::~SceneGame() {
    if (touchListener) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener);
        touchListener->release();
        touchListener = nullptr;
    }
    auto* cache = engine::SpriteFrameCache::getInstance();
    cache->removeSpriteFramesFromFile("ui_game.plist");
    cache->removeSpriteFramesFromFile("ui_cmgame.plist");
}

bool SceneGame::init(const SGame& record) {
    if (!SceneBase::init()) return false;
    game = record;
    game.sceneNode = this;
    const int z[6] = {0, 1, 2, 3, 4, 7};
    for (size_t i = 0; i < 6; ++i) {
        engine::Layer* layer = engine::Layer::create();
        game.layers[i] = layer;
        addChild(layer, z[i]);
    }
    auto* cover = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), 1136, 740);
    addChild(cover, 8, kTagCover);

    touchListener = engine::EventListenerTouchAllAtOnce::create();
    touchListener->retain();
    touchListener->onTouchesBegan = [this](const std::vector<engine::Touch*>& t) { touchesBegan(t); };
    touchListener->onTouchesMoved = [this](const std::vector<engine::Touch*>& t) { touchesMoved(t); };
    touchListener->onTouchesEnded = [this](const std::vector<engine::Touch*>& t) { touchesEnded(t); };
    touchListener->onTouchesCancelled = [](const std::vector<engine::Touch*>&) {};  // kept until an end
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);

    Sound::getIns()->stopBGM(true);
    fb_admob::AdMob::getIns()->initAdMobBanner(0);
    setSeq(1);
    return true;
}

void SceneGame::touchesBegan(const std::vector<engine::Touch*>& touches) {
    for (engine::Touch* touch : touches) {
        STouchInfo info = infoOf(touch);
        info.beganTime = zrutil::Util::getIns()->getTimeMs();
        touchMap[info.id] = info;
    }
}

void SceneGame::touchesMoved(const std::vector<engine::Touch*>& touches) {
    for (engine::Touch* touch : touches) {
        auto it = touchMap.find(touch->getId());
        if (it == touchMap.end()) continue;
        const uint64_t began = it->second.beganTime;
        it->second = infoOf(touch);
        it->second.beganTime = began;
    }
}

void SceneGame::touchesEnded(const std::vector<engine::Touch*>& touches) {
    for (engine::Touch* touch : touches) {
        auto it = touchMap.find(touch->getId());
        if (it == touchMap.end()) continue;
        // The entry as the last report left it; the handler gets it while the touch is still listed.
        const STouchInfo info = it->second;
        MngGame::getIns()->touchEnd(info);
        touchMap.erase(info.id);
    }
}

void SceneGame::drawMobLines(engine::DrawNode* lines) {
    if (!lines) return;
    lines->clear();
    lines->setLineWidth(1.0f);
    const engine::Color4F colour(1.0f, 1.0f, 1.0f, 128.0f / 255.0f);
    for (const auto& path : MngGame::getIns()->getMobLine())
        if (path && path->points.size() >= 2) lines->drawCardinalSpline(path->points, 0.5f, 100, colour);
}

void SceneGame::onDraw(engine::Renderer& renderer, const engine::Mat4& transform) {
    if (!debugLines) debugLines = engine::DrawNode::create();
    debugModelView = transform;
    drawMobLines(debugLines.get());
    debugLines->draw(renderer, debugModelView);
}

void SceneGame::update(float dt) {
    SceneBase::update(dt);
    switch (seq) {
        case 0: seqInit(dt); break;
        case 1: seqLoad(dt); break;
        case 2: seqTuto(dt); break;
        case 3: seqStart(dt); break;
        case 4: seqPlay(dt); break;
        case 5: seqPause(dt); break;
        case 6: seqEvent(dt); break;
        case 7: seqDeath(dt); break;
        case 8: seqDestroy(dt); break;
        case 9: seqGameOver(dt); break;
        case 10: seqClear(dt); break;
        default: break;
    }
    checkMngGameState();
}

void SceneGame::checkMngGameState() {
    const int s = static_cast<int>(MngGame::getIns()->getMngGameState());
    if (s >= 1 && s <= 8 && seq != s + 2) setSeq(s + 2);
}

void SceneGame::onEnter() {
    SceneBase::onEnter();
    MngGame::getIns()->onEnter();
}

void SceneGame::onExit() {
    SceneBase::onExit();
    MngGame::getIns()->onExit();
    touchMap.clear();
}

void SceneGame::appDidEnterBg() {
    SceneBase::appDidEnterBg();
    MngGame::getIns()->appDidEnterBg();
    touchMap.clear();
}

void SceneGame::appWillEnterFg() {
    SceneBase::appWillEnterFg();
    MngGame::getIns()->appWillEnterFg();
}

void SceneGame::seqInit(float) {
    if (step == 0) step = -1;
}

void SceneGame::seqStart(float) {
    if (step != 0) return;
    MngGame::getIns()->showStart();
    step = -1;
}

void SceneGame::seqPlay(float) {
    MngGame* mng = MngGame::getIns();
    if (step == 0) {
        mng->showPlay();
        step = 1;
        return;
    }
    mng->touch(touchMap);
    mng->updatePlay();
}

void SceneGame::seqPause(float) {
    if (step == 0) step = -1;
}

void SceneGame::seqEvent(float) {
    if (step != 0) return;
    MngGame::getIns()->showEvent();
    step = -1;
}

void SceneGame::seqDeath(float) {
    if (step != 0) return;
    MngGame::getIns()->showGameOver();
    step = -1;
}

void SceneGame::seqDestroy(float) {
    if (step == 0 && MngGame::getIns()->showDestory()) step = -1;
}

void SceneGame::seqGameOver(float) {
    if (step == 0) step = -1;
}

void SceneGame::seqClear(float) {
    MngGame* mng = MngGame::getIns();
    if (step == 0) {
        mng->showClear();
        step = 1;
        return;
    }
    mng->updateClear();
}

}  // namespace zr
