#pragma once

#include "services/core/sound_player.h"

#include <QString>

#include <memory>

class QSoundEffect;

// A player on the system's default audio output. Without an audio device it
// stays silent.
class SoundEffectPlayer : public SoundPlayer {
public:
    explicit SoundEffectPlayer(const QString& assetUrl);
    ~SoundEffectPlayer() override;

    void play() override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
};
