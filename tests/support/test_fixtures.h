#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a file of tests/fixtures; empty when it can't be read.
QByteArray testFixtureBytes(const QString& name);
