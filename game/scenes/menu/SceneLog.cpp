/*
 * Runs the log scene, whose column has a single entry, the help page. A press reaches onMenu,
 * which either opens the page directly or first folds the open one away and opens it again from
 * the close callback. The page is found by its tag in layerZ2, so that layer is the only record of
 * whether it is open.
 */
#include "game/scenes/menu/SceneLog.h"

#include "engine/base/Log.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/sprites/Sprite.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"
#include "game/scenes/menu/LayerMenu.h"
#include "game/scenes/menu/MenuTitles.h"
#include "game/scenes/menu/pages/LayerHelp.h"

namespace zr {
namespace {
constexpr const char* kSheetPlist = "ui_log.plist";
constexpr const char* kSheetTexture = "ui_log.pvr.ccz";
}  // namespace

SceneLog::SceneLog() { engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheetPlist, kSheetTexture); }

SceneLog::~SceneLog() { engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheetPlist); }

engine::Scene* SceneLog::createScene() { return createSceneOf<SceneLog>(); }

bool SceneLog::init() {
    if (!SceneBase::init()) return false;
    viewTouch(true);
    if (engine::Sprite* background = zrutil::Util::getIns()->getSprite("ui_log_bg.png")) {
        background->setPosition(engine::Vec2(568, 320));
        layerZ0->addChild(background);
    } else {
        engine::logWarn("SceneLog", "background \"ui_log_bg.png\" is missing; shown without it");
    }
    if (LayerMenu* bar = LayerMenu::createLayer(EMenuKindLog)) layerZ2->addChild(bar);
    CmUtil::getIns()->runMenu(this, [this](int index) { onMenu(index); }, 1);
    // Follows runMenu because titles go only to buttons that already exist under this scene.
    menutitles::set(this, {"etc_help"});
    return true;
}

void SceneLog::onMenu(int index) {
    Sound::getIns()->play(ESoundSeButton, false);
    // The cast gives null both when no child has the tag and when the child is of another type;
    // either way the page opens at once.
    if (auto* help = dynamic_cast<LayerHelp*>(layerZ2->getChildByTag(LayerHelp::kTagLayer)))
        help->removeLayer([this, index] { showMenu(index); }, true);
    else
        showMenu(index);
}

void SceneLog::showMenu(int index) {
    // Only index 0 has a page, matching the single title set in init.
    if (index != 0) return;
    if (LayerHelp* help = LayerHelp::createLayer(true, engine::Vec2(830, 320))) layerZ2->addChild(help);
}

void SceneLog::update(float dt) {
    SceneBase::update(dt);
    if (seq == 0) seqInit(dt);
    if (seq == 1) seqNext(dt);
}

void SceneLog::seqInit(float) {
    if (step == 0) step = -1;
}

void SceneLog::seqNext(float) {
    if (step == 0) step = -1;
}

}  // namespace zr
