// The developer menu's load check: every record reader runs once over whatever game data is installed.

#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_set>

#include "engine/files/FileUtils.h"
#include "game/data/records/CmUtil.h"
#include "game/debug/Debug.h"

namespace zr {

namespace {

// One record kind: the archive name's prefix, the highest number looked for, and the reader.
struct SLoadCheckKind {
    const char* prefix;
    uint32_t last;
    void (*read)(CmUtil* util, uint32_t no);
};

template <class Record, void (CmUtil::*Reader)(uint32_t, Record&)>
void readAndDrop(CmUtil* util, uint32_t no) {
    Record record;
    (util->*Reader)(no, record);
}

// The order and bounds are those of the game's record numbering.
const SLoadCheckKind kKinds[] = {
    {"enemy_no", 1030, readAndDrop<SDataEnemy, &CmUtil::getDataEnemy>},
    {"hero_no", 5, readAndDrop<SDataHero, &CmUtil::getDataHero>},
    {"obj_no", 18, readAndDrop<SDataObj, &CmUtil::getDataObj>},
    {"element_no", 12, readAndDrop<SDataElement, &CmUtil::getDataElement>},
    {"armor_no", 1012, readAndDrop<SDataArmor, &CmUtil::getDataArmor>},
    {"option_no", 8, readAndDrop<SDataOption, &CmUtil::getDataOption>},
    {"parts_no", 186, readAndDrop<SDataParts, &CmUtil::getDataParts>},
    {"tool_no", 5, readAndDrop<SDataTool, &CmUtil::getDataTool>},
    {"weapon_no", 1012, readAndDrop<SDataWeapon, &CmUtil::getDataWeapon>},
    {"levelup_no", 1, readAndDrop<SDataLevelup, &CmUtil::getDataLevelup>},
    {"quest_no", 2000, readAndDrop<SDataQuest, &CmUtil::getDataQuest>},
    {"shop_no", 1, readAndDrop<SDataShop, &CmUtil::getDataShop>},
    {"skill_no", 6003, readAndDrop<SDataSkill, &CmUtil::getDataSkill>},
    {"stage_no", 1, readAndDrop<SDataStage, &CmUtil::getDataStage>},
};

// The archive names in the search-path folders. One listing of each folder instead of a lookup through
// every folder for each of the eleven thousand numbers the kinds allow.
std::unordered_set<std::string> archivesOnSearchPaths(engine::FileUtils* files) {
    std::unordered_set<std::string> names;
    for (const std::string& folder : files->getSearchPaths()) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code typeError;
            if (!it->is_regular_file(typeError)) continue;
            std::string name = it->path().filename().string();
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".atc") == 0) names.insert(std::move(name));
        }
    }
    return names;
}

}  // namespace

int debugLoadCheck() {
    CmUtil* util = CmUtil::getIns();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    util->clearData();
    util->getDataSetting(1);
    const std::unordered_set<std::string> archives = archivesOnSearchPaths(files);
    int read = 0;
    for (const SLoadCheckKind& kind : kKinds) {
        for (uint32_t no = 1; no <= kind.last; ++no) {
            // The readers open the archives, so those are the names looked for; a missing one is skipped.
            if (!archives.count(kind.prefix + std::to_string(no) + ".atc")) continue;
            kind.read(util, no);
            ++read;
        }
    }
    util->clearData();
    return read;
}

}  // namespace zr
