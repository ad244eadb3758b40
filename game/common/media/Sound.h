#pragma once
// Music and sound effects by number over the engine's audio player. Music n is "bgm_no" + n + ".ogg",
// effect n is "se_no" + n + ".ogg"; the meaning of each number belongs to the code that plays it.
// The effect ids of the last play under each number are kept so that a caller can stop "its" effect.

#include <cstdint>
#include <map>
#include <string>

namespace zr {

/// Music numbers 1..14 (0: none). A plain enumeration of its own, so that a number is never taken for an
/// effect number or a player id.
enum ESoundBgm : int32_t {
    ESoundBgmNone = 0,
    ESoundBgmMax = 14,  ///< the highest music number
};

/// Effect numbers 1..73 (0: none, and "all" for stop). Distinct from the player ids that play() answers:
/// stop(ESoundSe) and stop(unsigned) must never be confused by a bare literal.
enum ESoundSe : int32_t {
    ESoundSeNone = 0,
    ESoundSeButton = 1,        ///< a button press
    ESoundSeWindowOpen = 24,   ///< a window opens
    ESoundSeWindowClose = 25,  ///< a window closes
    ESoundSeMax = 73,          ///< the highest effect number
};

/// Sound singleton; frame thread only.
class Sound {
public:
    /// The singleton, created on first use (no effect ids, nothing playing).
    static Sound* getIns();
    /// Deletes the singleton.
    static void destroyIns();

    /// Plays music n (1..14) on the music channel, replacing what played; other numbers do nothing.
    void play(ESoundBgm n, bool loop);
    /// Plays effect n (1..73) and answers its player id, kept under n; 0 (nothing played) for other numbers.
    unsigned play(ESoundSe n, bool loop);
    /// Stops playing music (`release` frees its data); nothing when no music plays.
    void stopBGM(bool release);
    /// Stops the effect last started under n (1..73); any other number stops every effect.
    void stop(ESoundSe n);
    /// Stops the effect with this player id; 0 stops every effect. The kept ids are left alone.
    void stop(unsigned id);
    /// Pauses playing music.
    void pauseBGM();
    /// Resumes paused music.
    void resumeBGM();
    /// Pauses every effect.
    void pause();
    /// Resumes every effect.
    void resume();
    /// n 0: whether any music plays; otherwise whether music plays and it was music n that started last.
    bool isPlaying(ESoundBgm n);
    /// The music number started last (0 after stopBGM stopped music).
    ESoundBgm getPlaying() const { return playing; }
    /// Loads effect n (1..73) ahead of its first play.
    void preload(ESoundSe n);
    /// Frees effect n (1..73).
    void unload(ESoundSe n);
    /// Loads music n (1..14) ahead of its first play.
    void preload(ESoundBgm n);
    /// Sets the music volume (0.0..1.0).
    void setVolumeBGM(float volume);
    /// Sets the effects volume (0.0..1.0).
    void setVolumeSE(float volume);

    /// The file of music n.
    static std::string bgmFile(ESoundBgm n);
    /// The file of effect n.
    static std::string seFile(ESoundSe n);
    /// The player id kept under effect n, 0 when none.
    unsigned getSeId(ESoundSe n) const;

private:
    Sound() = default;

    std::map<ESoundSe, unsigned> seIds;  ///< player id of the effect last started under each number
    ESoundBgm playing = ESoundBgmNone;   ///< music number started last
};

}  // namespace zr
