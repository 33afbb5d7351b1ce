#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a file of tests/fixtures; empty when it can't be read.
QByteArray testFixtureBytes(const QString& name);

class QTemporaryDir;

// Writes `content` to the file `name` of `folder` and gives its path; throws
// when it cannot be written.
QString writeTestFile(const QTemporaryDir& folder, const QString& name, const QByteArray& content);
