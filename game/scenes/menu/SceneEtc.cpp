/*
 * Runs the etc scene: init lays out background, menu bar and menu column, and the column's
 * callback leads to onMenu. onMenu looks in layerZ2 for open pages by tag and asks them to close,
 * handing over a callback that opens the chosen page afterwards; with nothing to close it opens
 * the page at once. The sprite sheet is held from constructor to destructor.
 */
#include "game/scenes/menu/SceneEtc.h"

#include <functional>

#include "engine/base/Log.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/ui/controls/Button.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"
#include "game/scenes/menu/LayerMenu.h"
#include "game/scenes/menu/MenuTitles.h"
#include "game/scenes/menu/pages/LayerCredit.h"
#include "game/scenes/menu/pages/LayerSecret.h"
#include "game/scenes/menu/pages/LayerSetting.h"
#include "game/scenes/menu/pages/LayerSound.h"

namespace zr {
namespace {
using engine::Vec2;

constexpr const char* kSheetPlist = "ui_etc.plist";
constexpr const char* kSheetTexture = "ui_etc.pvr.ccz";
const Vec2 kSmallPageCentre(830, 490), kTallPageCentre(830, 320);

// Calls the page's own close when node is one of Pages; false when it is none of them.
template <class... Pages>
bool closeAs(engine::Node* node, const std::function<void()>& done) {
    // The fold tries the page types in turn and stops at the first match. The comma expression
    // calls removeLayer and then yields true, so one node is closed at most once.
    return ((dynamic_cast<Pages*>(node) ? (static_cast<Pages*>(node)->removeLayer(done, true), true) : false) || ...);
}

}  // namespace

SceneEtc::SceneEtc() { engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheetPlist, kSheetTexture); }

SceneEtc::~SceneEtc() { engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheetPlist); }

engine::Scene* SceneEtc::createScene() { return createSceneOf<SceneEtc>(); }

bool SceneEtc::init() {
    if (!SceneBase::init()) return false;
    viewTouch(true);
    if (engine::Sprite* background = zrutil::Util::getIns()->getSprite("ui_etc_bg.png")) {
        background->setPosition(Vec2(568, 320));
        layerZ0->addChild(background);
        // The stars hang on the background sprite, so they are left out when the background is
        // missing.
        if (engine::ParticleSystem* stars = engine::ParticleSystem::create("ps_space.plist")) {
            stars->setPosition(Vec2(568, 320));
            stars->setPositionType(engine::ParticleSystem::PositionType::Relative);
            background->addChild(stars);
        }
    } else {
        engine::logWarn("SceneEtc", "background \"ui_etc_bg.png\" is missing; shown without it");
    }
    if (LayerMenu* bar = LayerMenu::createLayer(EMenuKindEtc)) layerZ2->addChild(bar);
    CmUtil::getIns()->runMenu(this, [this](int index) { onMenu(index); }, 3);
    // Has to follow runMenu, because titles are set only on buttons that are already children of
    // this scene.
    menutitles::set(this, {"etc_sound", "etc_setting", "etc_credit", "etc_secret"});
    return true;
}

void SceneEtc::onMenu(int index) {
    auto done = [this, index] { showMenu(index); };
    bool closing = false;
    for (int tag : kPageTags) {
        // closeAs stands to the left of ||, so it still runs for a later page when closing is
        // already true.
        if (engine::Node* page = layerZ2->getChildByTag(tag))
            closing = closeAs<LayerSound, LayerSetting, LayerCredit, LayerSecret>(page, done) || closing;
    }
    if (!closing) showMenu(index);
}

void SceneEtc::showMenu(int index) {
    engine::Node* page = nullptr;
    switch (index) {
        case 0: page = LayerSound::createLayer(true, kSmallPageCentre, kPageTags[0]); break;
        case 1: page = LayerSetting::createLayer(true, kSmallPageCentre, kPageTags[1]); break;
        // This call passes no tag, unlike the other three; onMenu can find the credits page only
        // if the layer tags itself with kPageTags[2].
        case 2: page = LayerCredit::createLayer(true, kTallPageCentre); break;
        case 3: page = LayerSecret::createLayer(true, kTallPageCentre, kPageTags[3]); break;
        default: return;
    }
    // Order -1 puts the page beneath the menu bar, which was added to the same layer with the
    // default order. A page that could not be made leaves the column usable.
    if (page) layerZ2->addChild(page, -1);
}

void SceneEtc::update(float dt) {
    SceneBase::update(dt);
    if (seq == 0) seqInit(dt);
    if (seq == 1) seqNext(dt);
}

void SceneEtc::seqInit(float) {
    if (step == 0) step = -1;
}

void SceneEtc::seqNext(float) {
    if (step == 0) step = -1;
}

}  // namespace zr
