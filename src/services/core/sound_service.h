#pragma once

#include "services/core/app_sound.h"
#include "services/core/guarded_settings.h"
#include "services/core/sound_player.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>

// The mute preference (kept in the "settings" box) and the four interface
// sounds. Playing is fire-and-forget and silent while muted.
class SoundService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool muted READ isMuted NOTIFY mutedChanged)

public:
    using PlayerFactory = std::function<std::unique_ptr<SoundPlayer>(AppSound)>;

    // Plays through the default audio output unless a factory is given.
    explicit SoundService(SettingsBox* settings, PlayerFactory factory = {},
                          QObject* parent = nullptr);
    ~SoundService() override;

    void onInit();
    void onClose();

    bool isMuted() const { return m_muted; }
    void toggleMute();
    void play(AppSound sound);
    int playerCount() const { return int(m_players.size()); }

    // Shortcuts through the active service; nothing when there is none.
    static void click();
    static void navigate();
    static void success();
    static void error();

    // The service the shortcuts play through: the first one initialised,
    // until it is destroyed.
    static SoundService* active();

Q_SIGNALS:
    void mutedChanged(bool muted);

private:
    static void playActive(AppSound sound);
    void loadMuted();

    GuardedSettings m_settings;
    PlayerFactory m_factory;
    bool m_muted = false;
    std::map<AppSound, std::unique_ptr<SoundPlayer>> m_players;
};
