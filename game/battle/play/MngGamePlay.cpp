// One play frame: the field updates in their fixed order, then the enemy, mob, item and object spawn
// timers; and the display frame (updateUI) with the end tests, planet stamina, the banner gift, the E
// holds and the SP gauges. Timers run on play time; the E holds on the engine clock.

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerGauge.h"
#include "game/data/records/CmUtil.h"
#include "game/platform/AdMob.h"
#include "game/platform/Pif.h"

namespace zr {

namespace {
const engine::Color3B kSpFull(255, 90, 90);
const engine::Color3B kSpFilling(100, 200, 250);
constexpr ESoundSe kSeEUp = static_cast<ESoundSe>(66);
constexpr ESoundSe kSeEDown = static_cast<ESoundSe>(67);
// Same order as fills in updateUI: the gauges here take spFill 0, 1 and 3, so entry 2 of spFill
// has no gauge in this table. Change both together.
constexpr int kSpTags[3] = {MngGame::kTagSpGauge1, MngGame::kTagSpGauge2, MngGame::kTagSpGauge4};

bool canShowHold(Hero* hero) {
    const EHeroState s = hero->getState();
    return s == EHeroState::Stand || s == EHeroState::Guard || s == EHeroState::Forward || s == EHeroState::Fight;
}
}  // namespace

// last is in milliseconds, the interval in seconds: with last 5000 and play time 7000, an interval
// of 2 is just due. A last later than play counts as no time elapsed rather than wrapping the
// unsigned difference. An interval of 0 is due at each call.
bool MngGame::isDue(float intervalSeconds, uint64_t last) const {
    const uint64_t play = getPlayTime();
    const float elapsed = static_cast<float>(play >= last ? play - last : 0) / 1000.0f;
    return intervalSeconds <= elapsed;
}

void MngGame::updatePlay() {
    updateSkill();
    updateSp();
    updateHero();
    updateEnemy();
    updateMob();
    updateObj();
    updateItem();
    updateGold();
    updateUI();

    // Form 2 makes enemies come three times as fast: a cyc of 6 becomes 2 seconds.
    const float enemyInterval = heroForm == 2 ? quest.cyc / 3.0f : quest.cyc;
    if (isDue(enemyInterval, enemyTime)) {
        // The timer restarts from now, not from the moment it fell due, so a long frame brings one
        // spawn and no catch-up.
        enemyTime = getPlayTime();
        addEnemy();
    }
    if (isDue(quest.map.cyc, mobTime)) {
        mobTime = getPlayTime();
        auto* util = zrutil::Util::getIns();
        for (size_t i = 0; i < map.map.lines.size() && i < mobPathList.size(); ++i) {
            const SDataQuestMobLine& line = map.map.lines[i];
            if (line.rate <= 0.0f || mobPathList.at(i)->points.size() < 2) continue;
            // Each direction has its own roll against the line's rate in percent: at 30 a mob
            // comes forward in about 30 of 100 tries and, if revers is set, another comes back as
            // often, whatever the first roll gave.
            if (util->getRandFloat(0, 100) <= line.rate) addMob(mobPathList.at(i), line);
            if (!line.revers || util->getRandFloat(0, 100) > line.rate) continue;
            // The reversed path is made at the first need and then kept. mobPathRevList must hold
            // an entry for each line beforehand, and erasing and inserting at i keeps it in step
            // with mobPathList.
            if (mobPathRevList.at(i)->points.size() < 2) {
                PointArray* reversed = PointArray::create();
                reversed->points.assign(mobPathList.at(i)->points.rbegin(), mobPathList.at(i)->points.rend());
                mobPathRevList.erase(i);
                mobPathRevList.insert(i, reversed);
            }
            addMob(mobPathRevList.at(i), line);
        }
    }
    if (isDue(quest.item.cyc, itemTime)) {
        itemTime = getPlayTime();
        addItem();
    }
    if (isDue(quest.map.objCyc, objTime)) {
        objTime = getPlayTime();
        size_t standing = 0;
        for (Obj* obj : objList)
            if (obj->getData().category == EObjCategory::Tree) ++standing;
        const size_t n = treeEntryList.size();
        auto* util = zrutil::Util::getIns();
        // One roll for each missing tree: with 5 entries and 3 trees standing there are 2. An
        // empty entry list, or more trees than entries, gives none, so the index range 0 to n - 1
        // is not asked for when n is 0.
        for (size_t roll = standing; roll < n; ++roll) {
            if (util->getRandFloat(0, 100) >= quest.map.objCyc) continue;
            const int k = util->getRandInt(0, static_cast<int>(n) - 1);
            const size_t entry = static_cast<size_t>(treeEntryList[static_cast<size_t>(k)]);
            if (entry < map.map.objects.size() && map.map.objects[entry].area != EQuestArea::Main)
                addObj(map.map.objects[entry], false);
        }
    }
}

void MngGame::updateUI() {
    Hero* hero = getHero();
    LayerGauge* staminaGauge = gauge(kTagStamina);
    const uint64_t play = getPlayTime();
    if ((hero && hero->getSeqChar() == Char::kCharSeqDeadEnd) || giveUp ||
        (staminaGauge && staminaGauge->getGaugeAnime() == 0)) {
        mngGameState = EMngGameState::Destroy;
    } else if (quest.mode != EQuestMode::Survival && enemies != 0) {
        if (zrutil::Util::getIns()->getMapSum(enemyKillMap) >= enemies && (!lastBoss || lastBossDead))
            mngGameState = EMngGameState::Clear;
    }
    // The cut to whole seconds happens before the subtraction: with a time of 60, 59900 ms leaves
    // 1 and 60000 leaves 0, which clears. Signed values let the difference go below 0 without
    // wrapping.
    if (quest.mode == EQuestMode::Time &&
        static_cast<int64_t>(quest.time) - static_cast<int64_t>(static_cast<double>(play) / 1000.0) <= 0)
        mngGameState = EMngGameState::Clear;

    updateEnvchanges();

    if (staminaGauge && isDue(quest.map.recoveryCyc, recoveryTime)) {
        recoveryTime = play;
        staminaGauge->addGauge(static_cast<int32_t>(quest.map.recovery), false, false);
    }
    if (staminaGauge && isDue(quest.map.damageCyc, damageTime)) {
        damageTime = play;
        // Whole tens count: a sum of 25 drains 2, and below 10 nothing is drained, though the
        // timer has restarted all the same.
        const uint32_t drain = zrutil::Util::getIns()->getMapSum(enemyFieldMap) / 10;
        if (drain) staminaGauge->addGauge(-static_cast<int32_t>(drain), false, false);
    }
    if (LayerGauge* hp = gauge(kTagHpGauge); hp && hero) hp->setGauge(hero->getStatusNow().hp, false, false);
    if (auto* label = dynamic_cast<engine::Label*>(layerChild(4, kTagTime))) {
        uint64_t shown = play;
        if (quest.mode == EQuestMode::Time) {
            const uint64_t full = static_cast<uint64_t>(quest.time) * 1000;
            shown = full > play ? full - play : 0;
        }
        label->setString(zrutil::Util::getIns()->getTimeFmt(shown));
    }
    updateBossGauge(layerChild(4, kTagBossGauge), isExistBoss());

    auto* ads = fb_admob::AdMob::getIns();
    if (ads->getTouchAdMobBanner(0) >= 1) {
        ads->deleteAdMobBanner(0);
        zr_pif::Pif::getIns()->setAdCtl(false);
        if (zrutil::Util::getIns()->getRandFloat(0, 100) < 1.0f) sendGift();
    }

    const uint64_t now = zrutil::Util::getIns()->getTimeMs();
    LayerGauge* en = gauge(kTagEnGauge);
    // A time of 0 means no hold. Otherwise it is the time of the last step, moved on here, so a
    // held second gives at most 5 points; the hold below drains up to 10.
    if (eUpTime != 0 && now - eUpTime > 200) {
        if (en) en->addGauge(1, false, true);
        eUpTime = now;
        // The mark on the hero doubles as a flag: while it is there, later steps neither start the
        // sound again nor attach a second mark.
        if (hero && !hero->getChildByTag(kTagEUpParticle) && canShowHold(hero)) {
            Sound::getIns()->play(kSeEUp, true);
            attachMark(hero, "ps_e_up.plist", engine::Vec2(-10, -10), -1, kTagEUpParticle);
        }
    }
    if (eDownTime != 0 && now - eDownTime > 100) {
        if (en) en->addGauge(-1, false, true);
        eDownTime = now;
        if (hero && !hero->getChildByTag(kTagEDownParticle) && canShowHold(hero)) {
            Sound::getIns()->play(kSeEDown, true);
            attachMark(hero, "ps_e_down.plist", engine::Vec2(0, hero->getContentSize().height / 2), 1,
                       kTagEDownParticle);
        }
    }

    const int32_t fills[3] = {spFill[0], spFill[1], spFill[3]};
    for (int i = 0; i < 3; ++i) {
        LayerGauge* sp = gauge(kSpTags[i]);
        if (!sp) continue;
        sp->addGauge(fills[i], false, true);
        if (heroForm == 2) sp->setGaugeColor(sp->getGauge() >= sp->getGaugeMax() ? kSpFull : kSpFilling);
    }
}

void MngGame::sendGift() {
    const SDataOption* data = CmUtil::getIns()->getDataOption(8);
    Option* gift = data ? Option::createOption(*data) : nullptr;
    if (!gift || !game.layers[2]) return;
    gift->setDirection(EDirection::Left);
    gift->idle();
    gift->setPosition(1704, 600);
    game.layers[2]->addChild(gift);
    // From 1704 this ends at -568. The listener's limit of -100 is crossed after 1804 points,
    // about 4 of the 5 seconds.
    gift->runAction(engine::MoveBy::create(5.0f, engine::Vec2(-2272, 0)));
    itemList.pushBack(gift);
    gift->setOffscreenListener([this, life = lifeToken()](Item* item) {
        if (life.expired()) return;
        if (item->getPositionX() > -100) return;
        itemList.eraseObject(item);
        item->removeFromParent();
    });
}

// A cleared field gets no updateUI and no spawn timers, so the end tests don't run again and no
// enemy is added here.
void MngGame::updateClear() {
    runHeroAutoCollect();
    updateSp();
    updateMob();
    updateObj();
    updateGold();
}

void MngGame::setColorSpGauge(const engine::Color3B& colour) {
    for (int tag : kSpTags)
        if (LayerGauge* sp = gauge(tag)) sp->setGaugeColor(colour);
}

// Unlike updateUI, this recolours the gauges by their fill whatever the hero's form.
void MngGame::enableSpGauge() {
    for (int tag : kSpTags)
        if (LayerGauge* sp = gauge(tag)) sp->setGaugeColor(sp->getGauge() >= sp->getGaugeMax() ? kSpFull : kSpFilling);
}

}  // namespace zr
