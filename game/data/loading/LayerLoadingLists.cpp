// The loading layer's list builders: every wanted file enters through addDownloadFilepath, which files it as
// missing (fetch now) or present (fetch only when the cloud has a newer version). Records are read at the
// moment a pass is built, so a pass names only records whose archives an earlier pass fetched.

#include <algorithm>

#include "engine/files/FileUtils.h"
#include "game/actors/patterns/MngFixSkill.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"
#include "game/data/loading/LayerLoading.h"
#include "game/data/loading/PackagePath.h"
#include "game/data/save/Playdata.h"
#include "game/platform/Pif.h"

namespace zr {
namespace {

// Writes plain decimal digits without padding, as the file names expect: 7 gives skill_no7.atc.
std::string num(uint32_t n) { return std::to_string(n); }

// Skill numbers of a weapon's shot attacks, then of its fight attacks (copied: records are shared).
std::vector<uint32_t> weaponSkills(uint32_t weapon, bool shotsOnly) {
    std::vector<uint32_t> skills;
    const SDataWeapon* record = CmUtil::getIns()->getDataWeapon(weapon);
    // A weapon without a readable record gives an empty list, so the callers' loops simply do not
    // run.
    if (!record) return skills;
    // Zeros and repeats are passed on as they are. The callers drop the zeros, and
    // addDownloadFilepath drops the repeats.
    for (const SDataWeaponAttack& attack : record->shot.attack) skills.push_back(attack.skill);
    if (!shotsOnly) {
        for (const SDataWeaponAttack& attack : record->fight.attack) skills.push_back(attack.skill);
    }
    return skills;
}

}  // namespace

// Takes a path relative to the local storage root. The choice between the two lists depends on
// what is on disk at the moment of the call.
void LayerLoading::addDownloadFilepath(const std::string& path) {
    if (path.empty()) return;
    const std::string full = PackagePath::localPath(zr_pif::Pif::getIns()->getASPath(), path);
    // An empty result means that PackagePath gave no local place for this path. The file is then
    // marked incomplete and not listed, so the chain does not try to transfer it.
    if (full.empty()) {
        PackagePath::check(path, "a download list");
        markIncomplete(path);
        return;
    }
    std::vector<std::string>& target = engine::FileUtils::getInstance()->isFileExist(full) ? dlCandidates : dlFiles;
    // Keeps the order of first request and drops repeats. The builders depend on this, because an
    // enemy can appear both in a quest's download list and among its placed enemies.
    if (std::find(target.begin(), target.end(), path) == target.end()) target.push_back(path);
}

// Needs only the numbers, not the enemy records, so it can be used in a first pass. Enemy 12 gives
// enemy_no12 with four extensions.
void LayerLoading::addDLFileEnemy(const std::vector<uint32_t>& enemies) {
    for (uint32_t n : enemies) {
        const std::string base = "Character/Enemy/enemy_no" + num(n);
        for (const char* ext : {".atlas", ".json", ".png", ".atc"}) addDownloadFilepath(base + ext);
    }
}

// Lists the skill archives behind a weapon's shot and fight attacks. The weapon's record must be
// readable by now, otherwise nothing is added.
void LayerLoading::addDLWeapon(uint32_t weapon) {
    if (weapon == 0) return;
    for (uint32_t skill : weaponSkills(weapon, false)) {
        if (skill != 0) addDownloadFilepath("Skill/skill_no" + num(skill) + ".atc");
    }
}

// An armor leads to at most one skill archive, its boost skill. A boost skill of 0 means there is
// none.
void LayerLoading::addDLArmor(uint32_t armor) {
    if (armor == 0) return;
    const SDataArmor* record = CmUtil::getIns()->getDataArmor(armor);
    if (record && record->boostSkill != 0) addDownloadFilepath("Skill/skill_no" + num(record->boostSkill) + ".atc");
}

// Follows a weapon's shots one level further than addDLWeapon: besides the skill it adds the
// resources named by the attack's fixSkill. Fight attacks are not followed here.
void LayerLoading::addSubDLWeapon(uint32_t weapon) {
    if (weapon == 0) return;
    const SDataWeapon* record = CmUtil::getIns()->getDataWeapon(weapon);
    if (!record) return;
    // The shots are copied because the loop calls CmUtil and MngFixSkill before it is done with
    // them.
    const std::vector<SDataWeaponAttack> shots = record->shot.attack;
    for (const SDataWeaponAttack& attack : shots) {
        if (attack.skill != 0) addDownloadFilepath(CmUtil::getIns()->getPathSkill(attack.skill));
        if (attack.fixSkill != 0) {
            std::vector<std::string> list;
            MngFixSkill::getIns()->getResPathHero(attack.fixSkill, list);
            for (const std::string& path : list) addDownloadFilepath(path);
        }
    }
}

// Lists the picture file of a skill, which is named in the skill's own record. It therefore
// belongs in a pass after the one that fetched the skill archive. A particle skill named fire
// gives Particle/ps_fire.plist, and image kinds other than Ps and Sprite add nothing.
void LayerLoading::addDLSkillPs(uint32_t skill) {
    if (skill == 0) return;
    const SDataSkill* record = CmUtil::getIns()->getDataSkill(skill);
    if (!record) return;
    if (record->image == EImage::Ps) addDownloadFilepath("Particle/ps_" + record->name + ".plist");
    else if (record->image == EImage::Sprite) addDownloadFilepath("Sprite/sp_" + record->name + ".png");
}

// A field of 0 sets no condition, and the fields that are set must all be met. The level is
// inclusive: an item asking for level 10 passes at hero level 10 and fails at 9.
bool LayerLoading::isDLCondition(const SDataShopItemCondition& condition) {
    Playdata* playdata = Playdata::getIns();
    if (condition.level != 0 && condition.level > playdata->getPdata().hero.level) return false;
    if (condition.quest != 0 && !playdata->isQuestClear(condition.quest)) return false;
    if (condition.event != 0 && !Playdata::getEventFlag(static_cast<EEventFlag>(condition.event))) return false;
    return true;
}

// ---- Base package (manifest 1) ----

void LayerLoading::buildPackagePass1() {
    const SCmUtilDLSetup* manifest = CmUtil::getIns()->getDLSetup(1);
    if (!manifest) return;
    // The builder works on its own copy of the manifest, so the lists stay unchanged during the
    // loops.
    const SCmUtilDLSetup m = *manifest;
    for (const std::string& file : m.files) addDownloadFilepath(file);
    for (uint32_t n : m.heroes) {
        const std::string base = "Character/Hero/hero_no" + num(n);
        for (const char* ext : {".atlas", ".json", ".png", ".atc"}) addDownloadFilepath(base + ext);
    }
    addDLFileEnemy(m.enemies);
    for (uint32_t n : m.objs) {
        addDownloadFilepath("Character/Obj/obj_no" + num(n) + ".atc");
        addDownloadFilepath("Character/Obj/obj_no" + num(n) + ".png");
    }
    for (uint32_t n : m.weapons) addDownloadFilepath("Item/Weapon/weapon_no" + num(n) + ".atc");
    for (uint32_t n : m.armors) addDownloadFilepath("Item/Armor/armor_no" + num(n) + ".atc");
    for (uint32_t n : m.options) {
        const std::string base = "Item/Option/option_no" + num(n);
        for (const char* ext : {".atc", ".atlas", ".json", ".png"}) addDownloadFilepath(base + ext);
    }
    for (uint32_t n : m.skills) addDownloadFilepath("Skill/skill_no" + num(n) + ".atc");
    // The folder keeps the tag's spelling while the file name is in lower case: tag Gacha gives
    // UI/Gacha/ui_gacha.plist and its texture.
    for (const std::string& tag : m.uiTags) {
        std::string lower = tag;
        // The parameter is unsigned char because std::tolower is undefined for negative values
        // other than EOF, which a plain char can hold.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        addDownloadFilepath("UI/" + tag + "/ui_" + lower + ".plist");
        addDownloadFilepath("UI/" + tag + "/ui_" + lower + ".pvr.ccz");
    }
    for (uint32_t n : m.bgms) addDownloadFilepath("Sound/BGM/bgm_no" + num(n) + ".ogg");
    for (uint32_t n : m.ses) addDownloadFilepath("Sound/SE/se_no" + num(n) + ".ogg");
}

// Reads the weapon and armor records that the first pass fetched and lists the skills they use.
void LayerLoading::buildPackagePass2() {
    const SCmUtilDLSetup* manifest = CmUtil::getIns()->getDLSetup(1);
    if (!manifest) return;
    const SCmUtilDLSetup m = *manifest;
    for (uint32_t weapon : m.weapons) addDLWeapon(weapon);
    for (uint32_t armor : m.armors) addDLArmor(armor);
    // The manifest's own skills arrived in the first pass, so their pictures can be named already.
    // Skills reached through weapons and armors have to wait for the third pass.
    for (uint32_t skill : m.skills) addDLSkillPs(skill);
}

// By now the skill archives from the second pass are on disk, so the pictures of weapon and armor
// skills can be looked up.
void LayerLoading::buildPackagePass3() {
    const SCmUtilDLSetup* manifest = CmUtil::getIns()->getDLSetup(1);
    if (!manifest) return;
    const SCmUtilDLSetup m = *manifest;
    for (uint32_t weapon : m.weapons) {
        for (uint32_t skill : weaponSkills(weapon, false)) addDLSkillPs(skill);
    }
    for (uint32_t armor : m.armors) {
        const SDataArmor* record = CmUtil::getIns()->getDataArmor(armor);
        // A boost skill of 0 needs no check here, since addDLSkillPs returns at once for it.
        if (record) addDLSkillPs(record->boostSkill);
    }
}

// ---- Battle (kind 1) ----

void LayerLoading::buildGamePass1() {
    CmUtil* data = CmUtil::getIns();
    const SPlaydataBody& body = Playdata::getIns()->getPdata();
    // The hero is copied, while `body` stays a reference to the player's data and is read again
    // for the tools at the end.
    const SPlaydataHero hero = body.hero;
    addDownloadFilepath(data->getPathWeapon(hero.weapon));
    const SDataQuest* record = data->getDataQuest(variables.num2);
    // Without a quest record the whole quest part is skipped, but the hero's equipment and tools
    // below are still listed.
    if (record) {
        const SDataQuest quest = *record;
        for (const std::string& file : quest.dl.files) addDownloadFilepath(file);
        addDLFileEnemy(quest.dl.enemy);
        for (uint32_t skill : quest.dl.skill) addDownloadFilepath("Skill/skill_no" + num(skill) + ".atc");
        if (quest.map.no != 0) addDownloadFilepath("UI/Map/Texture/tex_planet_no" + num(quest.map.no) + ".png");
        for (const SDataQuestImage& image : quest.map.images) {
            // Image names are cut at their last underscore to find the sheet they belong to. Both
            // forest_01 and forest_02 lead to forest.png and forest.plist, which are listed once.
            // A name without an underscore has no sheet and is skipped.
            const std::size_t cut = image.name.rfind('_');
            if (cut == std::string::npos) continue;
            const std::string prefix = image.name.substr(0, cut);
            addDownloadFilepath("UI/Map/Bg/" + prefix + ".png");
            addDownloadFilepath("UI/Map/Bg/" + prefix + ".plist");
        }
        for (const SDataQuestObj& obj : quest.map.objects) {
            addDownloadFilepath("Character/Obj/obj_no" + num(obj.no) + ".atc");
            addDownloadFilepath("Character/Obj/obj_no" + num(obj.no) + ".png");
        }
        for (const SDataQuestEnemy& enemy : quest.enemies) {
            addDLFileEnemy({enemy.no});
            // Possible drops are fetched along with the enemy, so their files are requested before
            // the battle decides what is dropped.
            for (const SDropItem& drop : enemy.item.option) {
                const std::string base = "Item/Option/option_no" + num(drop.no);
                for (const char* ext : {".atc", ".atlas", ".json", ".png"}) addDownloadFilepath(base + ext);
            }
            for (const SDropItem& drop : enemy.item.weapon) addDownloadFilepath("Item/Weapon/weapon_no" + num(drop.no) + ".atc");
            for (const SDropItem& drop : enemy.item.armor) addDownloadFilepath("Item/Armor/armor_no" + num(drop.no) + ".atc");
            for (const SDropItem& drop : enemy.item.parts) addDownloadFilepath("Item/Parts/parts_no" + num(drop.no) + ".atc");
        }
        for (const SDropItem& drop : quest.item.option) {
            const std::string base = "Item/Option/option_no" + num(drop.no);
            for (const char* ext : {".atlas", ".json", ".png", ".atc"}) addDownloadFilepath(base + ext);
        }
    }
    addDLWeapon(hero.weapon);
    addDLWeapon(hero.weaponSub);
    addDLArmor(hero.armor);
    addDLArmor(hero.armorSub);
    // Tools that the player has run out of remain in the map with a count of 0, and their records
    // are not requested.
    for (const auto& [tool, count] : body.tools) {
        if (count != 0) addDownloadFilepath("Item/Tool/tool_no" + num(tool) + ".atc");
    }
}

// Second-pass step for one enemy. It reads the record fetched by the first pass and lists the
// weapon, the armor, the attack skills and the files of the attack patterns.
void LayerLoading::addEnemyWeaponsAndSkills(uint32_t enemy) {
    const SDataEnemy* record = CmUtil::getIns()->getDataEnemy(enemy);
    if (!record) return;
    const SDataEnemy e = *record;
    if (e.weapon != 0) addDownloadFilepath("Item/Weapon/weapon_no" + num(e.weapon) + ".atc");
    if (e.armor != 0) addDownloadFilepath("Item/Armor/armor_no" + num(e.armor) + ".atc");
    for (const SDataEnemyAttack& attack : e.attacks) {
        if (attack.skill != 0) addDownloadFilepath("Skill/skill_no" + num(attack.skill) + ".atc");
        if (attack.fixSkill != 0) {
            // The list is created anew for each attack, so paths from an earlier attack are not
            // submitted again.
            std::vector<std::string> list;
            MngFixSkill::getIns()->getResPathEnemy(attack.fixSkill, list, nullptr);
            for (const std::string& path : list) addDownloadFilepath(path);
        }
        // The record a chosen-shot attack fires comes from the enemy's actions, not from the pattern.
        for (uint32_t chosen : MngFixSkill::chosenSkills(e, attack)) {
            addDownloadFilepath(CmUtil::getIns()->getPathSkill(chosen));
        }
    }
}

// Follows the records of the first pass: the hero's two weapons, the quest's enemies, the objects
// on its map and its options.
void LayerLoading::buildGamePass2() {
    CmUtil* data = CmUtil::getIns();
    const SPlaydataHero hero = Playdata::getIns()->getPdata().hero;
    addSubDLWeapon(hero.weapon);
    addSubDLWeapon(hero.weaponSub);
    const SDataQuest* record = data->getDataQuest(variables.num2);
    if (!record) return;
    const SDataQuest quest = *record;
    // Enemies come from two places, this download list and the placed enemies further down. An
    // enemy in both is processed twice, but its files are listed once.
    for (uint32_t enemy : quest.dl.enemy) addEnemyWeaponsAndSkills(enemy);
    for (const SDataQuestObj& obj : quest.map.objects) {
        const SDataObj* o = data->getDataObj(obj.no);
        // An object whose record cannot be read is passed over, and the remaining objects are
        // still handled.
        if (!o) continue;
        if (o->weapon != 0) addDownloadFilepath("Item/Weapon/weapon_no" + num(o->weapon) + ".atc");
        if (o->armor != 0) addDownloadFilepath("Item/Armor/armor_no" + num(o->armor) + ".atc");
    }
    for (const SDataQuestEnemy& enemy : quest.enemies) addEnemyWeaponsAndSkills(enemy.no);
    for (const SDropItem& drop : quest.item.option) {
        const SDataOption* option = data->getDataOption(drop.no);
        addDownloadFilepath("Skill/skill_no" + num(option ? option->reaction.skill : 0) + ".atc");
    }
}

// Last pass: the skill records are on disk now, so the particle and sprite files they name can be
// listed.
void LayerLoading::buildGamePass3() {
    CmUtil* data = CmUtil::getIns();
    const SPlaydataHero hero = Playdata::getIns()->getPdata().hero;
    // The flag limits this to shot attacks, so fight attacks add no pictures here.
    for (uint32_t skill : weaponSkills(hero.weapon, true)) addDLSkillPs(skill);
    if (hero.weaponSub != 0) {
        for (uint32_t skill : weaponSkills(hero.weaponSub, true)) addDLSkillPs(skill);
    }
    const SDataQuest* record = data->getDataQuest(variables.num2);
    if (!record) return;
    const SDataQuest quest = *record;
    // Used for both enemy lists. It must cover the chosen skills as well as the attack's own
    // skill, because the second pass fetched records for both.
    const auto enemySkills = [&](uint32_t enemy) {
        const SDataEnemy* e = data->getDataEnemy(enemy);
        if (!e) return;
        const SDataEnemy copy = *e;
        for (const SDataEnemyAttack& attack : copy.attacks) {
            addDLSkillPs(attack.skill);
            for (uint32_t chosen : MngFixSkill::chosenSkills(copy, attack)) addDLSkillPs(chosen);
        }
    };
    for (uint32_t enemy : quest.dl.enemy) enemySkills(enemy);
    for (const SDataQuestEnemy& enemy : quest.enemies) enemySkills(enemy.no);
    for (const SDropItem& drop : quest.item.option) {
        const SDataOption* option = data->getDataOption(drop.no);
        // An option without a record is skipped, and a reaction skill of 0 is dropped inside
        // addDLSkillPs.
        if (option) addDLSkillPs(option->reaction.skill);
    }
}

}  // namespace zr
