// The save file: the save data as a property-list dictionary of texts, handed to the host as "playdata.dat".

#include "game/data/save/Playdata.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Plist.h"
#include "engine/files/UserDefault.h"
#include "engine/platform/Clock.h"
#include "game/data/save/PlaydataRecords.h"
#include "game/platform/Pif.h"

#include <algorithm>
#include <cstdint>

namespace zr {
namespace {
constexpr const char* kTag = "Playdata";
constexpr const char* kSaveFile = "playdata.dat";
constexpr const char* kTempFile = "playdata.plist";

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using Bytes = std::vector<uint8_t>;

std::string text(int64_t value) { return std::to_string(value); }

Value numbers(const std::array<uint32_t, 4>& slots) {
    ValueVector list;
    for (uint32_t no : slots) list.emplace_back(text(no));
    return list;
}

Value numbers(const std::vector<uint32_t>& owned) {
    ValueVector list;
    for (uint32_t no : owned) list.emplace_back(text(no));
    return list;
}

Value counts(const std::map<uint32_t, uint32_t>& map) {
    ValueMap dictionary;
    for (const auto& [no, count] : map) dictionary[text(no)] = ValueMap{{"num", Value(text(count))}};
    return dictionary;
}

ValueMap buildRoot(const SPlaydataBody& p) {
    ValueMap user;
    user["gold"] = text(p.gold);
    user["charge"] = text(p.charge);
    user["volBgm"] = text(p.volBgm);
    user["volSe"] = text(p.volSe);
    Playdata::setDictionaryBool(&user, p.skipEvent, "skipEvent");
    Playdata::setDictionaryBool(&user, p.replaceEbtn, "replaceEbtn");

    const SPlaydataHero& h = p.hero;
    ValueMap hero;
    hero["level"] = text(h.level);
    hero["exp"] = text(h.exp);
    hero["weapon"] = text(h.weapon);
    hero["armor"] = text(h.armor);
    hero["weaponSub"] = text(h.weaponSub);
    hero["armorSub"] = text(h.armorSub);
    hero["partsWeapon"] = numbers(h.partsWeapon);
    hero["partsArmor"] = numbers(h.partsArmor);
    hero["partsWeaponSub"] = numbers(h.partsWeaponSub);
    hero["partsArmorSub"] = numbers(h.partsArmorSub);

    ValueMap stage;
    stage["no"] = text(p.stageMapNo);
    stage["scroll.x"] = text(static_cast<int64_t>(p.stageScroll.x));  // cut toward zero
    stage["scroll.y"] = text(static_cast<int64_t>(p.stageScroll.y));

    ValueMap quests;
    for (const auto& [no, q] : p.quests) {
        quests[text(no)] = ValueMap{{"state", Value(text(q.state))}, {"score", Value(text(q.score))},
                                    {"chain", Value(text(q.chain))}, {"clear", Value(text(q.clear))},
                                    {"entry", Value(text(q.entry))}, {"stamina", Value(text(q.stamina))}};
    }

    ValueMap inventory;
    inventory["weapon"] = numbers(p.weapons);
    inventory["armor"] = numbers(p.armors);
    inventory["parts"] = counts(p.parts);
    inventory["tool"] = counts(p.tools);
    inventory["weaponSlot"] = counts(p.weaponSlots);
    inventory["armorSlot"] = counts(p.armorSlots);

    ValueMap root;
    root["user"] = user;
    root["hero"] = hero;
    root["stage"] = stage;
    root["quest"] = quests;
    root["inventory"] = inventory;
    ValueVector flags;
    for (int n = 1; n <= 32; ++n) {
        if (p.eventFlags[n]) flags.emplace_back(text(n));
    }
    if (!flags.empty()) root["eventFlag"] = flags;
    // The developer switches and values are never written.
    return root;
}

const ValueMap* child(const ValueMap& map, const char* key) {
    auto found = map.find(key);
    if (found == map.end() || found->second.getType() != Value::Type::Map) return nullptr;
    return &found->second.asValueMap();
}

const ValueVector* list(const ValueMap& map, const char* key) {
    auto found = map.find(key);
    if (found == map.end() || found->second.getType() != Value::Type::Vector) return nullptr;
    return &found->second.asValueVector();
}

// Text as the decimal reader sees it, read wide: an optional sign and the leading digits (0 for none), held
// at the ends of 64 bits, so that a value past 32 bits reaches its field's limit instead of wrapping.
int64_t wide(const std::string& text) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++i;
    uint64_t value = 0;
    constexpr uint64_t kLimit = uint64_t{1} << 63;  // INT64_MAX + 1, the size of INT64_MIN
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        value = value > kLimit / 10 ? kLimit : std::min<uint64_t>(value * 10 + digit, kLimit);
    }
    if (negative) return value == kLimit ? INT64_MIN : -static_cast<int64_t>(value);
    return static_cast<int64_t>(std::min<uint64_t>(value, kLimit - 1));
}

// A leaf read wide; false for a missing key.
bool number(const ValueMap& map, const char* key, int64_t& out) {
    auto found = map.find(key);
    if (found == map.end()) return false;
    out = wide(found->second.asString());
    return true;
}

// An unsigned 32-bit field's range.
uint32_t unsignedOf(int64_t value) { return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, UINT32_MAX)); }

// A signed 32-bit field's range.
int32_t signedOf(int64_t value, int32_t low, int32_t high) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, low, high));
}

std::string writablePath(const char* name) { return engine::FileUtils::getInstance()->getWritablePath() + name; }
}  // namespace

void Playdata::setDictionaryBool(ValueMap* dictionary, bool value, const std::string& key) {
    if (dictionary) (*dictionary)[key] = std::string(value ? "true" : "false");
}

bool Playdata::getDictionaryBool(const ValueMap* dictionary, const std::string& key) {
    if (!dictionary) return false;
    auto found = dictionary->find(key);
    return found != dictionary->end() && found->second.getType() == Value::Type::String &&
           found->second.asString() == "true";
}

// The old save is replaced only by the host's own whole-file write, and only with bytes that came back from
// the temporary file exactly as built; anything less leaves the data dirty for the next save.
void Playdata::save(bool force) {
    if (!dirty && !force) return;
    if (saveBlocked) {
        engine::logError(kTag, "not saved: the save file on the device could not be read, and is not written over");
        return;
    }
    zr_pif::Pif* pif = zr_pif::Pif::getIns();
    if (!fileChecked) {
        // An object made before the title loaded the save holds new-game defaults: it must never replace
        // the player's progress. It may write only where there is no save file yet.
        Bytes existing;
        pif->readFile(kSaveFile, existing, true);
        if (!existing.empty() || pif->getFileState(kSaveFile, true) == zr_pif::FileState::Unreadable) {
            engine::logWarn(kTag, "not saved: the save file on the device has not been loaded yet");
            return;
        }
    }
    // The file as it was before load() corrected it is the player's own: it is kept before anything
    // replaces it, or nothing is written.
    if (!original.empty()) {
        if (!keepAside(original, "original")) {
            engine::logError(kTag, "not saved: the save file as it was could not be kept aside; tried again later");
            return;
        }
        original.clear();
    }
    const std::string xml = engine::Plist::toXml(Value(buildRoot(pdata)));
    const Bytes built(xml.begin(), xml.end());
    bool written = !xml.empty() && engine::FileUtils::getInstance()->writeStringToFile(xml, writablePath(kTempFile));
    if (written) {
        Bytes staged;
        pif->readFile(kTempFile, staged, false);
        written = staged == built;
        if (written) {
            pif->writeFile(kSaveFile, staged, true);
            Bytes stored;
            pif->readFile(kSaveFile, stored, true);
            written = stored == built;
        }
        pif->deleteFile(kTempFile);
    }
    engine::UserDefault::getInstance()->flush();
    if (!written) {
        engine::logError(kTag, "the save file could not be written; it stays as it was and is tried again");
        return;
    }
    dirty = false;
    inStepWithFile = true;
    fileChecked = true;
}

void Playdata::load() {
    zr_pif::Pif* pif = zr_pif::Pif::getIns();
    Bytes bytes;
    pif->readFile(kSaveFile, bytes, true);
    fileChecked = true;
    if (bytes.empty()) {
        // Nothing came back: either there is no save yet (the defaults stay) or the host cannot read the one
        // it holds, which must then never be written over with the defaults.
        if (pif->getFileState(kSaveFile, true) == zr_pif::FileState::Unreadable) {
            engine::logError(kTag, "the save file exists but cannot be read; the game goes on without saving");
            saveBlocked = true;
        }
        return;
    }

    // The file passes through the temporary copy in the writable folder; should that folder not be the
    // host's, the bytes in hand are the same file, and a missing copy must not look like "no save".
    pif->writeFile(kTempFile, bytes, false);
    Bytes staged = engine::FileUtils::getInstance()->getDataFromFile(writablePath(kTempFile));
    if (staged != bytes) {
        engine::logWarn(kTag, "the temporary copy of the save file did not come back; reading it directly");
        staged = bytes;
    }
    pif->deleteFile(kTempFile);

    std::optional<Value> root = engine::Plist::parse(staged);
    if (!root || root->getType() != Value::Type::Map) {
        engine::logError(kTag, "the save file cannot be read; it is kept aside and a new game starts");
        if (!keepAside(bytes, "unreadable")) saveBlocked = true;
        return;
    }
    applyFile(root->asValueMap());
    inStepWithFile = true;
    // What the file would hold now: when it is what the file holds, there is nothing to write. Anything
    // else (a value held to its limit, a number that did not parse, a key the game does not write) is a
    // correction, and the file as it was is kept for the first write that replaces it.
    dirty = !(Value(buildRoot(pdata)) == *root);
    if (dirty) {
        engine::logWarn(kTag, "values of the save file were corrected on loading; the file as it was is kept aside "
                              "at the next save");
        original = bytes;
    }
}

// Keeps a copy of the save file under a name of its own ("playdata.dat.<why>-<time>") and checks it came back.
bool Playdata::keepAside(const Bytes& bytes, const char* why) {
    zr_pif::Pif* pif = zr_pif::Pif::getIns();
    const std::string aside =
        std::string(kSaveFile) + "." + why + "-" + std::to_string(engine::Clock::wallClockMs());
    pif->writeFile(aside, bytes, true);
    Bytes kept;
    pif->readFile(aside, kept, true);
    if (kept != bytes) {
        engine::logError(kTag, "the save file could not be kept aside as " + aside);
        return false;
    }
    engine::logWarn(kTag, "the save file as it was is kept as " + aside);
    return true;
}

// Everything read goes through the operations (or the same limits), so a hand-edited or damaged file
// cannot put values into the game that play could not.
void Playdata::applyFile(const ValueMap& root) {
    int64_t v = 0;
    if (const ValueMap* user = child(root, "user")) {
        if (number(*user, "gold", v)) pdata.gold = signedOf(v, 0, kMoneyMax);
        if (number(*user, "charge", v)) pdata.charge = signedOf(v, 0, kMoneyMax);
        if (number(*user, "volBgm", v)) pdata.volBgm = signedOf(v, 0, 100);
        if (number(*user, "volSe", v)) pdata.volSe = signedOf(v, 0, 100);
        pdata.skipEvent = getDictionaryBool(user, "skipEvent");
        pdata.replaceEbtn = getDictionaryBool(user, "replaceEbtn");
    }

    if (const ValueMap* inventory = child(root, "inventory")) {
        if (const ValueVector* weapons = list(*inventory, "weapon")) {
            for (const Value& no : *weapons) addWeapon(unsignedOf(wide(no.asString())));
        }
        if (const ValueVector* armors = list(*inventory, "armor")) {
            for (const Value& no : *armors) addArmor(unsignedOf(wide(no.asString())));
        }
        auto eachCount = [&](const char* key, auto&& store) {
            const ValueMap* entries = child(*inventory, key);
            if (!entries) return;
            for (const auto& [no, entry] : *entries) {
                int64_t count = 0;
                if (entry.getType() == Value::Type::Map) number(entry.asValueMap(), "num", count);
                store(unsignedOf(wide(no)), unsignedOf(count));
            }
        };
        eachCount("parts", [this](uint32_t no, uint32_t n) { setParts(no, n); });
        eachCount("tool", [this](uint32_t no, uint32_t n) { setTool(no, n); });
        eachCount("weaponSlot", [this](uint32_t no, uint32_t n) { setWeaponSlot(no, n); });
        eachCount("armorSlot", [this](uint32_t no, uint32_t n) { setArmorSlot(no, n); });
    }

    if (const ValueMap* hero = child(root, "hero")) {
        SPlaydataHero& h = pdata.hero;
        const std::vector<uint32_t> levels = playdataRecords().levelTable();
        if (number(*hero, "level", v)) {
            h.level = unsignedOf(std::max<int64_t>(v, 1));
            // Without a usable level table there is no highest level to hold the saved one to.
            if (levels.size() >= 2) h.level = std::min(h.level, static_cast<uint32_t>(levels.size() - 1));
        }
        if (number(*hero, "exp", v)) h.exp = unsignedOf(v);
        if (number(*hero, "weapon", v)) setWeapon(unsignedOf(v));
        if (number(*hero, "armor", v)) setArmor(unsignedOf(v));
        auto slots = [&](const char* key, EItemKind kind, bool sub) {
            const ValueVector* entries = list(*hero, key);
            if (!entries) return;
            for (uint32_t i = 0; i < entries->size() && i < 4; ++i) {
                uint32_t no = unsignedOf(wide((*entries)[i].asString()));
                sub ? setPartsSub(no, kind, i) : setParts(no, kind, i);
            }
        };
        slots("partsWeapon", EItemKind::Weapon, false);
        slots("partsArmor", EItemKind::Armor, false);
        // A sub of 0 is "none"; any other number must be owned, as for the setters.
        if (number(*hero, "weaponSub", v) && (v == 0 || isWeapon(unsignedOf(v)))) h.weaponSub = unsignedOf(v);
        if (number(*hero, "armorSub", v) && (v == 0 || isArmor(unsignedOf(v)))) h.armorSub = unsignedOf(v);
        slots("partsWeaponSub", EItemKind::Weapon, true);
        slots("partsArmorSub", EItemKind::Armor, true);
    }

    if (const ValueMap* stage = child(root, "stage")) {
        if (number(*stage, "no", v)) pdata.stageMapNo = unsignedOf(v);
        // Held to 32 bits, so that writing the position back as an integer stays defined.
        if (number(*stage, "scroll.x", v)) pdata.stageScroll.x = static_cast<float>(signedOf(v, INT32_MIN, INT32_MAX));
        if (number(*stage, "scroll.y", v)) pdata.stageScroll.y = static_cast<float>(signedOf(v, INT32_MIN, INT32_MAX));
    }

    if (const ValueMap* quests = child(root, "quest")) {
        for (const auto& [key, entry] : *quests) {
            if (entry.getType() != Value::Type::Map) continue;
            const ValueMap& q = entry.asValueMap();
            const uint32_t no = unsignedOf(wide(key));
            // Only the fields the entry holds: a missing state must not turn a planet into "none".
            auto apply = [&](const char* name, auto&& store) {
                int64_t n = 0;
                if (number(q, name, n)) store(unsignedOf(n));
            };
            apply("state", [&](uint32_t n) { setQuestState(no, static_cast<EQuestState>(n)); });
            apply("score", [&](uint32_t n) { setQuestScore(no, n); });
            apply("chain", [&](uint32_t n) { setQuestChain(no, n); });
            apply("clear", [&](uint32_t n) { setQuestClear(no, n); });
            apply("entry", [&](uint32_t n) { setQuestEntry(no, n); });
            apply("stamina", [&](uint32_t n) { setQuestStamina(no, n); });
        }
    }

    if (const ValueVector* flags = list(root, "eventFlag")) {
        for (const Value& flag : *flags) {
            const int64_t n = wide(flag.asString());
            if (n >= 1 && n <= 32) setEventFlag(static_cast<EEventFlag>(n), true);
        }
    }
}

}  // namespace zr
