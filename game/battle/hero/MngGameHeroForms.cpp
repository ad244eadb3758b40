// The three hero forms and the changes between them. Every form is a node of its own in the characters
// layer, made on first need and afterwards only hidden and shown; the node that takes over carries on the
// old one's place, state, level, experience, HP and ground shadow. The wild form is a fixed timeline: a
// rise, a burst of blasts and black holes, the collapse that costs the planet a quarter of its stamina,
// and the normal hero's return at home.

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/transitions/Transition.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/controls/Button.h"
#include "game/actors/heroes/SuperHero.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/layers/LayerBattleInfo.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Effect.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerGauge.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/scenes/tutorial/SceneTuto.h"

namespace zr {

namespace {
const engine::Color3B kSpFormless(180, 180, 180);
constexpr ESoundSe kSeWildPulse = static_cast<ESoundSe>(26);
constexpr ESoundSe kSeHole = static_cast<ESoundSe>(39);
constexpr ESoundSe kSeBlackHole = static_cast<ESoundSe>(40);
constexpr ESoundSe kSeFormFlash = static_cast<ESoundSe>(41);
constexpr ESoundSe kSeBurst = static_cast<ESoundSe>(42);
constexpr ESoundBgm kBgmSuper = static_cast<ESoundBgm>(3);
constexpr ESoundBgm kBgmWild = static_cast<ESoundBgm>(2);
constexpr ESoundBgm kBgmSupport = static_cast<ESoundBgm>(12);
constexpr int kFlagSuperTutorial = 15;

// The cast gives null for a missing node or one that is not a button, so callers can pass a lookup
// result unchecked.
void enableButton(engine::Node* node, bool on) {
    if (auto* button = dynamic_cast<engine::ui::Button*>(node)) button->setEnabled(on);
}

engine::Vec2 centreOf(engine::Node* node) {
    return node->getPosition() + engine::Vec2(0, node->getContentSize().height / 2);
}
}  // namespace

// Hides the node instead of removing it, so the form can be shown again later. The aura has to
// leave two places: the node's children and heroSkillList, which would otherwise keep a skill of a
// form no longer in use.
void MngGame::leaveForm(Hero* from) {
    from->setVisible(false);
    from->removeChildByTag(kTagSuperAura);
    // Walks backwards so that erasing an entry doesn't shift those still to be visited. The test
    // before the decrement keeps the unsigned index from passing zero.
    for (size_t i = heroSkillList.size(); i-- > 0;) {
        Skill* skill = heroSkillList.at(i);
        if (skill->getTag() != kTagSuperAura) continue;
        // The list may hold the last reference, so this one keeps the skill alive between the
        // erase and the call after it.
        engine::RefPtr<Skill> keep(skill);
        heroSkillList.erase(i);
        skill->removeFromParent();
    }
}

// Settles the holds and shots of the old form first, then finds or makes the super node, copies
// the old one's place and state, adds the aura and the equipment, and hides the old node near the
// end. Until then the old node is intact for takeOverHero().
void MngGame::enterSuperForm(Hero* hero) {
    Sound* sound = Sound::getIns();
    // The track is switched only from the map's or the support character's music. Silence or any
    // other track is left as it is.
    if (sound->isPlaying(static_cast<ESoundBgm>(quest.map.bgm)) || sound->isPlaying(kBgmSupport))
        sound->play(kBgmSuper, true);
    // Whether the hero was shooting has to be noted now, since the calls below clear both flags.
    const bool keep = hero->getNormalShot() || hero->getStandChargeShot();
    enableSpGauge();
    stopEup();
    stopEdown();
    stopChargeShot();
    hero->setStandChargeShot(false);

    auto* super = dynamic_cast<Hero*>(layerChild(1, kTagSuperHero));
    if (!super) {
        SDataHero data;
        CmUtil::getIns()->getDataHero(2, data);
        super = SuperHero::createSuperHero(data, Playdata::getIns()->getPdata().hero);
        // Returns before the old node is hidden and before heroForm changes, so the hero stays in
        // the form it had.
        if (!super || !game.layers[1]) {
            engine::logError("MngGame", "the super form could not be made");
            return;
        }
        super->setDirection(EDirection::Right);
        super->setPosition(hero->getPosition());
        game.layers[1]->addChild(super, 1, kTagSuperHero);
    } else {
        super->setPosition(hero->getPosition());
        super->setVisible(true);
    }
    super->setColor(getEnvColor());
    const EHeroState s = hero->getState();
    // Only walking forward and fighting carry over. Any other state, for example JumpForward,
    // becomes Stand.
    super->setState(s == EHeroState::Forward || s == EHeroState::Fight ? s : EHeroState::Stand);
    super->idle(false);
    // A shot that was in progress is taken up again by the new node with its own attack animation,
    // which needs a skeleton body.
    if (keep && super->getSpineBody()) {
        super->getSpineBody()->setAnimation(0, "attack_6", false);
        super->setNormalShot(true);
    }
    takeOverHero(hero, super);

    if (const SDataSkill* auraData = CmUtil::getIns()->getDataSkill(4001)) {
        // The record is shared and const, so the scaling is done on a copy and can't build up over
        // several changes: a rate of 1.5 with a dash of 2 gives 3 every time.
        SDataSkill copy = *auraData;
        copy.rate.atk *= super->getDash();
        if (Skill* aura = Skill::createSkill(copy, super, true)) {
            aura->setPosition(7, 105);
            // The tag and the list entry are both needed later: leaveForm() finds the aura by this
            // tag in each place.
            super->addChild(aura, 1, kTagSuperAura);
            heroSkillList.pushBack(aura);
        }
    }
    // A hidden node misses switches made while another form was active, so the current choice of
    // weapon and armour is applied again to the hero and to the panel.
    super->chgWeapon(useSubWeapon);
    super->chgArmor(useSubArmor);
    if (auto* panel = dynamic_cast<LayerBattleInfo*>(layerChild(4, kTagBattleInfo))) {
        panel->chgWeapon(useSubWeapon);
        panel->chgArmor(useSubArmor);
    }
    hero->setVisible(false);
    hero->idle(false);
    runTrfFlash(super);

    const EEventFlag flag = static_cast<EEventFlag>(kFlagSuperTutorial);
    // A missing save instance counts as not yet seen. The flag is set even if the page couldn't be
    // made, so the page is tried once. Pushing the scene keeps the battle beneath it on the stack.
    if (!(Playdata::existIns() && Playdata::getEventFlag(flag))) {
        auto* util = zrutil::Util::getIns();
        if (engine::Scene* page = SceneTuto::createScene(util->getLocalized("tuto_title_4"),
                                                         util->getLocalized("tuto_text_4"), "ui_tuto_spa.png", false))
            engine::Director::getInstance()->pushScene(engine::TransitionFade::create(1.0f, page));
        Playdata::getIns()->setEventFlag(flag, true);
    }
    // runFight() merges the super form's strikes with the weapon's while this value is 2.
    heroForm = 2;
}

// The way back mirrors enterSuperForm(): the shooting state is noted, the holds are stopped, the
// normal node is placed and dressed, and then the super node is left.
void MngGame::returnNormalForm(Hero* super) {
    // The field music returns only if the super track is what is playing now.
    if (Sound::getIns()->isPlaying(kBgmSuper)) playFieldMusic();
    const bool keep = super->getNormalShot() || super->getStandChargeShot();
    setColorSpGauge(kSpFormless);
    stopEup();
    stopEdown();
    stopChargeShot();
    super->setStandChargeShot(false);

    auto* normal = dynamic_cast<Hero*>(layerChild(1, kTagHero));
    // Without the normal node the super node stays visible and heroForm keeps its value.
    if (!normal) return;
    normal->setPosition(super->getPosition());
    normal->setVisible(true);
    normal->setColor(getEnvColor());
    const EHeroState s = super->getState();
    normal->setState(s == EHeroState::Forward || s == EHeroState::Fight ? s : EHeroState::Stand);
    normal->idle(false);
    if (keep && normal->getSpineBody()) {
        normal->getSpineBody()->setAnimation(0, "attack_2", false);
        normal->setNormalShot(true);
    }
    takeOverHero(super, normal);
    normal->chgWeapon(useSubWeapon);
    normal->chgArmor(useSubArmor);
    if (auto* panel = dynamic_cast<LayerBattleInfo*>(layerChild(4, kTagBattleInfo))) {
        panel->chgWeapon(useSubWeapon);
        panel->chgArmor(useSubArmor);
    }
    // Comes after takeOverHero(), which still needs the old node. This also removes the aura that
    // enterSuperForm() added.
    leaveForm(super);
    if (LayerGauge* en = gauge(kTagEnGauge)) en->setGauge(0, false, true);
    runTrfFlash(normal);
    heroForm = 1;
}

// Starts the whole timeline on the wild node. From the start it runs: rise until 2 s, burst at 2
// s, collapse at 5 s, zero width at 6 s, the advent effect at 7 s and the normal hero back at 8 s.
// A changed delay here or in runWildCollapse() moves everything after it.
void MngGame::enterWildForm(Hero* hero) {
    Sound* sound = Sound::getIns();
    // Leaves silence behind if one of the two form tracks was playing. The return at the end
    // starts the field music only when it finds nothing playing.
    if (sound->isPlaying(kBgmWild) || sound->isPlaying(kBgmSuper)) sound->stopBGM(false);
    wildCnt += 1;
    // Both buttons stay off for the whole timeline; comeBack turns them on again.
    enableButton(layerChild(4, kTagEUp), false);
    enableButton(layerChild(4, kTagEDown), false);
    setColorSpGauge(kSpFormless);
    stopEup();
    stopEdown();
    stopChargeShot();
    hero->setStandChargeShot(false);

    auto* wild = dynamic_cast<Hero*>(layerChild(1, kTagWildHero));
    if (!wild) {
        SDataHero data;
        CmUtil::getIns()->getDataHero(4, data);
        wild = MyHero::createMyHero(data, Playdata::getIns()->getPdata().hero);
        if (!wild || !game.layers[1]) {
            engine::logError("MngGame", "the wild form could not be made");
            return;
        }
        wild->setDirection(EDirection::Right);
        wild->idle(false);
        wild->setPosition(hero->getPosition());
        // Set when the node is made and not repeated on reuse, as nothing in the wild timeline
        // takes it back.
        wild->setInvincible(true);
        game.layers[1]->addChild(wild, 1, kTagWildHero);
    } else {
        wild->setPosition(hero->getPosition());
        wild->setVisible(true);
    }
    // The state is taken over as it is, without the narrowing to Forward, Fight and Stand that the
    // other two changes apply.
    wild->setState(hero->getState());
    wild->setColor(getEnvColor());
    if (engine::ParticleSystem* eye = makeEffect("ps_redeye.plist", 2.0f, false)) {
        eye->setPosition(5, 162);
        wild->addChild(eye, 1, kTagRedEye);
    }
    takeOverHero(hero, wild);

    // Four pulses at 0.5, 1, 1.5 and 2 seconds, run beside the rise, so the last one falls
    // together with the burst.
    engine::Vector<engine::FiniteTimeAction> pulses;
    for (int i = 0; i < 4; ++i) {
        pulses.pushBack(engine::DelayTime::create(0.5f));
        pulses.pushBack(engine::CallFunc::create([] { Sound::getIns()->play(kSeWildPulse, false); }));
    }
    wild->runAction(engine::Sequence::create(pulses));
    wild->runAction(engine::Sequence::create(
        engine::EaseBackIn::create(engine::MoveBy::create(2.0f, engine::Vec2(0, 50))),
        engine::CallFunc::create([this, life = lifeToken(), wild] {
            if (!life.expired()) runWildBurst(wild);
        }),
        engine::DelayTime::create(3.0f), engine::CallFunc::create([this, life = lifeToken(), wild] {
            if (!life.expired()) runWildCollapse(wild);
        })));

    // The old form may be the super one, so its aura has to go as well as its picture.
    leaveForm(hero);
    runTrfFlash(wild);
    sound->play(kSeFormFlash, false);
    heroForm = 3;
}

// Blasts go into layer 3 around the hero and black holes into layer 0 across the field; without
// either layer there is no burst. If the base skill record is missing, both loops are skipped, but
// the burst effect and the shake still run.
void MngGame::runWildBurst(Hero* wild) {
    engine::Node* skills = game.layers[3];
    engine::Node* field = game.layers[0];
    if (!skills || !field) return;
    Sound::getIns()->play(kSeBurst, false);
    if (engine::ParticleSystem* burst = makeEffect("ps_wild_burst.plist", 3.0f, true)) {
        burst->setPosition(centreOf(wild));
        skills->addChild(burst);
    }
    const SDataSkill* base = CmUtil::getIns()->getDataSkill(1);
    // Ten blasts start 0.3 seconds apart, from 0 to 2.7 seconds, each lasting 0.1, so all of them
    // fall inside the three seconds before the collapse.
    for (int i = 0; i < 10 && base; ++i) {
        SDataSkill blast = *base;
        blast.status.atk = 10;
        blast.rate.atk = 2.0f;
        blast.element = 12;
        blast.hitbox.width = 500;
        blast.hitbox.height = 500;
        blast.duration = 0.1f;
        blast.hit = -1;
        // The layer runs this action, not the wild node, so the node could be gone when a blast is
        // due. The weak reference shows that without keeping it alive.
        skills->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.3f * static_cast<float>(i)),
            engine::CallFunc::create([this, life = lifeToken(), blast, wild = engine::WeakRef<Hero>(wild)] {
                if (life.expired() || !wild.get() || !game.layers[3]) return;
                if (Skill* skill = Skill::createSkill(blast, wild.get(), true)) {
                    skill->setPosition(centreOf(wild.get()));
                    game.layers[3]->addChild(skill);
                    heroSkillList.pushBack(skill);
                }
            })));
    }
    zrutil::Util::getIns()->runShake(field, 30, 10);
    // The holes open faster than the blasts, one every 0.1 seconds, with the last at 0.9.
    for (int i = 0; i < 10 && base; ++i) {
        const SDataSkill hole = *base;
        field->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.1f * static_cast<float>(i)),
            engine::CallFunc::create([this, life = lifeToken(), hole] {
                if (life.expired() || !game.layers[0]) return;
                auto* util = zrutil::Util::getIns();
                Sound::getIns()->play(kSeBlackHole, false);
                // One random factor sets the picture's scale, the hit box and the depth, so they
                // agree: 0.5 gives half size, a box of 100 by 100 and the middle area.
                const float k = util->getRandFloat(0.2f, 0.8f);
                const engine::Vec2 at(static_cast<float>(util->getRandInt(0, 1136)),
                                      static_cast<float>(util->getRandInt(150, 640)));
                if (engine::ParticleSystem* ps = makeEffect("ps_black_hole_wild.plist", 2.0f, true)) {
                    ps->setScale(k);
                    ps->setPosition(at);
                    game.layers[0]->addChild(ps);
                }
                SDataSkill copy = hole;
                copy.hitbox.width = static_cast<int32_t>(k * 200.0f);
                copy.hitbox.height = static_cast<int32_t>(k * 200.0f);
                copy.reaction = ESkillReaction::Sucked;
                copy.rate.atk = 2.0f;
                copy.element = 12;
                // The active hero is looked up when the hole opens. Without one the effect is
                // still shown, but no skill is made.
                Skill* skill = getHero() ? Skill::createSkill(copy, getHero(), true) : nullptr;
                if (!skill) return;
                skill->setPosition(at);
                // Small holes count as distant: up to 0.4 is Far, above that up to 0.6 is Middle,
                // and the rest is Near.
                skill->setArea(k <= 0.4f ? EQuestArea::Far : k <= 0.6f ? EQuestArea::Middle : EQuestArea::Near);
                game.layers[0]->addChild(skill);
                // These skills are kept in spSkillList and not in heroSkillList, so they have to
                // be ended through dropSpSkill(), here after three seconds.
                spSkillList.pushBack(skill);
                engine::RefPtr<Skill> keep(skill);
                skill->runAction(engine::Sequence::create(
                    engine::DelayTime::create(3.0f), engine::CallFunc::create([this, life, keep] {
                        if (!life.expired()) dropSpSkill(keep.get());
                    })));
            })));
    }
}

// Takes the stamina first, then shrinks the wild node and brings the normal hero back through the
// two delayed steps defined below.
void MngGame::runWildCollapse(Hero* wild) {
    if (LayerGauge* stamina = gauge(kTagStamina))
        stamina->addGauge(-static_cast<int32_t>(stamina->getGaugeMax() / 4), true, true);
    if (engine::ParticleSystem* hole = makeEffect("ps_black_hole_wild.plist", 1.0f, false); hole && game.layers[3]) {
        hole->setPosition(centreOf(wild));
        game.layers[3]->addChild(hole);
    }
    // Last step of the timeline, three seconds after the collapse began.
    auto comeBack = [this, life = lifeToken(), wild] {
        if (life.expired()) return;
        Sound* sound = Sound::getIns();
        LayerGauge* stamina = gauge(kTagStamina);
        // Music starts only in silence, during play and with stamina left. The quarter just taken
        // may have emptied the gauge, and then the field track stays off.
        if (sound->getPlaying() == ESoundBgmNone && mngGameState == EMngGameState::Play && stamina &&
            stamina->getGauge() != 0)
            playFieldMusic();
        // Done before the normal node is looked up, so the buttons come back even if it is
        // missing.
        enableButton(layerChild(4, kTagEUp), true);
        enableButton(layerChild(4, kTagEDown), true);
        auto* normal = dynamic_cast<Hero*>(layerChild(1, kTagHero));
        if (normal) {
            // The hero returns to its home place and not to the wild node's, which has risen by
            // 50.
            normal->setPosition(Hero::kStandX, Hero::kGroundY);
            normal->setVisible(true);
            normal->setState(EHeroState::Stand);
            normal->idle(false);
            takeOverHero(wild, normal);
            normal->chgWeapon(useSubWeapon);
            normal->chgArmor(useSubArmor);
            if (auto* panel = dynamic_cast<LayerBattleInfo*>(layerChild(4, kTagBattleInfo))) {
                panel->chgWeapon(useSubWeapon);
                panel->chgArmor(useSubArmor);
            }
        }
        wild->setVisible(false);
        if (LayerGauge* en = gauge(kTagEnGauge)) en->setGauge(0, false, true);
        heroForm = 1;
        if (!normal) return;
        // Starts at zero width and opens over one second. This waits until the wild node is hidden
        // and heroForm is back at 1.
        normal->setScaleX(0);
        normal->runAction(engine::ScaleTo::create(1.0f, 1.0f));
        runTrfFlash(normal);
        // Names the node directly, so that the returning hero starts with no shot or charge
        // active.
        stopChargeShot(normal);
    };
    // The sound is tied to the play state, while the effect appears in any state.
    auto advent = [this, life = lifeToken()] {
        if (life.expired()) return;
        if (mngGameState == EMngGameState::Play) Sound::getIns()->play(kSeHole, false);
        if (engine::ParticleSystem* ps = makeEffect("ps_black_hole_advent.plist", 1.0f, false); ps && game.layers[3]) {
            ps->setPosition(300, 250);
            game.layers[3]->addChild(ps);
        }
    };
    // The node is hidden before its scale is set back to 1, so it doesn't flash up at full size.
    // The reset is needed because the same node is shown again the next time.
    wild->runAction(engine::Sequence::create(
        engine::ScaleTo::create(1.0f, 0.0f, 1.0f), engine::Hide::create(),
        engine::CallFunc::create([wild] { wild->setScale(1.0f); }), engine::DelayTime::create(1.0f),
        engine::CallFunc::create(advent), engine::DelayTime::create(1.0f), engine::CallFunc::create(comeBack)));
}

}  // namespace zr
