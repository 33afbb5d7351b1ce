/*
 * Keeps request headers as a list searched from the front, so their order survives. The
 * constructor and merge() both insert through set(), which keeps each name unique whatever its
 * letter case; replacing and removing rely on that, since they stop at the first match.
 */
#include "util/http/http_headers.h"

HttpHeaders::HttpHeaders(std::initializer_list<Entry> entries) {
    for (const auto& [name, value] : entries) {
        set(name, value);
    }
}

qsizetype HttpHeaders::indexOf(const QByteArray& name) const {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first.compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

void HttpHeaders::set(const QByteArray& name, const QByteArray& value) {
    const qsizetype index = indexOf(name);
    if (index < 0) {
        m_entries.append({name, value});
    } else {
        // The entry keeps its place and the spelling it was first set with.
        m_entries[index].second = value;
    }
}

void HttpHeaders::remove(const QByteArray& name) {
    const qsizetype index = indexOf(name);
    if (index >= 0) {
        m_entries.removeAt(index);
    }
}

std::optional<QByteArray> HttpHeaders::value(const QByteArray& name) const {
    const qsizetype index = indexOf(name);
    if (index < 0) {
        return std::nullopt;
    }
    return m_entries[index].second;
}

void HttpHeaders::merge(const HttpHeaders& extra) {
    for (const auto& [name, value] : extra.m_entries) {
        set(name, value);
    }
}
