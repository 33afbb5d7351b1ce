#pragma once

#include <QString>

#include <array>

// The four interface sounds, in this order, each with its packaged asset.
enum class AppSound { Click, Navigate, Success, Error };

inline constexpr std::array<AppSound, 4> kAllAppSounds{AppSound::Click, AppSound::Navigate,
                                                       AppSound::Success, AppSound::Error};

// The sound's asset among the compiled-in resources.
inline QString appSoundAsset(AppSound sound) {
    switch (sound) {
        case AppSound::Click:
            return QStringLiteral("qrc:/sounds/effects/click.wav");
        case AppSound::Navigate:
            return QStringLiteral("qrc:/sounds/effects/navigate.wav");
        case AppSound::Success:
            return QStringLiteral("qrc:/sounds/effects/success.wav");
        case AppSound::Error:
            return QStringLiteral("qrc:/sounds/effects/error.wav");
    }
    return {};
}
