/*
 * Plays a clip held in memory by handing a fresh buffer and a fresh sink to the audio output on
 * each request. A missing clip or an unsuitable device ends the request quietly.
 */
#include "services/core/sound_effect_player.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QUrl>

namespace {

// QFile-style paths name resources with a leading colon: "qrc:/sounds/a.wav" becomes
// ":/sounds/a.wav". A plain path passes through unchanged.
QString localPath(const QString& asset) {
    const QUrl url(asset);
    if (url.scheme() == QLatin1String("qrc")) {
        return QLatin1Char(':') + url.path();
    }
    return url.isLocalFile() ? url.toLocalFile() : asset;
}

}  // namespace

SoundEffectPlayer::SoundEffectPlayer(const QString& asset)
    : m_clip(WavClip::load(localPath(asset))) {}

SoundEffectPlayer::~SoundEffectPlayer() {
    if (m_sink) {
        m_sink->stop();
    }
}

void SoundEffectPlayer::play() {
    if (!m_clip) {
        return;
    }
    // Looked up on each play, so a change of default output takes effect with the next sound.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(m_clip->format)) {
        return;
    }
    // The old sink reads from the old buffer, so it has to stop before that buffer is replaced
    // below.
    if (m_sink) {
        m_sink->stop();
    }
    m_buffer = std::make_unique<QBuffer>();
    m_buffer->setData(m_clip->samples);
    m_buffer->open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(device, m_clip->format);
    m_sink->start(m_buffer.get());
}
