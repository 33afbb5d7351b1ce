#pragma once

#include "services/core/sound_player.h"
#include "services/core/wav_clip.h"

#include <QString>

#include <memory>
#include <optional>

class QAudioSink;
class QBuffer;

// Plays one short WAV asset on the system's default audio output; each play
// restarts it. The clip is read once, up front: Qt's own sound-effect cache
// loads on a thread that can deadlock the program's exit if a sound is still
// loading then. Without an audio device, or with an unreadable asset, it
// stays silent.
class SoundEffectPlayer : public SoundPlayer {
public:
    // `asset` as a resource URL ("qrc:/...") or a file path.
    explicit SoundEffectPlayer(const QString& asset);
    ~SoundEffectPlayer() override;

    void play() override;
    bool hasClip() const { return m_clip.has_value(); }

private:
    std::optional<WavClip> m_clip;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
};
