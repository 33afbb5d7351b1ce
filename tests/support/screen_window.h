// A test window that screens are put into and dialogs open over.
#pragma once

#include <QCoreApplication>
#include <QWidget>

#include "support/run_coroutine.h"
#include "widgets/animations/animation_time_scale.h"
#include "widgets/dialog_host.h"

// Puts `screen` into `window`, filling it, and lets it lay out.
template <typename Screen>
Screen* showFilling(QWidget& window, Screen* screen) {
    screen->setParent(&window);
    screen->setGeometry(window.rect());
    screen->show();
    QCoreApplication::processEvents();
    return screen;
}

// The dialog on top of `window`, as the given type (none otherwise).
template <typename Dialog>
Dialog* topDialogOf(QWidget& window) {
    DialogHost* host = DialogHost::of(&window);
    return host ? qobject_cast<Dialog*>(host->top()) : nullptr;
}

// Waits for a dialog of the given type on top of `window`; none when none came.
template <typename Dialog>
Dialog* waitForDialogOn(QWidget& window) {
    Dialog* found = nullptr;
    waitUntil([&] { return (found = topDialogOf<Dialog>(window)) != nullptr; });
    return found;
}

// A shown window for a fixture's screens, with motion instant while it lives.
class ScreenTestWindow {
protected:
    explicit ScreenTestWindow(int width, int height) {
        AnimationTimeScale::set(0);
        window.resize(width, height);
        window.show();
    }
    ~ScreenTestWindow() {
        window.hide();
        AnimationTimeScale::set(1.0);
    }

    // Puts `screen` into the window, filling it.
    template <typename Screen>
    Screen* show(Screen* screen) {
        return showFilling(window, screen);
    }

    // The dialog on top of the window, as the given type (none otherwise).
    template <typename Dialog>
    Dialog* topDialog() {
        return topDialogOf<Dialog>(window);
    }

    template <typename Dialog>
    Dialog* waitForDialog() {
        return waitForDialogOn<Dialog>(window);
    }

    QWidget window;
};
