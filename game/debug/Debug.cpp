/*
 * Shows the command list and carries out the chosen row. The constructor puts the package folders
 * in front of the search paths, builds the items and hooks up touch and wheel; both scroll inputs
 * end in scrollTo(), which holds the list within its limits. A tap goes through menuCallback() to
 * runCommand(), which changes the switches, the save data, the scene or the running battle but no
 * label. update() picks up switch changes through seqInit() instead. Leaving the screen saves, and
 * the destructor restores the search paths.
 */
#include "game/debug/Debug.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/transitions/Transition.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/MenuItem.h"
#include "game/actors/base/Char.h"
#include "game/app/SceneBoot.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Pool.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/debug/DebugHero.h"
#include "game/debug/DebugStage.h"
#include "game/debug/DebugUser.h"
#include "game/platform/AdMob.h"
#include "game/platform/Pif.h"
#include "game/scenes/stage/SceneStage.h"

namespace zr {

namespace {

constexpr const char* kLogTag = "Debug";
constexpr const char* kFont = "arial";
constexpr float kFontSize = 48;
constexpr float kRowPitch = 80;

Debug* noFactory() { return nullptr; }

// The switch a row shows and flips; 0 for a row that is no switch.
int switchOfRow(int row) {
    if (row >= 1 && row <= 5) return row;
    if (row == 24) return EDebugFlagLocalResources;
    if (row == 25) return EDebugFlagTestFiles;
    return 0;
}

// Asks existIns() first because getIns() would create the object, and the constructor loads the
// save when it finds none. Without save data a switch reads as off.
bool switchOn(int flag) { return Playdata::existIns() && Playdata::getIns()->getPdata().debugFlags[flag]; }

// Whether the app's own resources are in use, in which case the menu leaves the search paths alone.
bool usesLocalResources() { return switchOn(EDebugFlagLocalResources); }

// Restart and the map jump leave the whole screen the menu is on: over the battle's pause the battle goes
// too, rather than waiting under the new scene for a pop that never comes. The sounds the pause held have
// no battle to resume in.
void leaveFor(engine::Scene* next) {
    if (!next) return;
    if (MngGame::existIns()) Sound::getIns()->stop(ESoundSeNone);
    engine::Director* director = engine::Director::getInstance();
    director->popToRootScene();
    director->replaceScene(next);
}

}  // namespace

// The order is fixed by other code: a row's index is its item's tag, its z order above kItemZ, its
// case in runCommand() and, for rows 1 to 5, its flag. A row put in the middle shifts all of
// these. Row 26 is a blank that seqInit() and runCommand() both leave out.
const SDebugTestName g_aTestNames[27] = {
    {"リスタート", noFactory},          {"ログ表示:", noFactory},        {"グリッド表示:", noFactory},
    {"モブライン表示:", noFactory},     {"当たり判定表示:", noFactory},  {"ゲーム強制遷移:", noFactory},
    {"主人公", noFactory},              {"ステージへ遷移", noFactory},   {"データリセット", noFactory},
    {"ENゼロ", noFactory},              {"EN即変身", noFactory},         {"EN最大", noFactory},
    {"HPゼロ", noFactory},              {"HP最大", noFactory},           {"スタミナゼロ", noFactory},
    {"スタミナ20％", noFactory},        {"スタミナ40％", noFactory},     {"スタミナ60％", noFactory},
    {"スタミナ最大", noFactory},        {"無敵", noFactory},             {"ステージ", noFactory},
    {"ユーザー", noFactory},            {"クエスト強制クリア", noFactory}, {"XML読込確認", noFactory},
    {"LocalPackage使用:", noFactory},   {"TestServer使用:", noFactory},  {" ", noFactory},
};

engine::Vec2& Debug::menuPosition() {
    static engine::Vec2 position;
    return position;
}

Debug* Debug::createLayer() { return engine::makeAutoreleased<Debug>(); }

Debug::Debug() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Must be read before setSearchPaths() below, since the destructor puts back this very list.
    pathsAtOpening_ = files->getSearchPaths();
    // The downloaded packages go in front, so the check and the editors see what a player's device has.
    if (!usesLocalResources()) {
        std::vector<std::string> packages;
        CmUtil::getIns()->addSearchPathPackage(packages);
        std::vector<std::string> paths = packages;
        paths.insert(paths.end(), pathsAtOpening_.begin(), pathsAtOpening_.end());
        files->setSearchPaths(paths);
    }
    if (!Playdata::existIns()) Playdata::getIns()->load();

    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    menu = engine::ui::Menu::create();
    shownLabels_.resize(kItemCount);
    for (int i = 0; i < kItemCount; ++i) {
        engine::Label* label = engine::Label::createWithSystemFont(g_aTestNames[i].label, kFont, kFontSize);
        auto* item = engine::ui::MenuItemLabel::create(label, [this](engine::Ref* sender) { menuCallback(sender); });
        if (!item) continue;
        shownLabels_[i] = g_aTestNames[i].label;
        // Rows run down from the top edge, 80 points apart: row 0 lies 80 below it and row 26 lies
        // 2160 below, which leaves one more pitch to the list height of 2240.
        item->setPosition(origin.x + visible.width / 2, origin.y + visible.height - kRowPitch * (i + 1));
        // The row number is stored twice: menuCallback() gets it back from the z order, and
        // seqInit() finds the item by the tag.
        menu->addChild(item, kItemZ + i, i);
    }
    menu->setContentSize(engine::Size(visible.width, kListHeight));
    menuPosition().y = static_cast<float>(Playdata::getIns()->getPdata().debugValues[EDebugValueMenuScroll]);
    menu->setPosition(menuPosition());
    addChild(menu);

    engine::EventDispatcher* dispatcher = director->getEventDispatcher();
    auto* touches = engine::EventListenerTouchOneByOne::create();
    // onTouchBegan() accepts every touch, so with swallowing on, what reaches this layer goes no
    // further to the screen below.
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* touch) { return onTouchBegan(touch); };
    touches->onTouchMoved = [this](engine::Touch* touch) { onTouchMoved(touch); };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    auto* mouse = engine::EventListenerMouse::create();
    mouse->onMouseScroll = [this](const engine::MouseEvent& event) { onMouseScroll(event); };
    dispatcher->addEventListenerWithSceneGraphPriority(mouse, this);

    CmUtil::getIns()->makeDebugBtn(this, false);
}

Debug::~Debug() {
    // Exactly the list found at opening goes back, so folders the menu put in front never outlive it and
    // folders that were there before are kept.
    engine::FileUtils::getInstance()->setSearchPaths(pathsAtOpening_);
}

bool Debug::init() { const engine::Color3B& grey = engine::Color3B::GRAY;
    return LayerBase::initWithColor(engine::Color4B(grey.r, grey.g, grey.b, 128)); }

void Debug::onExit() {
    LayerBase::onExit();
    // The check keeps getIns() from creating a save-data object just to write it out.
    if (Playdata::existIns()) Playdata::getIns()->save(true);
}

// Polls on each update while seq is 0, so a switch flipped in runCommand() shows its new state
// without that method knowing the labels.
void Debug::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

void Debug::seqInit(float) {
    for (int i = 0; i < kItemCount - 1; ++i) {
        std::string text = g_aTestNames[i].label;
        // With flag 1 off, row 1 becomes its label plus "OFF" and differs from the bare label
        // stored by the constructor, so the first pass rewrites it; later passes stop at the
        // comparison until the flag changes.
        if (const int flag = switchOfRow(i)) text += switchOn(flag) ? "ON" : "OFF";
        if (text == shownLabels_[i]) continue;
        auto* item = dynamic_cast<engine::ui::MenuItemLabel*>(menu->getChildByTag(i));
        auto* label = item ? dynamic_cast<engine::Label*>(item->getLabel()) : nullptr;
        if (!label) continue;
        label->setString(text);
        item->setContentSize(label->getContentSize());
        shownLabels_[i] = std::move(text);
    }
}

bool Debug::onTouchBegan(engine::Touch* touch) {
    touchStart = touch->getLocation();
    return true;
}

// Takes the wanted list position and keeps it within 0 to top; with a visible height of 640, top
// is 2240 - 640 = 1600. Past a limit the list is set to the edge and the method returns early, so
// the shared position, touchStart and the stored value keep their last in-range state. For y =
// 1610 the list stands at 1600 and nothing is recorded.
void Debug::scrollTo(float y, bool fromDrag, const engine::Vec2& touchAt) {
    const float top = kListHeight - engine::Director::getInstance()->getVisibleSize().height;
    if (y < 0) {
        menu->setPosition(0, 0);
        return;
    }
    if (y > top) {
        menu->setPosition(0, top);
        return;
    }
    menu->setPosition(menu->getPosition().x, y);
    menuPosition() = menu->getPosition();
    if (fromDrag) {
        // Moving the start along makes the next step count just the new travel. From list position
        // 50, a finger going from 100 to 130 gives 80; going on to 135 then gives 5 + 80 = 85,
        // where the old start would give 115.
        touchStart = touchAt;
        Playdata::getIns()->setDebugValue(EDebugValueMenuScroll, static_cast<int32_t>(y));
    }
}

void Debug::onTouchMoved(engine::Touch* touch) {
    const engine::Vec2 at = touch->getLocation();
    scrollTo(at.y - touchStart.y + menu->getPosition().y, true, at);
}

void Debug::onMouseScroll(const engine::MouseEvent& event) {
    scrollTo(event.scrollY * 6 + menu->getPosition().y, false, engine::Vec2());
}

void Debug::menuCallback(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    // An item with z order 10007 gives command 7, so the items' z order must not be changed after
    // creation.
    if (item) runCommand(item->getLocalZOrder() - kItemZ);
}

void Debug::runCommand(int index) {
    if (index < 0 || index > 25) return;
    if (const int flag = switchOfRow(index)) {
        Playdata* playdata = Playdata::getIns();  // a missing save-data object is created: the switch turns on
        const bool on = !playdata->getPdata().debugFlags[flag];
        playdata->setDebugFlag(static_cast<EDebugFlag>(flag), on);
        if (flag == EDebugFlagFrameStats) engine::Director::getInstance()->setDisplayStats(on);
        return;
    }
    auto battle = [](auto&& act) {
        // Outside a battle there is no field to act on, and asking for the manager would create one.
        if (MngGame::existIns()) act(MngGame::getIns());
    };
    switch (index) {
    case 0:
        if (engine::Scene* boot = SceneBoot::createScene()) {
            // Has to run before destroyIns(): leaveFor() stops the battle's sounds only while the
            // manager still exists.
            leaveFor(boot);
            // Nothing after a restart reads the battle's counters, and the title's own menu must find no manager
            // whose field went with its scene (the stage map would end it, but only once it is reached).
            if (MngGame::existIns()) {
                MngGame::destroyIns();
                Pool::destroyIns();
            }
        }
        break;
    case 6:
        // The editor becomes a child at z order 1, over the list, so the menu and its search paths
        // stay in force beneath it.
        if (DebugHero* editor = DebugHero::createLayer()) addChild(editor, 1);
        break;
    case 20:
        if (DebugStage* editor = DebugStage::createLayer()) addChild(editor, 1);
        break;
    case 21:
        if (DebugUser* editor = DebugUser::createLayer()) addChild(editor, 1);
        break;
    case 7:
        fb_admob::AdMob::getIns()->deleteAdMobBanner(0);
        // The battle manager is not ended here as in command 0, because the stage map does that
        // when it is reached.
        if (engine::Scene* stage = SceneStage::createScene()) leaveFor(engine::TransitionFade::create(1.0f, stage));
        break;
    case 8: {
        zr_pif::Pif* pif = zr_pif::Pif::getIns();
        // Deleting the files alone would not last, because onExit() would write the values still
        // in memory back. Hence the object is reset and saved as well.
        pif->deleteFile("playdata.plist");
        pif->deleteFile("playdata.dat");
        Playdata* playdata = Playdata::getIns();
        playdata->reset();
        playdata->save(false);
        break;
    }
    case 9: battle([](MngGame* m) { m->setEN(0); }); break;
    case 10: battle([](MngGame* m) { m->setEN(60); }); break;
    case 11: battle([](MngGame* m) { m->setEN(100); }); break;
    case 12: battle([](MngGame* m) { m->setHP(0); }); break;
    case 13: battle([](MngGame* m) { m->setHP(9999); }); break;
    case 14: battle([](MngGame* m) { m->setStamina(0); }); break;
    case 15: battle([](MngGame* m) { m->setStamina(100); }); break;
    case 16: battle([](MngGame* m) { m->setStamina(300); }); break;
    case 17: battle([](MngGame* m) { m->setStamina(500); }); break;
    case 18: battle([](MngGame* m) { m->setStamina(1000); }); break;
    case 19:
        battle([](MngGame* m) {
            // Toggles, so a second tap ends the invincibility; the test covers a battle that has
            // no hero.
            if (Char* hero = m->getHero()) hero->setInvincible(!hero->getInvincible());
        });
        break;
    case 22: battle([](MngGame* m) { m->setMngGameState(EMngGameState::Clear); }); break;
    case 23: {
        const int read = debugLoadCheck();
        engine::logDebug(kLogTag, "load check read " + std::to_string(read) + " records");
        break;
    }
    default:
        break;
    }
}

}  // namespace zr
