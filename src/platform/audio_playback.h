// The platform's sound output for the application's packaged sounds.
#pragma once

#include <QString>

class AudioPlayback {
public:
    virtual ~AudioPlayback() = default;

    // Plays `asset` ("qrc:/..." or a file path) without waiting; playing the
    // same asset again restarts it. A missing audio device or an unreadable
    // asset stays silent: playback never fails the caller.
    virtual void play(const QString& asset) = 0;
};
