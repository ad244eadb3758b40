#include "engine/audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/audio/SoundProbe.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Clock.h"

namespace engine {

namespace {

constexpr const char* kTag = "audio";
constexpr int kInitialChannels = 32;
constexpr size_t kReapFloor = 64;  // below this many listed effects a play never walks the list

AudioEngine* gInstance = nullptr;
// Set by SDL_mixer on the audio thread when a track ends; read and cleared on the frame thread.
std::atomic<bool> gMusicFinished{false};

int toMixVolume(float volume) { return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

struct AudioEngine::LoadedEffect {
    Mix_Chunk* chunk = nullptr;  // null when silent
    uint64_t lengthMs = 0;
    ~LoadedEffect() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

struct AudioEngine::LoadedMusic {
    std::vector<uint8_t> bytes;  // the mixer streams from these while the music lives
    SDL_RWops* source = nullptr; // ours to close: SDL_mixer leaks it on some failed loads
    Mix_Music* music = nullptr;  // null when silent
    uint64_t lengthMs = 0;
    ~LoadedMusic() {
        if (music) Mix_FreeMusic(music);
        if (source) SDL_RWclose(source);
    }
};

AudioEngine* AudioEngine::getInstance() {
    if (!gInstance) gInstance = new AudioEngine();
    return gInstance;
}

void AudioEngine::end() {
    delete gInstance;
    gInstance = nullptr;
}

AudioEngine::~AudioEngine() {
    if (!silent_) {
        Mix_HaltChannel(-1);
        haltMusic();
    }
    // Sounds go before the device that owns them.
    active_.clear();
    effects_.clear();
    currentMusic_.reset();
    music_.clear();
    if (ownsMixer_) {
        Mix_HookMusicFinished(nullptr);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gMusicFinished = false;
}

bool AudioEngine::isSilent() {
    start();
    return silent_;
}

void AudioEngine::start() {
    if (started_) return;
    started_ = true;
    startDevice();
    if (silent_) logInfo(kTag, "no audio device: running silent");
}

void AudioEngine::startDevice() {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logWarn(kTag, std::string("audio init failed: ") + SDL_GetError());
            return;
        }
        ownsAudioSubsystem_ = true;
    }
    // The dummy driver would open and swallow sound in real time; silent mode keeps time with
    // the engine clock instead, which headless runs can step.
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0) return;
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        logError(kTag, std::string("no OGG support, only WAV will play: ") + Mix_GetError());
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarn(kTag, std::string("cannot open audio device: ") + Mix_GetError());
        Mix_Quit();
        return;
    }
    ownsMixer_ = true;
    silent_ = false;
    channelCount_ = Mix_AllocateChannels(kInitialChannels);
    Mix_HookMusicFinished(&AudioEngine::onMusicFinished);
    Mix_VolumeMusic(toMixVolume(musicVolume_));
    logInfo(kTag, std::string("audio device open on driver ") + driver);
}

void AudioEngine::onMusicFinished() { gMusicFinished = true; }

// ---- music

std::shared_ptr<AudioEngine::LoadedMusic> AudioEngine::loadMusic(const std::string& file) {
    start();
    if (auto it = music_.find(file); it != music_.end()) return it->second;
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(file);
    if (bytes.empty()) {
        logError(kTag, "music not found or empty: " + file);
        return nullptr;
    }
    auto loaded = std::make_shared<LoadedMusic>();
    if (silent_) {
        auto probe = probeSound(bytes);
        if (!probe) {
            logError(kTag, "music is not a readable WAV or Ogg Vorbis file: " + file);
            return nullptr;
        }
        loaded->lengthMs = probe->durationMs;
    } else {
        loaded->bytes = std::move(bytes);
        loaded->source = SDL_RWFromConstMem(loaded->bytes.data(), int(loaded->bytes.size()));
        loaded->music = loaded->source ? Mix_LoadMUS_RW(loaded->source, 0) : nullptr;
        if (!loaded->music) {
            logError(kTag, "cannot load music " + file + ": " + Mix_GetError());
            return nullptr;
        }
    }
    music_[file] = loaded;
    return loaded;
}

void AudioEngine::preloadMusic(const std::string& file) { loadMusic(file); }

void AudioEngine::haltMusic() {
    if (!silent_) Mix_HaltMusic();
    // Halting runs the hook too; only ends the mixer reaches by itself count.
    gMusicFinished = false;
}

void AudioEngine::playMusic(const std::string& file, bool loop) {
    start();
    haltMusic();
    musicState_ = SoundState::Stopped;
    // The replaced track is freed: keeping every track the game ever played would hold all of them in memory.
    if (currentMusic_ && musicFile_ != file) music_.erase(musicFile_);
    currentMusic_.reset();
    musicFile_ = file;
    musicLoop_ = loop;
    currentMusic_ = loadMusic(file);
    bool ok = currentMusic_ != nullptr;
    if (ok && !silent_) {
        ok = Mix_PlayMusic(currentMusic_->music, loop ? -1 : 1) == 0;
        if (!ok) logError(kTag, "cannot play music " + file + ": " + Mix_GetError());
        gMusicFinished = false;
    }
    if (ok) {
        musicState_ = SoundState::Playing;
        musicStartMs_ = Clock::nowMs();
    }
    playedMusic_.push_back({file, loop, ok});
    if (playedMusic_.size() > kJournalSize) playedMusic_.pop_front();
}

void AudioEngine::stopMusic(bool release) {
    start();
    haltMusic();
    musicState_ = SoundState::Stopped;
    if (release && currentMusic_) {
        music_.erase(musicFile_);
        currentMusic_.reset();
    }
}

void AudioEngine::refreshMusic() {
    if (gMusicFinished.exchange(false) && musicState_ != SoundState::Stopped) musicState_ = SoundState::Stopped;
    if (silent_ && musicState_ == SoundState::Playing && !musicLoop_ && currentMusic_ &&
        Clock::nowMs() - musicStartMs_ >= currentMusic_->lengthMs)
        musicState_ = SoundState::Stopped;
}

void AudioEngine::pauseMusic() {
    start();
    refreshMusic();
    if (musicState_ != SoundState::Playing) return;
    if (!silent_) Mix_PauseMusic();
    musicState_ = SoundState::Paused;
    musicPausedAtMs_ = Clock::nowMs();
}

void AudioEngine::resumeMusic() {
    start();
    refreshMusic();
    if (musicState_ != SoundState::Paused) return;
    if (!silent_) Mix_ResumeMusic();
    musicState_ = SoundState::Playing;
    musicStartMs_ += Clock::nowMs() - musicPausedAtMs_;  // time spent paused does not count
}

bool AudioEngine::isMusicPlaying() { return musicState() != SoundState::Stopped; }

SoundState AudioEngine::musicState() {
    start();
    refreshMusic();
    return musicState_;
}

void AudioEngine::setMusicVolume(float volume) {
    start();
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!silent_) Mix_VolumeMusic(toMixVolume(musicVolume_));
}

// ---- effects

std::shared_ptr<AudioEngine::LoadedEffect> AudioEngine::loadEffect(const std::string& file) {
    start();
    if (auto it = effects_.find(file); it != effects_.end()) return it->second;
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(file);
    if (bytes.empty()) {
        logError(kTag, "effect not found or empty: " + file);
        return nullptr;
    }
    auto loaded = std::make_shared<LoadedEffect>();
    if (silent_) {
        auto probe = probeSound(bytes);
        if (!probe) {
            logError(kTag, "effect is not a readable WAV or Ogg Vorbis file: " + file);
            return nullptr;
        }
        loaded->lengthMs = probe->durationMs;
    } else {
        // Closed here rather than by the mixer, which leaks it on some failed loads.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        loaded->chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!loaded->chunk) {
            logError(kTag, "cannot load effect " + file + ": " + Mix_GetError());
            return nullptr;
        }
    }
    effects_[file] = loaded;
    return loaded;
}

void AudioEngine::preloadEffect(const std::string& file) { loadEffect(file); }

bool AudioEngine::isEffectLoaded(const std::string& file) const { return effects_.count(file) != 0; }

bool AudioEngine::effectFinished(const ActiveEffect& effect) const {
    if (!silent_) return Mix_Playing(effect.channel) == 0;
    if (effect.loop) return false;
    uint64_t now = effect.paused ? effect.pausedAtMs : Clock::nowMs();
    return now - effect.startMs >= effect.lengthMs;
}

void AudioEngine::reapFinishedEffects() {
    std::erase_if(active_, [this](const auto& entry) { return effectFinished(entry.second); });
    reapAt_ = std::max<size_t>(kReapFloor, 2 * active_.size());
}

void AudioEngine::reapWhenGrown() {
    // A battle starts hundreds of effects a frame: walking every listed effect on each play would make
    // the plays of a frame grow as their square. An ended effect that is still listed costs nothing
    // (lookups forget it, a channel search reaps first), so the list is walked once it has doubled: a
    // constant cost per play, and never more than twice the live effects kept.
    if (active_.size() >= reapAt_) reapFinishedEffects();
}

AudioEngine::ActiveMap::iterator AudioEngine::findLive(unsigned id) {
    auto it = active_.find(id);
    if (it != active_.end() && effectFinished(it->second)) {
        active_.erase(it);
        return active_.end();
    }
    return it;
}

int AudioEngine::freeChannel() {
    std::vector<bool> busy(size_t(channelCount_), false);
    for (const auto& [id, effect] : active_) busy[size_t(effect.channel)] = true;
    for (int channel = 0; channel < channelCount_; ++channel)
        if (!busy[size_t(channel)]) return channel;
    // Effects that ended since this frame's reap give their channels back before any is added.
    const size_t before = active_.size();
    reapFinishedEffects();
    if (active_.size() < before) return freeChannel();
    // All taken by live effects: grow, so that a new sound never cuts off an older one.
    int first = channelCount_;
    channelCount_ = Mix_AllocateChannels(channelCount_ * 2);
    return channelCount_ > first ? first : -1;
}

void AudioEngine::applyEffectVolume(const ActiveEffect& effect) const {
    if (!silent_) Mix_Volume(effect.channel, toMixVolume(effect.gain * effectsVolume_));
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    start();
    do {
        ++idCounter_;
    } while (uint32_t(idCounter_) == 0);
    unsigned id = unsigned(uint32_t(idCounter_));

    reapWhenGrown();
    ActiveEffect effect;
    effect.sound = loadEffect(file);
    effect.file = file;
    effect.loop = loop;
    effect.pan = std::clamp(pan, -1.0f, 1.0f);
    effect.gain = std::clamp(gain, 0.0f, 1.0f);
    bool ok = effect.sound != nullptr;
    if (ok && !silent_) {
        effect.channel = freeChannel();
        ok = effect.channel >= 0;
        if (ok) {
            // Set level and balance before the sound starts, so its first samples are right.
            applyEffectVolume(effect);
            auto left = uint8_t(std::lround(255.0f * std::min(1.0f, 1.0f - effect.pan)));
            auto right = uint8_t(std::lround(255.0f * std::min(1.0f, 1.0f + effect.pan)));
            Mix_SetPanning(effect.channel, left, right);
            ok = Mix_PlayChannel(effect.channel, effect.sound->chunk, loop ? -1 : 0) >= 0;
        }
        if (!ok) logError(kTag, "cannot play effect " + file + ": " + Mix_GetError());
    }
    if (ok) {
        effect.lengthMs = effect.sound->lengthMs;
        effect.startMs = Clock::nowMs();
        active_.emplace(id, std::move(effect));
    }
    playedEffects_.push_back({id, file, loop, pitch, pan, gain, ok});
    if (playedEffects_.size() > kJournalSize) playedEffects_.pop_front();
    return id;
}

void AudioEngine::stopActive(const ActiveEffect& effect) const {
    if (!silent_) Mix_HaltChannel(effect.channel);
}

void AudioEngine::pauseActive(ActiveEffect& effect) {
    if (effect.paused) return;
    if (!silent_) Mix_Pause(effect.channel);
    effect.paused = true;
    effect.pausedAtMs = Clock::nowMs();
}

void AudioEngine::resumeActive(ActiveEffect& effect) {
    if (!effect.paused) return;
    if (!silent_) Mix_Resume(effect.channel);
    effect.paused = false;
    effect.startMs += Clock::nowMs() - effect.pausedAtMs;  // time spent paused does not count
}

void AudioEngine::stopEffect(unsigned id) {
    start();
    // An effect that ended is simply forgotten: no other effect plays on its channel while it is listed.
    auto it = active_.find(id);
    if (it == active_.end()) return;
    stopActive(it->second);
    active_.erase(it);
}

void AudioEngine::stopAllEffects() {
    start();
    for (auto& [id, effect] : active_) stopActive(effect);
    active_.clear();
}

void AudioEngine::pauseEffect(unsigned id) {
    start();
    if (auto it = findLive(id); it != active_.end()) pauseActive(it->second);
}

void AudioEngine::resumeEffect(unsigned id) {
    start();
    if (auto it = findLive(id); it != active_.end()) resumeActive(it->second);
}

void AudioEngine::pauseAllEffects() {
    start();
    reapFinishedEffects();
    for (auto& [id, effect] : active_) pauseActive(effect);
}

void AudioEngine::resumeAllEffects() {
    start();
    reapFinishedEffects();
    for (auto& [id, effect] : active_) resumeActive(effect);
}

void AudioEngine::unloadEffect(const std::string& file) {
    start();
    // Halt its channels before the chunk goes, so the mixer never reads freed samples.
    std::erase_if(active_, [&](auto& entry) {
        if (entry.second.file != file) return false;
        stopActive(entry.second);
        return true;
    });
    effects_.erase(file);
}

bool AudioEngine::isEffectPlaying(unsigned id) { return effectState(id) != SoundState::Stopped; }

SoundState AudioEngine::effectState(unsigned id) {
    start();
    auto it = findLive(id);
    if (it == active_.end()) return SoundState::Stopped;
    return it->second.paused ? SoundState::Paused : SoundState::Playing;
}

size_t AudioEngine::getActiveEffectCount() {
    start();
    reapFinishedEffects();
    return active_.size();
}

void AudioEngine::setEffectsVolume(float volume) {
    start();
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    for (const auto& [id, effect] : active_) applyEffectVolume(effect);
}

// ---- journal

std::vector<EffectPlay> AudioEngine::getPlayedEffects() const {
    return {playedEffects_.begin(), playedEffects_.end()};
}

std::vector<MusicPlay> AudioEngine::getPlayedMusic() const { return {playedMusic_.begin(), playedMusic_.end()}; }

void AudioEngine::clearJournal() {
    playedEffects_.clear();
    playedMusic_.clear();
}

}  // namespace engine
