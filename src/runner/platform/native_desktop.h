// What the program needs of the operating system beyond Qt. Each platform has
// its own implementation beside this header: windows/ (compiled only there)
// and posix/ (Linux and the like, where the window manager does most of it).
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "runner/single_instance_channel.h"

class QWidget;

namespace NativeDesktop {

// Gives the process a console when it was started under a debugger without one.
void attachDebugConsole();

// Where this user's single-instance socket and locks live: only in a place of
// the user's own.
struct InstanceLocation {
    std::optional<SingleInstanceChannel::Location> location;
    // Why there is none (after a console line saying so); empty with one.
    QString problem;
};
InstanceLocation instanceLocation();

// Called by a start that hands its launch over, so the running instance may
// take the foreground.
void allowForegroundHandOff();

// Puts `window` in front of the others and gives it the keyboard.
void bringToForeground(QWidget* window);

// Makes the window's title bar follow the system's light or dark setting.
void applySystemTheme(QWidget* window);

// Sees each native message of `window` before Qt handles it.
void observeNativeEvent(QWidget* window, const QByteArray& eventType, void* message);

}  // namespace NativeDesktop
