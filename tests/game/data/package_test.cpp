/*
 * Drives the installed-package list through set, save and load, using a real property list file in
 * the fixture's data folder. Each reload drops the singleton and loads into a new one, so what the
 * checks see came from the file and not from memory. The dirty mark decides whether an unforced
 * save writes, and several tests watch it beside the entries. Hand-written files cover input that
 * the list itself would not produce.
 */
#include "game/data/loading/Package.h"

#include "engine/files/FileUtils.h"
#include "engine/files/Plist.h"
#include "game/platform/Pif.h"

#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>

namespace {

using zr::Package;

// The singleton is dropped before and after each test, so no entry or dirty mark passes from one
// test to the next.
class PackageTest : public gametest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        Package::destroyIns();
    }
    void TearDown() override {
        Package::destroyIns();
        engine::FileUtils::destroyInstance();
        HostFixture::TearDown();
    }
    std::filesystem::path listFile() const { return data / "AppStorage/package.plist"; }
    Package* reload() {
        // Pointers taken before this call, including those from getFile, belong to the destroyed
        // list and must not be used afterwards.
        Package::destroyIns();
        Package::getIns()->load();
        return Package::getIns();
    }
};

TEST_F(PackageTest, RoundTripThroughTheAppStorageFolder) {
    Package* list = Package::getIns();
    list->load();  // first start: no file, empty list
    EXPECT_TRUE(list->files.empty());
    EXPECT_FALSE(list->getIsDirty());

    list->setFile(10, "quest_no10.atc", 3);
    list->setFile(9, "ui_title.plist", 12);
    EXPECT_TRUE(list->getIsDirty());
    list->save(false);
    EXPECT_FALSE(list->getIsDirty());

    auto root = engine::Plist::parse(readText(listFile()));
    ASSERT_TRUE(root);
    const engine::ValueMap expected{{"file", engine::ValueMap{
        {"9", engine::ValueMap{{"name", "ui_title.plist"}, {"version", "12"}}},
        {"10", engine::ValueMap{{"name", "quest_no10.atc"}, {"version", "3"}}}}}};
    EXPECT_EQ(root->asValueMap(), expected);

    Package* loaded = reload();
    EXPECT_FALSE(loaded->getIsDirty());
    ASSERT_NE(loaded->getFile(10), nullptr);
    EXPECT_EQ(loaded->getFile(10)->name, "quest_no10.atc");
    EXPECT_EQ(loaded->getFile(10)->version, 3u);
    EXPECT_EQ(loaded->getFile(5), nullptr);

    // The marker is not a valid list, so it survives only if the unforced save writes nothing; the
    // forced save then has to replace it.
    writeText(listFile(), "marker");
    loaded->save(false);  // nothing changed since load
    EXPECT_EQ(readText(listFile()), "marker");
    loaded->save(true);
    EXPECT_EQ(engine::Plist::parse(readText(listFile()))->asValueMap(), expected);
}

TEST_F(PackageTest, OnlyChangingEntriesMarkTheListDirty) {
    Package* list = Package::getIns();
    list->setFile(5, "a.atc", 3);
    EXPECT_TRUE(list->getIsDirty());
    list->save(false);
    list->setFile(5, "a.atc", 3);
    EXPECT_FALSE(list->getIsDirty());
    list->setFile(5, "a.atc", 4);
    EXPECT_TRUE(list->getIsDirty());
    EXPECT_EQ(list->getFile(5)->version, 4u);
    list->save(false);
    list->setFile(6, zr::SPackageFile{1, "b.atc"});  // the loader's form never marks it
    EXPECT_FALSE(list->getIsDirty());
}

TEST_F(PackageTest, MalformedEntriesAreLeftOut) {
    writeText(listFile(), engine::Plist::toXml(engine::Value(engine::ValueMap{{"file", engine::ValueMap{
        {"1", engine::ValueMap{{"name", "ok.atc"}, {"version", "2"}}},
        {"2", engine::Value("not a dictionary")},
        {"3", engine::ValueMap{{"name", "no-version.atc"}}}}}})));
    Package* list = reload();
    EXPECT_EQ(list->files.size(), 1u);
    EXPECT_EQ(list->getFile(1)->version, 2u);

    writeText(listFile(), "<plist><dict><key>file</key>");  // truncated
    EXPECT_TRUE(reload()->files.empty());

    // Numbers and versions an older list wrote wrapped ("-1") or that do not fit: left out, so the package
    // counts as not installed and is fetched again instead of blocking every update.
    engine::ValueMap entries{{"7", engine::ValueMap{{"name", "ok.atc"}, {"version", "2147483647"}}}};
    // A version must be a plain whole number from 1 to 2147483647. Zero, a sign, a fraction, a
    // leading space, trailing text and empty text each drop the entry, and 2147483648 is the first
    // value past the top.
    const char* badVersions[] = {"-1", "0", "2147483648", "4294967295", "1.5", " 3", "3x", ""};
    int key = 10;
    for (const char* version : badVersions) {
        entries[std::to_string(key++)] = engine::ValueMap{{"name", "bad.atc"}, {"version", version}};
    }
    // Package numbers are checked as strictly. 4294967306 is 2^32 + 10 and would turn into 10 if
    // it were cut to 32 bits. With the eight bad versions under keys 10 to 17, twelve entries must
    // vanish and only 7 remain.
    for (const char* badKey : {"-3", "0", "x1", "4294967306"}) {
        entries[badKey] = engine::ValueMap{{"name", "bad.atc"}, {"version", "1"}};
    }
    writeText(listFile(), engine::Plist::toXml(engine::Value(engine::ValueMap{{"file", entries}})));
    list = reload();
    ASSERT_EQ(list->files.size(), 1u);
    EXPECT_EQ(list->getFile(7)->version, 2147483647u);
}

TEST_F(PackageTest, DictionaryBoolIsTheTextTrue) {
    engine::ValueMap map;
    Package::setDictionaryBool(&map, true, "a");
    Package::setDictionaryBool(&map, false, "b");
    Package::setDictionaryBool(nullptr, true, "c");
    // The comparison is case-sensitive, so "TRUE" reads as false. A null map is ignored on writing
    // and reads as false.
    map["c"] = "TRUE";
    EXPECT_TRUE(Package::getDictionaryBool(&map, "a"));
    EXPECT_FALSE(Package::getDictionaryBool(&map, "b"));
    EXPECT_FALSE(Package::getDictionaryBool(&map, "c"));
    EXPECT_FALSE(Package::getDictionaryBool(&map, "missing"));
    EXPECT_FALSE(Package::getDictionaryBool(nullptr, "a"));
}

}  // namespace
