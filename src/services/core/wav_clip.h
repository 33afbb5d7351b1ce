#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <optional>

// A short sound held in memory: the PCM samples of a WAV file and their
// format. Only plain integer PCM (8, 16 or 32 bits) is read.
struct WavClip {
    QAudioFormat format;
    QByteArray samples;

    static std::optional<WavClip> parse(const QByteArray& file);
    static std::optional<WavClip> load(const QString& path);
};
