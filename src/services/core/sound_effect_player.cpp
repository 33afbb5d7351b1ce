#include "services/core/sound_effect_player.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

SoundEffectPlayer::SoundEffectPlayer(const QString& assetUrl)
    : m_effect(std::make_unique<QSoundEffect>()) {
    m_effect->setSource(QUrl(assetUrl));
}

SoundEffectPlayer::~SoundEffectPlayer() = default;

void SoundEffectPlayer::play() {
    // No output device means silence: the effect would only report an error.
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        return;
    }
    if (m_effect->isPlaying()) {
        m_effect->stop();
    }
    m_effect->play();
}
