// Readers of the item records (weapons, armours, parts, options, tools) and of the skill record.

#include <string>

#include "game/data/records/CmUtil.h"
#include "game/data/records/DataXml.h"

namespace zr {

using namespace dataxml;

// Turns the XML of weapon, armour, parts, option, tool and skill records into their structs. A
// load by number looks up the record's root and, if there is one, hands it to the matching fill
// method. That method reads the common data first, then the item or skill block, then, for items,
// the block of its own kind, which may be missing. The item and skill readers write neutral values
// (status 0, factor 1.0) before they look for their block, so a record without it still ends up
// neutral. The attack and assist lists are appended to, not replaced.
void CmUtil::getDataItem(const Element* root, SDataItem& item) {
    item.rare = 0;
    item.status = {};
    item.rate = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    const Element* block = child(root, "item");
    if (!block) {
        return;  // the hit box stays as the record had it
    }
    item.rare = u32(block, "rare");
    if (const Element* e = child(block, "status")) {
        item.status = {i32(e, "hp"), i32(e, "atk"), i32(e, "def"), i32(e, "en"), i32(e, "sta")};
    }
    if (const Element* e = child(block, "rate")) {
        item.rate = {f32(e, "hp"), f32(e, "atk"), f32(e, "def"), f32(e, "en"), f32(e, "sta")};
    }
    getDataHitbox(block, item.hitbox);
}

// Clears all ten values first, so numbers from an earlier use of the struct cannot linger when
// this record has no status block. The caller passes the block of its own kind (weapon, armor or
// parts), not the root, because the item block has a separate status of its own.
void CmUtil::getDataStatusAssist(const Element* kind, SStatusAssist& assist) {
    assist = {};
    if (const Element* e = child(kind, "status")) {
        assist.reticle = i32(e, "reticle");
        assist.rapid = i32(e, "rapid");
        assist.charge = i32(e, "charge");
        assist.accuracy = i32(e, "accuracy");
        assist.heal = i32(e, "heal");
        assist.collect = i32(e, "collect");
        assist.barier = i32(e, "barier");
        assist.dash = i32(e, "dash");
        assist.uSpeed = i32(e, "uSpeed");
        assist.dSpeed = i32(e, "dSpeed");
    }
}

// Works like getDataStatusAssist, but the neutral value is 1.0. The list of ones must be as long
// as the struct: a field added without another 1.0f here would start from its own initialiser or
// from 0.
void CmUtil::getDataRateAssist(const Element* kind, SRateAssist& assist) {
    assist = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    if (const Element* e = child(kind, "rate")) {
        assist.reticle = f32(e, "reticle");
        assist.rapid = f32(e, "rapid");
        assist.charge = f32(e, "charge");
        assist.accuracy = f32(e, "accuracy");
        assist.heal = f32(e, "heal");
        assist.collect = f32(e, "collect");
        assist.barier = f32(e, "barier");
        assist.dash = f32(e, "dash");
        assist.uSpeed = f32(e, "uSpeed");
        assist.dSpeed = f32(e, "dSpeed");
    }
}

// Appends one value per assist entry that carries a type. An entry with an unknown word is still
// added, as None, so users of the list must expect that value.
void CmUtil::getDataItemAssist(const Element* parts, std::vector<EItemAssist>& list) {
    eachNamed(parts, "assist", [&](const Element* e) {
        if (has(e, "type")) {
            EItemAssist assist = EItemAssist::None;
            readWord(e, "type", assist);
            list.push_back(assist);
        }
    });
}

// Serves both the shot and the fight group of a weapon. Attacks are added behind those already in
// the list, so the caller supplies an empty one if it wants this group alone.
void CmUtil::getDataWeaponAttack(const Element* group, std::vector<SDataWeaponAttack>& list) {
    eachNamed(group, "attack", [&](const Element* e) {
        SDataWeaponAttack attack;
        attack.fixSkill = u32(e, "fixSkill");
        attack.skill = u32(e, "skill");
        attack.start = f32(e, "start");
        attack.wait = f32(e, "wait");
        attack.addSelf = flag(e, "addSelf");
        attack.element = u32(e, "element");
        attack.jumpX = i32(e, "jumpX");
        attack.jumpY = i32(e, "jumpY");
        getDataMotions(e, attack.motions);
        list.push_back(attack);
    });
}

void CmUtil::getDataSkill(const Element* root, SDataSkill& skill) {
    // These three defaults must come before the early return: a record without a skill block keeps
    // them, while the fields read further down stay as the caller had them.
    skill.image = EImage::Ps;
    skill.status = {};
    skill.rate = {1.0f, 1.0f, 1.0f, 1.0f};
    const Element* e = child(root, "skill");
    if (!e) {
        return;
    }
    // The image already holds Ps here, and that stands when the record names no image.
    readWord(e, "image", skill.image);
    readText(e, "name", skill.name);
    skill.relative = flag(e, "relative");
    skill.start = f32(e, "start");
    skill.wait = f32(e, "wait");
    skill.duration = f32(e, "duration");
    // Zero is the one value replaced: 2.5 stays 2.5, while 0 turns into -1. Code that counts the
    // duration down has to check for the negative marker first.
    if (skill.duration == 0.0f) {
        skill.duration = -1.0f;  // no duration: the skill lasts as long as its body plays
    }
    skill.hit = i32(e, "hit");
    skill.direct = flag(e, "direct");
    skill.seEnd = flag(e, "seEnd");
    skill.se = u32(e, "se");
    readWord(e, "reaction", skill.reaction);
    if (const Element* status = child(e, "status")) {
        skill.status = {u32(status, "hp"), u32(status, "atk"), u32(status, "def"), u32(status, "en")};
    }
    if (const Element* rate = child(e, "rate")) {
        skill.rate = {f32(rate, "hp"), f32(rate, "atk"), f32(rate, "def"), f32(rate, "en")};
    }
    getDataHitbox(e, skill.hitbox);
    skill.snap = flag(e, "snap");
    readWord(e, "kind", skill.kind);
    skill.element = u32(e, "element");
    skill.color = flag(e, "color");
}

// Common and item data are read from the root before the weapon block is looked for, so a record
// lacking that block still has them; its weapon fields then stay untouched.
void CmUtil::fillDataWeapon(const Element* root, SDataWeapon& rec) {
    getDataCm(root, rec);
    getDataItem(root, rec);
    const Element* weapon = child(root, "weapon");
    if (!weapon) {
        return;
    }
    rec.element = u32(weapon, "element");
    rec.parts = u32(weapon, "parts");
    getDataStatusAssist(weapon, rec.statusAssist);
    getDataRateAssist(weapon, rec.rateAssist);
    // The shot block is passed on without a null check, so this part relies on the helpers
    // accepting an absent element. The same goes for the fight block below.
    const Element* shot = child(weapon, "shot");
    getDataWeaponAttack(shot, rec.shot.attack);
    rec.shot.reload = f32(shot, "reload");
    rec.shot.rapid = u32(shot, "rapid");
    rec.shot.interval = f32(shot, "interval");
    rec.shot.charge1 = u32(shot, "charge1");
    rec.shot.charge2 = u32(shot, "charge2");
    getDataWeaponAttack(child(weapon, "fight"), rec.fight.attack);
}

void CmUtil::fillDataArmor(const Element* root, SDataArmor& rec) {
    getDataCm(root, rec);
    getDataItem(root, rec);
    const Element* armor = child(root, "armor");
    if (!armor) {
        return;
    }
    getDataStatusAssist(armor, rec.statusAssist);
    getDataRateAssist(armor, rec.rateAssist);
    rec.element = u32(armor, "element");
    rec.parts = u32(armor, "parts");
    // The number sits two levels down, in boost and then skill; either may be absent, and the
    // result of each lookup goes straight into the next.
    rec.boostSkill = u32(child(child(armor, "boost"), "skill"), "no");
}

void CmUtil::fillDataParts(const Element* root, SDataParts& rec) {
    getDataCm(root, rec);
    getDataItem(root, rec);
    const Element* parts = child(root, "parts");
    if (!parts) {
        return;
    }
    rec.element = u32(parts, "element");
    getDataStatusAssist(parts, rec.statusAssist);
    getDataRateAssist(parts, rec.rateAssist);
    getDataItemAssist(parts, rec.assist);
}

// The order matters: getDataItem writes factors of 1.0 into the rate, and the assignment further
// down replaces them with values that use -1 for "not given".
void CmUtil::fillDataOption(const Element* root, SDataOption& rec) {
    getDataCm(root, rec);
    getDataItem(root, rec);
    // A pickup's rate sets a value outright: a rate the record does not give must change nothing (-1),
    // not set the hero's HP and EN to 1% as the items' default factor of 1.0 would.
    const Element* rate = child(child(root, "item"), "rate");
    const auto given = [rate](const char* name) {
        // The -1 also covers text that does not parse as a number, since FloatAttribute then
        // returns its default. A rate block with only hp="20" gives 20, -1, -1, -1, -1.
        return rate && rate->Attribute(name) ? rate->FloatAttribute(name, -1.0f) : -1.0f;
    };
    rec.rate = {given("hp"), given("atk"), given("def"), given("en"), given("sta")};
    const Element* option = child(root, "option");
    // The rate is already final at this point, so a record without an option block still has its
    // -1 markers.
    if (!option) {
        return;
    }
    rec.duration = f32(option, "duration");
    const Element* get = child(child(option, "reaction"), "get");
    rec.reaction.se = u32(get, "se");
    rec.reaction.skill = u32(get, "skill");
}

void CmUtil::fillDataTool(const Element* root, SDataTool& rec) {
    getDataCm(root, rec);
    getDataItem(root, rec);
    const Element* tool = child(root, "tool");
    if (!tool) {
        return;
    }
    rec.duration = f32(tool, "duration");
    rec.whistle = u32(child(tool, "whistle"), "no");
}

// Skills have no item block; their status, rate and hit box come from the skill block through the
// getDataSkill overload that takes an element.
void CmUtil::fillDataSkill(const Element* root, SDataSkill& rec) {
    getDataCm(root, rec);
    getDataSkill(root, rec);
}

// Number 7 is looked up as "weapon_no7". If no root comes back, rec is left exactly as it was and
// nothing is returned to tell the caller, so rec should hold usable defaults beforehand. The other
// loads by number follow the same pattern.
void CmUtil::getDataWeapon(uint32_t no, SDataWeapon& rec) {
    if (const Element* root = getDataRoot("weapon_no" + std::to_string(no), no)) {
        fillDataWeapon(root, rec);
    }
}

void CmUtil::getDataArmor(uint32_t no, SDataArmor& rec) {
    if (const Element* root = getDataRoot("armor_no" + std::to_string(no), no)) {
        fillDataArmor(root, rec);
    }
}

void CmUtil::getDataParts(uint32_t no, SDataParts& rec) {
    if (const Element* root = getDataRoot("parts_no" + std::to_string(no), no)) {
        fillDataParts(root, rec);
    }
}

void CmUtil::getDataOption(uint32_t no, SDataOption& rec) {
    if (const Element* root = getDataRoot("option_no" + std::to_string(no), no)) {
        fillDataOption(root, rec);
    }
}

void CmUtil::getDataTool(uint32_t no, SDataTool& rec) {
    if (const Element* root = getDataRoot("tool_no" + std::to_string(no), no)) {
        fillDataTool(root, rec);
    }
}

// Overload for callers that have only a number; the one taking an element does the reading, by way
// of fillDataSkill.
void CmUtil::getDataSkill(uint32_t no, SDataSkill& rec) {
    if (const Element* root = getDataRoot("skill_no" + std::to_string(no), no)) {
        fillDataSkill(root, rec);
    }
}

}  // namespace zr
