/*
 * Holds a shared temporary file and reads or copies its content; without a file the size is 0 and
 * the content empty.
 */
#include "util/http/downloaded_file.h"

#include <QSaveFile>
#include <QTemporaryFile>

namespace {

constexpr qint64 kCopyPiece = qint64(1) << 20;

}  // namespace

DownloadedFile::DownloadedFile() = default;

DownloadedFile::DownloadedFile(std::shared_ptr<QTemporaryFile> file) : m_file(std::move(file)) {}

qint64 DownloadedFile::size() const {
    return m_file ? m_file->size() : 0;
}

QByteArray DownloadedFile::readAll() const {
    // Copies of this object share one file and one read position, so each reading begins by going
    // back to the start.
    if (!m_file || !m_file->seek(0)) {
        return {};
    }
    return m_file->readAll();
}

bool DownloadedFile::saveAs(const QString& target, QString* error) const {
    QSaveFile saved(target);
    const auto failed = [error](const QString& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    if (!m_file || !m_file->seek(0)) {
        return failed(QStringLiteral("the downloaded file is gone"));
    }
    if (!saved.open(QIODevice::WriteOnly)) {
        return failed(saved.errorString());
    }
    QByteArray piece;
    while (!m_file->atEnd()) {
        piece = m_file->read(kCopyPiece);
        // An empty piece before the end means the read failed, as a piece otherwise has 1 to
        // 1,048,576 bytes.
        if (piece.isEmpty()) {
            saved.cancelWriting();
            return failed(m_file->errorString());
        }
        if (saved.write(piece) != piece.size()) {
            saved.cancelWriting();
            return failed(saved.errorString());
        }
    }
    // The target is replaced only here; an earlier return leaves it as it was.
    if (!saved.commit()) {
        return failed(saved.errorString());
    }
    return true;
}
