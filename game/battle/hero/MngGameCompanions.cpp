// The hero's companions: the bonus character that joins when the hero touches it, and the support
// character that a tool calls in, heals the hero to full on arrival and leaves once it is beaten.

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "game/actors/enemies/GEnemy.h"
#include "game/battle/hits/HitRect.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/media/Effect.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"

namespace zr {

namespace {
// The sound and record numbers are fixed here by cast, so changing one alters only what this group
// of methods plays or loads.
constexpr ESoundSe kSeBarrier = static_cast<ESoundSe>(16);
constexpr ESoundSe kSeHole = static_cast<ESoundSe>(39);
constexpr ESoundSe kSeBonusCall = static_cast<ESoundSe>(43);
constexpr ESoundSe kSeBonusJoin = static_cast<ESoundSe>(44);
constexpr ESoundBgm kBgmSupport = static_cast<ESoundBgm>(12);
constexpr uint32_t kSupportRecord = 1000;

// Adds half of the unscaled content height to the node's position: a node at (350, 155) that is
// 120 high gives (350, 215). Because the scale is left out, the result is the same while the
// character is squeezed to zero width. The point is in the space of the node's parent.
engine::Vec2 centreOf(engine::Node* node) {
    return node->getPosition() + engine::Vec2(0, node->getContentSize().height / 2);
}
}  // namespace

// bonusAlways works as a latch for one join. The first overlap of the two hit boxes sets it, which
// keeps later calls from restarting the move and the sound, and it is cleared once getBonus()
// returns nothing, so the next bonus character can join in its turn.
void MngGame::updateBonusJoin(Hero* hero) {
    Enemy* bonus = getBonus();
    if (!bonus) {
        bonusAlways = false;
        return;
    }
    // Either hit box may be absent, and then there is nothing to compare: the join waits for a
    // later call.
    if (bonusAlways || !hero->getHitBox() || !bonus->getHitBox()) return;
    if (!hitBoxRect(hero->getHitBox()).intersectsRect(hitBoxRect(bonus->getHitBox()))) return;
    bonusAlways = true;
    Sound::getIns()->play(kSeBonusJoin, false);
    bonus->idle(false);
    // The bonus character can't be hurt during its one-second move to its place. The callback at
    // the end of the sequence lifts this again.
    bonus->setInvincible(true);
    // The move takes one second from any starting distance. The callback may use the plain pointer
    // because the sequence runs on that very node.
    bonus->runAction(engine::Sequence::create(
        engine::MoveTo::create(1.0f, engine::Vec2(200, 150)), engine::CallFunc::create([bonus] {
            bonus->setInvincible(false);
            bonus->setDirection(EDirection::Right);
            bonus->setLocalZOrder(1);
            bonus->removeChildByTag(kTagBonusTwinkle);
            Sound::getIns()->stop(kSeBonusCall);
        })));
}

// Handles both ends of the support character's stay, with the child tagged kTagSupport as the
// record of whether one is present. A request made while one still stands in the layer stays
// pending, since the flag is cleared only inside the call-in branch. The second half looks the
// child up afresh, so it also sees one that was added a moment before in the same call.
void MngGame::updateSupport(Hero* hero) {
    engine::Node* layer = game.layers[1];
    if (!layer) return;
    auto* shadow = dynamic_cast<LayerShadow*>(layer->getChildByTag(LayerShadow::kTagLayer));

    if (supportRequest && !layer->getChildByTag(kTagSupport)) {
        Sound* sound = Sound::getIns();
        // The support track replaces the music only if the map's own track is playing; another
        // track, such as that of a changed hero form, goes on. The new track is started and paused
        // at once, and settle resumes it when the character has arrived.
        if (sound->isPlaying(static_cast<ESoundBgm>(quest.map.bgm))) {
            sound->play(kBgmSupport, true);
            sound->pauseBGM();
        }
        // Cleared before the character is made, so a failed creation is logged once and not again
        // on each later call.
        supportRequest = false;
        SDataEnemy data;
        CmUtil::getIns()->getDataEnemy(kSupportRecord, data);
        // The record's level is replaced with the hero's, so the helper is made at the hero's
        // present level.
        data.level = hero->getPlaydata().level;
        GEnemy* support = GEnemy::createGEnemy(data);
        if (!support) {
            engine::logError("MngGame", "the support character could not be made");
            return;
        }
        // One step below the hero's order, so it is drawn behind the hero: with the hero at 1 it
        // gets 0.
        layer->addChild(support, hero->getLocalZOrder() - 1, kTagSupport);
        support->setRunDeath(false);
        support->setDirection(EDirection::Right);
        support->idle(false);
        support->setPosition(350, 155);
        // Zero width hides the character until the sequence below opens it to full scale. It is
        // invincible for the same stretch, and settle ends that.
        support->setScaleX(0);
        support->setInvincible(true);
        if (shadow) shadow->add(support);
        // The sequence belongs to the character's node, which may outlive this manager. The life
        // token is therefore tested before anything is reached through the captured this, and the
        // same guard opens the other delayed callbacks.
        auto arrive = [this, life = lifeToken(), support] {
            if (life.expired()) return;
            Sound::getIns()->play(kSeHole, false);
            if (engine::ParticleSystem* ps = makeEffect("ps_black_hole_advent.plist", 1.0f, true); ps && game.layers[3]) {
                ps->setPosition(centreOf(support));
                game.layers[3]->addChild(ps);
            }
        };
        // Runs once the character has its full width: it becomes vulnerable, attacks, gets its
        // barrier, the hero is healed and the waiting music goes on.
        auto settle = [this, life = lifeToken(), support] {
            if (life.expired()) return;
            support->setInvincible(false);
            support->attack(0, nullptr, 0);
            if (game.layers[3]) {
                if (engine::ParticleSystem* barrier = engine::ParticleSystem::create("ps_barrier_2.plist")) {
                    barrier->setPositionType(engine::ParticleSystem::PositionType::Relative);
                    barrier->setPosition(centreOf(support));
                    // The barrier is a child of the layer and not of the character, so it wouldn't
                    // vanish with it. The tag lets the departure code find and remove it.
                    game.layers[3]->addChild(barrier, 0, kTagSupportBarrier);
                }
            }
            Sound::getIns()->play(kSeBarrier, false);
            // The hero is asked for again instead of captured, because the active form may have
            // changed in the half second since the call. The heal sets HP to that hero's own
            // maximum, whatever it was before.
            if (Hero* now = getHero()) {
                if (engine::ParticleSystem* heal = makeEffect("ps_heal_lv2.plist", 1.0f, true)) {
                    heal->setPosition(0, now->getContentSize().height / 2);
                    now->addChild(heal);
                }
                now->setHP(now->getStatusMax().hp);
            }
            Sound::getIns()->resumeBGM();
        };
        // The first effect comes after a sixtieth of a second, the opening takes half a second,
        // and settle follows at about 0.52 seconds.
        support->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f / 60.0f),
                                                    engine::CallFunc::create(arrive),
                                                    engine::ScaleTo::create(0.5f, 1.0f), engine::CallFunc::create(settle)));
    }

    auto* support = dynamic_cast<Char*>(layer->getChildByTag(kTagSupport));
    // Beaten: in its death, or already past it (without the death effect a character with no wait reaches its
    // dead end within a frame, and one seen only then would stand on the field with no HP for good).
    const int seq = support ? support->getSeqChar() : Char::kCharSeqInit;
    // Without a support character the sequence value is the initial one, and the null test returns
    // anyway. The death flag marks a departure already under way, so the closing animation below
    // starts once although this method is called again while it runs.
    if (!support || (seq != Char::kCharSeqDeath && seq != Char::kCharSeqDeadEnd) || support->getDeathFlag()) return;
    support->setDeathFlag(true);
    support->idle(false);
    if (game.layers[3]) game.layers[3]->removeChildByTag(kTagSupportBarrier);
    Sound::getIns()->play(kSeHole, false);
    if (engine::ParticleSystem* ps = makeEffect("ps_black_hole_advent.plist", 1.0f, true); ps && game.layers[3]) {
        ps->setPosition(centreOf(support));
        game.layers[3]->addChild(ps);
    }
    // Only the width shrinks to zero while the height stays at 1, the reverse of the arrival. When
    // the node is gone its tag is free, and a new request can be served.
    support->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.5f, 0.0f, 1.0f), engine::CallFunc::create([this, life = lifeToken(), support] {
            if (life.expired()) return;
            // Holds a reference through the cleanup, since removal from the parent may drop the
            // last other one while the node's own action is still running.
            engine::RefPtr<Char> keep(support);
            // The shadow layer is looked up anew because half a second has passed. The shadow
            // entry is deleted first, while the character it refers to is still in its layer.
            if (auto* shadows = dynamic_cast<LayerShadow*>(layerChild(1, LayerShadow::kTagLayer))) shadows->del(support);
            support->removeFromParent();
        })));
}

}  // namespace zr
