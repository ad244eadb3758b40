/*
 * Turns music and effect numbers into file names and hands the work to the shared audio engine;
 * numbers out of range never reach a file. The singleton remembers just the music number started
 * last and, per effect number, the id of its latest play. These records change only through calls
 * made here, so an effect that ends by itself leaves its id behind.
 */
#include "game/common/media/Sound.h"

#include <array>

#include "engine/audio/AudioEngine.h"

namespace zr {
namespace {
Sound* g_sound = nullptr;

bool isBgm(ESoundBgm n) { return n >= 1 && n <= ESoundBgmMax; }
bool isSe(ESoundSe n) { return n >= 1 && n <= ESoundSeMax; }
engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }
}  // namespace

Sound* Sound::getIns() {
    if (!g_sound) g_sound = new Sound();
    return g_sound;
}

void Sound::destroyIns() {
    delete g_sound;
    g_sound = nullptr;
}

std::string Sound::bgmFile(ESoundBgm n) { return "bgm_no" + std::to_string(static_cast<int>(n)) + ".ogg"; }

std::string Sound::seFile(ESoundSe n) { return "se_no" + std::to_string(static_cast<int>(n)) + ".ogg"; }

void Sound::play(ESoundBgm n, bool loop) {
    if (!isBgm(n)) return;
    audio()->playMusic(bgmFile(n), loop);
    playing = n;
}

unsigned Sound::play(ESoundSe n, bool loop) {
    if (!isSe(n)) return 0;
    // A crowded field strikes hundreds of times a second: the names are spelt once.
    static const std::array<std::string, ESoundSeMax + 1> names = [] {
        // One slot more than the highest number lets an effect number index directly: 73 sits at
        // names[73] and slot 0 stays empty.
        std::array<std::string, ESoundSeMax + 1> all;
        for (int i = 1; i <= ESoundSeMax; ++i) all[static_cast<size_t>(i)] = seFile(static_cast<ESoundSe>(i));
        return all;
    }();
    unsigned id = audio()->playEffect(names[static_cast<size_t>(n)], loop, 1.0f, 0.0f, 1.0f);
    // A second play under the same number replaces the first id, so with two overlapping loops
    // stop(n) ends the later one only.
    seIds[n] = id;
    return id;
}

void Sound::stopBGM(bool release) {
    if (!audio()->isMusicPlaying()) return;
    audio()->stopMusic(release);
    playing = ESoundBgmNone;
}

void Sound::stop(ESoundSe n) {
    if (!isSe(n)) {
        audio()->stopAllEffects();
        seIds.clear();
        return;
    }
    auto found = seIds.find(n);
    if (found == seIds.end()) return;
    audio()->stopEffect(found->second);
    seIds.erase(found);
}

void Sound::stop(unsigned id) {
    if (id == 0) audio()->stopAllEffects();
    else audio()->stopEffect(id);
}

void Sound::pauseBGM() {
    if (audio()->isMusicPlaying()) audio()->pauseMusic();
}

void Sound::resumeBGM() { audio()->resumeMusic(); }

void Sound::pause() { audio()->pauseAllEffects(); }

void Sound::resume() { audio()->resumeAllEffects(); }

bool Sound::isPlaying(ESoundBgm n) {
    const bool any = audio()->isMusicPlaying();
    // The number outlives a track that ends by itself, so a match counts only while the engine
    // reports music.
    return n == ESoundBgmNone ? any : any && playing == n;
}

void Sound::preload(ESoundSe n) {
    if (isSe(n)) audio()->preloadEffect(seFile(n));
}

void Sound::unload(ESoundSe n) {
    if (isSe(n)) audio()->unloadEffect(seFile(n));
}

void Sound::preload(ESoundBgm n) {
    if (isBgm(n)) audio()->preloadMusic(bgmFile(n));
}

void Sound::setVolumeBGM(float volume) { audio()->setMusicVolume(volume); }

void Sound::setVolumeSE(float volume) { audio()->setEffectsVolume(volume); }

unsigned Sound::getSeId(ESoundSe n) const {
    auto found = seIds.find(n);
    // Check for 0 before passing the result to stop(unsigned), where 0 stops every effect.
    return found == seIds.end() ? 0 : found->second;
}

}  // namespace zr
