/*
 * Routes interface sounds to one player per sound and keeps the mute flag in step with the
 * settings. onInit must run before play has anything to sound: it loads the flag and creates the
 * players. The static shortcuts reach the active service through a shared pointer slot.
 */
#include "services/core/sound_service.h"

#include "services/core/settings_keys.h"
#include "services/core/sound_effect_player.h"

#include <QPointer>

namespace {

// A QPointer turns null when its object is destroyed, so the shortcuts do not reach a dead service
// and a later onInit can take the slot.
QPointer<SoundService>& activeService() {
    static QPointer<SoundService> service;
    return service;
}

std::unique_ptr<SoundPlayer> defaultPlayer(AppSound sound) {
    return std::make_unique<SoundEffectPlayer>(appSoundAsset(sound));
}

}  // namespace

SoundService::SoundService(SettingsBox* settings, PlayerFactory factory, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_factory(factory ? std::move(factory) : PlayerFactory(&defaultPlayer)) {}

SoundService::~SoundService() = default;

SoundService* SoundService::active() {
    return activeService();
}

void SoundService::onInit() {
    if (!activeService()) {
        activeService() = this;
    }
    loadMuted();
    for (const AppSound sound : kAllAppSounds) {
        m_players[sound] = m_factory(sound);
    }
}

// The service stays the active one, but with no players left its sounds are silent until onInit
// runs again.
void SoundService::onClose() {
    m_players.clear();
}

void SoundService::loadMuted() {
    if (const auto muted = m_settings.getBool(SettingsKeys::kIsSoundMuted)) {
        // Signals only a real change: a stored false at start matches the initial value and emits
        // nothing.
        if (*muted != m_muted) {
            m_muted = *muted;
            Q_EMIT mutedChanged(m_muted);
        }
    }
}

void SoundService::toggleMute() {
    // The flag changes and is announced before it is stored, so muting takes effect in this run
    // whatever becomes of the write.
    m_muted = !m_muted;
    Q_EMIT mutedChanged(m_muted);
    m_settings.put(SettingsKeys::kIsSoundMuted, m_muted);
}

void SoundService::play(AppSound sound) {
    if (m_muted) {
        return;
    }
    const auto it = m_players.find(sound);
    // A factory may return no player for a sound; that sound is then silent.
    if (it == m_players.end() || !it->second) {
        return;
    }
    it->second->play();
}

void SoundService::playActive(AppSound sound) {
    if (SoundService* service = activeService()) {
        service->play(sound);
    }
}

void SoundService::click() {
    playActive(AppSound::Click);
}
void SoundService::navigate() {
    playActive(AppSound::Navigate);
}
void SoundService::success() {
    playActive(AppSound::Success);
}
void SoundService::error() {
    playActive(AppSound::Error);
}
