/*
 * Builds the pause scene over the battle and routes its buttons: giving up, going back, and two
 * list buttons of which the tool one depends on owned tools. Entering silences the sound and shows
 * the ad banner, and going back undoes both before the scene is popped. The give-up answer travels
 * to the battle through a flag on its manager. The two lists replace each other, the new one
 * opening from the old one's removal callback, and a single text box is shared through its tag.
 */
#include "game/battle/pause/ScenePause.h"

#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/controls/Button.h"
#include "game/app/LaunchConfig.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerListSelect.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/common/ui/LayerSummary.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

namespace zr {

namespace {
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Widget;
using Type = Widget::TouchEventType;

constexpr const char* kTitleFont = "GenEiGothicM-SemiBold.ttf";
constexpr float kTitleSize = 24;
constexpr float kButtonLockSeconds = 0.5f;

// Gives null when the button can't be created; init tests for that before adding each listener, so
// one missing button doesn't stop the others.
Button* makeButton(engine::Node* parent, const std::string& normal, const std::string& pressed,
                   const std::string& disabled, Vec2 at, int z, int tag) {
    Button* button = Button::create(normal, pressed, disabled, Widget::TextureResType::PLIST);
    if (!button) return nullptr;
    button->setPosition(at);
    parent->addChild(button, z, tag);
    return button;
}

void titleButton(Button* button, const std::string& key) {
    if (!button) return;
    button->setTitleText(zrutil::Util::getIns()->getLocalized(key));
    button->setTitleColor(engine::Color3B::WHITE);
    button->setTitleFontSize(kTitleSize);
    button->setTitleFontName(kTitleFont);
}

// A tool entry with count 0 doesn't count as owned, so a save holding just used-up tools gives
// false, as does having no Playdata instance.
bool ownsAnyTool() {
    if (!Playdata::existIns()) return false;
    for (const auto& [no, count] : Playdata::getIns()->getPdata().tools)
        if (count != 0) return true;
    return false;
}
}  // namespace

engine::Scene* ScenePause::createScene() { return createSceneOf<ScenePause>(); }

// The sheet is loaded in the constructor because init makes its buttons from sprite frames by
// name, and those must be in the cache by then.
ScenePause::ScenePause() { engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheetPlist, kSheetTexture); }

ScenePause::~ScenePause() { engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheetPlist); }

bool ScenePause::init() {
    if (!SceneBase::init()) return false;
    // Both the effects and the music are paused here; onBack resumes the two separately.
    Sound::getIns()->pause();
    Sound::getIns()->pauseBGM();
    CmUtil::getIns()->showAdBanner();

    Button* giveUp = makeButton(this, "ui_utility_yes_off.png", "ui_utility_yes_on.png", "ui_utility_yes_dis.png",
                                Vec2(738, 210), 2, kTagGiveUpBtn);
    titleButton(giveUp, "text_give_up_quest");
    if (giveUp) giveUp->addTouchEventListener([this](engine::Ref* s, Type t) { onGiveUp(s, t); });
    // The width places the second button: a give-up button 200 wide puts it at x 948, which is 738
    // plus the width plus 10. Without a give-up button the width is 0 and it lands at 748.
    const float giveUpWidth = giveUp ? giveUp->getContentSize().width : 0;
    Button* back = makeButton(this, "ui_utility_no_off.png", "ui_utility_no_on.png", "ui_utility_no_dis.png",
                              Vec2(748 + giveUpWidth, 210), 2, kTagBackBtn);
    titleButton(back, "text_back_to_quest");
    if (back) back->addTouchEventListener([this](engine::Ref* s, Type t) { onBack(s, t); });

    if (Button* boost = makeButton(this, "ui_pause_boost_on.png", "ui_pause_boost_off.png", "ui_pause_boost_off.png",
                                   Vec2(80, 550), 0, kTagBoostBtn))
        boost->addTouchEventListener([this](engine::Ref* s, Type t) { onListButton(s, t, true); });
    if (ownsAnyTool()) {
        if (Button* tool = makeButton(this, "ui_pause_tool_on.png", "ui_pause_tool_off.png", "ui_pause_tool_off.png",
                                      Vec2(80, 450), 0, kTagToolBtn))
            tool->addTouchEventListener([this](engine::Ref* s, Type t) { onListButton(s, t, false); });
    }
    // The developer menu's battle commands act on the battle beneath, which only this scene reaches.
    if (LaunchConfig::get().developerMenu) CmUtil::getIns()->makeDebugBtn(layerZ4 ? layerZ4 : this, true);
    return true;
}

void ScenePause::onEnter() { SceneBase::onEnter(); }

void ScenePause::onExit() { SceneBase::onExit(); }

void ScenePause::update(float dt) {
    SceneBase::update(dt);
    if (seq == 0) seqInit(dt);
}

void ScenePause::seqInit(float) {
    // Moves step from 0 to -1 once; later frames find it changed and do nothing.
    if (step == 0) step = -1;
}

void ScenePause::appWillEnterFg() {
    SceneBase::appWillEnterFg();
    Sound::getIns()->resume();
    // Must come after the resume, so that the music stays silent until onBack starts it again.
    Sound::getIns()->pauseBGM();
}

void ScenePause::onGiveUp(engine::Ref*, Type type) {
    // The sound belongs to the press and the action to the release, so a touch that slides off and
    // is cancelled clicks but changes nothing.
    if (type == Type::BEGAN) Sound::getIns()->play(ESoundSeButton, false);
    if (type != Type::ENDED) return;
    CmUtil::getIns()->hideAdBanner();
    // Z order 4 puts the question above the text box at 3 and the buttons at 0 and 2.
    if (LayerMsgWindow* window = LayerMsgWindow::createLayer(
            zrutil::Util::getIns()->getLocalized("text_giveup_really"),
            [this](bool yes) {
                // The banner was hidden for the question and returns for either answer, before the
                // answer is looked at.
                CmUtil::getIns()->showAdBanner();
                if (!yes) return;
                // Set before the pop, so the flag already stands when the battle runs again.
                MngGame::getIns()->setGiveUp(true);
                engine::Director::getInstance()->popScene();
            },
            ELayerMsgWindow::YesNo, true, engine::TextHAlignment::CENTER, Vec2(600, 360)))
        addChild(window, 4);
}

void ScenePause::onBack(engine::Ref*, Type type) {
    if (type == Type::BEGAN) Sound::getIns()->play(ESoundSeButton, false);
    if (type != Type::ENDED) return;
    Sound::getIns()->resumeBGM();
    Sound::getIns()->resume();
    CmUtil::getIns()->hideAdBanner();
    MngGame::getIns()->setGiveUp(false);
    engine::Director::getInstance()->popScene();
}

void ScenePause::onListButton(engine::Ref* sender, Type type, bool boosts) {
    if (type != Type::ENDED) return;
    if (auto* button = dynamic_cast<Widget*>(sender)) {
        button->setEnabled(false);
        // The reference keeps the button alive until the delayed call has run, even if it leaves
        // the scene within that half second.
        engine::RefPtr<Widget> held(button);
        runAction(engine::Sequence::create(engine::DelayTime::create(kButtonLockSeconds),
                                           engine::CallFunc::create([held] { held->setEnabled(true); })));
    }
    Sound::getIns()->play(ESoundSeButton, false);
    // Looks for the opposite list: the boost button searches for tag 10002, the tool list. Both
    // lists share selectIndex, so they must not be open together.
    auto* other = dynamic_cast<LayerListSelect*>(getChildByTag(boosts ? kTagToolList : kTagBoostList));
    if (!other) {
        boosts ? showBoostList() : showToolList();
        return;
    }
    // The text box describes a row of the list that is going away, so it closes along with it.
    closeSummary();
    other->setTag(engine::Node::INVALID_TAG);  // out of the way of the next look-up at once
    // The new list opens from the removal callback, once the old one has finished closing.
    other->removeLayer([this, boosts] { boosts ? showBoostList() : showToolList(); });
}

void ScenePause::showSummary(const std::string& text) {
    // Read before the removal, because it decides the animation: a first box appears animated,
    // while one replacing another appears at once, so moving between rows doesn't replay the
    // opening.
    const bool shown = getChildByTag(LayerSummary::kTagLayer) != nullptr;
    if (shown) removeChildByTag(LayerSummary::kTagLayer);
    if (LayerSummary* box = LayerSummary::createLayer(text, !shown, Vec2(860, 450), engine::Size(500, 300)))
        addChild(box, 3);
}

void ScenePause::closeSummary() {
    if (auto* box = dynamic_cast<LayerSummary*>(getChildByTag(LayerSummary::kTagLayer))) {
        // Clearing the tag first keeps showSummary from taking a box that is still closing for one
        // that is shown.
        box->setTag(engine::Node::INVALID_TAG);
        box->removeLayer({});
    }
}

// Hides the banner while the window is up and brings it back on the answer. The callback captures
// nothing, so it doesn't depend on this scene.
void ScenePause::refuse(const std::string& key) {
    Sound::getIns()->play(static_cast<ESoundSe>(4), false);
    CmUtil::getIns()->hideAdBanner();
    if (LayerMsgWindow* window = LayerMsgWindow::createLayer(
            zrutil::Util::getIns()->getLocalized(key), [](bool) { CmUtil::getIns()->showAdBanner(); },
            ELayerMsgWindow::Yes, true, engine::TextHAlignment::CENTER, Vec2(600, 360)))
        addChild(window, 4);
}

}  // namespace zr
