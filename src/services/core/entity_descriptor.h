#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "util/grid/grid_evaluator.h"
#include "util/grid/request_grid.h"

// Whose boxes a service's records live in: the signed-in user's or the selected
// business's (as selected at the moment of each call).
enum class BoxScope { User, Business };

// What fixes one member of the entity-service family. Declared with designated
// initializers:
//
//     {.path = "/corporation", .boxName = "corporations", .scope = BoxScope::User,
//      .entityType = "Corporation"}
struct EntityDescriptor {
    QString path;     // REST path; grid at path + "/grid", one record at path + "/" + id
    QString boxName;  // base name of the record box
    BoxScope scope = BoxScope::Business;
    QString entityType;         // the key of the entity in the replay's endpoint table
    GridOptions offlineGrid{};  // how the box answers a grid query
    bool stampsUpdates = true;  // put sets updatedBy and updateTime
    QString journalName = QStringLiteral("sync_journal");
};

// A grid answer and where it came from.
template <typename Record>
struct GridAnswer {
    std::vector<Record> records;
    bool fromServer = false;

    // The server's whole list: a server answer to the first page that holds
    // fewer rows than the page size asked for.
    bool isComplete(const RequestGrid& grid) const {
        return fromServer && grid.page.value_or(0) == 0 && grid.pageSize &&
               static_cast<int64_t>(records.size()) < *grid.pageSize;
    }
};
