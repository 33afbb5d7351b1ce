#include "support/test_fixtures.h"

#include <QFile>

QByteArray testFixtureBytes(const QString& name) {
    QFile file(QStringLiteral(VELKORA_TEST_FIXTURES_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}
