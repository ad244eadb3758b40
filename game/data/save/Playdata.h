#pragma once
// The player's progress: one singleton that owns the save data and a dirty flag. Every change goes through
// its operations, which apply the limits of each value and mark the data dirty; save() writes the save file
// only when something changed (or when forced) and load() reads it back through the same operations.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "game/data/records/DataWords.h"
#include "game/data/save/PlaydataBody.h"

namespace zr {

/// Save-data singleton.
class Playdata {
public:
    /// Highest amount of either currency.
    static constexpr int32_t kMoneyMax = 999999999;

    /// The singleton, created on first use with the new-game defaults (needs the base package's records).
    static Playdata* getIns();
    /// Deletes the singleton.
    static void destroyIns();
    /// Whether the singleton exists; code that runs before the title loaded the save asks this first.
    static bool existIns();

    /// The save data itself; read its fields, change them through the operations.
    SPlaydataBody& getPdata() { return pdata; }
    /// The save data for the developer menus, which also write it directly.
    SPlaydataBody& getPdataForDebug() { return pdata; }
    /// Whether the data changed since the last write.
    bool isDirty() const { return dirty; }
    /// Whether the data came from the save file or was written to it since: false for a new game that was
    /// never saved, after an unreadable file, and after a reset.
    bool isInStepWithFile() const { return inStepWithFile; }
    /// Whether saving is refused for this run: the save file on the device exists but could not be read, or
    /// could not be kept aside, so nothing may be written over it. The title tells the player.
    bool isSaveBlocked() const { return saveBlocked; }

    /// Applies the new-game defaults and marks the data dirty.
    void reset();
    /// Writes the save file when the data is dirty or `force` is set. A failed write keeps the data dirty,
    /// so the next save tries again; the previous file stays whole. A file whose values load() had to
    /// correct is kept aside under another name before the first write replaces it.
    void save(bool force);
    /// Reads the save file over the current data (meant for a fresh singleton). A file that is not a
    /// readable property list is kept aside under another name, and the defaults stay; one that exists but
    /// cannot be read at all blocks saving. Afterwards the data is dirty only when it differs from the file.
    void load();

    /// Stores "true" or "false" under `key`; nothing for a null dictionary.
    static void setDictionaryBool(engine::ValueMap* dictionary, bool value, const std::string& key);
    /// True only when the text under `key` is exactly "true".
    static bool getDictionaryBool(const engine::ValueMap* dictionary, const std::string& key);

    // The user block.
    /// Adds to the gold, clamped to 0..kMoneyMax.
    void addGold(int32_t n);
    /// Whether gold + n stays within 0..kMoneyMax (always for 0).
    bool isGold(int32_t n) const;
    /// Adds to the second currency, clamped to 0..kMoneyMax.
    void addCharge(int32_t n);
    /// Whether charge + n stays within 0..kMoneyMax (always for 0).
    bool isCharge(int32_t n) const;
    /// Music volume in percent, clamped to 0..100; also sets the music volume when it changes.
    void setVolumeBGM(int32_t v);
    /// Effect volume in percent, clamped to 0..100; also sets the effect volume when it changes.
    void setVolumeSE(int32_t v);
    /// Skip story scenes already seen.
    void setEventSkip(bool skip);
    /// Swap the left-hand equipment buttons.
    void setReplaceEbtn(bool replace);

    // The hero.
    /// Adds experience through the level table; true when at least one level was gained.
    bool addExp(uint32_t n);
    /// Makes an owned weapon the main weapon; unowned numbers are ignored.
    void setWeapon(uint32_t no);
    /// Makes an owned armour the main armour.
    void setArmor(uint32_t no);
    /// Makes an owned weapon the sub weapon.
    void setWeaponSub(uint32_t no);
    /// Makes an owned armour the sub armour.
    void setArmorSub(uint32_t no);
    /// Puts part `no` (0 empties) into slot 0..3 of the main weapon or armour; a lone copy moves.
    void setParts(uint32_t no, EItemKind kind, uint32_t slot);
    /// The same for the sub weapon and armour.
    void setPartsSub(uint32_t no, EItemKind kind, uint32_t slot);
    /// Empties the four slots of the main weapon or armour.
    void clearParts(EItemKind kind);
    /// Empties the four slots of the sub weapon or armour.
    void clearPartsSub(EItemKind kind);
    /// Whether an owned copy of the part sits in no slot.
    bool spareParts(uint32_t no) const;

    // The stage map and the quests.
    /// Stores the stage map's scroll position.
    void setStageScroll(const engine::Vec2& scroll);
    /// The quest's planet state (0 without a record).
    uint32_t getQuestState(uint32_t no) const;
    /// The quest's best score.
    uint32_t getQuestScore(uint32_t no) const;
    /// The quest's best chain.
    uint32_t getQuestChain(uint32_t no) const;
    /// The quest's clear count.
    uint32_t getQuestClear(uint32_t no) const;
    /// The quest's start count.
    uint32_t getQuestEntry(uint32_t no) const;
    /// The planet's stamina.
    uint32_t getQuestStamina(uint32_t no) const;
    /// Whether the quest was cleared at least once.
    bool isQuestClear(uint32_t no) const;
    /// A quest record as the operations create it: zeros and the quest's full stamina.
    SPlaydataQuest getDefaultQuest(uint32_t no) const;
    /// Sets the planet state.
    void setQuestState(uint32_t no, EQuestState state);
    /// Keeps the higher of the stored and the given score.
    void setQuestScore(uint32_t no, uint32_t v);
    /// Keeps the higher of the stored and the given chain.
    void setQuestChain(uint32_t no, uint32_t v);
    /// Sets the clear count.
    void setQuestClear(uint32_t no, uint32_t v);
    /// Sets the start count.
    void setQuestEntry(uint32_t no, uint32_t v);
    /// One more clear (held at the highest count).
    void addQuestClear(uint32_t no);
    /// One more start (held at the highest count).
    void addQuestEntry(uint32_t no);
    /// Sets the stamina, at most the quest's maximum.
    void setQuestStamina(uint32_t no, uint32_t v);

    // The inventory.
    /// Adds an unowned weapon with the open slots of its record.
    void addWeapon(uint32_t no);
    /// Adds an unowned armour with the open slots of its record.
    void addArmor(uint32_t no);
    /// Whether the weapon is owned.
    bool isWeapon(uint32_t no) const;
    /// Whether the armour is owned.
    bool isArmor(uint32_t no) const;
    /// Removes the weapon from the owned list (equipment and slots are left alone).
    void delWeapon(uint32_t no);
    /// Removes the armour from the owned list.
    void delArmor(uint32_t no);
    /// Adds copies of a part; a count above 11 takes no more.
    void addParts(uint32_t no, uint32_t num);
    /// Sets the count of a part, at most 12.
    void setParts(uint32_t no, uint32_t num);
    /// The count of a part (0 for part 0 or without an entry).
    uint32_t getParts(uint32_t no) const;
    /// Whether the part has an entry (also with count 0).
    bool isParts(uint32_t no) const;
    /// One copy fewer of a part.
    void delParts(uint32_t no);
    /// Adds (or with a negative n takes) tools, clamped to 0..3.
    void addTool(uint32_t no, int32_t n);
    /// Sets the count of a tool, at most 3.
    void setTool(uint32_t no, uint32_t num);
    /// The count of a tool.
    uint32_t getTool(uint32_t no) const;
    /// Whether n more copies of the tool fit (the count stays below 4).
    bool isTool(uint32_t no, int32_t n) const;
    /// Sets the open parts slots of a weapon, at most 4.
    void setWeaponSlot(uint32_t no, uint32_t n);
    /// Sets the open parts slots of an armour, at most 4.
    void setArmorSlot(uint32_t no, uint32_t n);
    /// Opens one more slot of a weapon (at most 4).
    void addWeaponSlot(uint32_t no);
    /// Opens one more slot of an armour (at most 4).
    void addArmorSlot(uint32_t no);
    /// The open slots of a weapon.
    uint32_t getWeaponSlot(uint32_t no) const;
    /// The open slots of an armour.
    uint32_t getArmorSlot(uint32_t no) const;

    // Flags and developer values.
    /// Sets a story flag (1..32).
    void setEventFlag(EEventFlag n, bool value);
    /// A story flag; false for numbers outside 1..32 and when the save data does not exist.
    static bool getEventFlag(EEventFlag n);
    /// Sets a developer switch (never saved).
    void setDebugFlag(EDebugFlag n, bool value);
    /// Sets a developer value (never saved).
    void setDebugValue(EDebugValue n, int32_t v);

    SPlaydataBody pdata;          ///< the save data
    bool dirty = false;           ///< changed since the last write

private:
    Playdata() = default;
    std::array<uint32_t, 4>* partsList(EItemKind kind, bool sub);
    void setPartsIn(uint32_t no, EItemKind kind, uint32_t slot, bool sub);
    SPlaydataQuest& questRecord(uint32_t no, bool& created);
    void applyFile(const engine::ValueMap& root);
    bool keepAside(const std::vector<uint8_t>& bytes, const char* why);

    bool inStepWithFile = false;  // loaded from the save file or written to it since
    bool fileChecked = false;     // load() has looked at the device's save file, or this object wrote it
    bool saveBlocked = false;     // an unreadable save could not be kept aside: never write over it
    std::vector<uint8_t> original;  // the file as read, when load() corrected it: kept aside before a write
};

}  // namespace zr
