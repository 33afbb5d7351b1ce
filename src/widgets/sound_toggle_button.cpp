/*
 * Shows the sound service's mute state and flips it on a click. The click only calls the service;
 * the icon follows from its mutedChanged signal, so a mute made elsewhere shows here too.
 */
#include "widgets/sound_toggle_button.h"

#include "config/app_icons.h"
#include "services/core/sound_service.h"

SoundToggleButton::SoundToggleButton(QWidget* parent, SoundService* service)
    : IconToggleButton(Transition::FadeScale, 220, parent)
    , m_service(service ? service : SoundService::active()) {
    setObjectName(QStringLiteral("soundToggle"));
    // Without a service the button shows sounds as on.
    showValue(m_service ? m_service->isMuted() : false, false);
    if (m_service) {
        connect(m_service, &SoundService::mutedChanged, this,
                [this](bool muted) { showValue(muted, true); });
        connect(this, &QAbstractButton::clicked, m_service, &SoundService::toggleMute);
    }
}

char32_t SoundToggleButton::glyphFor(bool muted) const {
    return muted ? AppIcons::kVolumeOff : AppIcons::kVolumeUp;
}

QString SoundToggleButton::tooltipFor(bool muted) const {
    // Names what a click will do, not the present state.
    return muted ? QStringLiteral("Sesleri aç") : QStringLiteral("Sesleri kapat");
}
