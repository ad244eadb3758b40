/*
 * Builds the equipment screen and keeps its nodes in step with the save data. init lays out the
 * background, the hero and a weapon and an armour half; update then steps through the first-visit
 * page and the sub-item notices. The flags viewSubWeapon and viewSubArmor choose whether the main
 * or the sub set is shown, and the getView methods, slot buttons and status window read them.
 * Nodes are found again by tag, not through stored pointers, so a missing node is normally
 * skipped. A switch locks input, flips its flag and then refreshes what depends on it.
 */
#include "game/shop/SceneEdit.h"

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "game/actors/heroes/MyHero.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/scenes/menu/LayerMenu.h"
#include "game/scenes/tutorial/LayerParameter.h"
#include "game/shop/windows/LayerStatus.h"
#include "game/shop/ShopCommon.h"

namespace zr {
namespace {
using shop::playSe;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Widget;

constexpr const char* kSheetPlist = "ui_edit.plist";
constexpr const char* kSheetTexture = "ui_edit.pvr.ccz";
const engine::Color3B kWeaponColour(253, 0, 138), kArmorColour(0, 150, 253);


// Returns null when the label cannot be created; callers then leave the text out and carry on
// building the screen.
engine::Label* nameLabel(const std::string& text, float size, const engine::Color3B& colour) {
    engine::Label* label = engine::Label::createWithTTF(text, dialog::kFontGothic, size);
    if (!label) return nullptr;
    label->setTextColor(engine::Color4B(colour.r, colour.g, colour.b, 255));
    label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2));
    return label;
}

// A number without a record gives an empty string, so a caller can pass the result straight to a
// label.
std::string weaponName(uint32_t no) {
    const SDataWeapon* record = CmUtil::getIns()->getDataWeapon(no);
    return record ? zrutil::Util::getIns()->getLocalized(record->name) : std::string();
}
std::string armorName(uint32_t no) {
    const SDataArmor* record = CmUtil::getIns()->getDataArmor(no);
    return record ? zrutil::Util::getIns()->getLocalized(record->name) : std::string();
}

}  // namespace

engine::Scene* SceneEdit::createScene() { return createSceneOf<SceneEdit>(); }

// The frames are loaded in the constructor because init creates its buttons from them with the
// PLIST resource type.
SceneEdit::SceneEdit() { engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheetPlist, kSheetTexture); }

SceneEdit::~SceneEdit() { engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheetPlist); }

bool SceneEdit::init() {
    if (!SceneBase::init()) return false;
    viewTouch(true);
    const SPlaydataBody& save = Playdata::getIns()->getPdata();

    if (engine::Sprite* background = zrutil::Util::getIns()->getSprite("ui_edit_bg.png")) {
        background->setPosition(Vec2(696, 320));
        layerZ0->addChild(background);
        if (engine::ParticleSystem* stars = engine::ParticleSystem::create("ps_space.plist")) {
            stars->setPosition(Vec2(696, 320));
            stars->setPositionType(engine::ParticleSystem::PositionType::Relative);
            // As a child of the background the star emitter is carried along by the drift started
            // below.
            background->addChild(stars);
        }
        // Moves x from 696 to 568 in 180 seconds and back in another 180. The two relative moves
        // cancel out, so repeating them does not shift the picture over time.
        background->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveBy::create(180, Vec2(-128, 0)), engine::MoveBy::create(180, Vec2(128, 0)))));
    } else {
        engine::logWarn("SceneEdit", "background \"ui_edit_bg.png\" is missing; shown without it");
    }
    if (LayerMenu* bar = LayerMenu::createLayer(EMenuKindEdit)) layerZ2->addChild(bar);

    const SDataHero* heroRecord = CmUtil::getIns()->getDataHero(1);
    // Works on a copy, with a default record when hero 1 is not found, so createMyHero gets a
    // valid object either way.
    const SDataHero heroData = heroRecord ? *heroRecord : SDataHero();
    if (MyHero* hero = MyHero::createMyHero(heroData, save.hero)) {
        hero->setDirection(EDirection::Right);
        hero->setScale(1.0f);
        hero->idle(false);
        hero->setPosition(Vec2(350, 50));
        // The tag is how getMyHero finds the hero. It has to be in place before showHeroStatus
        // below, which passes getMyHero() to the status window.
        addChild(hero, 0, kTagHero);
        hero->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::EaseOut::create(engine::MoveBy::create(1, Vec2(0, 3)), 1),
                                     engine::EaseOut::create(engine::MoveBy::create(1, Vec2(0, -3)), 1))));
    } else {
        engine::logWarn("SceneEdit", "the hero could not be made; the screen shows no hero");
    }
    showHeroStatus(false);

    const float nameDrop = zrutil::Util::isDeviceJapanese() ? 25.0f : 20.0f;
    // Lays out one half of the screen: choose button, item name and, with enough items, the switch
    // pair. It captures init's locals by reference, which holds because it is called only before
    // init returns. The button callbacks inside run later and therefore capture just this and the
    // weapon flag by value.
    auto addHalf = [&](bool weapon) {
        const int chooseTag = weapon ? kTagChooseWeapon : kTagChooseArmor;
        const Vec2 at = weapon ? Vec2(850, 230) : Vec2(850, 80);
        const std::string off = weapon ? "ui_edit_select_weapon_off.png" : "ui_edit_select_armor_off.png";
        const std::string on = weapon ? "ui_edit_select_weapon_on.png" : "ui_edit_select_armor_on.png";
        Button* choose = Button::create(off, on, on, Widget::TextureResType::PLIST);
        choose->setPosition(at);
        choose->addTouchEventListener([this, weapon](engine::Ref* sender, Widget::TouchEventType type) {
            weapon ? onChooseWeapon(sender, type) : onChooseArmor(sender, type);
        });
        addChild(choose, 1, chooseTag);
        const engine::Color3B colour = weapon ? kWeaponColour : kArmorColour;
        const uint32_t main = weapon ? save.hero.weapon : save.hero.armor;
        // With no main item there is no name label; the switch handlers look it up by tag and skip
        // it when it is absent.
        if (main != 0) {
            if (engine::Label* name = nameLabel(weapon ? weaponName(main) : armorName(main), 50, colour)) {
                // The cast drops any fraction to keep y whole: the weapon name sits at 230 - 25 =
                // 205 on a Japanese device and at 210 on others.
                name->setPosition(Vec2(at.x, static_cast<float>(static_cast<int>(at.y - nameDrop))));
                addChild(name, 2, weapon ? kTagWeaponName : kTagArmorName);
            }
        }
        // A single item leaves nothing to switch to, so the label and switch button are not
        // created. Code that looks up their tags must expect null.
        if ((weapon ? save.weapons.size() : save.armors.size()) < 2) return;
        const float y = weapon ? 270.0f : 115.0f, buttonY = weapon ? 210.0f : 55.0f;
        if (engine::Label* mainLabel = nameLabel("Main", 30, colour)) {
            mainLabel->setPosition(Vec2(650, y));
            // The weapon label starts transparent and becomes visible through the fade in
            // runOpenSubWeapon, one second later.
            if (weapon) mainLabel->setOpacity(0);
            addChild(mainLabel, 0, weapon ? kTagWeaponMain : kTagArmorMain);
        }
        const std::string picture = weapon ? "ui_edit_switch_weapon_off.png" : "ui_edit_switch_armor_off.png";
        Button* flip = Button::create(picture, picture, picture, Widget::TextureResType::PLIST);
        flip->setPosition(Vec2(650, buttonY));
        if (weapon) flip->setOpacity(0);
        flip->addTouchEventListener([this, weapon](engine::Ref* sender, Widget::TouchEventType type) {
            weapon ? onSwitchWeapon(sender, type) : onSwitchArmor(sender, type);
        });
        addChild(flip, 0, weapon ? kTagSwitchWeapon : kTagSwitchArmor);
        // The delay runs on the scene itself. When it ends, the pair slides from x 650 to 550.
        runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this, weapon] {
                                               weapon ? runOpenSubWeapon() : runOpenSubArmor();
                                           })));
    };
    addHalf(true);
    addHalf(false);
    updateSlot();
    return true;
}

void SceneEdit::onEnter() { SceneBase::onEnter(); }
void SceneEdit::onExit() { SceneBase::onExit(); }

void SceneEdit::update(float dt) {
    SceneBase::update(dt);
    // The visit sequence advances only while seq is 0; in seq 1 step is held at -1.
    if (seq == 0) seqInit(dt);
    else if (seq == 1) step = -1;
}

// Step 0 decides what to show, step 1 waits for an open notice to go away, and other steps do
// nothing. Going from 1 back to 0 checks the conditions again. With two weapons, two armours and
// no subs, the run is weapon notice, step 1, step 0, armour notice, step 1, step 0, and finally
// step 2, once both subs are set.
void SceneEdit::seqInit(float) {
    switch (step) {
        case 0:
            // The flag is read only when a save instance exists; otherwise the parameter page is
            // shown.
            if (Playdata::existIns() && Playdata::getEventFlag(EEventFlag(kFlagParameterSeen))) {
                setStep(showInfo() ? 1 : 2);
                return;
            }
            // Set before the page is created because the page's callback tests it; taps are
            // ignored until the delayed action below clears it after 3 seconds.
            parameterLocked = true;
            if (LayerParameter* page = LayerParameter::createLayer([this] {
                    if (parameterLocked) return;
                    playSe(2);
                    // The flag must be set before setStep(0), since step 0 reads it again and
                    // would otherwise open the page a second time.
                    Playdata::getIns()->setEventFlag(EEventFlag(kFlagParameterSeen), true);
                    layerZ2->removeChildByTag(kTagParameter);
                    setStep(0);
                })) {
                layerZ2->addChild(page);
            }
            runAction(engine::Sequence::create(engine::DelayTime::create(3.0f), engine::CallFunc::create([this] {
                                                   // Looks the page up when the delay ends, so no page
                                                   // pointer has to be held for 3 seconds.
                                                   if (engine::Node* page = layerZ2->getChildByTag(kTagParameter)) {
                                                       if (engine::Label* tap = engine::Label::createWithTTF(
                                                               "TAP", "vegur_bold.ttf", 30)) {
                                                           tap->setAnchorPoint(Vec2(1, 0));
                                                           tap->setPosition(Vec2(1136, 0));
                                                           // Starts invisible so that the first FadeIn brings
                                                           // the hint up smoothly; it then pulses, one second
                                                           // in and one second out.
                                                           tap->setOpacity(0);
                                                           tap->runAction(engine::RepeatForever::create(
                                                               engine::Sequence::create(engine::FadeIn::create(1),
                                                                                        engine::FadeOut::create(1))));
                                                           page->addChild(tap);
                                                       }
                                                   }
                                                   // Cleared in the same callback that adds the hint,
                                                   // so "TAP" appears at the moment a tap starts to
                                                   // work.
                                                   parameterLocked = false;
                                               })));
            // Step -1 matches no case, which keeps update from creating another page on the next
            // frame. The page's callback returns the sequence to step 0.
            setStep(-1);
            return;
        case 1:
            // Polls by tag instead of being told about the close. Step 0 then looks for the next
            // notice.
            if (!getChildByTag(kTagMessage)) setStep(0);
            return;
        default:
            return;
    }
}

// Handles at most one notice per call, weapon before armour. The armour check is reached only when
// no weapon notice is due, so two windows are not stacked; seqInit calls again after the first has
// closed.
bool SceneEdit::showInfo() {
    Playdata* playdata = Playdata::getIns();
    const SPlaydataBody& save = playdata->getPdata();
    // The window offers only Yes, which is why the answer callbacks ignore their bool.
    auto notice = [this](const char* key, std::function<void(bool)> answer) {
        if (LayerMsgWindow* window = LayerMsgWindow::createLayer(zrutil::Util::getIns()->getLocalized(key), answer,
                                                                 ELayerMsgWindow::Yes, true,
                                                                 engine::TextHAlignment::CENTER, Vec2(600, 360)))
            addChild(window, 2);
    };
    if (save.weapons.size() >= 2 && save.hero.weaponSub == 0) {
        notice("text_edit_sub_weapon", [this](bool) {
            Playdata* p = Playdata::getIns();
            const SPlaydataBody& s = p->getPdata();
            uint32_t sub = 0;
            // Takes the first owned weapon that differs from the main one: with weapons {4, 7} and
            // main 4 the sub becomes 7, with main 7 it becomes 4. If none differs, sub stays 0.
            for (uint32_t no : s.weapons) {
                if (no != s.hero.weapon) {
                    sub = no;
                    break;
                }
            }
            p->setWeaponSub(sub);
            p->clearPartsSub(EItemKind::Weapon);
            // Saved after both changes, so one save covers the new sub weapon and its cleared
            // parts.
            p->save(false);
            shop::giveHeroWeapons(getMyHero());
        });
        return true;
    }
    if (save.armors.size() >= 2 && save.hero.armorSub == 0) {
        notice("text_edit_sub_armor", [this](bool) {
            Playdata* p = Playdata::getIns();
            const SPlaydataBody& s = p->getPdata();
            uint32_t sub = 0;
            // Same choice as for weapons: the first owned armour that is not the main one, or 0
            // when there is none.
            for (uint32_t no : s.armors) {
                if (no != s.hero.armor) {
                    sub = no;
                    break;
                }
            }
            p->setArmorSub(sub);
            p->clearPartsSub(EItemKind::Armor);
            p->save(false);
            shop::giveHeroArmors(getMyHero());
        });
        return true;
    }
    return false;
}

// Follows the view flag, so the result changes as soon as a switch handler flips it. It is 0 when
// nothing is set in the viewed place.
uint32_t SceneEdit::getViewWeaponNo() const {
    const SPlaydataHero& hero = Playdata::getIns()->getPdata().hero;
    return viewSubWeapon ? hero.weaponSub : hero.weapon;
}

uint32_t SceneEdit::getViewArmorNo() const {
    const SPlaydataHero& hero = Playdata::getIns()->getPdata().hero;
    return viewSubArmor ? hero.armorSub : hero.armor;
}

// Integer division rounds down: a weapon with 3 open slots shows 1 as sub, one with 4 shows 2, and
// one with 1 shows none.
uint32_t SceneEdit::getViewWeaponSlot() const {
    const uint32_t open = Playdata::getIns()->getWeaponSlot(getViewWeaponNo());
    return viewSubWeapon ? open / 2 : open;
}

// Halves the count for a sub armour by the same rule as for weapons, so 3 open slots become 1.
uint32_t SceneEdit::getViewArmorSlot() const {
    const uint32_t open = Playdata::getIns()->getArmorSlot(getViewArmorNo());
    return viewSubArmor ? open / 2 : open;
}

// The range check comes before the cast to size_t, which would turn a negative slot into a huge
// index. A result of 0 also stands for an empty slot, so callers cannot tell it from a bad
// argument.
uint32_t SceneEdit::getSlotPartsNo(EItemKind kind, int slot) const {
    if (slot < 0 || slot > 3) return 0;
    const SPlaydataHero& hero = Playdata::getIns()->getPdata().hero;
    const auto i = static_cast<size_t>(slot);
    if (kind == EItemKind::Weapon) return viewSubWeapon ? hero.partsWeaponSub[i] : hero.partsWeapon[i];
    if (kind == EItemKind::Armor) return viewSubArmor ? hero.partsArmorSub[i] : hero.partsArmor[i];
    return 0;
}

// Weapon slots get tags 6013 to 6016 and armour slots 6017 to 6020. The ranges must stay adjacent
// and free of other tags, because updateSlot clears them in one loop.
int SceneEdit::getSlotTag(EItemKind kind, int slot) {
    if (slot < 0 || slot >= 4) return -1;
    if (kind == EItemKind::Weapon) return kTagWeaponSlot + slot;
    if (kind == EItemKind::Armor) return kTagArmorSlot + slot;
    return -1;
}

// Null when init could not make the hero, so test the result before using it.
MyHero* SceneEdit::getMyHero() const { return dynamic_cast<MyHero*>(getChildByTag(kTagHero)); }

// Old buttons go first because the new ones reuse their tags. Each button remembers the part
// number it was created with, so call this after a change to the viewed item, its parts or its
// open slot count.
void SceneEdit::updateSlot() {
    for (int tag = kTagWeaponSlot; tag < kTagArmorSlot + 4; ++tag) removeChildByTag(tag);
    addSlotButtons(EItemKind::Weapon);
    addSlotButtons(EItemKind::Armor);
}

// Slots below the open count are usable and the rest show a lock. With 2 open slots on a main
// item, slots 0 and 1 hold parts, slot 2 can be tapped to buy and slot 3 is disabled. In the sub
// view every locked slot is disabled.
void SceneEdit::addSlotButtons(EItemKind kind) {
    const bool weapon = kind == EItemKind::Weapon;
    const uint32_t open = weapon ? getViewWeaponSlot() : getViewArmorSlot();
    const bool sub = viewFlag(kind);
    const float y = weapon ? 285.0f : 135.0f;
    for (int i = 0; i < 4; ++i) {
        Button* button = nullptr;
        if (static_cast<uint32_t>(i) < open) {
            const uint32_t part = getSlotPartsNo(kind, i);
            button = Button::create("ui_edit_parts_off.png", "ui_edit_parts_on.png", "ui_edit_parts_dis.png",
                                    Widget::TextureResType::PLIST);
            // The lock flag is tested here as well because updateSlot may create enabled buttons
            // while a lock is running, as the switch handlers do.
            button->addTouchEventListener([this, kind, i, part](engine::Ref*, Widget::TouchEventType type) {
                if (type == Widget::TouchEventType::ENDED && !lock) onOpenSlot(kind, i, part);
            });
            // Brightness only shows whether the slot is filled. An empty slot looks dim but stays
            // enabled, so it can still be tapped to choose a part.
            button->setBright(part != 0);
        } else {
            button = Button::create("ui_edit_parts_lock_off.png", "ui_edit_parts_lock_on.png",
                                    "ui_edit_parts_lock_dis.png", Widget::TextureResType::PLIST);
            button->addTouchEventListener([this, kind, i](engine::Ref*, Widget::TouchEventType type) {
                if (type == Widget::TouchEventType::ENDED && !lock) onLockedSlot(kind, i);
            });
            // Only the next slot to open can be bought, and only for the main item.
            if (sub || static_cast<uint32_t>(i) != open) {
                button->setEnabled(false);
                button->setBright(false);
            }
        }
        // The four slots stand at x 750, 850, 950 and 1050.
        button->setPosition(Vec2(750.0f + 100.0f * static_cast<float>(i), y));
        addChild(button, 0, getSlotTag(kind, i));
    }
}

// Uses two guards: lockBtn disables the existing buttons, and the lock flag stops handlers of
// buttons that lockBtn does not reach or that are created during the lock.
void SceneEdit::autoLock() {
    lockBtn(true);
    lock = true;
    // A new lock restarts the 0.6 s, so that an earlier release cannot cut it short.
    stopActionByTag(kActionLock);
    engine::Action* release = engine::Sequence::create(engine::DelayTime::create(0.6f), engine::CallFunc::create([this] {
                                                           lockBtn(false);
                                                           lock = false;
                                                       }));
    // The tag lets the next autoLock find and stop this release; it must be set on the action
    // before it is needed there.
    release->setTag(kActionLock);
    runAction(release);
}

// The open count comes from the current view, which may have changed between locking and
// unlocking. Unlocking after a switch therefore works on the newly built slot buttons.
void SceneEdit::lockBtn(bool locked) {
    for (EItemKind kind : {EItemKind::Weapon, EItemKind::Armor}) {
        const uint32_t open = kind == EItemKind::Weapon ? getViewWeaponSlot() : getViewArmorSlot();
        // Only open slots are touched. Locked slots keep the state addSlotButtons gave them, so
        // unlocking cannot enable one that is not for sale.
        for (int i = 0; i < static_cast<int>(open) && i < 4; ++i) {
            if (auto* button = dynamic_cast<Widget*>(getChildByTag(getSlotTag(kind, i)))) {
                button->setEnabled(!locked);
                // Set after setEnabled and taken from the part, not from the lock, so filled slots
                // stay bright and empty ones dim in both states.
                button->setBright(getSlotPartsNo(kind, i) != 0);
            }
        }
    }
    // The remove and summary buttons may not be on the screen, hence the null check. The switch
    // buttons are not in this list; their handlers test lock themselves.
    for (int tag : {kTagChooseWeapon, kTagChooseArmor, kTagRemove, kTagSummary})
        if (auto* button = dynamic_cast<Widget*>(getChildByTag(tag))) button->setEnabled(!locked);
}

// Does nothing while a status window exists. To refresh one, remove it first, as the switch
// handlers do; the view flags are passed in only at creation.
void SceneEdit::showHeroStatus(bool animate) {
    if (getChildByTag(kTagHeroStatus)) return;
    if (LayerStatus* status = LayerStatus::createLayer(getMyHero(), viewSubWeapon, viewSubArmor, animate,
                                                       Vec2(640, 470), kTagHeroStatus))
        addChild(status, 0);
}

// Reacts to a finished tap outside a lock. autoLock comes first, so further taps are ignored for
// 0.6 seconds, longer than the 0.2 second turn of the button.
void SceneEdit::onSwitchWeapon(engine::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED || lock) return;
    autoLock();
    playSe(71);
    MyHero* hero = getMyHero();
    if (hero) {
        if (engine::ParticleSystem* sparks = engine::ParticleSystem::create("ps_chg_equip_r.plist")) {
            // The sparks remove themselves when finished, so repeated switching does not pile up
            // emitters on the hero.
            sparks->setAutoRemoveOnFinish(true);
            sparks->setPosition(Vec2(35, 90));
            hero->addChild(sparks, 1);
        }
    }
    if (auto* node = dynamic_cast<engine::Node*>(sender)) node->runAction(engine::RotateBy::create(0.2f, 180));
    const SPlaydataHero& save = Playdata::getIns()->getPdata().hero;
    // Flipped before the steps below, because the name, the label, the hero's weapon, the slots
    // and the status window are all chosen by the new value.
    viewSubWeapon = !viewSubWeapon;
    if (auto* name = dynamic_cast<engine::Label*>(getChildByTag(kTagWeaponName)))
        name->setString(weaponName(viewSubWeapon ? save.weaponSub : save.weapon));
    if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(kTagWeaponMain)))
        label->setString(viewSubWeapon ? "Sub" : "Main");
    if (hero) hero->chgWeapon(viewSubWeapon);
    updateSlot();
    // Rebuilt only if it was open, so a switch does not bring up a status window that had been
    // closed.
    if (engine::Node* status = getChildByTag(kTagHeroStatus)) {
        status->removeFromParent();
        showHeroStatus(false);
    }
}

// Follows the same order as onSwitchWeapon but flips only viewSubArmor. The two views are
// independent: the main weapon can be shown beside the sub armour.
void SceneEdit::onSwitchArmor(engine::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED || lock) return;
    autoLock();
    playSe(71);
    MyHero* hero = getMyHero();
    if (hero) {
        if (engine::ParticleSystem* sparks = engine::ParticleSystem::create("ps_chg_equip_b.plist")) {
            sparks->setAutoRemoveOnFinish(true);
            sparks->setPosition(Vec2(-35, 75));
            hero->addChild(sparks, 1);
        }
    }
    if (auto* node = dynamic_cast<engine::Node*>(sender)) node->runAction(engine::RotateBy::create(0.2f, 180));
    const SPlaydataHero& save = Playdata::getIns()->getPdata().hero;
    // Must precede updateSlot and showHeroStatus, which read the flag to pick the armour to show.
    viewSubArmor = !viewSubArmor;
    if (auto* name = dynamic_cast<engine::Label*>(getChildByTag(kTagArmorName)))
        name->setString(armorName(viewSubArmor ? save.armorSub : save.armor));
    if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(kTagArmorMain)))
        label->setString(viewSubArmor ? "Sub" : "Main");
    if (hero) hero->chgArmor(viewSubArmor);
    updateSlot();
    if (engine::Node* status = getChildByTag(kTagHeroStatus)) {
        status->removeFromParent();
        showHeroStatus(false);
    }
}

namespace {
// Slides a "Main"/"Sub" label and its switch button to x, fading them in or out.
void slidePair(engine::Node* scene, int labelTag, int buttonTag, float x, float labelY, float buttonY, bool in) {
    // Label and button share the target x but keep their own heights, so each tag is paired with
    // its y.
    for (const auto& [tag, y] : {std::pair{labelTag, labelY}, std::pair{buttonTag, buttonY}}) {
        engine::Node* node = scene->getChildByTag(tag);
        // The pair is absent when fewer than two items were owned as the screen was built.
        if (!node) continue;
        // Ends a slide still in progress so that two moves do not pull on the node at once. MoveTo
        // has an absolute target, so the new slide starts wherever the node stopped.
        node->stopAllActions();
        engine::FiniteTimeAction* fade = in ? static_cast<engine::FiniteTimeAction*>(engine::FadeIn::create(0.5f))
                                            : engine::FadeOut::create(0.5f);
        // Spawn runs the fade and the move side by side, so both finish after 0.5 seconds.
        engine::ActionInterval* both = engine::Spawn::create(fade, engine::MoveTo::create(0.5f, Vec2(x, y)));
        node->runAction(in ? static_cast<engine::Action*>(engine::EaseBounceOut::create(both))
                           : engine::EaseBounceIn::create(both));
        // Disabled when sliding out, so the faded button cannot be tapped. The label fails the
        // cast or the tag test and is left alone.
        if (auto* button = dynamic_cast<Widget*>(node); button && tag == buttonTag) button->setEnabled(in);
    }
}
}  // namespace

// The heights 270 and 210 match those set in init, so the pair moves only sideways, from 650 to
// 550.
void SceneEdit::runOpenSubWeapon() { slidePair(this, kTagWeaponMain, kTagSwitchWeapon, 550, 270, 210, true); }
// Returns the pair to x 650, where init placed it, so a later opening covers the same 100 units.
void SceneEdit::runCloseSubWeapon() { slidePair(this, kTagWeaponMain, kTagSwitchWeapon, 650, 270, 210, false); }
// Uses the armour half's heights from init, 115 and 55; changing them there means changing them
// here and in runCloseSubArmor.
void SceneEdit::runOpenSubArmor() { slidePair(this, kTagArmorMain, kTagSwitchArmor, 550, 115, 55, true); }
void SceneEdit::runCloseSubArmor() { slidePair(this, kTagArmorMain, kTagSwitchArmor, 650, 115, 55, false); }

}  // namespace zr
