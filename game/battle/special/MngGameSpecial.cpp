// Special attacks: the double flick that starts one (a full SP gauge and a standing hero), the performer
// that acts it out, the camera's zoom on the hero, and the frame test of the attacks' hit skills against
// the mobs and field objects of the depth areas.

#include "engine/actions/Actions.h"
#include "engine/actions/control/Follow.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "game/actors/enemies/Mob.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/hits/HitRect.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/ui/LayerGauge.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

namespace zr {

// Carries a special attack from the flick to the hero's return. A performer takes the hero's
// place, and when its acting calls back, the attack named in the chosen entry starts and runFollow
// zooms the scene, then shows the hero again and removes the performer. Hit skills made by
// makeSpHitSkill join spSkillList through addSpHitSkill, and updateSp tests that list against mobs
// and objects. Callbacks that can fire late check a life token before they touch the manager.
void MngGame::runSpSkill(EDoubleFlick flick) {
    const uint32_t n = static_cast<uint32_t>(flick);
    if (mngGameState != EMngGameState::Play || n < 1 || n > 4) return;
    // The four flick values 1 to 4 pick the four gauge tags that follow kTagHpGauge.
    LayerGauge* sp = gauge(kTagHpGauge + static_cast<int>(n));
    if (!sp || sp->getGauge() < sp->getGaugeMax()) return;
    Hero* hero = getHero();
    if (!hero || !game.layers[1]) return;
    const SDataSpSkill* entry = nullptr;
    for (const SDataSpSkill& e : hero->getData().spskill) {
        if (e.flick != flick) continue;
        entry = &e;
        break;
    }
    if (!entry || entry->acting == EActing::None || hero->getState() != EHeroState::Stand) return;

    SDataHero data;
    CmUtil::getIns()->getDataHero(3, data);
    MyHero* performer = MyHero::createMyHero(data, Playdata::getIns()->getPdata().hero);
    if (!performer) {
        engine::logError("MngGame", "the special attack's performer could not be made");
        return;
    }
    // Leaving Stand here makes the state test above turn down a second flick while this attack
    // runs.
    hero->setState(EHeroState::Acting);
    sp->setGauge(0, false, true);
    performer->setDirection(EDirection::Right);
    performer->idle(false);
    performer->setPosition(hero->getPosition());
    performer->setColor(getEnvColor());
    // The tag is how runFollow's closing callback finds the performer to remove it.
    game.layers[1]->addChild(performer, 1, kTagSpPerformer);

    // A copy, because the callback runs later and must not depend on a pointer into the hero's
    // data.
    const SDataSpSkill chosen = *entry;
    const bool acting = performer->acting(chosen.acting, [this, life = lifeToken(), chosen](EActing) {
        if (life.expired()) return;
        switch (chosen.name) {
            case ESpSkill::HaloBeam: runHaloBeam(); break;
            case ESpSkill::MeteoriteGravity: runMeteoriteGravity(); break;
            case ESpSkill::BlackBomb: runBlackBomb(); break;
            case ESpSkill::WarpMissile: runWarpMissile(); break;
            default: break;
        }
        if (LayerGauge* en = gauge(kTagEnGauge)) en->addGauge(chosen.en, false, true);
        runFollow(chosen.acting);
    });
    // A performer that cannot act (a body without its acting) would leave the hero hidden in state 10 for
    // good: the attack is called off and the hero stays where it stood, its gauge spent.
    if (!acting) {
        engine::logError("MngGame", "the special attack's performer cannot act");
        performer->removeFromParent();
        hero->idle(false);
        hero->setState(EHeroState::Stand);
        return;
    }
    // Hidden only once the acting has been accepted; runFollow's closing callback makes the hero
    // visible again.
    hero->setVisible(false);
}

// Works on the scene node itself: 0.2 s up to scale 2.8, 1.0 s held, then the closing callback, so
// the hero is handed back about 1.2 s after the call. An acting outside 1 to 3 does nothing.
void MngGame::runFollow(EActing acting) {
    const uint32_t n = static_cast<uint32_t>(acting);
    engine::Node* scene = game.sceneNode;
    if (n < 1 || n > 3 || !scene) return;
    CmUtil::getIns()->hideAdBanner();
    if (Hero* hero = getHero()) {
        engine::Action* follow = engine::Follow::create(hero);
        follow->setTag(kTagFollow);
        scene->runAction(follow);
    }
    // The action belongs to the scene and may outlast the manager, so the token is tested before
    // any member is read.
    auto end = [this, life = lifeToken(), scene] {
        if (life.expired()) return;
        scene->runAction(engine::Spawn::create(engine::ScaleTo::create(0.2f, 1.0f),
                                               engine::MoveTo::create(0.2f, engine::Vec2(0, 0))));
        // Follow would keep moving the scene after the hero and work against the move back to (0,
        // 0).
        scene->stopActionByTag(kTagFollow);
        if (game.layers[1]) game.layers[1]->removeChildByTag(kTagSpPerformer, true);
        // Fetched anew, since the hero may have gone during the zoom.
        if (Hero* hero = getHero()) {
            hero->setStandChargeShot(false);
            hero->setNormalShot(false);
            hero->setVisible(true);
            hero->idle(false);
            hero->setState(EHeroState::Stand);
        }
    };
    scene->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 2.8f), engine::DelayTime::create(1.0f),
                                              engine::CallFunc::create(end)));
}

void MngGame::updateSp() {
    const float s = game.sceneNode ? game.sceneNode->getScale() : 1.0f;
    // Objects get a larger scale than the attack while zoomed in: at 2.8 the attack uses 2.8 and
    // objects 5.6, while at 1.0 both use 1.0. Mobs are measured with hitBoxRect's default scales.
    const float s2 = s > 1.0f ? 2.0f * s : s;
    CmUtil* cm = CmUtil::getIns();
    for (size_t i = spSkillList.size(); i-- > 0;) {
        if (i >= spSkillList.size()) continue;  // a hit may have ended skills further down the list
        // Holds the skill for the whole pass, even if a hit takes it out of the list.
        engine::RefPtr<Skill> skill(spSkillList.at(i));
        if (skill->isFinish() || !skill->getEnable() || !skill->getHitBox()) continue;
        const engine::Rect area = hitBoxRect(skill->getHitBox(), s, s);
        const SDataSkill* data = skill->getData();

        // Targets are gathered first and held by reference, so a hit that changes mobList cannot
        // upset the loop or free a mob still to be handled.
        std::vector<engine::RefPtr<Mob>> mobs;
        for (Enemy* enemy : mobList) {
            auto* mob = dynamic_cast<Mob*>(enemy);
            if (mob && mob->getArea() == skill->getArea() && mob->getHitBox() &&
                hitBoxRect(mob->getHitBox()).intersectsRect(area))
                mobs.emplace_back(mob);
        }
        for (const engine::RefPtr<Mob>& mob : mobs) {
            if (!skill->isHitEnable(mob.get())) continue;
            SCmUtilElementJudg judg;
            const uint32_t power = cm->getElementAtk(skill.get(), mob.get(), judg);
            // When damage returns false the hit is not counted on the skill and no reaction is
            // set.
            if (!mob->damage(power, data->direct)) continue;
            skill->hitSkill(mob.get(), 1);
            mob->setReaction(data->reaction);
            mob->setReactionPos(skill->getPosition());
        }

        std::vector<engine::RefPtr<Obj>> objs;
        for (Obj* obj : objList) {
            if (obj->getArea() == skill->getArea() && obj->getHitBox() &&
                hitBoxRect(obj->getHitBox(), s2, s2).intersectsRect(area))
                objs.emplace_back(obj);
        }
        for (const engine::RefPtr<Obj>& obj : objs) {
            if (!skill->isHitEnable(obj.get())) continue;
            SCmUtilElementJudg judg;
            const uint32_t power = cm->getElementAtk(skill.get(), obj.get(), judg);
            if (!obj->damage(power, data->direct)) continue;
            obj->knockback(power, false, engine::Vec2(0, 0));
            skill->hitSkill(obj.get(), 1);
            obj->setDeathReaction(data->reaction);
            obj->setDeathPos(skill->getPosition());
        }
    }
}

// Works on a copy, so the base record stays as it was. An image of 0 or a duration of 0 or less
// keeps the base's value; the other arguments always replace it. The result is in no layer or list
// until addSpHitSkill takes it.
Skill* MngGame::makeSpHitSkill(const SDataSkill& base, uint32_t image, uint32_t reaction, float duration,
                               float rateAtk, int width, int height, uint32_t element) {
    Hero* hero = getHero();
    if (!hero) return nullptr;
    SDataSkill copy = base;
    if (image != 0) copy.image = static_cast<EImage>(image);
    copy.reaction = static_cast<ESkillReaction>(reaction);
    if (duration > 0) copy.duration = duration;
    copy.status.atk = 10;
    copy.rate.atk = rateAtk;
    copy.hitbox.width = width;
    copy.hitbox.height = height;
    copy.element = element;
    return Skill::createSkill(copy, hero, true);
}

// Null means the skill was neither placed nor listed. The layer must be 0 to 5 and exist, and an
// area of 0 leaves the skill's own area. Only skills listed here are tested by updateSp.
Skill* MngGame::addSpHitSkill(Skill* skill, int layer, const engine::Vec2& at, uint32_t area, int z) {
    if (!skill || layer < 0 || layer > 5 || !game.layers[static_cast<size_t>(layer)]) return nullptr;
    skill->setPosition(at);
    if (area != 0) skill->setArea(static_cast<EQuestArea>(area));
    game.layers[static_cast<size_t>(layer)]->addChild(skill, z);
    spSkillList.pushBack(skill);
    return skill;
}

void MngGame::dropSpSkill(Skill* skill) {
    if (!skill) return;
    // The list may hold the last reference, so this one keeps the skill alive until it has left
    // its parent.
    engine::RefPtr<Skill> keep(skill);
    spSkillList.eraseObject(skill);
    skill->removeFromParent();
}

void MngGame::dropSpSkillOnFinish(Skill* skill) {
    if (!skill) return;
    // The listener lives with the skill, which may finish after the manager is gone.
    skill->setFinishListener([this, life = lifeToken()](Skill* s) {
        if (!life.expired()) dropSpSkill(s);
    });
}

void MngGame::chargeSpStamina() {
    if (LayerGauge* stamina = gauge(kTagStamina)) stamina->addGauge(-50, true, true);
}

}  // namespace zr
