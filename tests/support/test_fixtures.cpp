/*
 * Reads fixture files and writes scratch files for tests; a failed read gives empty bytes, a
 * failed write throws.
 */
#include "support/test_fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

QByteArray testFixtureBytes(const QString& name) {
    QFile file(QStringLiteral(VELKORA_TEST_FIXTURES_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

QString writeTestFile(const QTemporaryDir& folder, const QString& name, const QByteArray& content) {
    const QString path = folder.filePath(name);
    QFile file(path);
    // A count other than the full size is treated like a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    return path;
}
