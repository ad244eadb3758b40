// The stage map's one-time notices (their order, the review prompt and its answers) and the opening story
// pages (timing of captions and prompt, page turns, the end of the story) on the stage map's test bench.

#include "tests/game/scenes/StageTestSupport.h"

#include "engine/media/TextureContainer.h"
#include "game/common/LocalizationTable.h"
#include "host/DefaultSecrets.h"

#include <optional>

#include "engine/scene/sprites/Sprite.h"
#include "engine/scene/transitions/Transition.h"
#include "engine/text/Label.h"
#include "game/app/LaunchConfig.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/scenes/stage/StageNotices.h"
#include "game/scenes/story/SceneStory.h"

using namespace stagetest;
using engine::Vec2;

namespace {

// Drives the stage map and the opening story frame by frame and checks what the player would see.
// One fixture answers the map's message windows through their callback and tells the notices apart
// by text key; the other runs a story page until it accepts a tap. Event flags, quest clears and
// quest states in the save data decide what is due, so a test sets these before it opens a scene.
// Durations are written in seconds and multiplied by 60 to give frames. The order of the keys in
// this array is also the order in which the notices are expected to appear.
constexpr const char* kNoticeKeys[] = {"text_1st_stage_start", "text_quest1_start", "text_quest2_start",
                                       "text_quest3_clear",    "text_quest7_clear", "text_1st_stage_clear",
                                       "text_please_review",   "text_planet_destory"};

// Looks for a label whose whole string equals the text; a label that merely contains it does not
// count.
bool holdsText(engine::Node* root, const std::string& text) {
    for (engine::Label* label : all<engine::Label>(root)) {
        if (label->getString() == text) return true;
    }
    return false;
}

// Starts with all notice flags off, so what is due depends on what a test then adds through
// flags() and clear(). Flag 1 stands for the story having been seen.
class Notices : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        // A flag that is on silences its notice, so one left on by the base setup would hide a
        // notice from the tests.
        for (int32_t flag : kNoticeFlags) playdata->setEventFlag(static_cast<zr::EEventFlag>(flag), false);
        // Each text is its own key, so that a window tells which notice it is.
        auto& table = zrutil::Util::getIns()->localized;
        for (const char* key : kNoticeKeys) table[key] = key;
        table["text_yes_review"] = "Review";
        table["text_no_review"] = "Later";
    }
    void flags(std::initializer_list<int32_t> on) {
        for (int32_t flag : on) playdata->setEventFlag(static_cast<zr::EEventFlag>(flag), true);
    }
    // Marks quests as won. A quest the save data does not hold yet is first added as enabled; one
    // already there keeps its state, so a destroyed quest can be cleared without being revived.
    void clear(std::initializer_list<uint32_t> quests) {
        for (uint32_t q : quests) {
            if (!playdata->getPdata().quests.count(q)) playdata->setQuestState(q, zr::EQuestState::Enable);
            playdata->setQuestClear(q, 1);
        }
    }
    zr::LayerMsgWindow* window(zr::SceneStage* map) {
        return dynamic_cast<zr::LayerMsgWindow*>(map->getChildByTag(zr::SceneStage::kTagMsgWindow));
    }
    // The key of the notice on screen, or none.
    std::optional<std::string> shown(zr::SceneStage* map) {
        zr::LayerMsgWindow* w = window(map);
        if (!w) return std::nullopt;
        for (const char* key : kNoticeKeys) {
            if (holdsText(w, key)) return std::string(key);
        }
        // A window is open but holds none of the known keys. Returning "?" rather than nothing
        // keeps an unexpected window from passing as "no notice".
        return std::string("?");
    }
};

// Asks dueNotice directly, without a map. Each row adds a flag or a clear to show which condition
// holds a notice back: with quests 3 and 7 both won, flags 24, 1, 19 and 20 give the quest 3 text,
// and adding flag 21 moves on to the quest 7 text.
TEST_F(Notices, TheFirstDueNoticeFollowsFlagsAndClears) {
    struct Case {
        const char* name;
        std::vector<int32_t> flagsOn;
        std::vector<uint32_t> cleared;
        bool destroyed;
        const char* expected;  // null: none due
    };
    const std::vector<Case> cases = {
        {"new save", {}, {}, false, "text_1st_stage_start"},
        {"greeted, story not seen", {24}, {}, false, nullptr},
        {"story seen", {24, 1}, {}, false, "text_quest1_start"},
        {"quest 1 won", {24, 1, 19}, {1}, false, "text_quest2_start"},
        {"quest 3 won before its hint", {24, 1, 19, 20}, {1, 3, 7}, false, "text_quest3_clear"},
        {"quest 7 won", {24, 1, 19, 20, 21}, {1, 3, 7}, false, "text_quest7_clear"},
        {"first stage over", {24, 1, 19, 20, 21, 22}, {10}, false, "text_1st_stage_clear"},
        {"quest 103 won", {24, 1, 19, 20, 21, 22, 23}, {103}, false, "text_please_review"},
        {"a planet lost", {24, 1, 19, 20, 21, 22, 23}, {1}, true, "text_planet_destory"},
        {"lost, warned already", {24, 1, 19, 20, 21, 22, 23, 18}, {1}, true, nullptr},
        {"every flag set", {24, 1, 19, 20, 21, 22, 23, 26, 18}, {1, 3, 7, 10, 103}, true, nullptr},
        // Quest 0 is the story; were it ever counted as cleared the greeting would no longer be due.
        {"story counted as cleared", {}, {0}, false, nullptr},
    };
    for (const Case& c : cases) {
        // The rows share one save data object, so flags are wiped before each row; otherwise a
        // flag from an earlier row would silence a later notice.
        for (int32_t flag = 1; flag <= 32; ++flag) playdata->setEventFlag(static_cast<zr::EEventFlag>(flag), false);
        // Clears and states are reset too. Without this, quest 2, destroyed in the "a planet lost"
        // row, would stay destroyed in the rows after it.
        for (auto& [no, quest] : playdata->getPdata().quests) {
            quest.clear = 0;
            quest.state = static_cast<uint32_t>(zr::EQuestState::Enable);
        }
        for (int32_t flag : c.flagsOn) flags({flag});
        for (uint32_t q : c.cleared) clear({q});
        // Quest 2 stands for the lost planet. It is destroyed after the clears are set, and none
        // of the rows lists it as cleared.
        if (c.destroyed) playdata->setQuestState(2, zr::EQuestState::Destroy);
        const zr::stagemap::Notice* notice = zr::stagemap::dueNotice(*playdata);
        if (c.expected) {
            ASSERT_NE(notice, nullptr) << c.name;
            EXPECT_STREQ(notice->textKey, c.expected) << c.name;
        } else {
            EXPECT_EQ(notice, nullptr) << c.name << ": " << (notice ? notice->textKey : "");
        }
    }
}

TEST_F(Notices, DueNoticesComeOneAfterAnotherAndANoToTheReviewIsFinal) {
    flags({1});
    // With flag 1 on and quest 2 destroyed below, these wins make all eight notices due at once,
    // so their order alone decides which comes first.
    clear({1, 3, 7, 10, 103});
    playdata->setQuestState(2, zr::EQuestState::Destroy);
    zr::SceneStage* map = showMap();
    ASSERT_NE(map, nullptr);
    std::vector<std::string> order;
    // The limit of 20 is well above the eight notices expected; it ends the loop if a notice keeps
    // coming back after its answer.
    for (int guard = 0; guard < 20 && shown(map); ++guard) {
        order.push_back(*shown(map));
        // The window is fetched anew on each pass, because the one answered before has been
        // replaced by then.
        zr::LayerMsgWindow* w = window(map);
        EXPECT_EQ(w->getLocalZOrder(), 2);
        const bool review = order.back() == "text_please_review";
        if (review) {
            EXPECT_TRUE(holdsText(w, "Review"));
            EXPECT_TRUE(holdsText(w, "Later"));
        }
        // Calls the window's callback directly, so no button has to be found or pressed. Every
        // notice gets a yes except the review.
        w->yesnoCb(!review);  // no to the review
        harness->step(45);    // the window folds away; the next one opens
    }
    EXPECT_EQ(order, std::vector<std::string>(std::begin(kNoticeKeys), std::end(kNoticeKeys)));
    EXPECT_EQ(map->step, 2) << "the map's notice sequence has ended";
    // The review's flag is among these, so a no marks it as done just as a yes does.
    for (int32_t flag : kNoticeFlags) EXPECT_TRUE(zr::Playdata::getEventFlag(static_cast<zr::EEventFlag>(flag))) << flag;

    // A second map on the same save data shows that the answers are remembered there and not in
    // the map object.
    map = showMap();
    harness->step(5);
    EXPECT_FALSE(shown(map)) << "nothing is asked twice, the review included";
}

TEST_F(Notices, YesToTheReviewOpensTheStorePageOfThePlatformAndLanguage) {
    // Every notice flag but 26 is on, so with quest 103 won the review is the one notice left to
    // show.
    flags({24, 1, 19, 20, 21, 22, 23, 18});
    clear({103});
    zr::LaunchConfig& config = zr::LaunchConfig::get();
    // The launch settings are shared by the whole process; this copy is put back at the end so
    // that later tests do not see the test links.
    const zr::LaunchConfig saved = config;
    config.storePageUrl = "https://store.example.org/review-test";
    config.storePageUrlJa = "https://store.example.org/ja/review-test";
    config.storePageUrlAndroid = "https://phone-store.example.org/review-test";
    struct Case {
        bool japanese, android, yes;
        const char* opened;
    };
    // The third case sets both Japanese and Android and expects the Android page, so the platform
    // outranks the language. The last case answers no and expects no page at all.
    for (const Case& c : {Case{false, false, true, "https://store.example.org/review-test"},
                          Case{true, false, true, "https://store.example.org/ja/review-test"},
                          Case{true, true, true, "https://phone-store.example.org/review-test"},
                          Case{false, false, false, nullptr}}) {
        // The answer in the previous pass turned this flag on; unless it is cleared, the next map
        // would show no review window.
        playdata->setEventFlag(static_cast<zr::EEventFlag>(26), false);
        zrutil::Util::setDeviceJapanese(c.japanese);
        config.android = c.android;
        zr::SceneStage* map = showMap();
        ASSERT_EQ(shown(map), std::optional<std::string>("text_please_review"));
        // The opened link is observed through the log on stderr, so information messages must be
        // let through before the answer is given.
        engine::setLogLevel(engine::LogLevel::Info);
        ::testing::internal::CaptureStderr();
        window(map)->yesnoCb(c.yes);
        harness->step(45);  // the answer comes once the window has folded away
        const std::string log = ::testing::internal::GetCapturedStderr();
        engine::setLogLevel(engine::LogLevel::Error);
        // Checks all three links each time, so opening a wrong page fails as well as opening none.
        // No link is contained in another, which makes a plain search enough. A null expected link
        // is tested first and means that none may appear.
        for (const std::string& link : {config.storePageUrl, config.storePageUrlJa, config.storePageUrlAndroid})
            EXPECT_EQ(log.find(link) != std::string::npos, c.opened && link == c.opened) << link << "\n" << log;
        EXPECT_TRUE(zr::Playdata::getEventFlag(static_cast<zr::EEventFlag>(26)));
    }
    zrutil::Util::setDeviceJapanese(false);
    config = saved;
}

// ---- The opening story --------------------------------------------------------------------------------

class Story : public StageFixture {
protected:
    zr::SceneStory* showPage(int32_t page) {
        engine::Director::getInstance()->replaceScene(zr::SceneStory::createScene(page));
        harness->step(2);
        return runningLayer<zr::SceneStory>();
    }
    // Steps until the page's prompt is up, calling each frame; the frames it took, or -1.
    int untilPrompt(zr::SceneStory* story, const std::function<void(int)>& each = {}) {
        auto* director = engine::Director::getInstance();
        const uint64_t start = director->getTotalFrames();
        for (int guard = 0; guard < 4000; ++guard) {
            // Taken from the director's own counter rather than the loop's, so frames that the
            // callback runs itself are counted too.
            const int frame = static_cast<int>(director->getTotalFrames() - start);
            if (story->tapEnabled) return frame;
            if (each) each(frame);
            harness->step();
        }
        return -1;
    }
    // Sets how many pages the story has. The setting file is written first and the loaded data
    // cleared after it, so that a count read earlier does not stay in use.
    void storyCount(uint32_t n) {
        writeText(local("setting_no1.atc"), archive("<root no=\"1\"><setting><max stage=\"1\" quest=\"4\" story=\"" +
                                                    std::to_string(n) + "\"/></setting></root>"));
        zr::CmUtil::getIns()->clearData();
    }
    // Collects the captions still attached to the page, including those faded to zero opacity, so
    // the size of the list tells how many have been shown so far.
    std::vector<engine::Label*> captions(zr::SceneStory* story) {
        std::vector<engine::Label*> out;
        for (engine::Node* child : story->getChildren()) {
            if (child->getTag() == zr::SceneStory::kTagCaption) out.push_back(dynamic_cast<engine::Label*>(child));
        }
        return out;
    }
};

TEST_F(Story, TapsBeforeThePromptDoNothingThenATapTurnsThePage) {
    zrutil::Util::getIns()->localized["serif_q0_1_1"] = "The first words.";
    zr::SceneStory* story = showPage(0);
    ASSERT_NE(story, nullptr);
    const int frames = untilPrompt(story, [&](int frame) {
        // Taps at frames 10, 60, 110 and so on, which covers the quiet start as well as the fades
        // and holds of the captions.
        if (frame % 50 == 10) harness->tap(Vec2(568, 320));
    });
    // Two seconds of quiet, then three captions of 1 + 5 + 1 seconds each.
    EXPECT_NEAR(frames, 60 * (2 + 3 * 7), 6);
    EXPECT_EQ(runningLayer<zr::SceneStory>(), story) << "no tap turned the page early";
    const std::vector<engine::Label*> shownCaptions = captions(story);
    ASSERT_EQ(shownCaptions.size(), 3u) << "every caption ran, none removed";
    EXPECT_EQ(shownCaptions[0]->getString(), "The first words.");
    for (engine::Label* caption : shownCaptions) {
        EXPECT_EQ(caption->getOpacity(), 0) << "faded out";
        EXPECT_EQ(caption->getOutlineSize(), 3);
        EXPECT_EQ(caption->getPosition(), Vec2(568, 10));
    }
    EXPECT_NE(story->getChildByTag(zr::SceneStory::kTagTapNext), nullptr);
    EXPECT_EQ(zr::Sound::getIns()->getPlaying(), static_cast<zr::ESoundBgm>(13)) << "the story's music";

    harness->tap(Vec2(568, 320));
    EXPECT_TRUE(engine::Director::getInstance()->isDepthTest()) << "on for the page turn";
    harness->step(70);
    zr::SceneStory* next = runningLayer<zr::SceneStory>();
    ASSERT_NE(next, nullptr);
    // Only the address of the old page is compared; it must not be used after the turn, since its
    // scene has been replaced.
    EXPECT_NE(next, story);
    EXPECT_EQ(next->page, 1);
    // The new page runs its own captions first, so the tap that opened it does not carry over.
    EXPECT_FALSE(next->tapEnabled);
}

TEST_F(Story, TheLastPageShowsTheHeroBeforeItsColouredLines) {
    std::vector<uint8_t> pixels(16 * 16 * 4, 255);
    // The bench has no story sheet here, so a plain white 16 by 16 frame is registered under the
    // hero's name before the page is built.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(engine::Texture2D::createWithPixels(pixels.data(), 16, 16),
                                               engine::Rect(0, 0, 16, 16)),
        "sp_hero.png");
    zr::SceneStory* story = showPage(2);
    ASSERT_NE(story, nullptr);
    std::vector<engine::Color4B> outlines;
    int heroAt = -1;
    const int frames = untilPrompt(story, [&](int frame) {
        const std::vector<engine::Label*> now = captions(story);
        // Adds one colour when the number of captions has grown, so each caption is noted once,
        // with the newest taken from the end of the list.
        if (now.size() > outlines.size()) outlines.push_back(now.back()->getEffectColor());
        // Keeps the first frame on which the hero exists; later frames leave the value alone.
        if (heroAt < 0 && story->getChildByTag(zr::SceneStory::kTagHero)) heroAt = frame;
    });
    // Two quiet seconds, a first caption of 7, the hero's 3, four coloured lines of 5 and a last
    // caption of 7 make 39 seconds, or 2340 frames.
    EXPECT_NEAR(frames, 60 * (2 + 7 + 3 + 4 * 5 + 7), 10);
    EXPECT_NEAR(heroAt, 60 * (2 + 7), 4) << "after the first caption";
    const engine::Color4B black(0, 0, 0, 255), blue(40, 80, 140, 255), red(255, 50, 50, 255);
    EXPECT_EQ(outlines, (std::vector<engine::Color4B>{black, blue, blue, blue, red, black}));
    // Unlike the captions, the hero stays fully visible until the prompt.
    EXPECT_EQ(story->getChildByTag(zr::SceneStory::kTagHero)->getOpacity(), 255);
}

TEST_F(Story, TheLastTapOpensQuestOneUnlessDestroyedAndReturnsToTheMap) {
    struct Case {
        uint32_t count;
        int32_t page;
        zr::EQuestState before;
        uint32_t after;
    };
    // The last page is the count less one: page 0 of 1, or page 2 of 3. A disabled quest 1 becomes
    // 1, a destroyed one stays 3 and an enabled one stays 1.
    for (const Case& c : {Case{1, 0, zr::EQuestState::Disable, 1}, Case{3, 2, zr::EQuestState::Destroy, 3},
                          Case{3, 2, zr::EQuestState::Enable, 1}}) {
        storyCount(c.count);
        playdata->setQuestState(1, c.before);
        // Cleared in each pass so that finding it on afterwards proves this tap set it, not the
        // pass before.
        playdata->setEventFlag(static_cast<zr::EEventFlag>(1), false);
        engine::Director::getInstance()->setDepthTest(true);  // as the page turns leave it
        zr::SceneStory* story = showPage(c.page);
        ASSERT_NE(story, nullptr);
        ASSERT_GE(untilPrompt(story), 0);
        harness->tap(Vec2(568, 320));
        EXPECT_EQ(playdata->getQuestState(1), c.after) << "count " << c.count << " page " << c.page;
        EXPECT_TRUE(zr::Playdata::getEventFlag(static_cast<zr::EEventFlag>(1)));
        EXPECT_FALSE(engine::Director::getInstance()->isDepthTest());
        // Comes while the move to the map is under way; it must not start a second move.
        harness->tap(Vec2(568, 320));  // a second tap finds no listener
        harness->step(70);
        EXPECT_NE(runningLayer<zr::SceneStage>(), nullptr) << "back on the map";
    }
}

TEST_F(Notices, ANewSaveIsGreetedThenPlaysTheStoryAndComesBackToQuestOne) {
    // Quest 1 starts closed so that its state of 1 at the end can only come from finishing the
    // story.
    playdata->setQuestState(1, zr::EQuestState::Disable);
    zr::SceneStage* map = showMap();
    ASSERT_EQ(shown(map), std::optional<std::string>("text_1st_stage_start"));
    window(map)->yesnoCb(true);
    harness->step(45);
    EXPECT_FALSE(shown(map)) << "the quest hint waits for the story";
    // Gives the answer to the story question directly on the map; the question's own window is not
    // pressed here.
    map->onStoryAnswer(true, 0);
    for (int32_t page = 0; page < 3; ++page) {
        harness->step(70);  // the move-in, then the page turns
        // Each page is a scene layer of its own, so the pointer has to be fetched again after
        // every turn.
        auto* story = runningLayer<zr::SceneStory>();
        ASSERT_NE(story, nullptr) << page;
        ASSERT_EQ(story->page, page);
        for (int guard = 0; guard < 4000 && !story->tapEnabled; ++guard) harness->step();
        ASSERT_TRUE(story->tapEnabled) << page;
        harness->tap(Vec2(568, 320));
    }
    harness->step(70);
    map = runningLayer<zr::SceneStage>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(playdata->getQuestState(1), 1u);
    // The story's end has set flag 1, which is what held the quest hint back after the greeting.
    EXPECT_EQ(shown(map), std::optional<std::string>("text_quest1_start"));
    EXPECT_FALSE(engine::Director::getInstance()->isDepthTest());
}

TEST_F(Story, APageNumberOutsideTheStoryShowsTheNearestPage) {
    zr::SceneStory* story = showPage(7);
    ASSERT_NE(story, nullptr);
    // 7 is brought down to 2, the last of the three pages, rather than refused.
    EXPECT_EQ(story->page, 2);
    EXPECT_EQ(story->seq, 3);
}

TEST_F(Story, ScreenshotOfTheLastPageOnTheSampleContent) {
    const fs::path assets = TOLVARN_ASSETS_DIR;
    const fs::path package = assets.parent_path() / "cloud" / "Package";
    ASSERT_TRUE(fs::exists(package / "UI/Story/ui_story.plist")) << "build the content first";
    const auto& key = host::kDefaultTextureKey;
    engine::TextureContainer::setKey(key[0], key[1], key[2], key[3]);
    for (const fs::path& dir : {package / "UI/Story", package / "Particle", assets / "Font", assets / "Local/Particle"})
        engine::FileUtils::getInstance()->addSearchPath(dir.string());
    // Emptied first so that the texts in the picture come from the language file and not from
    // entries left by the bench.
    zrutil::Util::getIns()->localized.clear();
    zrutil::parseLocalizedTable(readText(fs::path(TOLVARN_SOURCE_DIR) / "content/language/en.lproj/Localizable.strings"),
                                zrutil::Util::getIns()->localized);
    // Page 2 comes by a page turn: the page before it goes while page 2 still has its hero to show.
    zr::SceneStory* before = showPage(1);
    ASSERT_NE(before, nullptr);
    // Opens page 1 to taps by hand, which skips its captions and goes straight to the page turn.
    before->tapEnabled = true;
    before->onTap();
    harness->step(70);
    zr::SceneStory* story = runningLayer<zr::SceneStory>();
    ASSERT_NE(story, nullptr);
    ASSERT_EQ(story->page, 2);
    // Into the first blue line: the hero has faded in and the caption stands at full strength.
    harness->step(60 * (2 + 7 + 3) + 90);
    ASSERT_NE(story->getChildByTag(zr::SceneStory::kTagHero), nullptr);
    harness->step(1, true);
    EXPECT_TRUE(harness->screenshot(TOLVARN_TEST_OUTPUT_DIR "/story_page2.png"));
    // Compares blue with red instead of asking for an exact colour, so small differences in
    // blending do not matter.
    const engine::Color4B hero = harness->pixel(518, 299);
    EXPECT_GT(hero.b, hero.r) << "the blue hero in the middle of the page";
}

}  // namespace
