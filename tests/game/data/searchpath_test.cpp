// The resource search paths and the package-relative resource paths.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"

using namespace zr;

namespace {

// The package folders below A + "Package/", in lookup order, before the language folder.
const std::vector<std::string> kPackageFolders = {
    "Font", "Sound/BGM", "Sound/SE", "Stage", "Quest", "Item/Armor", "Item/Weapon", "Item/Parts", "Item/Option",
    "Item/Tool", "Character/Hero", "Character/Enemy", "Character/Obj", "Skill", "Model", "Shop", "Levelup",
    "Element", "UI/Cm", "UI/Edit", "UI/Etc", "UI/CmGame", "UI/Game", "UI/Log", "UI/Result", "UI/Shop",
    "UI/Stage", "UI/Story", "UI/Event", "UI/Tuto", "UI/Gacha", "UI/Pause", "UI/Map/Bg", "UI/Map/Texture",
    "UI/Map/Thumbnail", "Particle", "Sprite", "Materials", "Shaders",
};

// Builds the full list the tests expect: six fixed local folders, the package root, the 39 package
// folders and the language folder, 47 entries in all. Order is part of the result, because lookup
// goes from front to back. The storage path is joined as plain text, so it must end with a slash.
std::vector<std::string> expectedList(const std::string& as, const char* language) {
    std::vector<std::string> list = {"Test", "Font", "Local/UI/Utility", "Local/UI/Title", "Local/Particle",
                                     "Local/Download", as + "Package"};
    for (const std::string& folder : kPackageFolders) {
        list.push_back(as + "Package/" + folder);
    }
    list.push_back(as + "Package/" + language);
    return list;
}

}  // namespace

TEST(SearchPath, ListInOrderForBothLanguages) {
    // Only the language differs between the two calls, so a change anywhere but in the last entry
    // fails the test.
    SCmUtilPathEnv env;
    env.appStoragePath = "/data/as/";
    env.japanese = false;
    EXPECT_EQ(CmUtil::buildSearchPath(env), expectedList("/data/as/", "Language/en.lproj"));
    env.japanese = true;
    EXPECT_EQ(CmUtil::buildSearchPath(env), expectedList("/data/as/", "Language/ja.lproj"));
}

TEST(SearchPath, PlatformAndDeveloperSwitchEntries) {
    SCmUtilPathEnv env;
    env.appStoragePath = "/as/";
    env.android = true;
    env.ownSounds = true;
    std::vector<std::string> list = CmUtil::buildSearchPath(env);
    // The fixed indexes below and size() - 2 need this many entries, so a short list ends the test
    // here instead of being read out of bounds.
    ASSERT_GE(list.size(), 9u);
    EXPECT_EQ(list[6], "Sound/SE");
    EXPECT_EQ(list[7], "/as/Package");
    EXPECT_EQ(list[list.size() - 2], "OS/Android/Sound/BGM");
    EXPECT_EQ(list.back(), "OS/Android/Sound/SE");

    // ownSounds stays on, which shows that the extra "Sound/SE" at index 6 also needs android.
    // Without it the package root moves back from index 7 to 6, while the sound folders at the end
    // change to iOS.
    env.android = false;
    list = CmUtil::buildSearchPath(env);
    EXPECT_EQ(list[6], "/as/Package");
    EXPECT_EQ(list.back(), "OS/iOS/Sound/SE");

    EXPECT_EQ(CmUtil::buildSearchPathLocal(false),
              (std::vector<std::string>{"Test", "Font", "Local/Title", "Local/Particle", "Local/Download",
                                        "Local/Utility"}));
    EXPECT_EQ(CmUtil::buildSearchPathLocal(true).back(), "Sound/SE");
}

TEST(SearchPath, SetAndAppendLists) {
    // Without the save data (as at launch) the developer switch adds nothing; the engine gets the whole list.
    zrutil::Util::setDeviceJapanese(true);
    CmUtil* cm = CmUtil::getIns();
    cm->setSearchPath();
    const std::vector<std::string> set = engine::FileUtils::getInstance()->getSearchPaths();
    const SCmUtilPathEnv env = CmUtil::currentPathEnv();
    EXPECT_FALSE(env.ownSounds);
    ASSERT_EQ(set.size(), expectedList(env.appStoragePath, "Language/ja.lproj").size());
    // The engine hands its paths back with a trailing slash that the built list doesn't have, so
    // only the sizes and both ends are compared.
    EXPECT_EQ(set.front(), "Test/");
    EXPECT_EQ(set.back(), env.appStoragePath + "Package/Language/ja.lproj/");

    // The developer menus' list is relative, has "UI/Map" and lacks "Font" and "UI/CmGame".
    std::vector<std::string> paths = {"mine"};
    // The language is switched after setSearchPath(), so the "en" ending below shows that it is
    // read on each call.
    zrutil::Util::setDeviceJapanese(false);
    cm->addSearchPathPackage(paths);
    // One entry already there, the package root, 38 folders and the language folder. The 38 are
    // the 39 folders above without "Font" and "UI/CmGame" but with "UI/Map".
    ASSERT_EQ(paths.size(), 1u + 1u + 38u + 1u);
    EXPECT_EQ(paths[0], "mine");
    EXPECT_EQ(paths[1], "Package");
    EXPECT_EQ(paths[2], "Package/Sound/BGM");
    EXPECT_NE(std::find(paths.begin(), paths.end(), "Package/UI/Map"), paths.end());
    EXPECT_EQ(std::find(paths.begin(), paths.end(), "Package/UI/CmGame"), paths.end());
    EXPECT_EQ(std::find(paths.begin(), paths.end(), "Package/Font"), paths.end());
    EXPECT_EQ(paths.back(), "Package/Language/en.lproj");

    // Both objects are process-wide, so they are dropped here to keep these paths out of later
    // tests.
    CmUtil::destroyIns();
    engine::FileUtils::destroyInstance();
}

TEST(SearchPath, ResourcePathBuilders) {
    CmUtil* cm = CmUtil::getIns();
    // Numbers go into the file name without padding, and zero is a valid number. Names given as
    // text are appended unchanged, with their spaces and subfolders.
    EXPECT_EQ(cm->getPathWeapon(12), "Item/Weapon/weapon_no12.atc");
    EXPECT_EQ(cm->getPathSkill(0), "Skill/skill_no0.atc");
    EXPECT_EQ(cm->getPathParticle("ps_hit.plist"), "Particle/ps_hit.plist");
    EXPECT_EQ(cm->getPathSprite("a b/c.png"), "Sprite/a b/c.png");
    CmUtil::destroyIns();
}
