/*
 * Keeps the player's progress in memory (money, volumes, hero, quests, inventory and flags) in one
 * instance that is built with a new player's values on first use. A setter brings its value into
 * range or rejects it, and typically skips the write when nothing would change. Otherwise it
 * stores the value and raises dirty, which is not lowered here. Limits and starting values that
 * depend on game data, such as the level table, quest stamina and slot counts, come from
 * playdataRecords(). Fitted parts refer to the inventory by number, so a part has to be added
 * before it can be fitted.
 */
#include "game/data/save/Playdata.h"

#include "game/common/media/Sound.h"
#include "game/data/save/PlaydataRecords.h"

#include <algorithm>
#include <cstdint>

namespace zr {
namespace {
Playdata* g_playdata = nullptr;

constexpr uint32_t kPartsAddLimit = 11;  // addParts adds only to a count of this or less
// Cap for setParts with a count, which replaces the number held.
constexpr uint32_t kPartsMax = 12;
constexpr uint32_t kToolMax = 3;
// Highest slot count stored for one weapon or armour. kSlotCount below is the length of the hero's
// parts arrays and bounds the index into them.
constexpr uint32_t kSlotMax = 4;
constexpr uint32_t kSlotCount = 4;

// Takes the sum in 64 bits, so two large 32-bit amounts cannot overflow before the clamp. The
// result lies in 0..kMoneyMax.
int32_t clampMoney(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, Playdata::kMoneyMax)); }

// Tells whether a change would stay in range without being cut. With 100 held, -100 gives 0 and
// fits, while -150 gives -50 and does not. A change of 0 fits whatever is held.
bool moneyFits(int32_t have, int32_t n) {
    if (n == 0) return true;
    int64_t after = static_cast<int64_t>(have) + n;
    return after >= 0 && after <= Playdata::kMoneyMax;
}

bool contains(const std::vector<uint32_t>& list, uint32_t no) { return std::find(list.begin(), list.end(), no) != list.end(); }

// A missing entry counts as 0, and the lookup does not create one.
uint32_t countOf(const std::map<uint32_t, uint32_t>& map, uint32_t no) {
    auto found = map.find(no);
    return found == map.end() ? 0 : found->second;
}

// Stores `value` under `no`; true when the entry was created or changed.
bool storeCount(std::map<uint32_t, uint32_t>& map, uint32_t no, uint32_t value) {
    // try_emplace leaves an existing entry alone, so the old value can still be compared. A new
    // entry counts as a change even when its value is 0, because the map itself has grown.
    auto [it, created] = map.try_emplace(no, value);
    if (created) return true;
    if (it->second == value) return false;
    it->second = value;
    return true;
}

// Null when the quest has no entry. The getters turn that into 0, so reading a quest never adds it
// to the save.
const SPlaydataQuest* findQuest(const SPlaydataBody& body, uint32_t no) {
    auto found = body.quests.find(no);
    return found == body.quests.end() ? nullptr : &found->second;
}
}  // namespace

Playdata* Playdata::getIns() {
    if (!g_playdata) {
        g_playdata = new Playdata();
        // The pointer is stored before reset runs, so a getIns call made during reset would find
        // this instance and not build a second one.
        g_playdata->reset();
    }
    return g_playdata;
}

// Pointers from getIns are dead after this. The next getIns builds a new instance with starting
// values, and nothing is saved here.
void Playdata::destroyIns() {
    delete g_playdata;
    g_playdata = nullptr;
}

bool Playdata::existIns() { return g_playdata != nullptr; }

// Puts back a new player's state. The order matters: hero lists and inventory are emptied before
// the starting items are added, and each part is added before it is fitted. The volumes are
// written straight to the data, so Sound is not told of them here.
void Playdata::reset() {
    std::vector<uint32_t> levels = playdataRecords().levelTable();
    pdata.gold = 0;
    pdata.charge = 0;
    pdata.volBgm = 50;
    pdata.volSe = 50;
    pdata.skipEvent = true;
    pdata.replaceEbtn = false;
    SPlaydataHero& hero = pdata.hero;
    hero.level = 1;
    hero.exp = levels.size() >= 2 ? levels[1] : 0;  // a table of fewer than two rows has no step for level 1
    hero.weapon = 2;
    hero.armor = 2;
    hero.weaponSub = 0;
    hero.armorSub = 0;
    hero.partsWeapon = {};
    hero.partsArmor = {};
    hero.partsWeaponSub = {};
    hero.partsArmorSub = {};
    pdata.stageMapNo = 1;
    pdata.stageScroll = engine::Vec2(0.0f, 0.0f);

    pdata.quests.clear();
    // Quest numbers start at 1. The test for 0 ends the loop if q wraps after the highest 32-bit
    // number, where q <= last alone would hold forever.
    for (uint32_t q = 1, last = playdataRecords().questCount(); q <= last && q != 0; ++q) {
        // The list was just cleared, so this call creates the entry and the next one fills in its
        // stamina. A quest without a readable maximum starts at 0.
        setQuestState(q, playdataRecords().questStartState(q));
        setQuestStamina(q, playdataRecords().questMaxStamina(q).value_or(0));
    }

    // Slot counts are cleared before the items are added, because addWeapon and addArmor store the
    // count for each new item.
    pdata.weaponSlots.clear();
    pdata.armorSlots.clear();
    pdata.weapons.clear();
    addWeapon(2);
    pdata.armors.clear();
    addArmor(2);

    pdata.parts.clear();
    pdata.tools.clear();
    addParts(41, 1);
    // This overload takes a slot and fits the part; the one with two numbers sets how many are
    // held. The single copy added above is enough for it to be accepted.
    setParts(41, EItemKind::Weapon, 0);
    addParts(111, 1);
    setParts(111, EItemKind::Armor, 0);

    pdata.eventFlags = {};
    pdata.debugFlags = {};
    pdata.debugValues = {};
    pdata.debugValues[EDebugValueForcedStartQuest] = 2000;
    // Raised outright, since the direct assignments above do not go through a setter.
    dirty = true;
    inStepWithFile = false;
}

// ---- the user block

void Playdata::addGold(int32_t n) {
    if (n == 0) return;
    // The total is cut at the range's ends, not refused: spending 150 with 100 held leaves 0.
    // Callers that need the full price paid ask isGold with the negative amount first.
    int32_t next = clampMoney(static_cast<int64_t>(pdata.gold) + n);
    if (next != pdata.gold) {
        pdata.gold = next;
        dirty = true;
    }
}

bool Playdata::isGold(int32_t n) const { return moneyFits(pdata.gold, n); }

void Playdata::addCharge(int32_t n) {
    if (n == 0) return;
    int32_t next = clampMoney(static_cast<int64_t>(pdata.charge) + n);
    if (next != pdata.charge) {
        pdata.charge = next;
        dirty = true;
    }
}

bool Playdata::isCharge(int32_t n) const { return moneyFits(pdata.charge, n); }

void Playdata::setVolumeBGM(int32_t v) {
    v = std::clamp(v, 0, 100);
    if (v == pdata.volBgm) return;
    // Sound takes a factor from 0 to 1, so 50 becomes 0.5. An unchanged volume returns above and
    // does not reach Sound.
    Sound::getIns()->setVolumeBGM(static_cast<float>(v / 100.0));
    pdata.volBgm = v;
    dirty = true;
}

void Playdata::setVolumeSE(int32_t v) {
    v = std::clamp(v, 0, 100);
    if (v == pdata.volSe) return;
    Sound::getIns()->setVolumeSE(static_cast<float>(v / 100.0));
    pdata.volSe = v;
    dirty = true;
}

void Playdata::setEventSkip(bool skip) {
    if (pdata.skipEvent == skip) return;
    pdata.skipEvent = skip;
    dirty = true;
}

void Playdata::setReplaceEbtn(bool replace) {
    if (pdata.replaceEbtn == replace) return;
    pdata.replaceEbtn = replace;
    dirty = true;
}

// ---- the hero

bool Playdata::addExp(uint32_t n) {
    // hero.exp counts down: it is the experience still needed for the next level, not a total.
    // With 10 needed at level 1 and a step of 20 for level 2, gaining 15 uses 10 to reach level 2,
    // then 5 more, leaving 15 needed. Returns true when at least one level was gained.
    if (n == 0) return false;
    std::vector<uint32_t> levels = playdataRecords().levelTable();
    // The last row's index is the highest level. An empty table gives 0, so the loop does not run
    // and no row is read.
    const uint32_t highest = levels.empty() ? 0 : static_cast<uint32_t>(levels.size() - 1);
    SPlaydataHero& hero = pdata.hero;
    uint32_t remaining = n;
    uint32_t need = hero.exp;
    bool gained = false;
    // Stopping below the highest level keeps levels[hero.level] inside the table after the
    // increment. Experience left over at the highest level is dropped.
    while (remaining > 0 && hero.level < highest) {
        if (need > remaining) {
            need -= remaining;
            remaining = 0;
        } else {
            remaining -= need;
            ++hero.level;
            need = levels[hero.level];
            gained = true;
        }
    }
    hero.exp = need;
    dirty = true;
    return gained;
}

void Playdata::setWeapon(uint32_t no) {
    // Only an owned weapon can be equipped; any other number leaves the current one in place.
    if (!isWeapon(no) || pdata.hero.weapon == no) return;
    pdata.hero.weapon = no;
    dirty = true;
}

void Playdata::setArmor(uint32_t no) {
    if (!isArmor(no) || pdata.hero.armor == no) return;
    pdata.hero.armor = no;
    dirty = true;
}

void Playdata::setWeaponSub(uint32_t no) {
    if (!isWeapon(no) || pdata.hero.weaponSub == no) return;
    pdata.hero.weaponSub = no;
    dirty = true;
}

void Playdata::setArmorSub(uint32_t no) {
    if (!isArmor(no) || pdata.hero.armorSub == no) return;
    pdata.hero.armorSub = no;
    dirty = true;
}

// Picks one of the hero's four slot arrays. Null for a kind that is neither weapon nor armour,
// which setPartsIn treats as nothing to do.
std::array<uint32_t, 4>* Playdata::partsList(EItemKind kind, bool sub) {
    SPlaydataHero& hero = pdata.hero;
    if (kind == EItemKind::Weapon) return sub ? &hero.partsWeaponSub : &hero.partsWeapon;
    if (kind == EItemKind::Armor) return sub ? &hero.partsArmorSub : &hero.partsArmor;
    return nullptr;
}

void Playdata::setPartsIn(uint32_t no, EItemKind kind, uint32_t slot, bool sub) {
    if (slot >= kSlotCount) return;
    // A part held exactly once may be fitted even when it is already in use, because it then
    // moves. With two or more copies a spare one is required: if two are held and both are fitted,
    // a third slot is refused. Number 0 empties the slot and needs no copy.
    const bool lone = getParts(no) == 1;
    if (no != 0 && !spareParts(no) && !lone) return;
    std::array<uint32_t, 4>* list = partsList(kind, sub);
    if (!list || (*list)[slot] == no) return;
    (*list)[slot] = no;
    if (no != 0 && lone) {
        // The one copy moves: it leaves every other slot of the four lists.
        SPlaydataHero& hero = pdata.hero;
        // Example: the only copy sits in weapon slot 0 and is set into armour slot 2, so weapon
        // slot 0 becomes 0. The target slot is skipped, or the part just placed would be removed
        // again.
        for (auto* other : {&hero.partsWeapon, &hero.partsArmor, &hero.partsWeaponSub, &hero.partsArmorSub}) {
            for (uint32_t i = 0; i < kSlotCount; ++i) {
                if ((*other)[i] == no && !(other == list && i == slot)) (*other)[i] = 0;
            }
        }
    }
    dirty = true;
}

void Playdata::setParts(uint32_t no, EItemKind kind, uint32_t slot) { setPartsIn(no, kind, slot, false); }

void Playdata::setPartsSub(uint32_t no, EItemKind kind, uint32_t slot) { setPartsIn(no, kind, slot, true); }

void Playdata::clearParts(EItemKind kind) {
    for (uint32_t i = 0; i < kSlotCount; ++i) setParts(0, kind, i);
}

void Playdata::clearPartsSub(EItemKind kind) {
    for (uint32_t i = 0; i < kSlotCount; ++i) setPartsSub(0, kind, i);
}

// True when more copies are held than are fitted across all four lists, main and sub together.
// With 3 held and 2 fitted one is spare.
bool Playdata::spareParts(uint32_t no) const {
    if (no == 0) return false;
    const SPlaydataHero& hero = pdata.hero;
    uint32_t fitted = 0;
    for (const auto* list : {&hero.partsWeapon, &hero.partsArmor, &hero.partsWeaponSub, &hero.partsArmorSub}) {
        fitted += static_cast<uint32_t>(std::count(list->begin(), list->end(), no));
    }
    return fitted < getParts(no);
}

// ---- the stage map and the quests

void Playdata::setStageScroll(const engine::Vec2& scroll) {
    if (scroll.x == pdata.stageScroll.x && scroll.y == pdata.stageScroll.y) return;
    pdata.stageScroll = scroll;
    dirty = true;
}

uint32_t Playdata::getQuestState(uint32_t no) const {
    const auto* q = findQuest(pdata, no);
    return q ? q->state : 0;
}
uint32_t Playdata::getQuestScore(uint32_t no) const {
    const auto* q = findQuest(pdata, no);
    return q ? q->score : 0;
}
uint32_t Playdata::getQuestChain(uint32_t no) const {
    const auto* q = findQuest(pdata, no);
    return q ? q->chain : 0;
}
uint32_t Playdata::getQuestClear(uint32_t no) const {
    const auto* q = findQuest(pdata, no);
    return q ? q->clear : 0;
}
uint32_t Playdata::getQuestEntry(uint32_t no) const {
    const auto* q = findQuest(pdata, no);
    return q ? q->entry : 0;
}
uint32_t Playdata::getQuestStamina(uint32_t no) const {
    const auto* q = findQuest(pdata, no);
    return q ? q->stamina : 0;
}

bool Playdata::isQuestClear(uint32_t no) const { return getQuestClear(no) != 0; }

// The entry a quest gets when first written: full stamina if its record can be read, otherwise 0.
SPlaydataQuest Playdata::getDefaultQuest(uint32_t no) const {
    SPlaydataQuest quest;
    quest.stamina = playdataRecords().questMaxStamina(no).value_or(0);
    return quest;
}

// Finds the quest's entry or adds the default one. Setters need created because adding an entry is
// a change to save even when the new value equals the default.
SPlaydataQuest& Playdata::questRecord(uint32_t no, bool& created) {
    auto found = pdata.quests.find(no);
    created = found == pdata.quests.end();
    if (created) found = pdata.quests.emplace(no, getDefaultQuest(no)).first;
    return found->second;
}

void Playdata::setQuestState(uint32_t no, EQuestState state) {
    bool created = false;
    SPlaydataQuest& q = questRecord(no, created);
    const auto value = static_cast<uint32_t>(state);
    if (!created && q.state == value) return;
    q.state = value;
    dirty = true;
}

void Playdata::setQuestScore(uint32_t no, uint32_t v) {
    bool created = false;
    SPlaydataQuest& q = questRecord(no, created);
    // Keeps the best score: a lower or equal one is ignored once the entry exists. setQuestChain
    // does the same, while setQuestClear and setQuestEntry also accept lower values.
    if (!created && v <= q.score) return;
    q.score = v;
    dirty = true;
}

void Playdata::setQuestChain(uint32_t no, uint32_t v) {
    bool created = false;
    SPlaydataQuest& q = questRecord(no, created);
    if (!created && v <= q.chain) return;
    q.chain = v;
    dirty = true;
}

void Playdata::setQuestClear(uint32_t no, uint32_t v) {
    bool created = false;
    SPlaydataQuest& q = questRecord(no, created);
    if (!created && q.clear == v) return;
    q.clear = v;
    dirty = true;
}

void Playdata::setQuestEntry(uint32_t no, uint32_t v) {
    bool created = false;
    SPlaydataQuest& q = questRecord(no, created);
    if (!created && q.entry == v) return;
    q.entry = v;
    dirty = true;
}

// The counts stop at their highest value: one more must not wrap a count read at its limit back to 0.
void Playdata::addQuestClear(uint32_t no) {
    bool created = false;
    uint32_t& clear = questRecord(no, created).clear;
    if (clear < UINT32_MAX) ++clear;
    dirty = true;
}

void Playdata::addQuestEntry(uint32_t no) {
    bool created = false;
    uint32_t& entry = questRecord(no, created).entry;
    if (entry < UINT32_MAX) ++entry;
    dirty = true;
}

void Playdata::setQuestStamina(uint32_t no, uint32_t v) {
    // Held to the record's maximum only when the record was read: one not yet downloaded, or damaged,
    // says nothing about the planet, and a save read before it came would lose its stamina.
    const std::optional<uint32_t> most = playdataRecords().questMaxStamina(no);
    // With a maximum of 100, 150 is stored as 100; without a known maximum it stays 150.
    const uint32_t value = most ? std::min(v, *most) : v;
    bool created = false;
    SPlaydataQuest& q = questRecord(no, created);
    if (!created && q.stamina == value) return;
    q.stamina = value;
    dirty = true;
}

// ---- the inventory

void Playdata::addWeapon(uint32_t no) {
    // Adding an owned weapon again does nothing, so slots gained through addWeaponSlot are not
    // reset to the record's count.
    if (isWeapon(no)) return;
    pdata.weapons.push_back(no);
    setWeaponSlot(no, playdataRecords().weaponSlots(no));
    dirty = true;
}

void Playdata::addArmor(uint32_t no) {
    if (isArmor(no)) return;
    pdata.armors.push_back(no);
    setArmorSlot(no, playdataRecords().armorSlots(no));
    dirty = true;
}

bool Playdata::isWeapon(uint32_t no) const { return contains(pdata.weapons, no); }

bool Playdata::isArmor(uint32_t no) const { return contains(pdata.armors, no); }

// Removes the weapon from the owned list only. Its slot count stays stored until addWeapon writes
// it anew.
void Playdata::delWeapon(uint32_t no) {
    auto found = std::find(pdata.weapons.begin(), pdata.weapons.end(), no);
    if (found == pdata.weapons.end()) return;
    pdata.weapons.erase(found);
    dirty = true;
}

void Playdata::delArmor(uint32_t no) {
    auto found = std::find(pdata.armors.begin(), pdata.armors.end(), no);
    if (found == pdata.armors.end()) return;
    pdata.armors.erase(found);
    dirty = true;
}

void Playdata::addParts(uint32_t no, uint32_t num) {
    if (num == 0) return;
    auto [it, created] = pdata.parts.try_emplace(no, num);
    if (!created) {
        if (it->second > kPartsAddLimit) return;
        it->second += num;
    }
    dirty = true;
}

void Playdata::setParts(uint32_t no, uint32_t num) {
    // The count is replaced, not added to: 20 is stored as 12.
    if (storeCount(pdata.parts, no, std::min(num, kPartsMax))) dirty = true;
}

// Part number 0 means an empty slot, so it is never held.
uint32_t Playdata::getParts(uint32_t no) const { return no == 0 ? 0 : countOf(pdata.parts, no); }

// Tests for an entry, not for a count. delParts leaves the entry at 0 after the last copy, and
// this still answers true; getParts tells how many are held.
bool Playdata::isParts(uint32_t no) const { return pdata.parts.count(no) != 0; }

void Playdata::delParts(uint32_t no) {
    auto found = pdata.parts.find(no);
    // The check for 0 keeps the unsigned count from wrapping to its highest value.
    if (found == pdata.parts.end() || found->second == 0) return;
    --found->second;
    dirty = true;
}

void Playdata::addTool(uint32_t no, int32_t n) {
    // n may be negative to use tools up. The signed 64-bit sum can drop below 0 before the clamp:
    // 1 held and -4 gives 0, while 2 held and 5 more gives 3.
    const int64_t next = static_cast<int64_t>(countOf(pdata.tools, no)) + n;
    if (storeCount(pdata.tools, no, static_cast<uint32_t>(std::clamp<int64_t>(next, 0, kToolMax)))) dirty = true;
}

void Playdata::setTool(uint32_t no, uint32_t num) {
    if (storeCount(pdata.tools, no, std::min(num, kToolMax))) dirty = true;
}

uint32_t Playdata::getTool(uint32_t no) const { return countOf(pdata.tools, no); }

bool Playdata::isTool(uint32_t no, int32_t n) const {
    // Asks whether n more would stay within the limit of 3: with 2 held one more fits, with 3 held
    // it does not.
    return static_cast<int64_t>(getTool(no)) + n < static_cast<int64_t>(kToolMax) + 1;
}

void Playdata::setWeaponSlot(uint32_t no, uint32_t n) {
    if (storeCount(pdata.weaponSlots, no, std::min(n, kSlotMax))) dirty = true;
}

void Playdata::setArmorSlot(uint32_t no, uint32_t n) {
    if (storeCount(pdata.armorSlots, no, std::min(n, kSlotMax))) dirty = true;
}

void Playdata::addWeaponSlot(uint32_t no) {
    // An item without a stored count starts from 0 and gets 1; at 4 the value stays the same and
    // dirty is not raised.
    if (storeCount(pdata.weaponSlots, no, std::min(countOf(pdata.weaponSlots, no) + 1, kSlotMax))) dirty = true;
}

void Playdata::addArmorSlot(uint32_t no) {
    if (storeCount(pdata.armorSlots, no, std::min(countOf(pdata.armorSlots, no) + 1, kSlotMax))) dirty = true;
}

uint32_t Playdata::getWeaponSlot(uint32_t no) const { return countOf(pdata.weaponSlots, no); }

uint32_t Playdata::getArmorSlot(uint32_t no) const { return countOf(pdata.armorSlots, no); }

// ---- flags and developer values

void Playdata::setEventFlag(EEventFlag n, bool value) {
    // The range is tested first, so the array is not indexed with a number outside 0..32.
    if (n < 0 || n > 32 || pdata.eventFlags[n] == value) return;
    pdata.eventFlags[n] = value;
    dirty = true;
}

bool Playdata::getEventFlag(EEventFlag n) {
    // Answers false when no instance exists, so asking for a flag does not build one as getIns
    // would.
    if (n < 1 || n > 32 || !existIns()) return false;
    return g_playdata->pdata.eventFlags[n];
}

void Playdata::setDebugFlag(EDebugFlag n, bool value) {
    if (n < 0 || n > 7 || pdata.debugFlags[n] == value) return;
    pdata.debugFlags[n] = value;
    dirty = true;
}

void Playdata::setDebugValue(EDebugValue n, int32_t v) {
    if (n < 0 || n > 2 || pdata.debugValues[n] == v) return;
    pdata.debugValues[n] = v;
    dirty = true;
}

}  // namespace zr
