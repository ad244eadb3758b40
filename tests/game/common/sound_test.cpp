/*
 * Checks the game's sound layer, which turns numbers into file names, against the engine's player.
 * Playing an effect keeps the player's id under the effect's number, and stopping by number works
 * through that kept id, while stopping by id goes past it. For music the layer keeps the number
 * started last, but whether it is playing follows the player's state. The fixture writes short
 * silent sounds under the names the tests need, and builds both singletons anew for each test.
 */
#include "game/common/media/Sound.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::AudioEngine;
using zr::ESoundBgm;
using zr::ESoundSe;
using zr::Sound;

// A short mono WAV; the player reads a sound's kind from its bytes, so it may carry the game's ".ogg" name.
std::vector<char> tinyWav() {
    // At two bytes a sample this is 1600 bytes of data, so the size written after RIFF is 36 +
    // 1600 = 1636.
    const uint32_t rate = 8000, samples = 800;  // 0.1 s
    std::vector<char> w;
    // Writes the low byte first, as WAV wants it, whatever the machine's own order: 8000 is 1F40
    // in hex and goes out as 40 1F 00 00.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) w.push_back(static_cast<char>(v >> (8 * i)));
    };
    // Copies exactly four characters, without the literal's closing zero. That is why the format
    // tag needs its trailing blank.
    auto tag = [&](const char* t) { w.insert(w.end(), t, t + 4); };
    tag("RIFF"); put(36 + samples * 2, 4); tag("WAVE");
    tag("fmt "); put(16, 4); put(1, 2); put(1, 2); put(rate, 4); put(rate * 2, 4); put(2, 2); put(16, 2);
    tag("data"); put(samples * 2, 4);
    // Zero samples are silence, and the resize brings the data up to the length announced in the
    // header.
    w.resize(w.size() + samples * 2, 0);
    return w;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogLevel(engine::LogLevel::Error);
        // One folder per test: ctest runs the tests of this binary side by side.
        std::string pattern = (fs::temp_directory_path() / "tolvarn-game-sound-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root);
        const std::vector<char> wav = tinyWav();
        // Effects 1 and 73 and music 14 are the ends of the ranges, so a refused number in the
        // tests fails for its number and not for want of a file at the edge.
        for (const char* name : {"bgm_no3.ogg", "bgm_no14.ogg", "se_no1.ogg", "se_no5.ogg", "se_no73.ogg"})
            std::ofstream(root / name, std::ios::binary).write(wav.data(), static_cast<std::streamsize>(wav.size()));
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths({root.string()});
        engine::Clock::reset();
        // Has to come before the player is fetched below. SDL's dummy driver lets the tests run on
        // a machine without a sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Sound::destroyIns();
        audio = AudioEngine::getInstance();
    }
    // The sound layer goes before the player it works on. After end() the audio pointer must not
    // be used any more; the next SetUp fetches a new one.
    void TearDown() override {
        Sound::destroyIns();
        AudioEngine::end();
        engine::FileUtils::destroyInstance();
        engine::Clock::reset();
        fs::remove_all(root);
        engine::setLogLevel(engine::LogLevel::Debug);
    }
    Sound* sound() { return Sound::getIns(); }

    fs::path root;
    AudioEngine* audio = nullptr;
};

TEST_F(SoundTest, NumbersNameTheFilesAndOutOfRangeNumbersPlayNothing) {
    struct Case {
        int no;
        bool plays;
    };
    for (Case c : {Case{0, false}, Case{1, true}, Case{73, true}, Case{74, false}, Case{-1, false}}) {
        // Cleared in each round, so that the count is 0 or 1 and entry 0 belongs to this number.
        audio->clearJournal();
        const unsigned id = sound()->play(ESoundSe(c.no), true);
        EXPECT_EQ(id != 0, c.plays) << c.no;
        EXPECT_EQ(audio->getPlayedEffects().size(), c.plays ? 1u : 0u) << c.no;
        if (c.plays) {
            EXPECT_EQ(audio->getPlayedEffects()[0].file, "se_no" + std::to_string(c.no) + ".ogg");
            EXPECT_EQ(sound()->getSeId(ESoundSe(c.no)), id);
        }
    }
    sound()->play(ESoundBgm(3), true);
    sound()->play(ESoundBgm(15), true);  // out of range: neither plays nor changes the number
    EXPECT_EQ(audio->getMusicFile(), "bgm_no3.ogg");
    EXPECT_EQ(sound()->getPlaying(), ESoundBgm(3));
    sound()->play(ESoundBgm(0), true);
    EXPECT_EQ(sound()->getPlaying(), ESoundBgm(3));
}

// A number has room for one id, and the second play overwrites the first. The first loop can then
// no longer be stopped by its number, but still by its own id or by stopping everything.
TEST_F(SoundTest, StoppingByNumberStopsOnlyTheLastInstance) {
    const unsigned first = sound()->play(ESoundSe(5), true);
    const unsigned second = sound()->play(ESoundSe(5), true);
    ASSERT_NE(first, second);
    sound()->stop(ESoundSe(5));
    EXPECT_TRUE(audio->isEffectPlaying(first));
    EXPECT_FALSE(audio->isEffectPlaying(second));
    EXPECT_EQ(sound()->getSeId(ESoundSe(5)), 0u);
    sound()->stop(ESoundSe(5));  // nothing kept under 5 any more: the first one plays on
    EXPECT_TRUE(audio->isEffectPlaying(first));
    sound()->stop(ESoundSe(1));  // never played: nothing
    EXPECT_TRUE(audio->isEffectPlaying(first));
}

// Unlike play, which ignores a number out of range, stop takes it as a call for silence. Passing
// on an unset number therefore ends every effect in the game and not just one.
TEST_F(SoundTest, NumberZeroOrOutOfRangeStopsEverythingAndForgetsTheIds) {
    for (int outside : {0, 74}) {
        const unsigned a = sound()->play(ESoundSe(1), true);
        const unsigned b = sound()->play(ESoundSe(73), true);
        sound()->stop(ESoundSe(outside));
        EXPECT_FALSE(audio->isEffectPlaying(a)) << outside;
        EXPECT_FALSE(audio->isEffectPlaying(b)) << outside;
        EXPECT_EQ(sound()->getSeId(ESoundSe(1)), 0u) << outside;
        EXPECT_EQ(sound()->getSeId(ESoundSe(73)), 0u) << outside;
    }
}

// The argument's type picks the meaning: an ESoundSe is an effect number, an unsigned a player id.
// Stopping by id leaves the kept ids as they were, so a getSeId other than 0 does not prove that
// the sound is still heard.
TEST_F(SoundTest, StoppingByIdLeavesTheKeptIds) {
    const unsigned a = sound()->play(ESoundSe(1), true);
    const unsigned b = sound()->play(ESoundSe(5), true);
    sound()->stop(a);  // an unsigned id, not effect number a
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));
    EXPECT_EQ(sound()->getSeId(ESoundSe(1)), a);
    // The suffix makes this an id and not a number. Both zeros stop all effects, but this one
    // leaves the kept ids in place.
    sound()->stop(0u);  // id 0: every effect
    EXPECT_FALSE(audio->isEffectPlaying(b));
    EXPECT_EQ(sound()->getSeId(ESoundSe(5)), b);
}

TEST_F(SoundTest, MusicStateFollowsThePlayer) {
    // Number 0 asks whether any music is playing at all; another number must also be the one
    // started last.
    EXPECT_FALSE(sound()->isPlaying(ESoundBgm(0)));
    sound()->stopBGM(false);  // nothing plays: the number stays as it was
    EXPECT_EQ(sound()->getPlaying(), ESoundBgm(0));

    sound()->play(ESoundBgm(3), false);
    EXPECT_TRUE(sound()->isPlaying(ESoundBgm(0)));
    EXPECT_TRUE(sound()->isPlaying(ESoundBgm(3)));
    EXPECT_FALSE(sound()->isPlaying(ESoundBgm(14)));

    // The track ends on its own: not playing any more, though it is still the number started last.
    AudioEngine::onMusicFinished();
    EXPECT_FALSE(sound()->isPlaying(ESoundBgm(3)));
    EXPECT_EQ(sound()->getPlaying(), ESoundBgm(3));
    // With nothing playing, the stop changes nothing and 3 stays the last number. Further down, a
    // stop while number 14 plays does put it back to 0.
    sound()->stopBGM(true);
    EXPECT_EQ(sound()->getPlaying(), ESoundBgm(3));

    sound()->play(ESoundBgm(14), true);
    sound()->pauseBGM();
    EXPECT_EQ(audio->musicState(), engine::SoundState::Paused);
    sound()->resumeBGM();
    EXPECT_EQ(audio->musicState(), engine::SoundState::Playing);
    sound()->stopBGM(false);
    EXPECT_EQ(sound()->getPlaying(), ESoundBgm(0));
    EXPECT_FALSE(sound()->isPlaying(ESoundBgm(0)));
}

TEST_F(SoundTest, PauseResumeAndVolumesReachThePlayer) {
    // Looped, because a sound of 0.1 s might otherwise be over before its state is read.
    const unsigned id = sound()->play(ESoundSe(5), true);
    sound()->pause();
    EXPECT_EQ(audio->effectState(id), engine::SoundState::Paused);
    sound()->resume();
    EXPECT_EQ(audio->effectState(id), engine::SoundState::Playing);
    sound()->setVolumeBGM(0.25f);
    sound()->setVolumeSE(0.5f);
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.5f);
    // Preloading puts the file into the player under its file name, and unloading with the same
    // number takes it out again.
    sound()->preload(ESoundSe(73));
    EXPECT_TRUE(audio->isEffectLoaded("se_no73.ogg"));
    sound()->unload(ESoundSe(73));
    EXPECT_FALSE(audio->isEffectLoaded("se_no73.ogg"));
}

}  // namespace
