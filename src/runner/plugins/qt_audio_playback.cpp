/*
 * Keeps one player per asset string in a hash; a missing entry starts null and is filled before
 * playing.
 */
#include "runner/plugins/qt_audio_playback.h"

#include "services/core/sound_effect_player.h"

QtAudioPlayback::QtAudioPlayback() = default;
QtAudioPlayback::~QtAudioPlayback() = default;

void QtAudioPlayback::play(const QString& asset) {
    std::shared_ptr<SoundEffectPlayer>& player = m_players[asset];
    if (!player) {
        player = std::make_shared<SoundEffectPlayer>(asset);
    }
    player->play();
}
