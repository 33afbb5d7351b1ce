#pragma once

// One audio player: plays its asset without waiting; a new request replaces
// what it plays. Playback failures stay inside the player.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play() = 0;
};
