// Reader of the quest record.

#include <string>

#include "game/data/records/CmUtil.h"
#include "game/data/records/DataXml.h"

namespace zr {

using namespace dataxml;

namespace {

// The data writers leave a list entry's word out when it repeats the entry before; the first
// entry of a list without it gets 0. `last` carries the word along one list.
template <class E>
E wordOrPrevious(const Element* e, const char* name, E& last) {
    // Reads straight into the carried word, so what this entry states is also what the next one
    // falls back on.
    readWord(e, name, last);
    return last;
}

// Fills the view block of a quest. Lines are appended to out.lines, while the single values are
// overwritten.
void readView(const Element* view, SDataQuestView& out) {
    readWord(view, "state", out.state);
    out.x = i32(view, "x");
    out.y = i32(view, "y");
    out.scale = f32(view, "scale");
    out.time = f32(view, "time");
    eachNamed(child(view, "lines"), "line", [&](const Element* e) {
        out.lines.push_back({i32(e, "x"), i32(e, "y"), u32(e, "num"), f32(e, "vecX"), f32(e, "vecY")});
    });
    if (const Element* color = child(view, "color")) {
        // The casts keep only the low eight bits, so channels have to be within 0 to 255: 300
        // would come out as 44.
        out.color = {static_cast<uint8_t>(i32(color, "r")), static_cast<uint8_t>(i32(color, "g")),
                     static_cast<uint8_t>(i32(color, "b"))};
    } else {
        // Without a color block the view is plain white; this branch also overwrites any colour
        // that out held before.
        out.color = {255, 255, 255};
    }
}

void readMap(const Element* map, SDataQuestMap& out) {
    out.useParent = flag(map, "useParent");
    out.no = u32(map, "no");
    out.bgm = u32(map, "bgm");
    out.stamina = u32(map, "stamina");
    out.limit = u32(map, "limit");
    out.cyc = f32(map, "cyc");
    out.damageCyc = f32(map, "damageCyc");
    out.recoveryCyc = f32(map, "recoveryCyc");
    out.recovery = u32(map, "recovery");
    out.objCyc = f32(map, "objCyc");
    out.objRate = f32(map, "objRate");
    out.gold = u32(map, "gold");
    out.night = flag(map, "night");
    out.opacity = i32(map, "opacity");

    // Declared outside the lambda and captured by reference, so that it survives from one entry to
    // the next. Types "cloud", none, "firerain" give Cloud, Cloud, Firerain.
    EQuestEnv lastEnv = EQuestEnv::None;
    eachNamed(child(map, "envchanges"), "envchange", [&](const Element* e) {
        out.envchanges.push_back({f32(e, "rate"), wordOrPrevious(e, "type", lastEnv)});
    });
    eachNamed(child(map, "images"), "image", [&](const Element* e) {
        SDataQuestImage image;
        readText(e, "name", image.name);
        image.zo = i32(e, "zo");
        image.x = f32(e, "x");
        image.y = f32(e, "y");
        out.images.push_back(image);
    });
    // Lines and objects each carry their own area. With a shared variable, a first object without
    // an area would take over that of the last line instead of None.
    EQuestArea lastLineArea = EQuestArea::None;
    eachNamed(child(map, "lines"), "line", [&](const Element* e) {
        SDataQuestMobLine line;
        line.area = wordOrPrevious(e, "area", lastLineArea);
        line.zo = i32(e, "zo");
        line.scale = f32(e, "scale");
        line.duration = f32(e, "duration");
        line.tension = f32(e, "tension");
        line.revers = flag(e, "revers");
        line.rate = f32(e, "rate");
        line.wave = flag(e, "wave");
        // The points are nested in the line element itself, and getDataVec2 empties the vector
        // before it fills it.
        CmUtil::getDataVec2(e, line.vec2);
        // Moving hands the point vector over without copying it; line is not used again after
        // this.
        out.lines.push_back(std::move(line));
    });
    EQuestArea lastObjArea = EQuestArea::None;
    eachNamed(child(map, "objects"), "obj", [&](const Element* e) {
        SDataQuestObj obj;
        obj.area = wordOrPrevious(e, "area", lastObjArea);
        obj.no = u32(e, "no");
        obj.zo = i32(e, "zo");
        obj.scale = f32(e, "scale");
        obj.x = i32(e, "x");
        obj.y = i32(e, "y");
        obj.randX = i32(e, "randX");
        obj.randY = i32(e, "randY");
        obj.randR = flag(e, "randR");
        out.objects.push_back(obj);
    });
}

// One entry of "enemies"; each starts from zero, nothing carries over from the entry before.
SDataQuestEnemy readEnemy(const Element* e) {
    SDataQuestEnemy enemy;
    enemy.no = u32(e, "no");
    enemy.level = u32(e, "level");
    if (has(e, "type")) {  // a boss, coming on under its condition
        readWord(e, "type", enemy.type);
        enemy.value = f32(e, "value");
    } else {
        // These three belong to ordinary entries alone. A boss entry keeps their starting values,
        // just as an ordinary entry keeps the starting value of the boss condition, so type tells
        // which set counts.
        enemy.num = u32(e, "num");
        enemy.encount = f32(e, "encount");
        enemy.nocount = flag(e, "nocount");
    }
    // The limit and trf blocks are optional; without one, its fields keep the values a new
    // SDataQuestEnemy starts with.
    if (const Element* limit = child(e, "limit")) {
        enemy.limit = {u32(limit, "kill"), u32(limit, "level"), u32(limit, "boss")};
    }
    CmUtil::getDataEnemyItem(e, enemy.item);
    if (const Element* trf = child(e, "trf")) {
        readWord(trf, "type", enemy.trf.type);
        enemy.trf.no = u32(trf, "no");
        enemy.trf.level = u32(trf, "level");
    }
    CmUtil::getDataQuestEnemyEvent(e, enemy.event);
    enemy.opacity = i32(e, "opacity");
    return enemy;
}

}  // namespace

// Unlike the other list readers here, this one clears its target first, so the result holds the
// points of this line alone and a vector may be reused.
void CmUtil::getDataVec2(const Element* line, std::vector<engine::Vec2>& points) {
    points.clear();
    eachNamed(line, "vec2", [&](const Element* e) { points.push_back({f32(e, "x"), f32(e, "y")}); });
}

// Appends to the list. readEnemy passes the list of a newly made enemy, so events of different
// entries do not mix.
void CmUtil::getDataQuestEnemyEvent(const Element* enemy, std::vector<SDataQuestEnemyEvent>& list) {
    eachNamed(enemy, "event", [&](const Element* e) {
        SDataQuestEnemyEvent event;
        readWord(e, "type", event.type);
        event.no = u32(e, "no");
        list.push_back(event);
    });
}

// Resets the whole item before reading, so a reused one carries nothing over, and a drop without a
// move word keeps the default of SDropItem.
void CmUtil::getDataDropItem(const Element* drop, SDropItem& item) {
    item = {};
    item.no = u32(drop, "no");
    item.rate = f32(drop, "rate");
    readWord(drop, "move", item.move);
    item.height = i32(drop, "height");
}

void CmUtil::getDataEnemyItem(const Element* enemy, SDataEnemyItem& item) {
    const Element* block = child(enemy, "item");
    // One reader for four lists that differ only in element name. It captures the block but not
    // this, so getDataDropItem has to remain a static member.
    auto readList = [block](const char* name, std::vector<SDropItem>& list) {
        eachNamed(block, name, [&](const Element* e) {
            SDropItem drop;
            getDataDropItem(e, drop);
            list.push_back(drop);
        });
    };
    readList("option", item.option);
    readList("weapon", item.weapon);
    readList("armor", item.armor);
    readList("parts", item.parts);
}

// The quest's own drops, apart from those of its enemies. Only option entries are read, next to
// the cyc value of the block.
void CmUtil::getDataQuestItem(const Element* quest, SDataQuestItem& item) {
    const Element* block = child(quest, "item");
    item.cyc = f32(block, "cyc");
    eachNamed(block, "option", [&](const Element* e) {
        SDropItem drop;
        getDataDropItem(e, drop);
        item.option.push_back(drop);
    });
}

// Reads the common data, then each part of the quest block in turn. The lists grow by appending,
// so rec should come in with empty ones; a record without a quest block leaves everything but the
// common data alone.
void CmUtil::fillDataQuest(const Element* root, SDataQuest& rec) {
    getDataCm(root, rec);
    const Element* quest = child(root, "quest");
    if (!quest) {
        return;
    }
    rec.levelup = flag(quest, "levelup");
    rec.level = u32(quest, "level");
    rec.cyc = f32(quest, "cyc");
    rec.chain = f32(quest, "chain");
    rec.bonus = flag(quest, "bonus");
    rec.rate = f32(quest, "rate");
    rec.bonusAlways = flag(quest, "bonusAlways");
    rec.time = u32(quest, "time");
    rec.charge = u32(quest, "charge");
    // Kill has to be set before the read, as it is the mode of a quest that names none.
    rec.mode = EQuestMode::Kill;
    readWord(quest, "mode", rec.mode);

    eachNamed(child(quest, "sub"), "quest", [&](const Element* e) { rec.sub.push_back(u32(e, "no")); });

    const Element* dl = child(quest, "dl");
    eachNamed(child(dl, "files"), "file", [&](const Element* e) {
        // An entry without a path is skipped, because building a string from a null pointer is
        // undefined.
        if (const char* path = text(e, "path")) {
            rec.dl.files.emplace_back(path);
        }
    });
    eachNamed(child(dl, "character"), "enemy", [&](const Element* e) { rec.dl.enemy.push_back(u32(e, "no")); });
    eachNamed(child(dl, "skill"), "skill", [&](const Element* e) { rec.dl.skill.push_back(u32(e, "no")); });

    if (const Element* event = child(quest, "event")) {
        rec.event = {u32(event, "start"), u32(event, "end")};
    }
    eachNamed(child(quest, "standby"), "enemy", [&](const Element* e) {
        // A scale of 0 is taken as full size: 0 becomes 1.0, while 0.5 stays 0.5.
        const float scale = f32(e, "scale");
        rec.standby.push_back({u32(e, "no"), i32(e, "x"), i32(e, "y"), scale == 0.0f ? 1.0f : scale});
    });
    // The open word carries over between unlock entries: "clear" followed by an entry without the
    // word gives Clear for both.
    EQuestUnlock lastOpen = EQuestUnlock::None;
    eachNamed(child(quest, "next"), "unlock", [&](const Element* e) {
        rec.unlock.push_back({u32(e, "no"), wordOrPrevious(e, "open", lastOpen)});
    });
    if (const Element* view = child(quest, "view")) {
        readView(view, rec.view);
    }
    if (const Element* map = child(quest, "map")) {
        readMap(map, rec.map);
    }
    // Entries are added as they are visited, each built separately by readEnemy.
    eachNamed(child(quest, "enemies"), "enemy", [&](const Element* e) { rec.enemies.push_back(readEnemy(e)); });
    getDataQuestItem(quest, rec.item);
}

// Quest 12 is looked up as "quest_no12"; without a root, rec stays unchanged.
void CmUtil::getDataQuest(uint32_t no, SDataQuest& rec) {
    if (const Element* root = getDataRoot("quest_no" + std::to_string(no), no)) {
        fillDataQuest(root, rec);
    }
}

}  // namespace zr
