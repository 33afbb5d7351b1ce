#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "quorv/quorv_object.h"
#include "util/date_time.h"
#include "util/json.h"

// One write (create, update or delete of one record) that did not reach the
// server and waits in a journal box until the replay sends it. Stored commands
// are never changed: they are read, deleted, or copied into an errors box.
class LocalCommand : public quorv::QuorvObject {
public:
    static constexpr const char* kCreate = "CREATE";
    static constexpr const char* kUpdate = "UPDATE";
    static constexpr const char* kDelete = "DELETE";

    struct Fields {
        QString id{};                // the record's id (for a create, the id the client gave it)
        QString entityType{};        // the record type's key in the replay's endpoint table
        QString action{};            // kCreate, kUpdate or kDelete
        Json data = Json::object();  // the record's JSON form when the write was made
        DateTime timestamp{};        // when the write was journaled (local time)
        std::optional<QString> businessId{};     // selected when the write was made
        std::optional<QString> corporationId{};  // selected when the write was made
        // The id of the user who made the write: only their session sends it.
        // Absent in commands stored by builds before it was kept.
        std::optional<QString> authorId{};
    };

    explicit LocalCommand(Fields fields);
    LocalCommand(const LocalCommand&) = delete;
    LocalCommand& operator=(const LocalCommand&) = delete;

    static std::shared_ptr<LocalCommand> create(Fields fields);

    const Fields& fields() const { return m_fields; }
    const QString& id() const { return m_fields.id; }
    const QString& entityType() const { return m_fields.entityType; }
    const QString& action() const { return m_fields.action; }
    const Json& data() const { return m_fields.data; }
    const DateTime& timestamp() const { return m_fields.timestamp; }
    const std::optional<QString>& businessId() const { return m_fields.businessId; }
    const std::optional<QString>& corporationId() const { return m_fields.corporationId; }
    const std::optional<QString>& authorId() const { return m_fields.authorId; }

    // A new command with the same fields, bound to no box.
    std::shared_ptr<LocalCommand> detachedCopy() const;

    // The same fields: the same command, also after a reload.
    bool sameAs(const LocalCommand& other) const;
    bool equals(const quorv::Record& other) const override;

    // The journal keeps times to the millisecond; commands are made that way so
    // that one compares equal to itself read back.
    static DateTime journalTime(const DateTime& time);

private:
    Fields m_fields;
};
