#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "util/grid/grid_evaluator.h"
#include "util/grid/request_grid.h"

// Whose boxes a service's records live in: the signed-in user's or the selected
// business's (as selected at the moment of each call).
enum class BoxScope { User, Business };

// How long a write waits for the server before it is journaled: the short
// Timeouts::entityWrite (the request runs on, and its late answer may be
// reconciled), or the request's own limit (a time-out is then a failure like
// any other, and nothing can come late).
enum class WriteWait { EntityWrite, Request };

// What getById does with a 404: drops the boxed copy and answers nothing, or
// answers from the box as for any other status.
enum class MissingRecord { Forget, FromBox };

// What a 200 to a create or update gives: the answer's record, boxed under its
// own id (Standard), or the record as sent, boxed, the answer not read (KeepSent).
enum class WritePlanName { Standard, KeepSent };

// What a 200 to a delete gives: the answer read as the record, nothing when it
// can't be read (Standard); a record that holds only the id, the answer not
// read (IdOnly); or the answer's record, else the copy the box held, else the
// id alone (KnownRecord: a delete the server took always answers a record, so
// a page never takes an empty body for "nothing deleted"). Either way the
// boxed copy goes.
enum class DeletePlanName { Standard, IdOnly, KnownRecord };

// What fixes one member of the entity-service family. Declared with designated
// initializers:
//
//     {.path = "/corporation", .boxName = "corporations", .scope = BoxScope::User,
//      .entityType = "Corporation"}
struct EntityDescriptor {
    QString path{};     // REST path; grid at path + "/grid", one record at path + "/" + id
    QString boxName{};  // base name of the record box
    BoxScope scope = BoxScope::Business;
    QString entityType{};       // the key of the entity in the replay's endpoint table
    GridOptions offlineGrid{};  // how the box answers a grid query
    bool stampsUpdates = true;  // put sets updatedBy and updateTime
    QString journalName = QStringLiteral("sync_journal");
    // No box and no journal: every call needs the server, a failure reaches
    // the caller and any status but 200 is an ApiException (getById: a 404
    // answers nothing).
    bool onlineOnly = false;
    WriteWait writeWait = WriteWait::EntityWrite;
    // Whether a late 200 to a write that was journaled replaces the boxed
    // record and drops the command; off, the command waits for the replay
    // (which passes it over while that first request still runs).
    bool reconcilesLateWrites = true;
    // The page size of an answer from the box to a request that sets none.
    int64_t offlinePageSize = 10;
    MissingRecord onMissingRecord = MissingRecord::Forget;
    bool stampsCreates = false;  // post sets updatedBy and updateTime too
    WritePlanName createPlan = WritePlanName::Standard;
    WritePlanName updatePlan = WritePlanName::Standard;
    DeletePlanName deletePlan = DeletePlanName::Standard;
    // Writes need the server as for onlineOnly (no journal, the request's own
    // limit, every failure raised) while reads keep the box, and a write's
    // answer goes into it.
    bool onlineOnlyWrites = false;
    // Any 2xx to a delete is success, an empty 204 included; otherwise only 200.
    bool deletesOnAny2xx = false;
    // A write of a record without an id is refused instead of being journaled
    // under a new command id.
    bool journalNeedsId = false;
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
