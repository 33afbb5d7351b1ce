/*
 * Declares a toggle button whose icon and tooltip depend on the service's mute state.
 */
#pragma once

#include "widgets/icon_toggle_button.h"

#include <QPointer>

class SoundService;

// Mutes and unmutes the interface sounds.
class SoundToggleButton : public IconToggleButton {
    Q_OBJECT

public:
    explicit SoundToggleButton(QWidget* parent = nullptr, SoundService* service = nullptr);

protected:
    char32_t glyphFor(bool muted) const override;
    QString tooltipFor(bool muted) const override;

private:
    // Becomes null when the service is destroyed.
    QPointer<SoundService> m_service;
};
