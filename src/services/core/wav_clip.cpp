#include "services/core/wav_clip.h"

#include <QFile>

namespace {

// Byte by byte: callers have checked the size. (Through constData(), GCC 12
// with the address sanitizer sees the one-byte empty array behind a null
// QByteArray and stops the build with a false array-bounds error.)
quint16 u16(const QByteArray& data, qsizetype at) {
    return quint16(quint8(data.at(at)) | quint8(data.at(at + 1)) << 8);
}

quint32 u32(const QByteArray& data, qsizetype at) {
    return quint32(u16(data, at)) | quint32(u16(data, at + 2)) << 16;
}

std::optional<QAudioFormat::SampleFormat> sampleFormat(int bits) {
    switch (bits) {
        case 8:
            return QAudioFormat::UInt8;
        case 16:
            return QAudioFormat::Int16;
        case 32:
            return QAudioFormat::Int32;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<WavClip> WavClip::parse(const QByteArray& file) {
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE") {
        return std::nullopt;
    }
    std::optional<QAudioFormat> format;
    qsizetype at = 12;
    // Chunks: an id, a little-endian size, the body padded to an even length.
    while (at + 8 <= file.size()) {
        const QByteArray id = file.mid(at, 4);
        const qsizetype size = u32(file, at + 4);
        const qsizetype body = at + 8;
        if (size > file.size() - body) {
            return std::nullopt;
        }
        if (id == "fmt ") {
            if (size < 16 || u16(file, body) != 1) {  // plain PCM only
                return std::nullopt;
            }
            const auto sample = sampleFormat(u16(file, body + 14));
            const int channels = u16(file, body + 2);
            const int rate = int(u32(file, body + 4));
            if (!sample || channels < 1 || rate < 1) {
                return std::nullopt;
            }
            format.emplace();
            format->setChannelCount(channels);
            format->setSampleRate(rate);
            format->setSampleFormat(*sample);
        } else if (id == "data") {
            if (!format) {
                return std::nullopt;
            }
            return WavClip{*format, file.mid(body, size)};
        }
        at = body + size + (size % 2);
    }
    return std::nullopt;
}

std::optional<WavClip> WavClip::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return parse(file.readAll());
}
