#pragma once

#include <QHash>
#include <QString>

#include <memory>

#include "platform/audio_playback.h"

class SoundEffectPlayer;

// Plays each asset through its own player on the default audio output (Qt
// Multimedia), made on the asset's first play and kept for the next ones.
class QtAudioPlayback final : public AudioPlayback {
public:
    QtAudioPlayback();
    ~QtAudioPlayback() override;

    void play(const QString& asset) override;

private:
    QHash<QString, std::shared_ptr<SoundEffectPlayer>> m_players;
};
