// The stage map's building, its planets and its touches. The rules it applies (drag bounds, prices, the
// planet of a quest) live in StageMapRules.

#include "game/scenes/stage/SceneStage.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/draw/Sprite3D.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/input/Touch.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/sprites/ParallaxNode.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/scene/transitions/Transition.h"
#include "game/app/LaunchConfig.h"
#include "game/battle/SGame.h"
#include "game/battle/manager/MngGame.h"
#include "game/battle/scene/SceneGame.h"
#include "game/common/Pool.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/platform/Pif.h"
#include "game/scenes/menu/LayerMenu.h"
#include "game/scenes/stage/LayerQuestDetail.h"
#include "game/scenes/stage/StageMapRules.h"
#include "game/scenes/stage/StageNotices.h"
#include "game/scenes/story/SceneStory.h"

namespace zr {
namespace {

// The destructor drops the stage sheet alone; the utility and cm sheets are shared and stay in the
// frame cache when the map goes.
constexpr const char* kSheetUtility = "ui_utility.plist";
constexpr const char* kTextureUtility = "ui_utility.pvr.ccz";
constexpr const char* kSheetCm = "ui_cm.plist";
constexpr const char* kTextureCm = "ui_cm.pvr.ccz";
constexpr const char* kSheetStage = "ui_stage.plist";
constexpr const char* kTextureStage = "ui_stage.pvr.ccz";
constexpr const char* kPlanetModel = "model_planet.obj";
constexpr ESoundBgm kMapMusic = static_cast<ESoundBgm>(1);
constexpr ESoundSe kSeRefused = static_cast<ESoundSe>(4);
constexpr ESoundSe kSeRevivalPaid = static_cast<ESoundSe>(49);
constexpr ESoundSe kSeRevived = static_cast<ESoundSe>(41);
constexpr EEventFlag kFlagStorySeen = static_cast<EEventFlag>(1);
const engine::Vec3 kPlanetTilt(30.0f, 0.0f, 30.0f);
// Gives the planet nodes and the black hole their tap area. A bare node has no size of its own,
// and centredRect measures this size, not the model or the particles drawn inside.
const engine::Size kPlanetSize(100.0f, 100.0f);

// Relative positioning ties living particles to the emitter's parent, so dust, debris and warps
// scroll with the map instead of trailing behind it. The result is null when the file can't be
// loaded, and the callers here test for that.
engine::ParticleSystem* particles(const std::string& file) {
    engine::ParticleSystem* system = engine::ParticleSystem::create(file);
    if (system) system->setPositionType(engine::ParticleSystem::PositionType::Relative);
    return system;
}

std::string num(uint32_t n) { return std::to_string(n); }

std::string localized(const std::string& key) { return zrutil::Util::getIns()->getLocalized(key); }

// The highest quest number, taken from setting record 1. Without that record it is 0, so the loops
// that run from 1 up to it do nothing and the map simply has no planets.
uint32_t questMax() {
    const SDataSetting* setting = CmUtil::getIns()->getDataSetting(1);
    return setting ? setting->quest : 0;
}

// Null for an unknown number. It is also handed as a function to the stagemap rules, which lets
// them look up records without knowing CmUtil.
const SDataQuest* questRecord(uint32_t no) { return CmUtil::getIns()->getDataQuest(no); }

// The world rectangle of a node's content size centred on its world position, scaled by factor.
engine::Rect centredRect(engine::Node* node, float factor) {
    // The rectangle is built around the node's position, not from its bounding box, so the
    // planet's tilt doesn't distort the tap area. A 100 by 100 node at world (500, 300) gives x
    // 450 to 550 and y 250 to 350 with factor 1, and twice that width and height with factor 2.
    // The node must have a parent.
    const engine::Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
    const engine::Size size(node->getContentSize().width * factor, node->getContentSize().height * factor);
    return engine::Rect(world.x - size.width / 2, world.y - size.height / 2, size.width, size.height);
}

}  // namespace

SceneStage::SceneStage() {
    auto* frames = engine::SpriteFrameCache::getInstance();
    // The shared sheets may already be loaded by another scene, hence the test. This runs in the
    // constructor so that the frames are there before init builds its sprites.
    if (!frames->isSpriteFramesWithFileLoaded(kSheetUtility)) frames->addSpriteFramesWithFile(kSheetUtility, kTextureUtility);
    if (!frames->isSpriteFramesWithFileLoaded(kSheetCm)) frames->addSpriteFramesWithFile(kSheetCm, kTextureCm);
    frames->addSpriteFramesWithFile(kSheetStage, kTextureStage);
}

SceneStage::~SceneStage() {
    // peekInstance may give null, in which case there are no frames left to remove.
    if (auto* frames = engine::SpriteFrameCache::peekInstance()) frames->removeSpriteFramesFromFile(kSheetStage);
}

engine::Scene* SceneStage::createScene() { return createSceneOf<SceneStage>(); }

// The bar is looked up by tag on each call, not kept as a pointer, so a bar that was never created
// or has since been removed gives null, not a dangling pointer.
LayerMenu* SceneStage::menuBar() const {
    return layerZ2 ? dynamic_cast<LayerMenu*>(layerZ2->getChildByTag(LayerMenu::kTagLayer)) : nullptr;
}

bool SceneStage::init() {
    // The base init comes first because the layerZ members used below belong to the base scene.
    if (!SceneBase::init()) return false;
    viewTouch(true);
    if (LayerMenu* bar = LayerMenu::createLayer(EMenuKindStage)) layerZ2->addChild(bar);

    // The space's own colour behind everything: the background starts a little right of the screen's edge.
    // Drawn by global z like the rest of the map, so it goes below the background's -3.
    engine::LayerColor* backdrop = engine::LayerColor::create(engine::Color4B(2, 3, 15, 255));
    backdrop->setGlobalZOrder(-4);
    layerZ0->addChild(backdrop);
    Playdata* playdata = Playdata::getIns();
    engine::ParallaxNode* parallax = engine::ParallaxNode::create();
    // Starts the map where the player last left it: onTouchesMoved stores the position after each
    // drag step.
    parallax->setPosition(playdata->getPdata().stageScroll);
    addChild(parallax, 0, kTagParallax);
    if (engine::Sprite* background = zrutil::Util::getIns()->getSprite("ui_stage_bg.png")) {
        background->setAnchorPoint(engine::Vec2(0, 0));
        background->setGlobalZOrder(-3);
        background->setTag(kTagBackground);
        // The ratio is the share of the parallax node's movement that the child follows. The
        // background uses its own ratio, which gives the depth effect, and its vertical ratio of 0
        // keeps it at a fixed height.
        parallax->addChild(background, -1, engine::Vec2(stagemap::kBackgroundRatio, 0),
                           engine::Vec2(stagemap::kBackgroundOffset, 0));
        if (engine::ParticleSystem* dust = particles("ps_space.plist")) {
            dust->setPosition(568, 320);
            dust->setGlobalZOrder(-2);
            background->addChild(dust);
        }
    }
    engine::Layer* mapLayer = engine::Layer::create();
    mapLayer->setGlobalZOrder(-1);
    mapLayer->setTag(kTagMapLayer);
    // With ratio 1 the planets follow a drag exactly: a parallax x of -100 puts this layer at
    // -100. The vertical ratio of 0 ignores any y.
    parallax->addChild(mapLayer, 2, engine::Vec2(1, 0), engine::Vec2(0, 0));

    engine::Layer* lightLayer = engine::Layer::create();
    // The light layer hangs on the scene, not on the parallax node, so the light stays under the
    // finger while the map scrolls.
    addChild(lightLayer, 1, kTagLightLayer);
    buildLight(lightLayer);

    engine::Node* central = engine::Node::create();
    central->setContentSize(kPlanetSize);
    central->setPosition(200, 320);
    for (const char* file : {"ps_planetary_black_hole.plist", "ps_quasar.plist"}) {
        if (engine::ParticleSystem* system = particles(file)) central->addChild(system);
    }
    // Tag 0 can't clash with a planet, because planets are tagged with their quest numbers and
    // those start at 1.
    mapLayer->addChild(central, 0, kTagCentral);

    const uint32_t planets = questMax();
    for (uint32_t q = 1; q <= planets; ++q) makeViewQuest(mapLayer, q);

    // This listener receives the touches as a list, and the handlers use the first one. The light
    // has a listener of its own in buildLight.
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& t) { onTouchesBegan(t); };
    listener->onTouchesMoved = [this](const std::vector<engine::Touch*>& t) { onTouchesMoved(t); };
    listener->onTouchesEnded = [this](const std::vector<engine::Touch*>& t) { onTouchesEnded(t); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    // Before the opening story has been seen the map is silent.
    Sound* sound = Sound::getIns();
    // Three cases follow: story seen and music silent starts the music; story seen and music
    // already playing leaves it running without a restart; story not seen stops it.
    const bool storySeen = Playdata::existIns() && Playdata::getEventFlag(kFlagStorySeen);
    // The saved volume is a percentage, so 80 becomes 0.8.
    const float volume = static_cast<float>(playdata->getPdata().volBgm) / 100.0f;
    if (storySeen && !sound->isPlaying(kMapMusic)) {
        sound->setVolumeBGM(volume);
        sound->play(kMapMusic, true);
    } else if (!storySeen) {
        sound->stopBGM(false);
        sound->setVolumeBGM(volume);
    }

    // The limit depends on the saved stage and on which quests are cleared. It is worked out once
    // here, so a change in clear state shows when the map is next built. Without a stage record
    // the map has no limit.
    const SDataStage* stage = CmUtil::getIns()->getDataStage(playdata->getPdata().stageMapNo);
    scrollLimit = stage ? stagemap::scrollLimit(stage->quest, [playdata](uint32_t no) { return playdata->getQuestClear(no); },
                                                questRecord)
                        : stagemap::kNoScrollLimit;
    // Development builds reach the developer menu from the map; players never see the button. It goes
    // on the front-most layer, so that neither the menu bar nor a loading window covers the menu.
    if (LaunchConfig::get().developerMenu) CmUtil::getIns()->makeDebugBtn(layerZ4 ? layerZ4 : this, true);
    return true;
}

void SceneStage::makeViewQuest(engine::Node* layer, uint32_t q) {
    // revive passes on the result of getMapLayer, which may be null.
    if (!layer) return;
    const uint32_t state = Playdata::getIns()->getQuestState(q);
    // State 0 means the save has nothing for this quest, so its planet stays off the map and can't
    // be tapped either.
    if (state < 1) return;
    const SDataQuest* quest = questRecord(q);
    if (!quest) return;
    const SDataQuestView& view = quest->view;
    // An earlier view of the same quest goes first. revive relies on this: without it the debris
    // would stay and a lookup by tag could find the old node.
    layer->removeChildByTag(static_cast<int>(q), true);

    engine::Node* planet = engine::Node::create();
    planet->setPosition(static_cast<float>(view.x), static_cast<float>(view.y));
    planet->setRotation3D(kPlanetTilt);
    planet->setContentSize(kPlanetSize);
    // The quest number is the tag, and tapAt and revive find the planet by it.
    layer->addChild(planet, 0, static_cast<int>(q));

    bool routes = true;
    // Open and locked planets share the model. The locked one is darkened and gets no routes,
    // while open and destroyed planets both show theirs.
    if (state == static_cast<uint32_t>(EQuestState::Enable) || state == static_cast<uint32_t>(EQuestState::Disable)) {
        const bool open = state == static_cast<uint32_t>(EQuestState::Enable);
        // The texture name comes from the quest number: quest 7 uses tex_planet_s_no7.png.
        if (engine::Sprite3D* model = engine::Sprite3D::create(kPlanetModel, "tex_planet_s_no" + num(q) + ".png")) {
            model->setScale(view.scale);
            if (open) {
                model->setGlobalZOrder(-1);
            } else {
                model->setColor(engine::Color3B(50, 50, 50));
            }
            // A record without a turn time leaves the planet still rather than spinning every frame.
            if (view.time > 0.0f) {
                // One full turn around the y axis takes view.time seconds and repeats until the
                // model is removed.
                model->runAction(engine::RepeatForever::create(
                    engine::RotateBy3D::create(view.time, engine::Vec3(0.0f, 360.0f, 0.0f))));
            }
            planet->addChild(model);
        }
        routes = open;
    } else if (state == static_cast<uint32_t>(EQuestState::Destroy)) {
        for (const char* file : {"ps_planetary_break.plist", "ps_planetary_core.plist"}) {
            if (engine::ParticleSystem* system = particles(file)) planet->addChild(system);
        }
    } else {
        // For any other state the node is still added, but empty and without routes. tapAt acts on
        // Enable and Destroy alone, so it doesn't react to taps.
        routes = false;
    }
    if (!routes) return;
    for (const SDataQuestRouteLine& line : view.lines) {
        CmUtil::getIns()->runRouteLine(layer, engine::Vec2(static_cast<float>(line.x), static_cast<float>(line.y)),
                                       static_cast<int>(line.num), engine::Vec2(line.vecX, line.vecY));
    }
}

void SceneStage::update(float dt) {
    SceneBase::update(dt);
    if (seq == 0) seqInit(dt);
    else if (seq == 1) seqNext(dt);
}

void SceneStage::seqInit(float) {
    switch (step) {
        // Step 0 opens a notice and moves to step 1, or to step 2 when nothing could be shown.
        // Step 1 waits until the window is gone and returns to 0 to look for the next. Step 2 has
        // no case, so the sequence rests there for this visit.
        case 0: setStep(showInfo() ? 1 : 2); break;
        case 1:
            if (!getChildByTag(kTagMsgWindow)) setStep(0);
            break;
        default: break;
    }
}

void SceneStage::seqNext(float) {
    // Step -1 makes the following frames do nothing.
    if (step == 0) step = -1;
}

void SceneStage::onEnterTransitionDidFinish() {
    SceneBase::onEnterTransitionDidFinish();
    // The order matters: the manager and the pool must be gone before the textures they used can
    // count as unused and be freed.
    if (MngGame::existIns()) {
        MngGame::destroyIns();
        Pool::destroyIns();
        engine::TextureCache::getInstance()->removeUnusedTextures();
    }
}

engine::Node* SceneStage::getMapLayer() const {
    engine::ParallaxNode* parallax = getParallax();
    if (!parallax) return nullptr;
    // The parallax node also holds the background, so the map layer is picked out by its tag.
    for (engine::Node* child : parallax->getChildren()) {
        if (child->getTag() == kTagMapLayer) return child;
    }
    return nullptr;
}

engine::ParallaxNode* SceneStage::getParallax() const {
    return dynamic_cast<engine::ParallaxNode*>(getChildByTag(kTagParallax));
}

// The quest window and the black hole's window are both LayerQuestDetail, so one tag covers both.
// While it is found, dragging, the light and the opening of further windows are held back.
bool SceneStage::windowOpen() const { return getChildByTag(kTagQuestDetail) != nullptr; }

void SceneStage::onTouchesBegan(const std::vector<engine::Touch*>&) {
    isTap = true;
    // A timer left from an earlier touch would end the new tap too soon: with touches at 0 and 0.1
    // seconds, the first timer would clear isTap at 0.15, leaving the second touch just 0.05
    // seconds.
    stopActionByTag(kTagTapTimer);
    engine::Action* timer =
        engine::Sequence::create(engine::DelayTime::create(kTapTime), engine::CallFunc::create([this] { isTap = false; }));
    timer->setTag(kTagTapTimer);
    runAction(timer);
}

void SceneStage::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    engine::ParallaxNode* parallax = getParallax();
    if (touches.empty() || windowOpen() || !parallax) return;
    const float current = parallax->getPositionX();
    // clampScroll gets both the present x and the wanted one: at -100 with a finger movement of
    // -20 it judges -120 against scrollLimit. The y is kept as it was.
    const float x = stagemap::clampScroll(current, current + touches.front()->getDelta().x, scrollLimit);
    parallax->setPosition(x, parallax->getPositionY());
    Playdata::getIns()->setStageScroll(parallax->getPosition());
}

void SceneStage::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    // Time alone decides what a tap is. A quick swipe that ends before the timer fires also
    // counts, and it taps where the finger was lifted.
    if (!isTap || touches.empty()) return;
    tapAt(touches.front()->getLocation());
}

void SceneStage::tapAt(const engine::Vec2& location) {
    engine::Node* mapLayer = getMapLayer();
    if (!mapLayer) return;
    // The finger is treated as a 10 by 10 square around the touch point, so a tap just beside a
    // planet's area still hits it.
    const engine::Rect area(location.x - 5, location.y - 5, 10, 10);
    Playdata* playdata = Playdata::getIns();
    const uint32_t planets = questMax();
    for (uint32_t q = 1; q <= planets; ++q) {
        engine::Node* planet = mapLayer->getChildByTag(static_cast<int>(q));
        // Quests without a planet node are skipped, and the loop doesn't stop at the first hit, so
        // overlapping planets are all considered.
        if (!planet || !centredRect(planet, 1.0f).intersectsRect(area)) continue;
        const uint32_t state = playdata->getQuestState(q);
        const bool busy = windowOpen() || getChildByTag(kTagMsgWindow);
        if (state == static_cast<uint32_t>(EQuestState::Enable)) {
            // A loading layer already on layerZ2 blocks a second one, for instance when the player
            // taps again during a download.
            if (busy || layerZ2->getChildByTag(kTagLoading)) continue;
            SVariables variables;
            variables.num2 = q;
            LayerLoading* loading = LayerLoading::createLayer(
                ELayerLoadingQuest, [this, q](ELayerLoadingResult r) { onQuestLoaded(q, r); }, &variables);
            if (loading) layerZ2->addChild(loading);
        } else if (state == static_cast<uint32_t>(EQuestState::Destroy)) {
            // Reviving costs gold, so the tap just opens a question; revive does the work after a
            // yes.
            if (!busy) askRevival(q);
        }
    }
    engine::Node* central = mapLayer->getChildByTag(kTagCentral);
    // The black hole's area is doubled to 200 by 200, since its particles spread well past the
    // node's nominal size. It opens the window with quest number 0, whose answer goes to
    // onStoryAnswer.
    if (central && !windowOpen() && centredRect(central, 2.0f).intersectsRect(area)) {
        if (LayerQuestDetail* window = LayerQuestDetail::createLayer(
                0, [this](bool go, uint32_t n) { onStoryAnswer(go, n); }, engine::Vec2(kWindowX, kWindowY))) {
            addChild(window, 2);
        }
    }
}

void SceneStage::onQuestLoaded(uint32_t q, ELayerLoadingResult result) {
    if (result == ELayerLoadingResultDone) {
        if (LayerQuestDetail* window = LayerQuestDetail::createLayer(
                q, [this](bool go, uint32_t n) { onQuestAnswer(go, n); }, engine::Vec2(kWindowX, kWindowY))) {
            addChild(window, 2);
        }
        return;
    }
    showLoadingFailure(result);
}

void SceneStage::showLoadingFailure(ELayerLoadingResult result) {
    // The menu buttons stay locked until the message is answered, and its callback unlocks them.
    // The bar is looked up again there, because it may have gone in the meantime.
    if (LayerMenu* bar = menuBar()) bar->lockAllBtn(EMenuKindNone);
    // A missing network has its own text; every other failure shares the general one.
    const char* key = result == ELayerLoadingResultNoNetwork ? "system_network_error" : "system_error";
    LayerMsgWindow* message = LayerMsgWindow::createLayer(
        zr_pif::Pif::getIns()->getLocalized(key), [this](bool) {
            if (LayerMenu* bar = menuBar()) bar->freeAllBtn(EMenuKindStage);
        },
        ELayerMsgWindow::Yes, true, engine::TextHAlignment::CENTER, engine::Vec2(kWindowX, kWindowY));
    if (message) layerZ2->addChild(message);
}

void SceneStage::onQuestAnswer(bool go, uint32_t n) {
    if (!go) return;
    SGame game;
    // The window reports a quest number alone, so the stage it belongs to is derived from the
    // quest records.
    game.stageNo = stagemap::stageNoOf(n, questMax(), questRecord);
    game.questNo = n;
    // The battle starts with empty caches. Only the caches' own references go: whatever this scene still
    // draws until the battle replaces it keeps its textures through its nodes.
    engine::Director* director = engine::Director::getInstance();
    director->purgeCachedData();
    // Sprite frames hold references to their textures, so they are dropped before the texture
    // cache. The battle scene is created afterwards and fills the emptied caches with its own
    // data.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    director->replaceScene(SceneGame::createScene(game));
}

void SceneStage::onStoryAnswer(bool go, uint32_t) {
    if (!go) return;
    // The map music is stopped before the one-second slide, so it doesn't play on into the story.
    Sound::getIns()->stopBGM(false);
    engine::Director::getInstance()->replaceScene(engine::TransitionMoveInT::create(1.0f, SceneStory::createScene(0)));
}

bool SceneStage::showInfo() {
    Playdata* playdata = Playdata::getIns();
    const stagemap::Notice* notice = stagemap::dueNotice(*playdata);
    if (!notice) return false;
    // Flag and review are copied out so that the callback, which runs much later, doesn't depend
    // on the notice pointer.
    const EEventFlag flag = static_cast<EEventFlag>(notice->flag);
    const bool review = notice->review;
    LayerMsgWindow* window = LayerMsgWindow::createLayer(
        localized(notice->textKey),
        [flag, review](bool yes) {
            // The flag is set whatever the answer, so declining the review also retires the
            // notice. It has to be set before the sequence returns to step 0, or the same notice
            // would be due again.
            Playdata::getIns()->setEventFlag(flag, true);
            if (review && yes) {
                const LaunchConfig& config = LaunchConfig::get();
                zr_pif::Pif::getIns()->openWebsite(config.storePageFor(config.android, zrutil::Util::isDeviceJapanese()));
            }
        },
        review ? ELayerMsgWindow::YesNo : ELayerMsgWindow::Yes, true, engine::TextHAlignment::CENTER,
        engine::Vec2(kWindowX, kWindowY));
    if (!window) {
        // The map goes on without it; the notice stays due for the next visit.
        engine::logError("stage", std::string("notice ") + notice->textKey + " could not be opened");
        return false;
    }
    if (review) {
        // A review notice has two buttons, so their default labels are replaced by its own.
        window->setTitle(localized("text_yes_review"), localized("text_no_review"));
        window->setTitleSize(30.0f, 30.0f);
    }
    // The window goes directly on the scene because seqInit looks for it among the scene's own
    // children; on another layer it would be missed and the next notice would open at once.
    addChild(window, 2);
    return true;
}

void SceneStage::askRevival(uint32_t q) {
    const SDataQuest* quest = questRecord(q);
    if (!quest) return;
    // The question shows the price beside the gold the player has. It doesn't check that the gold
    // suffices; revive does that when the answer is yes.
    const std::string text =
        stagemap::priceQuestion("text_revival_planet", localized(quest->name), quest->map.gold, Playdata::getIns()->getPdata().gold);
    LayerMsgWindow* question = LayerMsgWindow::createLayer(
        text, [this, q](bool yes) { if (yes) revive(q); }, ELayerMsgWindow::YesNo, true,
        engine::TextHAlignment::CENTER, engine::Vec2(kWindowX, kWindowY));
    if (question) addChild(question, 2);
}

void SceneStage::revive(uint32_t q) {
    const SDataQuest* quest = questRecord(q);
    if (!quest) return;
    Playdata* playdata = Playdata::getIns();
    Sound* sound = Sound::getIns();
    const uint32_t price = quest->map.gold;
    // Checked before anything changes, so a refusal leaves gold, stamina and state untouched.
    if (!stagemap::canPay(price, playdata->getPdata().gold)) {
        sound->play(kSeRefused, false);
        LayerMsgWindow* message = LayerMsgWindow::createLayer(localized("text_no_gold"), nullptr, ELayerMsgWindow::Yes, true,
                                                              engine::TextHAlignment::CENTER,
                                                              engine::Vec2(kWindowX, kWindowY));
        if (message) addChild(message, 2);
        return;
    }
    const uint32_t stamina = quest->map.stamina;
    sound->play(kSeRevivalPaid, false);
    // The price is unsigned, so it is made signed before the minus: 300 becomes -300, where an
    // unsigned minus would wrap round to a huge number.
    playdata->addGold(-static_cast<int32_t>(price));
    playdata->setQuestStamina(q, stamina);
    playdata->setQuestState(q, EQuestState::Enable);
    // Saved once, after gold, stamina and state have all changed, so the payment and the revived
    // planet are stored together.
    playdata->save(false);
    engine::Node* mapLayer = getMapLayer();
    // Must follow setQuestState, because makeViewQuest reads the state from the save data to
    // choose between debris and model.
    makeViewQuest(mapLayer, q);
    sound->play(kSeRevived, false);
    // The planet is looked up after the rebuild, since the earlier node was removed and the flash
    // must sit on the new one. The flash lasts half a second and then removes itself.
    engine::Node* planet = mapLayer ? mapLayer->getChildByTag(static_cast<int>(q)) : nullptr;
    if (engine::ParticleSystem* flash = planet ? particles("ps_flash.plist") : nullptr) {
        flash->setDuration(0.5f);
        flash->setAutoRemoveOnFinish(true);
        planet->addChild(flash, 1);
    }
}

void SceneStage::buildLight(engine::Layer* lightLayer) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Touches are passed on, so the same finger that leads the light can also drag the map or tap
    // a planet.
    listener->setSwallowTouches(false);
    auto follow = [this, lightLayer](engine::Touch* touch, bool began) {
        // The light stays away until the opening story has been seen, and it doesn't move while a
        // quest window is open.
        if (windowOpen() || !Playdata::getEventFlag(kFlagStorySeen)) return;
        engine::Node* light = lightLayer->getChildByTag(kTagLightPoint);
        if (began) {
            engine::Node* mapLayer = getMapLayer();
            // On a new touch an existing light is about to jump, so a warp effect is left at its
            // old place first. After the position has been updated below, that place would be
            // lost.
            if (light && mapLayer) {
                if (engine::ParticleSystem* warp = particles("ps_blackhole_warp.plist")) {
                    warp->setAutoRemoveOnFinish(true);
                    // The warp belongs to the map and scrolls with it, so the light's position is
                    // converted through world space: with the map scrolled to -100, a light at x
                    // 300 leaves its warp at 400 on the map layer.
                    warp->setPosition(mapLayer->convertToNodeSpace(lightLayer->convertToWorldSpace(light->getPosition())));
                    mapLayer->addChild(warp, 1);
                }
            } else if (!light) {
                // The light is created on the first accepted touch and then reused. If its file
                // can't be loaded, light stays null and the next touch tries again.
                light = particles("ps_light_point.plist");
                if (light) lightLayer->addChild(light, 0, kTagLightPoint);
            }
        }
        if (light) light->setPosition(lightLayer->convertToNodeSpace(touch->getLocation()));
    };
    // Returning true claims the touch; otherwise the listener would get no move events for it and
    // the light wouldn't follow the finger.
    listener->onTouchBegan = [follow](engine::Touch* touch) {
        follow(touch, true);
        return true;
    };
    listener->onTouchMoved = [follow](engine::Touch* touch) { follow(touch, false); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, lightLayer);
}

}  // namespace zr
