#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "services/core/entity_service.h"

// What the report services share: the record's family member with a list
// read of their own. A list comes from the server on 200 and otherwise, on
// any failure at all, from the record box, all of it or the records of one
// key, with no grid filter, sort or page applied. Only a failure of the box
// itself reaches the caller.
template <EntityRecord T>
class ReportService : public EntityService<T> {
public:
    using EntityService<T>::EntityService;

protected:
    struct ListRead {
        QByteArray method;
        // Built inside the guard: an id that can't be a path segment falls back.
        std::function<QString()> path;
        std::optional<Json> body = std::nullopt;
        // The server's records are written into the box.
        bool boxed = false;
        // Which boxed records the fallback answers with.
        std::function<bool(const T&)> keep = [](const T&) { return true; };
    };

    QCoro::Task<std::vector<T>> readList(ListRead read) {
        const RecordBox box = this->recordBox();
        try {
            const QString path = read.path();
            const HResponse answer =
                co_await EntityServiceBase::request(read.method, path, read.body);
            if (answer.statusCode == 200) {
                std::vector<Json> records = this->decodeRecords(answer);
                if (read.boxed) {
                    box.putAll(records);
                }
                std::vector<T> typed = EntityService<T>::decode(records);
                co_return typed;
            }
        } catch (const std::exception&) {
            // Answered from the box below.
        }
        std::vector<T> kept;
        for (const Json& record : box.all()) {
            T typed = T::fromJson(record);
            if (read.keep(typed)) {
                kept.push_back(std::move(typed));
            }
        }
        co_return kept;
    }
};
