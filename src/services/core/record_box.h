#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "util/json.h"

// The forms of one record type: its checked JSON form (read with the type's
// fromJson and written back with toJson, so JSON that is not such a record
// throws JsonError) and what its record box keeps of that form.
struct RecordForms {
    Json (*record)(const Json&);
    Json (*boxed)(const Json&);
};

// One scoped record box: record ids to the records' JSON forms. The box must
// be open; every call throws the store's error otherwise.
class RecordBox {
public:
    RecordBox(QString name, RecordForms forms) : m_name(std::move(name)), m_forms(forms) {}

    const QString& name() const { return m_name; }

    // Every stored record in key order, each in its checked form.
    std::vector<Json> all() const;
    std::optional<Json> get(const QString& id) const;
    // One write for all of them; records without an id are left out.
    void putAll(const std::vector<Json>& records) const;
    void put(const Json& record) const { putAll({record}); }
    void remove(const QString& id) const;
    // Removes every record.
    void clear() const;

    // The record's id, when it has a text one.
    static std::optional<QString> idOf(const Json& record);

private:
    QString m_name;
    RecordForms m_forms;
};
