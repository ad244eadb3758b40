#pragma once
// The game's audio player: one music channel and any number of sound effects, on SDL_mixer.
//
// Start-up is lazy: the first call opens the audio device with OGG support. When there is no
// device, the driver is SDL's "dummy" one, or opening fails, the player runs silent: every call
// succeeds and keeps the same bookkeeping, so the game and its tests see the same behaviour
// either way. Silent sounds still end: a non-looping sound stops being played once the engine
// Clock has passed its length (read from the WAV or Ogg Vorbis header), so headless tests can
// step time deterministically. With a device, ends come from the mixer in real time.
//
// Effect ids: every playEffect answers a fresh id, never 0 and never reused (a 64-bit counter
// whose low 32 bits are handed out, skipping 0; they repeat only after 2^32 plays). A play that
// fails (missing or unreadable file) logs an error and still answers a fresh id, which is simply
// never playing: callers may keep and stop ids without checking them.
// Pitch is accepted and recorded but not applied: SDL_mixer cannot change pitch.
// "Playing" includes paused: a paused sound is still the current one until it is stopped or ends.
// Frame thread only (SDL_mixer's music hook, which runs on the audio thread, only sets a flag).

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Where a sound (the music or one effect) stands.
enum class SoundState { Stopped, Playing, Paused };

/// One playEffect call as the player saw it (the journal tests read).
struct EffectPlay {
    unsigned id = 0;
    std::string file;
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    bool loaded = false;  ///< false when the file could not be loaded and nothing plays
};

/// One playMusic call as the player saw it.
struct MusicPlay {
    std::string file;
    bool loop = false;
    bool loaded = false;
};

/// The one audio player of the process.
class AudioEngine {
public:
    /// The player, created on first use (the device opens on the first call that needs it).
    static AudioEngine* getInstance();
    /// Stops everything, frees all sounds, closes the device and drops the player; the game calls it at shutdown.
    static void end();

    /// Whether the player runs without a device (known once it started; starts it if needed).
    bool isSilent();

    // ---- music (one channel)

    /// Loads a music file so that playing it later does not wait for the file.
    void preloadMusic(const std::string& file);
    /// Plays file on the music channel, replacing (and freeing) whatever music was playing; loop repeats it forever.
    void playMusic(const std::string& file, bool loop);
    /// Stops the music; release also frees the loaded music data.
    void stopMusic(bool release = false);
    /// Pauses playing music (nothing when none plays).
    void pauseMusic();
    /// Resumes paused music (nothing when none is paused).
    void resumeMusic();
    /// Whether music is playing or paused; false after a stop or the natural end of a non-looping track.
    bool isMusicPlaying();
    /// Playing, Paused or Stopped.
    SoundState musicState();
    /// The file last given to playMusic ("" before any).
    const std::string& getMusicFile() const { return musicFile_; }
    /// Sets the music volume, clamped to 0..1.
    void setMusicVolume(float volume);
    float getMusicVolume() const { return musicVolume_; }

    // ---- effects

    /// Loads an effect so that playing it later does not wait for the file.
    void preloadEffect(const std::string& file);
    /// Plays an effect; pan -1 (left) .. 1 (right), gain 0..1 on top of the effects volume.
    /// Answers a fresh id (never 0), also when the file failed to load (see the top of this file).
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    /// Stops one effect (nothing for an unknown or finished id).
    void stopEffect(unsigned id);
    /// Stops every effect.
    void stopAllEffects();
    /// Pauses one playing effect.
    void pauseEffect(unsigned id);
    /// Resumes one paused effect.
    void resumeEffect(unsigned id);
    /// Pauses every playing effect.
    void pauseAllEffects();
    /// Resumes every paused effect.
    void resumeAllEffects();
    /// Stops the effect's playing instances and frees its loaded data.
    void unloadEffect(const std::string& file);
    /// Whether the effect with this id is playing or paused.
    bool isEffectPlaying(unsigned id);
    /// Playing, Paused or Stopped (Stopped for unknown ids).
    SoundState effectState(unsigned id);
    /// How many effects are playing or paused.
    size_t getActiveEffectCount();
    /// Whether the effect's data is loaded (preloaded or played before, not unloaded since).
    bool isEffectLoaded(const std::string& file) const;
    /// Sets the effects volume, clamped to 0..1; applies to playing effects too.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // ---- journal (bounded: the most recent kJournalSize calls of each kind)

    static constexpr size_t kJournalSize = 1024;
    /// The recent playEffect calls, oldest first.
    std::vector<EffectPlay> getPlayedEffects() const;
    /// The recent playMusic calls, oldest first.
    std::vector<MusicPlay> getPlayedMusic() const;
    /// Forgets the journal.
    void clearJournal();

    /// SDL_mixer's music-finished hook (may run on the audio thread). Tests call it to stand in
    /// for the natural end of a track; the next query then reports the music stopped.
    static void onMusicFinished();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;
    ~AudioEngine();

private:
    struct LoadedEffect;  // the mixer's decoded chunk (or, silent, just the length)
    struct LoadedMusic;   // the file's bytes and the mixer's music streaming from them
    // One playing or paused effect instance.
    struct ActiveEffect {
        std::shared_ptr<LoadedEffect> sound;
        std::string file;
        int channel = -1;  // mixer channel; -1 when silent
        bool loop = false;
        bool paused = false;
        float pan = 0.0f;
        float gain = 1.0f;
        uint64_t lengthMs = 0;   // silent mode: one pass
        uint64_t startMs = 0;    // silent mode: Clock reading at play, moved on by pauses
        uint64_t pausedAtMs = 0;
    };

    AudioEngine() = default;
    void start();
    void startDevice();
    std::shared_ptr<LoadedEffect> loadEffect(const std::string& file);
    std::shared_ptr<LoadedMusic> loadMusic(const std::string& file);
    void reapFinishedEffects();
    void reapWhenGrown();  // the reap, once the list has doubled since the last
    using ActiveMap = std::map<unsigned, ActiveEffect>;
    ActiveMap::iterator findLive(unsigned id);  // the listed effect, forgotten (end) once it has ended
    void refreshMusic();
    bool effectFinished(const ActiveEffect& effect) const;
    int freeChannel();
    void stopActive(const ActiveEffect& effect) const;
    void pauseActive(ActiveEffect& effect);
    void resumeActive(ActiveEffect& effect);
    void applyEffectVolume(const ActiveEffect& effect) const;
    void haltMusic();

    bool started_ = false;
    bool silent_ = true;
    bool ownsAudioSubsystem_ = false;
    bool ownsMixer_ = false;
    int channelCount_ = 0;

    uint64_t idCounter_ = 0;
    std::map<std::string, std::shared_ptr<LoadedEffect>> effects_;
    ActiveMap active_;
    size_t reapAt_ = 0;  // the list's size at which a play next reaps it
    float effectsVolume_ = 1.0f;

    std::map<std::string, std::shared_ptr<LoadedMusic>> music_;
    std::shared_ptr<LoadedMusic> currentMusic_;
    std::string musicFile_;
    bool musicLoop_ = false;
    SoundState musicState_ = SoundState::Stopped;
    uint64_t musicStartMs_ = 0;    // silent mode: Clock reading at play, moved on by pauses
    uint64_t musicPausedAtMs_ = 0;
    float musicVolume_ = 1.0f;

    std::deque<EffectPlay> playedEffects_;
    std::deque<MusicPlay> playedMusic_;
};

}  // namespace engine
