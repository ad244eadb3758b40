/*
 * Runs the audio engine through effects, music, volumes and unloading under several SDL audio
 * drivers, then checks the reader that takes a sound's length from its header bytes. The fixture
 * writes small generated sounds to a temporary directory, makes that directory the search path and
 * selects the driver before it first asks for the engine, so each test starts with its own engine,
 * clock and files. Tests that need sounds to end by themselves run only where the engine is
 * silent, because there they can step the clock by exact milliseconds. The header tests use no
 * engine and build their input in memory.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SoundProbe.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Clock.h"

namespace fs = std::filesystem;
using engine::AudioEngine;
using engine::SoundState;

namespace {

// Appends the low `bytes` bytes of value, lowest first: 0x1234 written as 4 bytes gives 34 12 00
// 00. A count above 8 would shift past the 64 bits of value, which is undefined.
void putLe(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// A mono 16-bit WAV of a 440 Hz sine.
std::vector<uint8_t> sineWav(int milliseconds, uint32_t rate = 22050) {
    // Multiplies before dividing so that lengths under a second keep their samples: 22050 * 100 /
    // 1000 = 2205. The product is 32 bits wide, so at the default rate it would wrap for sounds
    // longer than about 194 seconds.
    uint32_t samples = rate * uint32_t(milliseconds) / 1000;
    std::vector<uint8_t> w;
    auto tag = [&](const char* t) { w.insert(w.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size counts everything after this field: 36 bytes of remaining headers plus two
    // bytes per sample. For 100 ms at the default rate that is 36 + 4410 = 4446.
    putLe(w, 36 + samples * 2, 4);
    tag("WAVE");
    tag("fmt ");
    putLe(w, 16, 4);
    putLe(w, 1, 2);  // PCM
    putLe(w, 1, 2);  // mono
    putLe(w, rate, 4);
    // Bytes per second, then bytes per sample frame and bits per sample; all three follow from
    // mono 16-bit and must change together with the format.
    putLe(w, rate * 2, 4);
    putLe(w, 2, 2);
    putLe(w, 16, 2);
    tag("data");
    putLe(w, samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i)
        putLe(w, uint16_t(int16_t(8000 * std::sin(2 * M_PI * 440 * i / rate))), 2);
    return w;
}

// The device the player finds: SDL's dummy driver, a driver that does not exist (as on a machine
// without sound), or the disk driver, which opens the real mixer path without a sound card.
struct AudioMode {
    const char* name;
    const char* driver;
    bool expectSilent;
};

// Becomes the last part of the test name, as in Devices/AudioTest.VolumesAreClamped/Dummy.
// GoogleTest needs these names to be unique within a suite and free of spaces and punctuation.
std::string modeName(const ::testing::TestParamInfo<AudioMode>& mode) { return mode.param.name; }

class AudioTest : public ::testing::TestWithParam<AudioMode> {
protected:
    void SetUp() override {
        engine::setLogLevel(engine::LogLevel::Error);
        std::string pattern = (fs::temp_directory_path() / "tolvarn-audio-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the writable buffer of pattern,
        // which afterwards holds the real directory name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        put("beep.wav", sineWav(100));
        put("tone.wav", sineWav(100));
        put("long.wav", sineWav(300));
        put("corrupt.ogg", std::vector<uint8_t>{'n', 'o', 't', ' ', 'o', 'g', 'g'});
        // A new FileUtils carries over no search path from an earlier test, so the names below can
        // only resolve inside the temporary directory.
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths({root});
        engine::Clock::reset();

        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = getenv("SDL_AUDIODRIVER")) savedDriver = old;
        // SDL reads the driver name when its audio is opened, so this has to come before
        // getInstance().
        setenv("SDL_AUDIODRIVER", GetParam().driver, 1);
        // The disk driver writes the mixed samples to this file; /dev/null discards them.
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        audio = AudioEngine::getInstance();
        // Another test may have opened SDL's audio already with another driver; the disk case needs its own.
        if (!GetParam().expectSilent && audio->isSilent()) GTEST_SKIP() << "disk audio driver unavailable";
    }
    void TearDown() override {
        // Runs even when SetUp skipped the test. The engine ends first, while its sound files and
        // the clock it used are still in place.
        AudioEngine::end();
        if (savedDriver) setenv("SDL_AUDIODRIVER", savedDriver->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
        engine::FileUtils::destroyInstance();
        engine::Clock::reset();
        fs::remove_all(root);
        engine::setLogLevel(engine::LogLevel::Debug);
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be loaded straight away.
    void put(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(root + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                  std::streamsize(bytes.size()));
    }

    std::string root;
    // Empty when the variable was not set, so that TearDown removes it again instead of leaving it
    // set to some value.
    std::optional<std::string> savedDriver;
    // Not owned by the fixture; invalid once TearDown has called AudioEngine::end().
    AudioEngine* audio = nullptr;
};

// In the Disk mode SetUp has already skipped the test if the engine is silent, so the check has
// its real weight in the two silent modes.
TEST_P(AudioTest, SilentExactlyWithoutARealDevice) { EXPECT_EQ(audio->isSilent(), GetParam().expectSilent); }

TEST_P(AudioTest, EffectIdsAreNeverZeroNorReused) {
    std::set<unsigned> seen;
    unsigned previous = 0;
    // The missing file is played at i = 0, 2500, 5000 and 7500. The last round, 9999, plays a good
    // file, which is why the newest journal entry must be marked as loaded.
    for (int i = 0; i < 10000; ++i) {
        // A few failing plays among them: they take ids from the same counter.
        unsigned id = audio->playEffect(i % 2500 == 0 ? "missing.wav" : "beep.wav");
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(seen.insert(id).second) << "id " << id << " handed out twice";
        audio->stopEffect(id);
        // Looks at the id before this one after a new sound has started, so a stopped id that came
        // back to life through a reused channel would show here. Zero marks the first round, when
        // there is none.
        if (previous) {
            ASSERT_FALSE(audio->isEffectPlaying(previous));
        }
        previous = id;
    }
    auto journal = audio->getPlayedEffects();
    // The journal is bounded: after 10000 plays it holds just kJournalSize entries, with the
    // newest at the back.
    ASSERT_EQ(journal.size(), AudioEngine::kJournalSize);
    EXPECT_EQ(journal.back().id, previous);
    EXPECT_TRUE(journal.back().loaded);
}

TEST_P(AudioTest, StopPauseAndResumeShowInTheQueries) {
    // Looping keeps these sounds from ending on their own, so any change of state below comes from
    // the calls. The arguments after the loop flag are pitch, pan and gain, as the journal checks
    // at the end confirm.
    unsigned a = audio->playEffect("beep.wav", true);
    unsigned b = audio->playEffect("beep.wav", true, 1.0f, -1.0f, 0.5f);
    unsigned c = audio->playEffect("tone.wav", true, 1.5f, 1.0f);
    EXPECT_EQ(audio->getActiveEffectCount(), 3u);

    audio->stopEffect(b);
    audio->stopEffect(b);        // twice, and an id never handed out: both harmless
    audio->stopEffect(999999u);
    EXPECT_EQ(audio->effectState(a), SoundState::Playing);
    EXPECT_EQ(audio->effectState(b), SoundState::Stopped);
    EXPECT_EQ(audio->effectState(c), SoundState::Playing);

    audio->pauseAllEffects();
    EXPECT_EQ(audio->effectState(a), SoundState::Paused);
    EXPECT_EQ(audio->effectState(c), SoundState::Paused);
    EXPECT_TRUE(audio->isEffectPlaying(a));  // paused is still the current sound
    // pauseAllEffects acts on the sounds present at that moment; it is not a mode that holds back
    // later ones.
    unsigned d = audio->playEffect("tone.wav", true);
    EXPECT_EQ(audio->effectState(d), SoundState::Playing);

    audio->resumeAllEffects();
    for (unsigned id : {a, c, d}) EXPECT_EQ(audio->effectState(id), SoundState::Playing) << id;

    audio->pauseEffect(c);
    EXPECT_EQ(audio->effectState(a), SoundState::Playing);
    EXPECT_EQ(audio->effectState(c), SoundState::Paused);
    audio->resumeEffect(c);
    EXPECT_EQ(audio->effectState(c), SoundState::Playing);

    audio->stopAllEffects();
    EXPECT_EQ(audio->getActiveEffectCount(), 0u);
    for (unsigned id : {a, c, d}) EXPECT_EQ(audio->effectState(id), SoundState::Stopped) << id;

    auto journal = audio->getPlayedEffects();
    // One entry for each play, in order a, b, c, d. Stopping a sound does not remove its entry, so
    // b is still at index 1.
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[1].id, b);
    EXPECT_EQ(journal[1].pan, -1.0f);
    EXPECT_EQ(journal[1].gain, 0.5f);
    EXPECT_EQ(journal[2].file, "tone.wav");
    EXPECT_EQ(journal[2].pitch, 1.5f);
}

TEST_P(AudioTest, MusicPlayPauseResumeStop) {
    EXPECT_EQ(audio->musicState(), SoundState::Stopped);
    audio->resumeMusic();  // nothing to resume
    EXPECT_EQ(audio->musicState(), SoundState::Stopped);

    audio->playMusic("beep.wav", true);
    EXPECT_EQ(audio->musicState(), SoundState::Playing);
    audio->pauseMusic();
    EXPECT_EQ(audio->musicState(), SoundState::Paused);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_EQ(audio->musicState(), SoundState::Playing);

    audio->playMusic("tone.wav", true);  // replaces the track
    EXPECT_EQ(audio->getMusicFile(), "tone.wav");
    EXPECT_EQ(audio->musicState(), SoundState::Playing);

    audio->stopMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->pauseMusic();  // nothing to pause
    EXPECT_EQ(audio->musicState(), SoundState::Stopped);

    audio->playMusic("tone.wav", false);
    audio->stopMusic(true);
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->playMusic("tone.wav", false);  // loads again after the release
    EXPECT_TRUE(audio->isMusicPlaying());
    // Counts the four playMusic calls: beep once and tone three times. Pausing, resuming and
    // stopping add nothing.
    EXPECT_EQ(audio->getPlayedMusic().size(), 4u);
}

TEST_P(AudioTest, NaturalEndOfMusicThroughTheMixerHook) {
    audio->playMusic("long.wav", false);
    ASSERT_TRUE(audio->isMusicPlaying());
    // Called by hand in place of the mixer, so the test need not wait for the track to play out.
    AudioEngine::onMusicFinished();
    EXPECT_FALSE(audio->isMusicPlaying());

    // The mixer runs the hook when we halt a track ourselves; that must not end the next one.
    audio->playMusic("long.wav", true);
    audio->stopMusic();
    audio->playMusic("long.wav", true);
    audio->playMusic("beep.wav", true);
    EXPECT_TRUE(audio->isMusicPlaying());
}

TEST_P(AudioTest, MoreEffectsThanMixerChannelsAllPlay) {
    std::vector<unsigned> ids;
    // All are looping, so the first ones cannot have finished by the time the last one starts, and
    // the count must be exactly 100.
    for (int i = 0; i < 100; ++i) ids.push_back(audio->playEffect("beep.wav", true));
    for (unsigned id : ids) ASSERT_TRUE(audio->isEffectPlaying(id)) << id;
    EXPECT_EQ(audio->getActiveEffectCount(), 100u);
}

TEST_P(AudioTest, UnloadStopsOnlyThatEffect) {
    audio->preloadEffect("tone.wav");
    EXPECT_TRUE(audio->isEffectLoaded("tone.wav"));
    unsigned a1 = audio->playEffect("beep.wav", true);
    unsigned a2 = audio->playEffect("beep.wav", true);
    unsigned t = audio->playEffect("tone.wav", true);
    audio->unloadEffect("beep.wav");
    EXPECT_FALSE(audio->isEffectLoaded("beep.wav"));
    EXPECT_FALSE(audio->isEffectPlaying(a1));
    EXPECT_FALSE(audio->isEffectPlaying(a2));
    EXPECT_TRUE(audio->isEffectPlaying(t));
    // Unloading does not bar the file: playing it again loads it anew under a new id.
    unsigned again = audio->playEffect("beep.wav", true);
    EXPECT_TRUE(audio->isEffectPlaying(again));
    audio->unloadEffect("never-loaded.wav");
}

TEST_P(AudioTest, MissingOrCorruptFilesGiveIdsThatNeverPlay) {
    // Gives the failing track further down something to replace; with no music playing, that check
    // would pass whatever happened.
    audio->playMusic("beep.wav", true);
    // The last name points above the temporary directory, where the fixture writes nothing,
    // although a beep.wav does exist inside it.
    for (const char* file : {"missing.ogg", "corrupt.ogg", "../beep.wav"}) {
        SCOPED_TRACE(file);
        audio->preloadEffect(file);
        unsigned id = audio->playEffect(file);
        // A failed play still gets a real id and a journal entry, so callers can pass the id to
        // stopEffect without checking it first.
        EXPECT_NE(id, 0u);
        EXPECT_FALSE(audio->isEffectPlaying(id));
        EXPECT_FALSE(audio->getPlayedEffects().back().loaded);
        EXPECT_FALSE(audio->isEffectLoaded(file));
        audio->stopEffect(id);
    }
    // A failed track still replaces the one that was playing.
    audio->playMusic("corrupt.ogg", true);
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_FALSE(audio->getPlayedMusic().back().loaded);
    audio->playMusic("missing.ogg", false);
    EXPECT_FALSE(audio->isMusicPlaying());
}

TEST_P(AudioTest, VolumesAreClamped) {
    struct Case {
        float given, kept;
    };
    for (Case c : {Case{0.25f, 0.25f}, Case{1.5f, 1.0f}, Case{-0.5f, 0.0f}}) {
        audio->setMusicVolume(c.given);
        audio->setEffectsVolume(c.given);
        // Exact comparison is fine because 0.25, 0 and 1 have exact float representations.
        EXPECT_EQ(audio->getMusicVolume(), c.kept);
        EXPECT_EQ(audio->getEffectsVolume(), c.kept);
    }
    unsigned id = audio->playEffect("beep.wav", true, 1.0f, 0.0f, 3.0f);  // gain over 1 is clamped, not refused
    EXPECT_TRUE(audio->isEffectPlaying(id));
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioTest,
                         ::testing::Values(AudioMode{"Dummy", "dummy", true},
                                           AudioMode{"NoDevice", "tolvarn-no-such-driver", true},
                                           AudioMode{"Disk", "disk", false}),
                         modeName);

// Silent sounds keep time with the engine clock, so their natural ends can be stepped exactly.
class SilentAudioTest : public AudioTest {};

TEST_P(SilentAudioTest, SoundsEndWhenTheClockPassesTheirLength) {
    unsigned once = audio->playEffect("beep.wav");         // 100 ms
    unsigned looping = audio->playEffect("beep.wav", true);
    unsigned paused = audio->playEffect("beep.wav");
    audio->pauseEffect(paused);
    audio->playMusic("long.wav", false);  // 300 ms

    // The steps stop 1 ms short of the end and then land on it: at 99 ms the effect still plays,
    // at exactly 100 it has ended.
    engine::Clock::advanceMs(99);
    EXPECT_TRUE(audio->isEffectPlaying(once));
    engine::Clock::advanceMs(1);
    EXPECT_FALSE(audio->isEffectPlaying(once));
    EXPECT_TRUE(audio->isEffectPlaying(looping));
    EXPECT_EQ(audio->effectState(paused), SoundState::Paused);  // paused time does not count
    // Resumed at 100 ms with its whole length left, so it plays at 199 and has ended at 200.
    audio->resumeEffect(paused);
    engine::Clock::advanceMs(99);
    EXPECT_TRUE(audio->isEffectPlaying(paused));
    engine::Clock::advanceMs(1);
    EXPECT_FALSE(audio->isEffectPlaying(paused));

    // The music has played 200 of its 300 ms here. The 1000 ms spent paused must not count, which
    // leaves 100 ms after the resume.
    audio->pauseMusic();
    engine::Clock::advanceMs(1000);
    audio->resumeMusic();
    engine::Clock::advanceMs(99);  // 299 of its 300 ms played
    EXPECT_TRUE(audio->isMusicPlaying());
    engine::Clock::advanceMs(1);
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_EQ(audio->getActiveEffectCount(), 1u);  // only the looping effect is left
}

// Leaves out the disk driver, whose mixer runs on its own time and not on the engine clock. Only
// the tests declared for SilentAudioTest run here; those of the base fixture are not repeated.
INSTANTIATE_TEST_SUITE_P(Devices, SilentAudioTest,
                         ::testing::Values(AudioMode{"Dummy", "dummy", true},
                                           AudioMode{"NoDevice", "tolvarn-no-such-driver", true}),
                         modeName);

// ---- reading lengths from headers

// An Ogg Vorbis stream reduced to what the header reader looks at: the identification page and a last page.
std::vector<uint8_t> oggPages(uint32_t rate, std::optional<uint64_t> lastGranule) {
    std::vector<uint8_t> out;
    // Appends one Ogg page holding a single packet. The packet must stay under 255 bytes, since
    // its length goes into one segment byte and 255 there would mean that the packet continues.
    // Sequence number and checksum are left at zero.
    auto page = [&](uint64_t granule, const std::vector<uint8_t>& packet) {
        out.insert(out.end(), {'O', 'g', 'g', 'S', 0, 0});
        putLe(out, granule, 8);
        putLe(out, 0x1234, 4);  // stream serial
        putLe(out, 0, 4);
        putLe(out, 0, 4);
        out.push_back(1);
        out.push_back(uint8_t(packet.size()));
        out.insert(out.end(), packet.begin(), packet.end());
    };
    // Packet type, the word vorbis, a four-byte version and the channel count make 12 bytes, which
    // puts the sample rate at offset 12, where Vorbis has it.
    std::vector<uint8_t> id = {0x01, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2};
    putLe(id, rate, 4);
    id.resize(30, 0);
    page(0, id);
    // In Vorbis the granule position counts samples up to the end of the page, so the last one
    // divided by the rate gives the length. Without this page only granule 0 remains and no length
    // can be told.
    if (lastGranule) page(*lastGranule, std::vector<uint8_t>(40, 0x55));
    return out;
}

TEST(SoundProbeTest, LengthsFromHeaders) {
    std::vector<uint8_t> truncated = sineWav(100);
    // The data chunk still announces 4410 bytes but only 4400 follow. The probe must then give no
    // length at all, not a slightly shorter one.
    truncated.resize(truncated.size() - 10);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::optional<uint64_t> ms;
    };
    // For the 1.5 s stream, 66150 samples / 44100 per second = 1.5 s = 1500 ms. A rate of 0 leaves
    // nothing to divide by, so it gives no length.
    std::vector<Case> cases = {
        {"wav 250 ms", sineWav(250, 44100), 250},
        {"wav shorter than its data chunk says", truncated, std::nullopt},
        {"ogg 1.5 s", oggPages(44100, 66150), 1500},
        {"ogg with headers only", oggPages(44100, std::nullopt), std::nullopt},
        {"ogg with rate 0", oggPages(0, 100), std::nullopt},
        {"text", {'h', 'e', 'l', 'l', 'o'}, std::nullopt},
        {"empty", {}, std::nullopt},
        {"bare RIFF tag", {'R', 'I', 'F', 'F'}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto probe = engine::probeSound(c.bytes);
        // Has to be an ASSERT: once it passes, a probe with a value means c.ms has one too, so
        // both can be dereferenced below.
        ASSERT_EQ(probe.has_value(), c.ms.has_value());
        if (probe) {
            EXPECT_EQ(probe->durationMs, *c.ms);
        }
    }
}

}  // namespace
