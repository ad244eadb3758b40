#pragma once
// Music and effect volumes for the save data's volume settings. Only the volume part of the sound
// singleton is here so far; playing by number and the rest come with the sound singleton proper.

namespace zr {

/// Sound singleton over the engine's audio player (volumes only, for now).
class Sound {
public:
    /// The singleton, created on first use.
    static Sound* getIns();
    /// Deletes the singleton.
    static void destroyIns();

    /// Sets the music volume (0.0..1.0).
    void setVolumeBGM(float volume);
    /// Sets the effects volume (0.0..1.0).
    void setVolumeSE(float volume);

private:
    Sound() = default;
};

}  // namespace zr
