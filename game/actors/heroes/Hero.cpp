// The hero: initialisation, its machine (stand watch, acting, defeat follow), experience, equipment sets and
// shot timing. The motions are in HeroMotions.cpp.

#include "game/actors/heroes/Hero.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"

namespace zr {

// Keeps all four slots, zeros included, so a part's position survives the way to a list and back
// through slotsOf.
std::vector<uint32_t> partsList(const std::array<uint32_t, 4>& slots) {
    return std::vector<uint32_t>(slots.begin(), slots.end());
}

namespace {

std::array<uint32_t, 4> slotsOf(const std::vector<uint32_t>& parts) {
    // Starts as all zeros, so a list shorter than four leaves the remaining slots empty.
    std::array<uint32_t, 4> slots{};
    for (size_t i = 0; i < parts.size() && i < slots.size(); ++i) slots[i] = parts[i];
    if (parts.size() > slots.size())
        engine::logError("hero", "a parts list of " + std::to_string(parts.size()) + " entries: only 4 slots kept");
    return slots;
}

// A weapon's reload over its rapid factor; a factor that is not positive reloads as the smallest positive
// rapid sum would, never dividing by zero.
float reloadOver(float reload, float rapid) {
    // The negated test also catches NaN. A reload of 2 s with a factor of 0 becomes 2 / 0.01 = 200
    // s.
    if (!(rapid > 0.0f)) {
        engine::logError("hero", "a weapon set without a positive rapid factor: reloading at the slowest rate");
        rapid = Hero::kMinRapid;
    }
    return reload / rapid;
}

}  // namespace

Hero* Hero::createHero(const SDataHero& data, const SPlaydataHero& save) {
    return engine::makeAutoreleased<Hero>(data, save);
}

bool Hero::init(const SDataHero& data, const SPlaydataHero& save) {
    const std::string base = "hero_no" + std::to_string(data.no);
    heroData = data;
    // The vector holds exactly one block. getPlaydata returns its front, so it must be filled
    // before anything below asks for the save copy.
    playdata.clear();
    playdata.push_back(save);
    // The save block overrides the record's level and equipment before Char::init receives the
    // record.
    heroData.level = save.level;
    heroData.weapon = save.weapon;
    heroData.armor = save.armor;
    setArea(EQuestArea::Main);
    if (!Char::init(heroData, base, partsList(save.partsWeapon), partsList(save.partsArmor))) return false;
    setRunDeath(false);
    setWaitDeath(1.5f);
    // The main sets are the starting ones. The calculation reads the save copy stored above.
    computeParameters(false, false);
    state = EHeroState::Stand;
    setSeq(1);
    return true;
}

// Refills every shot and defence parameter for the chosen pair of sets. Weapon and armour are
// chosen apart, so a main weapon can go with a sub armour. Values put in through the setters
// before are overwritten.
void Hero::computeParameters(bool weaponSub, bool armorSub) {
    CmUtil* cm = CmUtil::getIns();
    const SPlaydataHero& save = getPlaydata();
    const SDataWeapon* weapon = cm->getDataWeapon(weaponSub ? save.weaponSub : save.weapon);
    reticle = cm->getReticle(this, weaponSub);
    // Without a weapon record the reload is 0 whatever the rapid factor is.
    shotReload = reloadOver(weapon ? weapon->shot.reload : 0.0f, cm->getRapid(this, weaponSub));
    charge = cm->getCharge(this, weaponSub);
    accuracy = cm->getAccuracy(this, weaponSub);
    heal = cm->getHeal(this, armorSub);
    barier = cm->getBarier(this, armorSub);
    dash_ = cm->getDash(this, armorSub);
    collect = cm->getCollect(this, armorSub);
}

void Hero::onEnter() { Char::onEnter(); }
void Hero::onExit() { Char::onExit(); }

// ---- Machine --------------------------------------------------------------------------------------

void Hero::update(float dt) {
    Char::update(dt);
    // The base runs first, then one branch by seq: 1 watches for defeat, 2 plays an acting, 3
    // follows the defeated hero. Seq 0 is parked by setting its step to -1.
    switch (seq) {
        case 0:
            if (step == 0) step = -1;
            break;
        case 1: seqStand(); break;
        case 2: seqActing(); break;
        case 3: seqDeath(); break;
        default: break;
    }
}

// Defeat is noticed here and not where the damage is dealt, so an acting in progress runs to its
// end before the hero collapses. Leaving seq 1 at the end keeps the effects from starting again on
// the next update.
void Hero::seqStand() {
    if (step != 0 || statusNow.hp != 0) return;
    // Only the width shrinks, so the hero narrows to a line in the same second that the particle
    // emits.
    runAction(engine::ScaleTo::create(1.0f, 0.0f, 1.0f));
    Sound::getIns()->play(static_cast<ESoundSe>(39), false);
    if (engine::ParticleSystem* hole = engine::ParticleSystem::create("ps_black_hole_advent.plist")) {
        hole->setAutoRemoveOnFinish(true);
        hole->setDuration(1.0f);
        hole->setPosition(getPosition() + engine::Vec2(0, getContentSize().height / 2));
        // Attached to the parent, because as a child of the hero it would be squeezed along with
        // it. The tag lets seqDeath find it again.
        if (getParent()) getParent()->addChild(hole, getLocalZOrder() + 1, kTagDefeat);
    }
    setSeq(3);
}

void Hero::seqDeath() {
    if (step != 0 || !getParent()) return;
    // The particle removes itself when finished, so it is looked up on each update and not kept as
    // a pointer. Until then it stays at the middle of the hero's body.
    if (engine::Node* hole = getParent()->getChildByTag(kTagDefeat))
        hole->setPosition(getPosition() + engine::Vec2(0, getContentSize().height / 2));
}

// Every refusal comes before the first change, so a false result leaves the state, the kind and
// the stored callback as they were. The callback is not called here but from seqActing.
bool Hero::acting(EActing kind, const ActingCallback& fn) {
    if (state != EHeroState::Stand || !spineBody) return false;
    if (!spineBody->setAnimation(1, CmUtil::getIns()->getName(kind), false)) return false;
    actingKind = kind;
    actingCallback = fn;
    state = EHeroState::Acting;
    setSeq(2);
    return true;
}

void Hero::seqActing() {
    switch (step) {
        // Each kind has its own block of steps: Shot goes 100 then 101, Launch 200 then 201, Call
        // 300 then 301. Other kinds return to the stand without calling the callback.
        case 0:
            state = EHeroState::Acting;
            switch (actingKind) {
                case EActing::Shot: setStep(100); break;
                case EActing::Launch: setStep(200); break;
                case EActing::Call: setStep(300); break;
                default:
                    state = EHeroState::Stand;
                    setSeq(1);
                    break;
            }
            break;
        case 100:
        case 200:
        case 300:
            if (spineBody) {
                // The state is still Acting while the callback runs, so calling acting from inside
                // it is refused unless the callback changes the state first.
                if (actingCallback) actingCallback(actingKind);
                step += 1;  // the count runs on
            }
            break;
        case 101:
        case 201:
        case 301:
            // Counts updates and not seconds, so the length of the hold follows the frame rate.
            // Track 1, on which acting started the animation, is cleared before the stand watch
            // resumes.
            if (count >= 181) {
                state = EHeroState::Stand;
                if (spineBody) spineBody->clearTrack(1);
                setSeq(1);
            } else {
                ++count;
            }
            break;
        default: break;
    }
}

// ---- Experience -----------------------------------------------------------------------------------

bool Hero::addExp(uint32_t gain) {
    if (gain == 0) return false;
    const SDataLevelup* table = CmUtil::getIns()->getDataLevelup(heroData.levelup);
    const std::vector<SDataLevelupLv> empty;
    const std::vector<SDataLevelupLv>& lv = table ? table->lv : empty;
    const size_t n = lv.size();
    SPlaydataHero& save = getPlaydata();
    // The stored experience is what is still missing for the next level, so it counts down.
    uint32_t need = save.exp;
    bool gained = false;
    // Testing n first keeps n - 1 from wrapping on an empty table, and the level limit keeps
    // lv[save.level] in range after the increase. At the top level the rest of the gain is
    // dropped.
    while (gain >= 1 && n >= 1 && save.level < n - 1) {
        if (need > gain) {
            need -= gain;
            gain = 0;
        } else {
            // At level 5 with 30 missing, a gain of 100 reaches level 6 with 70 left. If lv[6].exp
            // is 50, level 7 follows with 20 left, and if lv[7].exp is 80, 60 remain missing. A
            // gain equal to the need also levels up.
            save.level += 1;
            gain -= need;
            need = lv[save.level].exp;
            gained = true;
        }
    }
    // Stored even when no level was gained, so a false result does not mean that nothing changed.
    save.exp = need;
    if (!gained) return false;
    heroData.level = save.level;
    Char::updateStatus(save.level, true, false);
    return true;
}

void Hero::setExp(uint32_t e) { getPlaydata().exp = e; }

// Leaves the missing experience as it is; a caller that needs a matching value sets it with
// setExp.
void Hero::setLevel(uint32_t level) {
    if (level == 0) return;
    heroData.level = level;
    getPlaydata().level = level;
    Char::updateStatus(level, false, false);
}

// ---- Equipment sets -------------------------------------------------------------------------------

void Hero::setPlaydataWeapon(uint32_t main, uint32_t sub, const std::vector<uint32_t>& partsMain,
                             const std::vector<uint32_t>& partsSub) {
    // The two numbers must differ because chgWeapon and chgArmor tell which set is in use by
    // comparing them with the current weapon. This also turns away a pair of zeros.
    if (main == sub) return;
    SPlaydataHero& save = getPlaydata();
    // Only the save copy changes; the weapon in hand stays until chgWeapon is called.
    save.weaponSub = sub;
    save.weapon = main;
    save.partsWeapon = slotsOf(partsMain);
    save.partsWeaponSub = slotsOf(partsSub);
}

void Hero::setPlaydataArmor(uint32_t main, uint32_t sub, const std::vector<uint32_t>& partsMain,
                            const std::vector<uint32_t>& partsSub) {
    // The same rule as for weapons: equal numbers would leave no way to tell the worn set.
    if (main == sub) return;
    SPlaydataHero& save = getPlaydata();
    save.armorSub = sub;
    save.armor = main;
    save.partsArmor = slotsOf(partsMain);
    save.partsArmorSub = slotsOf(partsSub);
}

void Hero::chgWeapon(bool sub) {
    const SPlaydataHero& save = getPlaydata();
    // Finds out which armour is worn so that its side keeps its set while the weapon changes. A
    // sub number of 0 means there is no sub armour.
    const bool armourIsSub = save.armorSub != 0 && save.armorSub == data.armor;
    const uint32_t pose = (state == EHeroState::Fight || state == EHeroState::JumpFight) ? 2 : 1;
    if (sub) {
        // Nothing happens without a sub weapon or when it is already in hand, so repeated calls do
        // not recompute the status.
        if (save.weaponSub == 0 || save.weaponSub == data.weapon) return;
        setWeapon(save.weaponSub, pose);
        updateParameter(true, armourIsSub, true);
    } else {
        if (save.weapon == data.weapon) return;
        setWeapon(save.weapon, pose);
        updateParameter(false, armourIsSub, false);
    }
}

void Hero::chgArmor(bool sub) {
    const SPlaydataHero& save = getPlaydata();
    // The mirror of chgWeapon: the weapon's side is worked out and passed on unchanged.
    const bool weaponIsSub = save.weaponSub != 0 && save.weaponSub == data.weapon;
    if (sub) {
        if (save.armorSub == 0 || save.armorSub == data.armor) return;
        setArmor(save.armorSub);
        updateParameter(weaponIsSub, true, true);
    } else {
        if (save.armor == data.armor) return;
        setArmor(save.armor);
        updateParameter(weaponIsSub, false, false);
    }
}

// Both sides are rebuilt even when only one was switched, so the caller must name the set in use
// for the other side too, or its parts and parameters would change with it.
void Hero::updateParameter(bool weaponSub, bool armorSub, bool keepHpEn) {
    computeParameters(weaponSub, armorSub);
    const SPlaydataHero& save = getPlaydata();
    setPartsWeapon(partsList(weaponSub ? save.partsWeaponSub : save.partsWeapon));
    setPartsArmor(partsList(armorSub ? save.partsArmorSub : save.partsArmor));
    Char::updateStatus(0, true, keepHpEn);
}

// ---- Shot timing ----------------------------------------------------------------------------------

uint32_t Hero::getShotRapidNum() {
    // Looks up the weapon now in hand, so the answer follows chgWeapon. Without a record the burst
    // has 0 shots.
    const SDataWeapon* weapon = CmUtil::getIns()->getDataWeapon(data.weapon);
    return weapon ? weapon->shot.rapid : 0;
}

float Hero::getShotRapidInterval() {
    const SDataWeapon* weapon = CmUtil::getIns()->getDataWeapon(data.weapon);
    return weapon ? weapon->shot.interval : 0.0f;
}

int32_t Hero::getChargeTime(uint32_t level) {
    const SDataWeapon* weapon = CmUtil::getIns()->getDataWeapon(data.weapon);
    float time = 10000.0f;
    if (level == 1) time = weapon ? static_cast<float>(weapon->shot.charge1) : 0.0f;
    else if (level == 2) time = weapon ? static_cast<float>(weapon->shot.charge2) : 0.0f;
    // A higher factor shortens the wait: a charge1 of 60 with a factor of 1.5 gives 40. The result
    // is checked before the cast because infinity or NaN has no integer value.
    const float t = time / charge;
    if (!std::isfinite(t) || t > 2147483647.0f) return 2147483647;  // a charge factor of 0 never charges
    return static_cast<int32_t>(t);
}

void Hero::setFightComboTime(float t1, float t2) {
    fightComboTime1 = t1;
    fightComboTime2 = t2;
}

}  // namespace zr
