#pragma once

#include <QString>

#include "models/core/local_command.h"
#include "quorv/box.h"

#include <memory>
#include <vector>

// Entries of a journal's errors box: under the command's id, the map "type"
// (its entity type), "error" (why it left the journal) and "data" (its data).
class ErrorsBox {
public:
    // A rejected command: a later rejection of the same record replaces the
    // earlier entry.
    static void putRejected(quorv::Box& box, const LocalCommand& command, const QString& error);
    // Commands that can no longer be sent, in one write: each is kept beside
    // every other entry of the same record (under the id, then the id and "#2",
    // "#3" ...).
    static void keepUnsent(quorv::Box& box,
                           const std::vector<std::shared_ptr<LocalCommand>>& commands,
                           const QString& error);

    static quorv::Value entryOf(const LocalCommand& command, const QString& error);
};
