// Download manifests read through the search paths, and their cache.

#include <gtest/gtest.h>

#include <string>

#include "engine/files/FileUtils.h"
#include "game/data/records/CmUtil.h"

using namespace zr;

namespace {

class Manifest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setSearchPaths({std::string(TOLVARN_SOURCE_DIR) + "/tests/data/records"});
    }
    void TearDown() override {
        CmUtil::destroyIns();
        engine::FileUtils::destroyInstance();
    }
};

}  // namespace

TEST_F(Manifest, ReadsEveryListInDocumentOrder) {
    CmUtil* cm = CmUtil::getIns();
    const SCmUtilDLSetup* setup = cm->getDLSetup(1);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->files, (std::vector<std::string>{"Character/Hero/hero_no1.atc", "Setting/setting_no1.atc"}));
    // Heroes split by other elements are all read; one without "no" adds 0; duplicates stay.
    EXPECT_EQ(setup->heroes, (std::vector<uint32_t>{1, 0, 1}));
    EXPECT_EQ(setup->enemies, (std::vector<uint32_t>{3}));
    EXPECT_EQ(setup->objs, (std::vector<uint32_t>{2}));
    EXPECT_EQ(setup->weapons, (std::vector<uint32_t>{1}));
    EXPECT_EQ(setup->armors, (std::vector<uint32_t>{1}));
    EXPECT_EQ(setup->options, (std::vector<uint32_t>{4}));
    EXPECT_EQ(setup->skills, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(setup->uiTags, (std::vector<std::string>{"cm", "game"}));
    EXPECT_EQ(setup->bgms, (std::vector<uint32_t>{1}));
    EXPECT_EQ(setup->ses, (std::vector<uint32_t>{1, 24}));

    // Cached: the same record, even after the file's document was replaced by another one.
    EXPECT_EQ(cm->getDLSetup(1), setup);
    EXPECT_EQ(cm->getDLSetup(0), nullptr);
}

TEST_F(Manifest, RejectedFilesGiveEmptyRecords) {
    CmUtil* cm = CmUtil::getIns();
    struct Case {
        uint32_t no;
        const char* why;
    };
    const Case cases[] = {
        {2, "root says 7"},
        {3, "malformed XML"},
        {9, "no such file"},
    };
    for (const Case& c : cases) {
        const SCmUtilDLSetup* setup = cm->getDLSetup(c.no);
        ASSERT_NE(setup, nullptr) << c.why;
        EXPECT_TRUE(setup->heroes.empty()) << c.why;
        EXPECT_TRUE(setup->skills.empty()) << c.why;
    }
    // The rejected document is not kept: asking for its name again reads the file again and rejects it again.
    EXPECT_EQ(cm->getDLRoot("dl_setup_no2", 2), nullptr);
    EXPECT_NE(cm->getDLRoot("dl_setup_no2", 0), nullptr);  // 0 takes any root
    EXPECT_NE(cm->getDLRoot("dl_setup_no2", 2), nullptr);  // the kept document is returned unchecked
}

TEST_F(Manifest, SkillNumbersNeedTheirSection) {
    SCmUtilDLSetup setup;
    CmUtil::getIns()->getDLSetup(4, setup);
    EXPECT_TRUE(setup.skills.empty());
    EXPECT_EQ(setup.heroes, (std::vector<uint32_t>{2}));
    // The reader appends: a second read of the same manifest doubles the lists.
    CmUtil::getIns()->getDLSetup(4, setup);
    EXPECT_EQ(setup.heroes, (std::vector<uint32_t>{2, 2}));
}
