#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "util/json.h"

namespace quorv {
class Box;
}

// The forms of one record type: its checked JSON form (read with the type's
// fromJson and written back with toJson, so JSON that is not such a record
// throws JsonError) and what its record box keeps of that form.
struct RecordForms {
    Json (*record)(const Json&);
    Json (*boxed)(const Json&);
};

// One scoped record box: record ids to the records' JSON forms. The box must
// be open; every call throws the store's error otherwise. Every call first
// settles the list answers still queued for the box (RecordBoxWrites).
class RecordBox {
public:
    RecordBox(QString name, RecordForms forms) : m_name(std::move(name)), m_forms(forms) {}
    // A box that holds nothing and keeps nothing (members without a box).
    static RecordBox detached(RecordForms forms) {
        RecordBox box({}, forms);
        box.m_detached = true;
        return box;
    }

    const QString& name() const { return m_name; }
    // The store's box, as it is (list answers may still be queued for it).
    std::shared_ptr<quorv::Box> open() const;

    // Every stored record in key order, each in its checked form.
    std::vector<Json> all() const;
    // Whether the box holds no record, without decoding any.
    bool isEmpty() const;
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
    bool m_detached = false;
};
