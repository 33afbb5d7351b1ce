#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <vector>

#include "services/core/entity_service_base.h"
#include "util/http/api_exception.h"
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

// Reads each row of a list answer (on a worker thread) into `rows`, giving
// back its checked form; also for members built on EntityServiceBase alone.
template <EntityRecord T>
ListAnswer::RowReader listRowReader(RecordForms forms, std::shared_ptr<std::vector<T>> rows);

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
    // Rows that can't be read are left out (a console line names each).
    QCoro::Task<std::vector<T>> grid(RequestGrid grid) {
        GridAnswer<T> answer = co_await gridAnswer(std::move(grid));
        std::vector<T> records = std::move(answer.records);
        co_return records;
    }
    // The same, telling whether the rows are the server's. A member that reads
    // its grid otherwise overrides this, and `grid` follows.
    virtual QCoro::Task<GridAnswer<T>> gridAnswer(RequestGrid grid) {
        auto rows = std::make_shared<std::vector<T>>();
        ListAnswer::RowReader reader = rowReader(rows);
        GridRows answer = co_await gridRecords(std::move(grid), std::move(reader));
        GridAnswer<T> typed{answer.fromServer ? std::move(*rows) : decode(answer.local),
                            answer.fromServer};
        co_return typed;
    }
    // The server's rows (also boxed); raises every failure, ApiException for
    // another status.
    QCoro::Task<std::vector<T>> gridOrThrow(RequestGrid grid) {
        auto rows = std::make_shared<std::vector<T>>();
        ListAnswer::RowReader reader = rowReader(rows);
        co_await gridRecordsOrThrow(std::move(grid), std::move(reader));
        std::vector<T> typed = std::move(*rows);
        co_return typed;
    }
    // The server's record (also boxed), else the boxed one; nothing when the
    // server says it is gone (the boxed copy goes too, unless the descriptor
    // answers a 404 from the box) or neither has it.
    QCoro::Task<std::optional<T>> getById(QString id) {
        const std::optional<Json> record = co_await fetchRecord(std::move(id));
        std::optional<T> typed = decodeOptional(record);
        co_return typed;
    }
    // The saved record: the server's, or when it could not be reached in time
    // the given one (with a new id when it had none), journaled and boxed.
    // ApiException for another status.
    // Stamped as put is for members with stampsCreates.
    QCoro::Task<std::optional<T>> post(T record) {
        if (descriptor().stampsCreates) {
            stampAuthor(record);
        }
        std::optional<T> saved = co_await write(std::move(record), LocalCommand::kCreate);
        co_return saved;
    }
    // As post, after stamping updatedBy and updateTime (members that stamp).
    QCoro::Task<std::optional<T>> put(T record) {
        if (descriptor().stampsUpdates) {
            stampAuthor(record);
        }
        std::optional<T> saved = co_await write(std::move(record), LocalCommand::kUpdate);
        co_return saved;
    }
    // The deleted record: the server's answer (as the descriptor's delete plan
    // reads it), or the boxed record when the delete was journaled; nothing
    // when the answer has no record or the box did not hold it. ApiException
    // for another status.
    QCoro::Task<std::optional<T>> deleteById(QString id) {
        const std::optional<Json> deleted = co_await sendDelete(std::move(id), deletePlan());
        std::optional<T> typed = decodeOptional(deleted);
        co_return typed;
    }

    static RecordForms standardForms() {
        return {[](const Json& json) { return T::fromJson(json).toJson(); },
                [](const Json& record) { return record; }};
    }

protected:
    // POST without a body to "<path>/<id>/<action>": the server's record
    // replaces the boxed one (in the box of the business it was asked in).
    // ApiException for another status than 200; failures on the way (no
    // answer, an unreadable body) pass on, and nothing is journaled.
    QCoro::Task<T> postRecordAction(QString id, QString action) {
        const RecordBox box = recordBox();
        QByteArray method("POST");
        QString path = recordPath(id) + u'/' + action;
        std::optional<Json> noBody;
        const HResponse answer = co_await request(method, path, noBody);
        if (answer.statusCode != 200) {
            throw apiExceptionFromResponse(answer);
        }
        T changed = T::fromJson(answer.json());
        box.put(changed.toJson());
        co_return changed;
    }

    QCoro::Task<std::optional<T>> write(T record, const char* action) {
        const WriteResult result =
            co_await sendWrite(writePlan(QLatin1String(action)), record.toJson());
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

    // updatedBy: the signed-in user's name; updateTime: now.
    static void stampAuthor(T& record) {
        if constexpr (requires {
                          record.updatedBy = std::optional<QString>();
                          record.updateTime = DateTime();
                      }) {
            const auto* session = Registry::global().tryFind<SessionContext>();
            record.updatedBy = session ? session->currentUsername() : std::nullopt;
            record.updateTime = DateTime::now();
        }
    }

    ListAnswer::RowReader rowReader(std::shared_ptr<std::vector<T>> rows) const {
        return listRowReader(forms(), std::move(rows));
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

template <EntityRecord T>
ListAnswer::RowReader listRowReader(RecordForms forms, std::shared_ptr<std::vector<T>> rows) {
    // With the standard forms one decoding does for both.
    if (forms.record == EntityService<T>::standardForms().record) {
        return [rows](const Json& row) {
            T record = T::fromJson(row);
            Json checked = record.toJson();
            rows->push_back(std::move(record));
            return checked;
        };
    }
    return [rows, forms](const Json& row) {
        Json checked = forms.record(row);
        rows->push_back(T::fromJson(checked));
        return checked;
    };
}
