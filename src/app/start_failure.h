#pragma once

#include <QString>

#include <functional>

// What the user is told when the program cannot start: one console line and,
// where there is a screen to show it on, a message box. Before the event loop
// runs the box is waited for (the program ends after it); inside the loop it
// is shown and the program ends with `exitCode` once it is closed.
class StartFailure {
public:
    using Presenter = std::function<void(const QString& message, bool eventLoopRunning)>;

    static constexpr const char* kTitle = "Velkora başlatılamadı";

    static void present(const QString& message, bool eventLoopRunning, int exitCode);
    // The text for a store that cannot be opened, with the reason.
    static QString storeMessage(const QString& reason);
};
