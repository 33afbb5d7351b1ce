#pragma once

#include <QEvent>

// True for the events that tell a widget the theme's palette has changed, so
// that what it took from the tokens is read again.
inline bool isPaletteChange(const QEvent* event) {
    return event->type() == QEvent::PaletteChange ||
           event->type() == QEvent::ApplicationPaletteChange;
}
