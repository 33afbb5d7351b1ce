#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QTemporaryFile;

// An answer's body kept in a temporary file of the user's alone (0600)
// rather than in memory, removed when the last copy of this goes.
class DownloadedFile {
public:
    DownloadedFile();
    explicit DownloadedFile(std::shared_ptr<QTemporaryFile> file);

    qint64 size() const;
    // The whole body; for small files (tests, a document read at once).
    QByteArray readAll() const;
    // Copies the body to `target` whole or not at all (QSaveFile); false,
    // with `error` set when given, when it cannot be written.
    bool saveAs(const QString& target, QString* error = nullptr) const;

private:
    std::shared_ptr<QTemporaryFile> m_file;
};
