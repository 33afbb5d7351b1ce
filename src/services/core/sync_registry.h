#pragma once

#include <QString>

#include <optional>

// Where the replay sends each journaled record type: the endpoint table (every
// type any service journals, also of services built later), the create suffix
// of a type, and the types whose updates carry the id in the path.
class SyncRegistry {
public:
    static std::optional<QString> getEndpoint(const QString& entityType);

    // DELETE: endpoint + "/" + id; UPDATE: endpoint + "/" + id for the types
    // that carry it, else the endpoint; any other action (a create): endpoint +
    // the type's create suffix. Nothing for a type without an endpoint. The id
    // is one percent-encoded segment; an empty id, "." or ".." throw.
    static std::optional<QString> requestPath(const QString& entityType, const QString& action,
                                              const QString& id);
    // The types whose calls are answered with plain text (a new user's id)
    // rather than JSON.
    static bool answersWithText(const QString& entityType);
};
