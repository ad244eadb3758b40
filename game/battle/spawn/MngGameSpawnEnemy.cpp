// One enemy spawn tick: the boss trigger, the bonus character, the weighted draw over the quest's regular
// enemy entries, and, when the draw comes out empty, a mob that leaves its line to join the fight. The
// per-entry counts keep every entry within its `num`: enemies alive and defeated together never pass it.

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

namespace zr {

namespace {
constexpr ESoundSe kSeBonus = static_cast<ESoundSe>(43);
constexpr EEventFlag kFlagBonusOpen = static_cast<EEventFlag>(3);
}  // namespace

// Without a hero the level counts as 0, so an entry with any level limit above 0 stays closed. The
// kill limit is compared with the sum over the whole enemyKillMap, not with the entry's own kills.
bool MngGame::checkEnemyLimit(const SDataQuestEnemy& entry) {
    Hero* hero = getHero();
    const uint32_t level = hero ? hero->getData().level : 0;
    if (level < entry.limit.level) return false;
    if (zrutil::Util::getIns()->getMapSum(enemyKillMap) < entry.limit.kill) return false;
    return deadBossCnt >= entry.limit.boss;
}

// Returns one weight per quest entry in the same order, with 0 for a closed entry, so a drawn
// index can be used on record.enemies directly. Skipping closed entries would shift the indices.
// The field draw passes a null area; mob lines pass their own.
std::vector<float> MngGame::getSpawnWeights(const SDataQuest& record, const EQuestArea* area) {
    auto* util = zrutil::Util::getIns();
    std::vector<float> weights;
    weights.reserve(record.enemies.size());
    float sum = 0.0f;
    for (size_t i = 0; i < record.enemies.size(); ++i) {
        const SDataQuestEnemy& entry = record.enemies[i];
        const auto key = static_cast<uint32_t>(i);
        // The open weights may add up to 100 at most, and a closed entry adds nothing. With
        // encounts 60, 50 and 40, the second would reach 110 and is closed, the third reaches
        // exactly 100 and stays open: 60, 0, 40.
        bool open = sum + entry.encount <= 100.0f && checkEnemyLimit(entry);
        if (open && entry.num != 0) {
            // A num of 0 means no cap. With num 3, two on the field and one in enemyOutMap make 3
            // used, and 3 > 3 closes the entry.
            const uint32_t used = util->getMapValue(enemyFieldMap, key) + util->getMapValue(enemyOutMap, key);
            open = entry.num > used;
        }
        if (open && area) {
            SDataEnemy data;
            CmUtil::getIns()->getDataEnemy(entry.no, data);
            // An enemy that lists no areas may stand in any of them.
            open = data.areas.empty() || std::find(data.areas.begin(), data.areas.end(), *area) != data.areas.end();
        }
        weights.push_back(open ? entry.encount : 0.0f);
        if (open) sum += entry.encount;
    }
    return weights;
}

void MngGame::addEnemy() {
    if (runBossTrigger()) return;
    if (!game.layers[1]) return;
    // A local copy, so the entry reference taken below stays valid while addGEnemy runs.
    const SDataQuest record = quest;
    auto* util = zrutil::Util::getIns();

    if (Playdata::existIns() && Playdata::getEventFlag(kFlagBonusOpen)) {
        const bool onField = game.layers[1]->getChildByTag(kTagBonus) != nullptr;
        // A pending request skips the roll but not the check for a bonus character already on the
        // layer. A rate of 5 succeeds on about one roll in twenty.
        const bool wanted = !onField && (bonusRequest || (record.bonus && util->getRandFloat(0, 100) <= record.rate));
        if (wanted) {
            bonusRequest = false;
            Hero* hero = getHero();
            const uint32_t level = hero ? hero->getData().level : 0;
            // Index -1 with count false keeps this one out of enemyFieldMap. addGEnemy still
            // applies the map's opacity, which may hide the enemy, so the two calls below undo
            // that.
            if (Enemy* bonus = addGEnemy(-1, 1, level, false, true, kTagBonus, false, nullptr)) {
                bonus->setOpacity(255);
                bonus->setVisible(true);
                attachMark(bonus, "ps_twinkle.plist", engine::Vec2(0, bonus->getContentSize().height * 0.5f + 30), -1,
                           kTagBonusTwinkle);
                Sound::getIns()->play(kSeBonus, true);
            }
            return;
        }
    }

    const int drawn = util->getLot(getSpawnWeights(record, nullptr));
    if (drawn >= 0) {
        const SDataQuestEnemy& entry = record.enemies[static_cast<size_t>(drawn)];
        addGEnemy(drawn, entry.no, entry.level, entry.num != 0 && !entry.nocount, true, 0, true, nullptr);
        return;
    }
    if (mobList.empty()) return;
    Enemy* mob = mobList.at(static_cast<size_t>(util->getRandInt(0, static_cast<int>(mobList.size()) - 1)));
    if (mob->getDeathFlag() || mob->getStatusNow().hp == 0) return;
    joinMob(mob);
}

// The mob is not moved to the fight: after half a second a new enemy with its number, level and
// index takes its place. Leaving mobList at once matters, because finishMob ignores a mob that is
// not listed and so cannot free its place a second time if the path ends meanwhile.
void MngGame::joinMob(Enemy* mob) {
    mob->setHP(mob->getStatusMax().hp);
    mob->clearDamage();
    mob->setInvincible(true);
    mob->retain();  // the list may hold its last reference
    mobList.eraseObject(mob);
    if (auto* warp = engine::ParticleSystem::create("ps_warp.plist")) {
        warp->setAutoRemoveOnFinish(true);
        mob->addChild(warp, 1);
    }
    mob->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::CallFuncN::create([this, life = lifeToken()](engine::Node* node) {
            if (life.expired()) return;
            auto* former = static_cast<Enemy*>(node);
            const int index = former->getEnemyIndex();
            const SDataEnemy& data = former->getData();
            // The newcomer books its place before the mob's is given back, so the entry's count
            // ends where it began. RemoveSelf comes last because data still refers to the mob's
            // own record here.
            addGEnemy(index, data.no, data.level, former->getDeadCnt(), true, 0, true, nullptr);
            if (index >= 0) lowerEntry(enemyFieldMap, static_cast<uint32_t>(index));
        }),
        engine::RemoveSelf::create()));
    mob->release();
}

}  // namespace zr
