#pragma once

#include "design_test_fixture.h"
#include "manual_animation_driver.h"
#include "services/core/memory_settings_box.h"
#include "services/core/sound_service.h"
#include "widgets/snack_bar.h"
#include "widgets/snack_bar_host.h"

#include <QApplication>
#include <QWidget>

#include <map>
#include <memory>

// Counts the interface sounds played through the active sound service.
class ComponentSoundCounter : public SoundPlayer {
public:
    ComponentSoundCounter(std::map<AppSound, int>& plays, AppSound sound)
        : m_plays(plays), m_sound(sound) {}
    void play() override { ++m_plays[m_sound]; }

private:
    std::map<AppSound, int>& m_plays;
    AppSound m_sound;
};

// A window to put components in, the animation clock in the test's hand
// (display times and motion move only when the test says), and the sounds
// counted.
class ComponentTest : public DesignTest {
protected:
    void SetUp() override {
        DesignTest::SetUp();
        sounds.onInit();
        window.resize(1000, 700);
    }

    void TearDown() override {
        window.hide();
        DesignTest::TearDown();
    }

    int plays(AppSound sound) const {
        const auto it = soundPlays.find(sound);
        return it == soundPlays.end() ? 0 : it->second;
    }

    // Makes the window the active one, so that it has the keyboard.
    void activate() {
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Delivers what was posted (queued results, deferred deletions).
    static void settle() { ManualAnimationDriver::settle(); }

    // The bar shown in the window now, if any.
    SnackBar* currentBar() {
        SnackBarHost* host = SnackBarHost::find(&window);
        return host ? host->current() : nullptr;
    }

    ManualAnimationDriver clock;
    std::map<AppSound, int> soundPlays;
    MemorySettingsBox settings;
    SoundService sounds{&settings, [this](AppSound sound) {
                            return std::make_unique<ComponentSoundCounter>(soundPlays, sound);
                        }};
    QWidget window;
};
