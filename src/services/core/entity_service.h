#pragma once

#include <concepts>
#include <optional>
#include <vector>

#include "services/core/entity_service_base.h"
#include "util/date_time.h"
#include "util/registry.h"
#include "util/session_context.h"

// What the family needs of a record type.
template <typename T>
concept EntityRecord = requires(const T record, const Json json) {
    { T::fromJson(json) } -> std::same_as<T>;
    { record.toJson() } -> std::same_as<Json>;
    { record.id } -> std::convertible_to<std::optional<QString>>;
};

// The one implementation of the entity-service family for record type T. A
// member is an instance, or a thin subclass that adds its own calls:
//
//     class CorporationService : public EntityService<Corporation> {
//     public:
//         CorporationService()
//             : EntityService({.path = "/corporation", .boxName = "corporations",
//                              .scope = BoxScope::User, .entityType = "Corporation"}) {}
//     };
//
// Members whose writes have other names add them as one-line forwards.
template <EntityRecord T>
class EntityService : public EntityServiceBase {
public:
    explicit EntityService(EntityDescriptor descriptor, RecordForms forms = standardForms())
        : EntityServiceBase(std::move(descriptor), forms) {}

    // The server's rows (also boxed), or on any failure or other status the
    // box's rows filtered, sorted and paged locally. Never raises for the server.
    QCoro::Task<std::vector<T>> grid(RequestGrid grid) {
        const GridAnswer<T> answer = co_await gridAnswer(std::move(grid));
        std::vector<T> records = answer.records;
        co_return records;
    }
    // The same, telling whether the rows are the server's. A member that reads
    // its grid otherwise overrides this, and `grid` follows.
    virtual QCoro::Task<GridAnswer<T>> gridAnswer(RequestGrid grid) {
        const GridAnswer<Json> answer = co_await gridRecords(std::move(grid));
        GridAnswer<T> typed{decode(answer.records), answer.fromServer};
        co_return typed;
    }
    // The server's rows (also boxed); raises every failure, ApiException for
    // another status.
    QCoro::Task<std::vector<T>> gridOrThrow(RequestGrid grid) {
        const std::vector<Json> records = co_await gridRecordsOrThrow(std::move(grid));
        std::vector<T> typed = decode(records);
        co_return typed;
    }
    // The server's record (also boxed), else the boxed one; nothing when the
    // server says it is gone (the boxed copy goes too) or neither has it.
    QCoro::Task<std::optional<T>> getById(QString id) {
        const std::optional<Json> record = co_await fetchRecord(std::move(id));
        std::optional<T> typed = decodeOptional(record);
        co_return typed;
    }
    // The saved record: the server's, or when it could not be reached in time
    // the given one (with a new id when it had none), journaled and boxed.
    // ApiException for another status.
    QCoro::Task<std::optional<T>> post(T record) {
        std::optional<T> saved = co_await write(std::move(record), LocalCommand::kCreate);
        co_return saved;
    }
    // As post, after stamping updatedBy and updateTime (members that stamp).
    QCoro::Task<std::optional<T>> put(T record) {
        stampUpdate(record);
        std::optional<T> saved = co_await write(std::move(record), LocalCommand::kUpdate);
        co_return saved;
    }
    // The deleted record: the server's answer, or the boxed record when the
    // delete was journaled; nothing when the answer has no record or the box
    // did not hold it. ApiException for another status.
    QCoro::Task<std::optional<T>> deleteById(QString id) {
        const std::optional<Json> deleted = co_await sendDelete(std::move(id), standardDelete());
        std::optional<T> typed = decodeOptional(deleted);
        co_return typed;
    }

    static RecordForms standardForms() {
        return {[](const Json& json) { return T::fromJson(json).toJson(); },
                [](const Json& record) { return record; }};
    }

protected:
    QCoro::Task<std::optional<T>> write(T record, const char* action) {
        const WriteResult result =
            co_await sendWrite(standardWrite(QLatin1String(action)), record.toJson());
        std::optional<T> saved = adopt(std::move(record), result);
        co_return saved;
    }

    // The server's record, or the given one with the id it was journaled under.
    static T adopt(T given, const WriteResult& result) {
        if (result.fromServer) {
            return T::fromJson(result.record);
        }
        given.id = RecordBox::idOf(result.record);
        return given;
    }

    void stampUpdate(T& record) const {
        if constexpr (requires {
                          record.updatedBy = std::optional<QString>();
                          record.updateTime = DateTime();
                      }) {
            if (descriptor().stampsUpdates) {
                const auto* session = Registry::global().tryFind<SessionContext>();
                record.updatedBy = session ? session->currentUsername() : std::nullopt;
                record.updateTime = DateTime::now();
            }
        }
    }

    static std::vector<T> decode(const std::vector<Json>& records) {
        std::vector<T> typed;
        typed.reserve(records.size());
        for (const Json& record : records) {
            typed.push_back(T::fromJson(record));
        }
        return typed;
    }
    static std::optional<T> decodeOptional(const std::optional<Json>& record) {
        return record ? std::optional<T>(T::fromJson(*record)) : std::nullopt;
    }
};
