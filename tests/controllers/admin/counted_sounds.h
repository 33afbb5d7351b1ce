// An active sound service whose players only count what they are asked to
// play, for tests of messages that come with a sound.
#pragma once

#include <map>
#include <memory>

#include "services/core/memory_settings_box.h"
#include "services/core/sound_player.h"
#include "services/core/sound_service.h"

class CountedSounds {
public:
    CountedSounds()
        : m_service(&m_settings,
                    [this](AppSound sound) { return std::make_unique<Player>(m_plays[sound]); }) {
        m_service.onInit();
    }

    // Whether the shortcuts play through this service (none was active before).
    bool isActive() const { return SoundService::active() == &m_service; }
    int total() const {
        int sum = 0;
        for (const auto& [sound, count] : m_plays) {
            sum += count;
        }
        return sum;
    }
    int of(AppSound sound) const {
        const auto it = m_plays.find(sound);
        return it == m_plays.end() ? 0 : it->second;
    }

private:
    class Player : public SoundPlayer {
    public:
        explicit Player(int& count) : m_count(count) {}
        void play() override { ++m_count; }

    private:
        int& m_count;
    };

    std::map<AppSound, int> m_plays;
    MemorySettingsBox m_settings;
    SoundService m_service;
};
