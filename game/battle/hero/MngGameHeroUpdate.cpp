// The hero's frame: its death (handled once), the form the EN gauge decides, the gold hole, the
// regeneration once a second and the companions; the automatic gold collection after a clear and the
// flash that marks every form change.

#include <algorithm>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/ui/controls/Button.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerGauge.h"

namespace zr {

namespace {
constexpr ESoundSe kSeFormFlash = static_cast<ESoundSe>(41);
constexpr uint32_t kSuperLine = 60;  // the EN value from which the hero is super
constexpr uint64_t kHealIntervalMs = 1000;

// Guard counts here, so a guarding hero may still change form; the gold hole test in updateHero
// leaves Guard out.
bool formStanding(EHeroState s) {
    return s == EHeroState::Stand || s == EHeroState::Guard || s == EHeroState::Forward || s == EHeroState::Fight;
}

void disableButton(engine::Node* node) {
    if (auto* button = dynamic_cast<engine::ui::Button*>(node)) button->setEnabled(false);
}
}  // namespace

// Death is settled before everything else, so a hero at 0 HP gets no form change, gold pull,
// healing or companion update.
void MngGame::updateHero() {
    Hero* hero = getHero();
    if (!hero) return;

    if (hero->getStatusNow().hp == 0) {
        if (hero->getDeathFlag()) return;
        hero->setDeathFlag(true);
        goldPull = engine::Vec2(0, 0);
        if (auto* shadow = dynamic_cast<LayerShadow*>(layerChild(1, LayerShadow::kTagLayer))) shadow->del(hero);
        hero->removeChildByTag(kTagGoldHole);
        hero->removeChildByTag(kTagCharge);
        hero->removeChildByTag(kTagSuperAura);
        stopEup();
        stopEdown();
        disableButton(layerChild(4, kTagEUp));
        disableButton(layerChild(4, kTagEDown));
        disableButton(layerChild(4, kTagPause));
        return;
    }

    LayerGauge* en = gauge(kTagEnGauge);
    if (mngGameState == EMngGameState::Play && !layerChild(1, kTagSpPerformer) && formEnable && en) {
        const float share = en->getGaugeParAnime();
        const uint32_t shown = en->getGaugeAnime();
        const bool standing = formStanding(hero->getState());
        // A full gauge is tested first and needs no standing state. The other two changes wait for
        // one: at 60 form 1 turns super, at 59 form 2 falls back.
        if (share >= 1.0f && heroForm != 3) {
            enterWildForm(hero);
        } else if (shown >= kSuperLine && heroForm == 1 && standing) {
            enterSuperForm(hero);
        } else if (shown < kSuperLine && heroForm == 2 && standing) {
            returnNormalForm(hero);
        }
        // A form change may put another Hero object in place, so the pointer is fetched again
        // before anything below uses it.
        hero = getHero();
        if (!hero) return;
    }

    // Runs before the goldPull test below, so that a pull set in this frame keeps its hole.
    if (autoCollect) runHeroAutoCollect();

    const EHeroState state = hero->getState();
    const bool still = state == EHeroState::Stand || state == EHeroState::Forward || state == EHeroState::Fight;
    if (!still) {
        hero->removeChildByTag(kTagGoldHole);
    } else if (goldPull.x == 0 && goldPull.y == 0) {
        hero->removeChildByTag(kTagGoldHole);
        goldHoleTime = 0;
    }

    const uint64_t now = zrutil::Util::getIns()->getTimeMs();
    // healTime moves to now rather than by one interval, so a gap of 3500 ms heals once, not three
    // times.
    if (mngGameState == EMngGameState::Play && now - healTime >= kHealIntervalMs) {
        healTime = now;
        // Capped before the cast, since a larger unsigned value would turn negative as an int.
        const int heal = static_cast<int>(std::min<uint32_t>(hero->getHeal(), INT32_MAX));
        // With bonusAlways set, form 1 heals twice per tick and the other forms once; the EN then
        // rises by 2, but only from below nine tenths.
        if (heroForm == 1) hero->addHP(heal, false);
        if (bonusAlways) {
            hero->addHP(heal, false);
            if (en && en->getGaugePar() < 0.9f) en->addGauge(2, false, true);
        } else if (heroForm == 2 && en) {
            en->addGauge(1, false, true);
        }
    }

    updateBonusJoin(hero);
    updateSupport(hero);
}

void MngGame::runHeroAutoCollect() {
    Hero* hero = getHero();
    if (!hero) return;
    const EHeroState state = hero->getState();
    // Any other state, Forward included, ends the pull, and the next hole starts its timing
    // afresh.
    if (state != EHeroState::Stand && state != EHeroState::Fight) {
        hero->removeChildByTag(kTagGoldHole);
        goldHoleTime = 0;
        goldPull = engine::Vec2(0, 0);
        return;
    }
    const uint64_t now = zrutil::Util::getIns()->getTimeMs();
    if (!hero->getChildByTag(kTagGoldHole)) {
        attachMark(hero, "ps_gold_hole.plist", engine::Vec2(0, 0), 100, kTagGoldHole);
        goldHoleTime = now;
    }
    const uint64_t elapsed = now - goldHoleTime;
    // A collect factor of 0 (or less) would divide by zero: such a hero pulls at the slowest step.
    const float collect = hero->getCollect();
    // A collect factor of 1 gives a step of 200 ms: pull 100 until 400 ms, 50 until 600 ms, then
    // 10. From a factor of 4 up the step stays at 50 ms.
    const uint64_t step = collect > 0.0f ? std::max<uint64_t>(50, static_cast<uint64_t>(200.0f / collect)) : UINT32_MAX;
    const float pull = elapsed < 2 * step ? 100.0f : elapsed < 3 * step ? 50.0f : 10.0f;
    goldPull = engine::Vec2(pull, pull);
}

// The particle node removes itself when it finishes, so no caller has to clear it; the sound is
// kept to the Play state.
void MngGame::runTrfFlash(Hero* hero) {
    if (!hero) return;
    if (auto* flash = engine::ParticleSystem::create("ps_flash.plist")) {
        flash->setAutoRemoveOnFinish(true);
        flash->setDuration(1.0f);
        flash->setPosition(0, hero->getContentSize().height / 2);
        hero->addChild(flash, 1);
    }
    if (mngGameState == EMngGameState::Play) Sound::getIns()->play(kSeFormFlash, false);
}

// The old hero leaves the shadow layer before the new one joins, and the has test keeps the new
// one from being added twice.
void MngGame::takeOverHero(Hero* from, Hero* to) {
    if (!from || !to || from == to) return;
    if (auto* shadow = dynamic_cast<LayerShadow*>(layerChild(1, LayerShadow::kTagLayer))) {
        shadow->del(from);
        if (!shadow->has(to)) shadow->add(to);
    }
    to->setLevel(from->getPlaydata().level);
    to->setExp(from->getPlaydata().exp);
    to->setHP(from->getStatusNow().hp);
}

// The track is chosen at call time, so a support layer added or removed later changes nothing
// until the next call.
void MngGame::playFieldMusic() {
    Sound* sound = Sound::getIns();
    if (layerChild(1, kTagSupport))
        sound->play(static_cast<ESoundBgm>(12), true);
    else
        sound->play(static_cast<ESoundBgm>(quest.map.bgm), true);
}

}  // namespace zr
