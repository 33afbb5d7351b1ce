// Reads a ZIP archive back for tests: the entries in the central directory's
// order with their method, and their data inflated and checked against the CRC.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

struct ZipReadEntry {
    QString name;
    uint16_t method = 0;  // 8 for deflate
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    QByteArray data;
};

// Throws std::runtime_error for anything that is not a sound archive.
std::vector<ZipReadEntry> readZip(const QByteArray& archive);
