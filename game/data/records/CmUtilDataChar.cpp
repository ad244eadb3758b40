// Readers of the shared blocks and of the character records (heroes, enemies, field objects).
// Reading rule of every record kind: an element that is present overwrites each of its fields (absent
// attributes as 0); an absent element leaves its group as it was, which is how the defaults survive.

#include <string>

#include "game/data/records/CmUtil.h"
#include "game/data/records/DataXml.h"

namespace zr {

using namespace dataxml;

// Both strings are emptied before the read, so a record that is filled again without a "cm"
// element does not keep its earlier name or summary.
void CmUtil::getDataCm(const Element* root, SDataCm& cm) {
    cm.no = u32(root, "no");
    cm.name.clear();
    cm.summary.clear();
    const Element* head = child(root, "cm");
    readText(head, "name", cm.name);
    readText(head, "summary", cm.summary);
}

// The defaults apply only when the whole element is missing. A "hitbox" giving just width 40 and
// height 60 ends as {40, 60, 0, 0, 0}: its rate is 0, not the default 1.0.
void CmUtil::getDataHitbox(const Element* parent, SDataHitbox& hitbox) {
    hitbox = SDataHitbox{-1, -1, 1.0f, 0, 0};
    if (const Element* e = child(parent, "hitbox")) {
        hitbox.width = i32(e, "width");
        hitbox.height = i32(e, "height");
        hitbox.rate = f32(e, "rate");
        hitbox.offsetX = i32(e, "offsetX");
        hitbox.offsetY = i32(e, "offsetY");
    }
}

void CmUtil::getDataMotions(const Element* parent, SDataMotions& motions) {
    motions = SDataMotions{};
    if (const Element* e = child(parent, "motions")) {
        motions.duration = f32(e, "duration");
        motions.offsetX = u32(e, "offsetX");
        motions.offsetY = u32(e, "offsetY");
        motions.vectorX = f32(e, "vectorX");
        motions.vectorY = f32(e, "vectorY");
        motions.angle = f32(e, "angle");
    }
}

// Image, status, growth, weapon, armour and positions are reset before the lookup, so a root
// without "char" leaves them at these values. Level, element, hit box and guard are not reset and
// keep what the record held.
void CmUtil::getDataChar(const Element* root, SDataChar& chr) {
    chr.image = EImage::Spine;
    chr.status = {};
    chr.growth = {};
    chr.weapon = 0;
    chr.armor = 0;
    chr.pos = {};
    const Element* block = child(root, "char");
    if (!block) {
        return;
    }
    readWord(block, "image", chr.image);
    chr.level = u32(block, "level");
    chr.element = u32(block, "element");
    if (const Element* e = child(block, "status")) {
        chr.status = {u32(e, "hp"), u32(e, "atk"), u32(e, "def"), u32(e, "en")};
    }
    if (const Element* e = child(block, "growth")) {
        chr.growth = {f32(e, "hp"), f32(e, "atk"), f32(e, "def"), f32(e, "en")};
    }
    const Element* weapon = child(block, "weapon");
    // Three outcomes, the same for the armour below: no "char" block gives 0, a block without a
    // "weapon" element gives weapon 1, and an element gives its own number, which is 0 when "no"
    // is absent.
    chr.weapon = weapon ? u32(weapon, "no") : 1;
    const Element* armor = child(block, "armor");
    chr.armor = armor ? u32(armor, "no") : 1;
    getDataHitbox(block, chr.hitbox);
    const Element* guard = child(block, "guard");
    // A missing "guard" element means a rate of 1.0, while one present without "rate" gives 0.
    chr.guard.rate = guard ? f32(guard, "rate") : 1.0f;
    if (const Element* pos = child(block, "pos")) {
        // Each point is optional on its own; one that is absent keeps the value from the reset at
        // the top.
        auto point = [pos](const char* name, engine::Vec2& out) {
            if (const Element* e = child(pos, name)) {
                out = {f32(e, "x"), f32(e, "y")};
            }
        };
        point("weapon", chr.pos.weapon);
        point("armor", chr.pos.armor);
        point("hand", chr.pos.hand);
        point("barrier", chr.pos.barrier);
        point("guard", chr.pos.guard);
        point("bodyblow", chr.pos.bodyblow);
    }
}

// Entries are added behind whatever the list already holds. The loop steps by the element's own
// name, so other elements between the actions are passed over.
void CmUtil::getDataEnemyAction(const Element* actions, std::vector<SDataEnemyAction>& list) {
    for (const Element* e = child(actions, "action"); e; e = e->NextSiblingElement(e->Name())) {
        if (!has(e, "type")) {
            continue;  // an action without a kind cannot be chosen
        }
        // A new action per element keeps values from leaking into the next one. Only the presence
        // of "type" is tested above, so an unlisted word still adds an entry.
        SDataEnemyAction action;
        readWord(e, "type", action.type);
        action.no = u32(e, "no");
        action.rate = f32(e, "rate");
        action.value = f32(e, "value");
        list.push_back(action);
    }
}

void CmUtil::fillDataHero(const Element* root, SDataHero& rec) {
    getDataCm(root, rec);
    getDataChar(root, rec);
    const Element* hero = child(root, "hero");
    if (!hero) {
        return;
    }
    rec.levelup = u32(hero, "levelup");
    // "acting" and "name" may be left out to mean "as the skill before".
    EActing acting = EActing::None;
    ESpSkill name = ESpSkill::None;
    // The element's name is itself the flick word, so children of every name are visited. With <up
    // acting="shot" name="HaloBeam" en="30"/> followed by <down en="50"/>, the second skill is
    // also a shot HaloBeam but costs 50; "en" and "time" are never carried over.
    eachAny(child(hero, "spskill"), [&](const Element* e) {
        SDataSpSkill skill;
        chgDataStr(skill.flick, e->Name());
        readWord(e, "acting", acting);
        readWord(e, "name", name);
        skill.acting = acting;
        skill.name = name;
        skill.en = i32(e, "en");
        skill.time = u32(e, "time");
        rec.spskill.push_back(skill);
    });
}

// Expects a fresh record: areas, scales, attacks and both action lists are appended to, so filling
// the same record twice would double them.
void CmUtil::fillDataEnemy(const Element* root, SDataEnemy& rec) {
    getDataCm(root, rec);
    getDataChar(root, rec);
    const Element* enemy = child(root, "enemy");
    if (!enemy) {
        return;
    }
    // An enemy is worth at most what a wallet can hold: far more is a damaged record, and every coin and
    // point of it is thrown onto the field at the kill.
    constexpr int64_t kMostWorth = 999999999;
    int64_t worth = 0;
    readNumber(enemy, "exp", 0, kMostWorth, worth);
    // The cast loses nothing within the permitted range, as 999999999 is below the uint32_t limit
    // of 4294967295.
    rec.exp = static_cast<uint32_t>(worth);
    readNumber(enemy, "gold", 0, kMostWorth, worth);
    rec.gold = static_cast<uint32_t>(worth);
    // Set before the read so that an enemy without a "category" attribute walks.
    rec.category = EEnemyCategory::Walk;
    readWord(enemy, "category", rec.category);
    rec.heightMax = i32(enemy, "heightMax");
    rec.heightMin = i32(enemy, "heightMin");

    const Element* orbit = child(enemy, "orbit");
    readWord(orbit, "type", rec.orbit.type);
    rec.orbit.time = f32(orbit, "time");
    rec.orbit.height = i32(orbit, "height");

    const Element* boss = child(enemy, "boss");
    const Element* bossActions = child(boss, "actions");
    rec.boss.bgm = u32(boss, "bgm");
    rec.boss.posX = u32(boss, "posX");
    rec.boss.posY = u32(boss, "posY");
    rec.boss.cyc = f32(bossActions, "cyc");
    rec.boss.cycRand = f32(bossActions, "cycRand");
    rec.boss.scale = f32(boss, "scale");
    // A scale of 0 would shrink the boss to nothing, so it becomes 1. This is done only for
    // enemies that have a "boss" element.
    if (boss && rec.boss.scale == 0.0f) {
        rec.boss.scale = 1.0f;
    }
    getDataEnemyAction(bossActions, rec.boss.actions);

    const Element* actions = child(enemy, "actions");
    rec.cyc = f32(actions, "cyc");
    rec.cycRand = f32(actions, "cycRand");
    rec.range = i32(actions, "range");
    rec.rangeRand = i32(actions, "rangeRand");
    rec.speed = f32(enemy, "speed");
    // Written as a negated comparison so that NaN is caught along with zero, negative and missing
    // speeds; all become 10.
    if (!(rec.speed > 0.0f)) {
        rec.speed = 10.0f;
    }
    rec.speedRand = f32(enemy, "speedRand");

    // The first child must be an "area"; after it every element counts, whatever its name.
    for (const Element* e = child(child(enemy, "areas"), "area"); e; e = e->NextSiblingElement()) {
        // Declared inside the loop, so an element without "type" adds None instead of repeating
        // the area before it.
        EQuestArea area = EQuestArea::None;
        readWord(e, "type", area);
        rec.areas.push_back(area);
    }
    eachNamed(enemy, "scale", [&](const Element* e) {
        auto oneWhenZero = [](float v) { return v == 0.0f ? 1.0f : v; };
        // Zero or missing limits and power become 1, but the rate is kept as read: rate 0.5 with
        // min 0.8 and nothing else gives {0.5, 0.8, 1.0, 1.0}.
        rec.scales.push_back({f32(e, "rate"), oneWhenZero(f32(e, "min")), oneWhenZero(f32(e, "max")),
                              oneWhenZero(f32(e, "power"))});
    });
    eachNamed(enemy, "attack", [&](const Element* e) {
        SDataEnemyAttack attack;
        attack.no = u32(e, "no");
        attack.anime = u32(e, "anime");
        // Quick stands when the attack names no type.
        attack.type = EEnemyAttack::Quick;
        readWord(e, "type", attack.type);
        attack.start = f32(e, "start");
        attack.wait = f32(e, "wait");
        attack.addSelf = flag(e, "addSelf");
        attack.fixSkill = u32(e, "fixSkill");
        attack.skill = u32(e, "skill");
        attack.element = u32(e, "element");
        getDataMotions(e, attack.motions);
        rec.attacks.push_back(attack);
    });
    getDataEnemyAction(actions, rec.actions);
}

void CmUtil::fillDataObj(const Element* root, SDataObj& rec) {
    getDataCm(root, rec);
    getDataChar(root, rec);
    readWord(child(root, "obj"), "category", rec.category);
}

// For number 7 this asks for "hero_no7" with a root numbered 7. Without such a root the record is
// left untouched. The root must be used up before another document is requested, which holds here
// because filling makes no further request.
void CmUtil::getDataHero(uint32_t no, SDataHero& rec) {
    if (const Element* root = getDataRoot("hero_no" + std::to_string(no), no)) {
        fillDataHero(root, rec);
    }
}

void CmUtil::getDataEnemy(uint32_t no, SDataEnemy& rec) {
    if (const Element* root = getDataRoot("enemy_no" + std::to_string(no), no)) {
        fillDataEnemy(root, rec);
    }
}

void CmUtil::getDataObj(uint32_t no, SDataObj& rec) {
    if (const Element* root = getDataRoot("obj_no" + std::to_string(no), no)) {
        fillDataObj(root, rec);
    }
}

}  // namespace zr
