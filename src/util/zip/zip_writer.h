// A ZIP archive built in memory: every entry deflated and stamped with one
// time. Enough for packages of a few generated parts; no streaming, no ZIP64.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

struct ZipEntry {
    QString name;  // the path inside the archive, "/" separated
    QByteArray data;
};

// The archive's bytes, entries in the given order. Throws std::runtime_error
// when the compressor fails or the archive would outgrow the 32-bit format.
QByteArray zipDeflated(const std::vector<ZipEntry>& entries, const QDateTime& stamp);
