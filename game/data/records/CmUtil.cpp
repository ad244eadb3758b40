// The singleton, its search paths and resource paths, and cached access to the game-data records.

#include "game/data/records/CmUtil.h"

#include <fstream>
#include <limits>
#include <sstream>

#include <tinyxml2.h>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/app/LaunchConfig.h"
#include "game/data/archive/ATCUnlocker.h"
#include "game/common/Util.h"
#include "game/data/save/Playdata.h"
#include "game/platform/Pif.h"

namespace zr {

namespace {

constexpr const char* kLogTag = "CmUtil";

// The platform kind: this build runs on the desktop host, which is never the phone, so the
// Android-only folders stay out and archives are read straight from their files.
constexpr bool kPlatformIsAndroid = false;

// The downloaded package folders, in lookup order, as setSearchPath names them below A + "Package/".
constexpr const char* kPackageFolders[] = {
    "Font", "Sound/BGM", "Sound/SE", "Stage", "Quest", "Item/Armor", "Item/Weapon", "Item/Parts", "Item/Option",
    "Item/Tool", "Character/Hero", "Character/Enemy", "Character/Obj", "Skill", "Model", "Shop", "Levelup",
    "Element", "UI/Cm", "UI/Edit", "UI/Etc", "UI/CmGame", "UI/Game", "UI/Log", "UI/Result", "UI/Shop",
    "UI/Stage", "UI/Story", "UI/Event", "UI/Tuto", "UI/Gacha", "UI/Pause", "UI/Map/Bg", "UI/Map/Texture",
    "UI/Map/Thumbnail", "Particle", "Sprite", "Materials", "Shaders",
};

// The developer menus' relative package list; it differs from the one above (it has "UI/Map" and
// lacks "Font" and "UI/CmGame"), and the menus rely on exactly this list.
constexpr const char* kDebugPackageFolders[] = {
    "Sound/BGM", "Sound/SE", "Stage", "Quest", "Item/Armor", "Item/Weapon", "Item/Parts", "Item/Option",
    "Item/Tool", "Character/Hero", "Character/Enemy", "Character/Obj", "Skill", "Model", "Shop", "Levelup",
    "Element", "UI/Cm", "UI/Edit", "UI/Etc", "UI/Game", "UI/Log", "UI/Result", "UI/Shop", "UI/Stage",
    "UI/Story", "UI/Event", "UI/Tuto", "UI/Gacha", "UI/Pause", "UI/Map", "UI/Map/Bg", "UI/Map/Texture",
    "UI/Map/Thumbnail", "Particle", "Sprite", "Materials", "Shaders",
};

const char* languageFolder(bool japanese) { return japanese ? "Language/ja.lproj" : "Language/en.lproj"; }

// The cached-access rule shared by all fifteen kinds: 0 is never a key, a miss reads the file once
// and caches whatever the reader left, so a missing file is not looked for again.
template <class Record, class Reader>
const Record* cachedRecord(std::map<uint32_t, std::unique_ptr<Record>>& cache, uint32_t no, Reader read) {
    if (no == 0) {
        return nullptr;
    }
    if (auto it = cache.find(no); it != cache.end()) {
        return it->second.get();
    }
    auto record = std::make_unique<Record>();
    read(no, *record);
    return cache.emplace(no, std::move(record)).first->second.get();
}

// Entry 0 of an archive as text; empty when the archive cannot be opened or read. Failures name the
// file only: the pass phrase is a secret and never goes to the log.
std::string readArchiveEntry0(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        engine::logWarn(kLogTag, "cannot open game data " + fullPath);
        return {};
    }
    ATCUnlocker reader;
    const int opened = reader.open(&in, LaunchConfig::get().archivePassPhrase.c_str());
    if (opened != 0) {
        reader.close();
        engine::logWarn(kLogTag, "cannot open archive " + fullPath + " (code " + std::to_string(opened) + ")");
        return {};
    }
    ATCFileEntry entry;
    std::string text;
    if (reader.getEntry(&entry, 0) != 0 || entry.size <= 0) {
        engine::logWarn(kLogTag, "archive without data in entry 0: " + fullPath);
    } else if (entry.size > std::numeric_limits<unsigned>::max()) {
        engine::logWarn(kLogTag, "archive entry too large in " + fullPath);
    } else {
        std::ostringstream out;
        const int extracted = reader.extractFileData(&out, &in, static_cast<unsigned>(entry.size));
        if (extracted == 0) {
            text = out.str();
        } else {
            // A damaged stream hands out no partial text: half a record is worse than defaults.
            engine::logWarn(kLogTag, "damaged archive " + fullPath + " (code " + std::to_string(extracted) + ")");
        }
    }
    reader.close();
    return text;
}

}  // namespace

CmUtil* CmUtil::instance_ = nullptr;

CmUtil::CmUtil() = default;

CmUtil::~CmUtil() {
    clearData();
    clearDownload();
}

CmUtil* CmUtil::getIns() {
    if (!instance_) {
        instance_ = new CmUtil();
    }
    return instance_;
}

void CmUtil::destroyIns() {
    delete instance_;
    instance_ = nullptr;
}

// ---- Search paths -----------------------------------------------------------------------------

std::vector<std::string> CmUtil::buildSearchPath(const SCmUtilPathEnv& env) {
    std::vector<std::string> paths = {"Test", "Font", "Local/UI/Utility", "Local/UI/Title", "Local/Particle",
                                      "Local/Download"};
    if (env.android) {
        paths.emplace_back("Sound/SE");
    }
    const std::string package = env.appStoragePath + "Package";
    paths.push_back(package);
    for (const char* folder : kPackageFolders) {
        paths.push_back(package + "/" + folder);
    }
    paths.push_back(package + "/" + languageFolder(env.japanese));
    if (env.ownSounds) {
        const std::string os = env.android ? "OS/Android" : "OS/iOS";
        paths.push_back(os + "/Sound/BGM");
        paths.push_back(os + "/Sound/SE");
    }
    return paths;
}

std::vector<std::string> CmUtil::buildSearchPathLocal(bool android) {
    std::vector<std::string> paths = {"Test", "Font", "Local/Title", "Local/Particle", "Local/Download",
                                      "Local/Utility"};
    if (android) {
        paths.emplace_back("Sound/SE");
    }
    return paths;
}

SCmUtilPathEnv CmUtil::currentPathEnv() {
    SCmUtilPathEnv env;
    env.appStoragePath = zr_pif::Pif::getIns()->getASPath();
    env.japanese = zrutil::Util::isDeviceJapanese();
    env.android = kPlatformIsAndroid;
    // At launch the save data does not exist yet; creating it here would apply the new-game defaults,
    // which need the very game data these paths lead to.
    env.ownSounds = Playdata::existIns() && Playdata::getIns()->getPdata().debugFlags[EDebugFlagLocalResources];
    return env;
}

void CmUtil::setSearchPath() {
    engine::FileUtils::getInstance()->setSearchPaths(buildSearchPath(currentPathEnv()));
}

void CmUtil::setSearchPathLocal() {
    engine::FileUtils::getInstance()->setSearchPaths(buildSearchPathLocal(kPlatformIsAndroid));
}

void CmUtil::addSearchPathPackage(std::vector<std::string>& paths) {
    paths.emplace_back("Package");
    for (const char* folder : kDebugPackageFolders) {
        paths.push_back(std::string("Package/") + folder);
    }
    paths.push_back(std::string("Package/") + languageFolder(zrutil::Util::isDeviceJapanese()));
}

// ---- Package-relative resource paths ----------------------------------------------------------

std::string CmUtil::getPathWeapon(uint32_t no) { return "Item/Weapon/weapon_no" + std::to_string(no) + ".atc"; }

std::string CmUtil::getPathSkill(uint32_t no) { return "Skill/skill_no" + std::to_string(no) + ".atc"; }

std::string CmUtil::getPathParticle(const std::string& name) { return "Particle/" + name; }

std::string CmUtil::getPathSprite(const std::string& name) { return "Sprite/" + name; }

// ---- Cached access ----------------------------------------------------------------------------

// Each accessor hands its own kind's reader to the shared rule; the lambda picks the reader overload.
#define ZR_CACHED_ACCESSOR(Kind, Record, cache)                                                          \
    const Record* CmUtil::getData##Kind(uint32_t no) {                                                  \
        return cachedRecord(cache, no, [this](uint32_t n, Record& r) { getData##Kind(n, r); });         \
    }

ZR_CACHED_ACCESSOR(Setting, SDataSetting, settingCache_)
ZR_CACHED_ACCESSOR(Hero, SDataHero, heroCache_)
ZR_CACHED_ACCESSOR(Enemy, SDataEnemy, enemyCache_)
ZR_CACHED_ACCESSOR(Skill, SDataSkill, skillCache_)
ZR_CACHED_ACCESSOR(Quest, SDataQuest, questCache_)
ZR_CACHED_ACCESSOR(Weapon, SDataWeapon, weaponCache_)
ZR_CACHED_ACCESSOR(Armor, SDataArmor, armorCache_)
ZR_CACHED_ACCESSOR(Parts, SDataParts, partsCache_)
ZR_CACHED_ACCESSOR(Option, SDataOption, optionCache_)
ZR_CACHED_ACCESSOR(Obj, SDataObj, objCache_)
ZR_CACHED_ACCESSOR(Shop, SDataShop, shopCache_)
ZR_CACHED_ACCESSOR(Levelup, SDataLevelup, levelupCache_)
ZR_CACHED_ACCESSOR(Element, SDataElement, elementCache_)
ZR_CACHED_ACCESSOR(Stage, SDataStage, stageCache_)
ZR_CACHED_ACCESSOR(Tool, SDataTool, toolCache_)

#undef ZR_CACHED_ACCESSOR

void CmUtil::clearData() {
    settingCache_.clear();
    skillCache_.clear();
    heroCache_.clear();
    enemyCache_.clear();
    questCache_.clear();
    weaponCache_.clear();
    armorCache_.clear();
    partsCache_.clear();
    optionCache_.clear();
    objCache_.clear();
    shopCache_.clear();
    levelupCache_.clear();
    elementCache_.clear();
    stageCache_.clear();
    toolCache_.clear();
}

// ---- The data document ------------------------------------------------------------------------

const CmUtil::Element* CmUtil::getDataRoot(const std::string& name, uint32_t wanted) {
    // The same file asked for twice in a row: no second decrypt and parse.
    if (dataDocument_ && !dataDocumentName_.empty() && name == dataDocumentName_) {
        return dataDocument_->FirstChildElement("root");
    }
    dataDocument_.reset();
    dataDocumentName_.clear();

    const std::string fileName = name + ".atc";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(fileName)) {
        // Not downloaded (yet): the record keeps its defaults, as designed; said so that a gap in the
        // download lists can be found.
        engine::logInfo(kLogTag, "no game data " + fileName + " on the device: the record keeps its defaults");
        return nullptr;
    }
    const std::string fullPath = files->fullPathForFilename(fileName);
    const std::string text = readArchiveEntry0(fullPath);
    if (text.empty()) {
        return nullptr;
    }

    auto document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document->Parse(text.c_str()) != tinyxml2::XML_SUCCESS) {
        engine::logWarn(kLogTag, "malformed game data " + fileName + ": " + document->ErrorStr());
        return nullptr;
    }
    const Element* root = document->FirstChildElement("root");
    if (!root) {
        engine::logWarn(kLogTag, "game data without root: " + fileName);
        return nullptr;
    }
    if (wanted != 0 && root->UnsignedAttribute("no", 0) != wanted) {
        engine::logWarn(kLogTag, "game data " + fileName + " holds another record number");
        return nullptr;
    }
    dataDocument_ = std::move(document);
    dataDocumentName_ = name;
    return root;
}

}  // namespace zr
