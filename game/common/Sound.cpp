/*
 * Passes music and effect volumes straight to the audio engine, through a singleton made on first
 * use that keeps no state of its own.
 */
#include "game/common/Sound.h"

#include "engine/audio/AudioEngine.h"

namespace zr {
namespace {
Sound* g_sound = nullptr;
}

Sound* Sound::getIns() {
    if (!g_sound) g_sound = new Sound();
    return g_sound;
}

void Sound::destroyIns() {
    delete g_sound;
    g_sound = nullptr;
}

void Sound::setVolumeBGM(float volume) { engine::AudioEngine::getInstance()->setMusicVolume(volume); }

void Sound::setVolumeSE(float volume) { engine::AudioEngine::getInstance()->setEffectsVolume(volume); }

}  // namespace zr
