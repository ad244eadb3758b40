// A defeated boss's drops: option pickups that come down one after the other, and equipment that is won at
// once, shown by a short bouncing flight and kept for the result screen.

#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "game/actors/enemies/Boss.h"
#include "game/actors/items/Armor.h"
#include "game/actors/items/Option.h"
#include "game/actors/items/Parts.h"
#include "game/actors/items/Weapon.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"

namespace zr {

namespace {

constexpr float kOptionStagger = 0.2f;  // seconds between two options of one boss
constexpr float kGroundY = 150.0f;
constexpr ESoundSe kSeDropSpring = static_cast<ESoundSe>(24);
constexpr ESoundSe kSeDropBurst = static_cast<ESoundSe>(49);

// Whether an entry of a drop table drops now; an entry of rate 0 never does, whatever the roll.
bool rolls(const SDropItem& drop) {
    if (drop.rate == 0.0f) return false;
    return zrutil::Util::getIns()->getRandFloat(0.0f, 100.0f) <= drop.rate;
}

}  // namespace

void MngGame::dropBossOption(const SDropItem& drop, const engine::Vec2& at) {
    SDataOption record;
    CmUtil::getIns()->getDataOption(drop.no, record);
    Option* option = Option::createOption(record);
    if (!option || !game.layers[2]) {
        engine::logError("MngGame", "a boss's option drop " + std::to_string(drop.no) + " could not be made");
        return;
    }
    option->setDirection(EDirection::Left);
    option->idle();
    option->setPosition(at.x, at.y + static_cast<float>(drop.height));
    game.layers[2]->addChild(option);
    // Half the speed of the quest's own drops: it drifts across the whole field in 10 s.
    if (drop.move == EMove::Straight) option->runAction(engine::MoveBy::create(10.0f, engine::Vec2(-2272.0f, 0.0f)));
    option->setOffscreenListener([this, life = lifeToken()](Item* item) {
        if (life.expired() || item->getPositionX() > -100.0f) return;
        // Leaving the list and the parent may release the last references, so this one keeps the
        // item alive until its own listener has finished.
        engine::RefPtr<Item> keep(item);
        itemList.eraseObject(item);
        item->removeFromParent();
    });
    itemList.pushBack(option);
}

void MngGame::runBossDrop(Boss* boss) {
    if (!boss) return;
    // Table and position are copied: the delayed drops below run when the boss may already be
    // gone.
    const SDataEnemyItem table = boss->getBossDropItem();
    const engine::Vec2 at = boss->getPosition();  // where it was defeated

    int dropped = 0;
    for (const SDropItem& drop : table.option) {
        if (!rolls(drop)) continue;
        // Counts the options that drop, not the table's entries, so a failed roll leaves no gap:
        // the first comes at once, the next at 0.2 s, then 0.4 s. Without layer 1 to run the delay
        // they all come at once.
        const float delay = static_cast<float>(dropped) * kOptionStagger;
        ++dropped;
        if (delay == 0.0f || !game.layers[1]) {
            dropBossOption(drop, at);
            continue;
        }
        game.layers[1]->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay), engine::CallFunc::create([this, life = lifeToken(), drop, at] {
                if (!life.expired()) dropBossOption(drop, at);
            })));
    }

    CmUtil* cm = CmUtil::getIns();
    // Capturing at by reference is enough here, as won is called within this method alone. An item
    // that couldn't be made is logged and the remaining drops go on.
    auto won = [this, &at](Item* item, uint32_t no) {
        if (!item) {
            engine::logError("MngGame", "a boss's equipment drop " + std::to_string(no) + " could not be made");
            return;
        }
        // Listed before the flight, so the item counts as won even if runGotDropItem finds no
        // layer to show it on, and stays held when the flight removes it from the field.
        gotItemList.pushBack(item);
        runGotDropItem(item, at);
    };
    for (const SDropItem& drop : table.weapon) {
        if (!rolls(drop)) continue;
        SDataWeapon record;
        cm->getDataWeapon(drop.no, record);
        won(Weapon::createWeapon(record, true), drop.no);
    }
    for (const SDropItem& drop : table.armor) {
        if (!rolls(drop)) continue;
        SDataArmor record;
        cm->getDataArmor(drop.no, record);
        won(Armor::createArmor(record, true), drop.no);
    }
    for (const SDropItem& drop : table.parts) {
        if (!rolls(drop)) continue;
        SDataParts record;
        cm->getDataParts(drop.no, record);
        won(Parts::createParts(record, true), drop.no);
    }
}

void MngGame::runGotDropItem(Item* item, const engine::Vec2& position) {
    if (!item) return;
    Sound::getIns()->play(kSeDropSpring, false);
    if (!game.layers[2]) return;
    item->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    item->setPosition(position);
    game.layers[2]->addChild(item);

    // Left: a long throw (30 to 150 points); right: a short one (30 to 60), as the game has always had it.
    zrutil::Util* util = zrutil::Util::getIns();
    const bool left = util->getRandInt(0, 1) == 1;
    const float c = static_cast<float>(left ? util->getRandInt(30, 150) : util->getRandInt(30, 60));
    const float side = left ? -1.0f : 1.0f;

    // A weak reference, because the item may be destroyed before the landing or the burst comes;
    // both callbacks then do nothing.
    engine::WeakRef<Item> weak(item);
    auto burst = engine::CallFunc::create([this, life = lifeToken(), weak] {
        Item* node = weak.get();
        if (!node) return;
        // With the manager or layer 3 gone just the stars are left out; the item is still taken
        // off the field.
        if (!life.expired() && game.layers[3]) {
            if (engine::ParticleSystem* stars = engine::ParticleSystem::create("ps_splash_star.plist")) {
                stars->setAutoRemoveOnFinish(true);
                stars->setDuration(0.5f);
                stars->setPosition(node->getPosition());
                game.layers[3]->addChild(stars);
            }
        }
        Sound::getIns()->play(kSeDropBurst, false);
        node->removeFromParent();  // it stays in the list of items won
    });
    // burst isn't run until after the landing, about 2 s later, and is held in a RefPtr so that it
    // still exists then.
    auto land = engine::CallFunc::create([weak, burst = engine::RefPtr<engine::CallFunc>(burst)] {
        Item* node = weak.get();
        if (!node) return;
        // Must come before runAction, or it would cancel the fade as well. It also ends the throw,
        // whose last step this is.
        node->stopAllActions();  // the spin ends
        // The burst comes after 0.3 + 0.5 = 0.8 s and removes the item, before the 1 s fade has
        // run out.
        node->runAction(engine::Spawn::create(
            engine::FadeOut::create(1.0f),
            engine::Sequence::create(engine::DelayTime::create(0.3f),
                                     engine::EaseInOut::create(engine::MoveBy::create(0.5f, engine::Vec2(0, 150)), 2.0f),
                                     burst.get())));
    });
    // The hops shrink to 0.5, 0.3 and 0.2 of the first. With c = 100 to the left the item moves
    // 100, 50, 30 and 20, so 200 points in 2 s; the first jump brings it down to kGroundY and the
    // others end level with it.
    item->runAction(engine::Sequence::create(
        engine::JumpTo::create(1.0f, engine::Vec2(position.x + side * c, kGroundY), c, 1),
        engine::JumpBy::create(0.5f, engine::Vec2(side * c * 0.5f, 0), c * 0.5f, 1),
        engine::JumpBy::create(0.3f, engine::Vec2(side * c * 0.3f, 0), c * 0.3f, 1),
        engine::EaseOut::create(engine::MoveBy::create(0.2f, engine::Vec2(side * c * 0.2f, 0)), 2.0f), land));
    // Runs beside the throw and has no end of its own: land stops it.
    item->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.5f, side * 360.0f)));
}

}  // namespace zr
