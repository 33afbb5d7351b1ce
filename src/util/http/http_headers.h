#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <initializer_list>
#include <optional>

// Request headers in the order they were set. Setting a name that is already
// there (in any letter case) replaces its value in place.
class HttpHeaders {
public:
    using Entry = QPair<QByteArray, QByteArray>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Entry> entries);

    void set(const QByteArray& name, const QByteArray& value);
    void remove(const QByteArray& name);
    std::optional<QByteArray> value(const QByteArray& name) const;
    bool contains(const QByteArray& name) const { return value(name).has_value(); }
    // Adds every entry of `extra` after these, replacing entries of the same name.
    void merge(const HttpHeaders& extra);

    const QList<Entry>& entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool operator==(const HttpHeaders& other) const = default;

private:
    qsizetype indexOf(const QByteArray& name) const;

    QList<Entry> m_entries;
};
