// What the hero picks up: option items (sound, skill, status and rates) and gold coins, which a held touch
// or the automatic collection pulls toward the hero. The wild form picks up no items, but still gold.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/hits/HitRect.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerGauge.h"
#include "game/data/records/CmUtil.h"

namespace zr {

namespace {
constexpr ESoundSe kSeGold = static_cast<ESoundSe>(31);

/// A share in percent of a maximum, its integer part (never below 0).
uint32_t shareOf(float percent, uint32_t maximum) {
    // The fraction is cut off, not rounded: 25 percent of 150 is 37.5 and gives 37. The test for v
    // > 0 comes before the cast because converting a negative float to an unsigned type is
    // undefined, so a negative percent ends as 0.
    const float v = percent / 100.0f * static_cast<float>(maximum);
    return v > 0 ? static_cast<uint32_t>(v) : 0u;
}
}  // namespace

void MngGame::updateItem() {
    if (heroForm == 3) return;
    Hero* hero = getHero();
    engine::Node* heroBox = hero ? hero->getHitBox() : nullptr;
    if (!heroBox) return;
    const engine::Rect heroRect = hitBoxRect(heroBox);

    // Touched items are gathered first, because handling one erases it from itemList, which must
    // not change while it is being walked.
    engine::Vector<Item> touched;
    for (Item* item : itemList)
        if (engine::Node* box = item->getHitBox(); box && hitBoxRect(box).intersectsRect(heroRect)) touched.pushBack(item);

    LayerGauge* en = gauge(kTagEnGauge);
    LayerGauge* stamina = gauge(kTagStamina);
    for (Item* item : touched) {
        if (auto* option = dynamic_cast<Option*>(item)) {
            const SDataOption& r = option->getData();
            if (r.reaction.se != 0) Sound::getIns()->play(static_cast<ESoundSe>(r.reaction.se), false);
            if (r.reaction.skill != 0) {
                const SDataSkill* base = CmUtil::getIns()->getDataSkill(r.reaction.skill);
                if (Skill* skill = base ? Skill::createSkill(*base, hero, true) : nullptr) {
                    // The skill becomes the hero's child, so this place is in the hero's own
                    // coordinates, half its height up.
                    skill->setPosition(0, hero->getContentSize().height * 0.5f);
                    hero->addChild(skill);
                    skill->setAutoRelease(true);
                    heroSkillList.pushBack(skill);
                }
            }
            if (en) en->addGauge(r.status.en, false, true);
            // An hp of 0 also takes the damage branch, with an amount of 0; -30 becomes 30 damage.
            // Widening to 64 bits before the minus keeps the lowest int32 value from overflowing.
            if (r.status.hp >= 1)
                hero->addHP(r.status.hp, true);
            else
                hero->damage(static_cast<uint32_t>(-static_cast<int64_t>(r.status.hp)), true);  // a negative hp hurts
            if (r.status.sta >= 1 && stamina) stamina->addGauge(r.status.sta, false, false);
            // A negative rate means no change, while 0 counts and empties the value. For hp and en
            // the rate replaces the current value, including what the status part just added: 50
            // with a maximum of 300 leaves 150 hp. The stamina rate instead adds its share of the
            // gauge's own maximum.
            if (r.rate.hp >= 0) hero->setHP(shareOf(r.rate.hp, hero->getStatusMax().hp));
            if (r.rate.en >= 0 && en) en->setGauge(shareOf(r.rate.en, hero->getStatusMax().en), false, true);
            if (r.rate.sta >= 0 && stamina)
                stamina->addGauge(static_cast<int32_t>(shareOf(r.rate.sta, stamina->getGaugeMax())), false, false);
        }
        itemList.eraseObject(item);
        item->removeFromParent();
    }
}

void MngGame::updateGold() {
    Hero* hero = getHero();
    engine::Node* heroBox = hero ? hero->getHitBox() : nullptr;
    if (!heroBox) return;
    const engine::Rect heroRect = hitBoxRect(heroBox);

    // Plain pointers are enough here, since goldList keeps its coins until the sweep further down.
    std::vector<engine::Sprite*> collected;
    WorldPlaces places;  // the coins lie on one layer
    for (engine::Sprite* coin : goldList)
        if (coin->isVisible() && !coin->getName().empty() && hitBoxRect(coin, places, 1).intersectsRect(heroRect))
            collected.push_back(coin);

    if (!collected.empty()) {
        if (auto* burst = engine::ParticleSystem::create("ps_gold.plist")) {
            burst->setAutoRemoveOnFinish(true);
            burst->setDuration(0.01f);
            burst->setPosition(hero->getPositionX(), hero->getPositionY() + hero->getContentSize().height * 0.5f);
            if (game.layers[2]) game.layers[2]->addChild(burst);
        }
        Sound::getIns()->play(kSeGold, false);
        zrutil::Util* util = zrutil::Util::getIns();
        for (engine::Sprite* coin : collected) {
            const int value = util->stoi(coin->getName());
            // The sum is made in 64 bits and capped: 4294967290 plus 10 stays at 4294967295
            // instead of wrapping to 4. A coin whose name gives 0 or less adds nothing but is
            // still used up.
            if (value > 0) goldCnt = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{goldCnt} + uint64_t(value), UINT32_MAX));
            // Hiding the coin marks it for the sweep below, which removes every invisible coin in
            // the list.
            coin->setVisible(false);
        }
        if (auto* label = dynamic_cast<engine::Label*>(layerChild(4, kTagGold)))
            label->setString(util->toString(static_cast<int>(goldCnt)));
    }

    // Walking backward keeps the indices still to be visited valid after an erase.
    for (size_t i = goldList.size(); i-- > 0;) {
        engine::Sprite* coin = goldList.at(i);
        if (coin->isVisible()) continue;
        engine::RefPtr<engine::Sprite> keep(coin);
        goldList.erase(i);
        coin->removeFromParent();
    }

    if (goldPull.x == 0 && goldPull.y == 0) return;
    const engine::Vec2 target = hero->getPosition();
    for (engine::Sprite* coin : goldList) {
        if (coin->getName().empty()) continue;
        // Each call closes 1/goldPull of the remaining distance, so a larger divisor pulls more
        // slowly. With a divisor of 8, a coin at x 100 and the hero at 500, it moves to 150, then
        // 193.75. The pull follows the collection, so a coin drawn onto the hero is picked up on
        // the next call.
        engine::Vec2 p = coin->getPosition();
        // A divisor of 0 on one axis leaves that axis alone rather than throwing the coin to infinity.
        if (goldPull.x != 0) p.x += (target.x - p.x) / goldPull.x;
        if (goldPull.y != 0) p.y += (target.y - p.y) / goldPull.y;
        coin->setPosition(p);
    }
}

}  // namespace zr
