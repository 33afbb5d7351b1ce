#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "services/core/entity_service.h"
#include "util/console.h"
#include "util/http/api_exception.h"

// What the report services share: members of the family whose writes need
// the server (`onlineOnlyWrites`) and whose business box serves their lists. A list comes from the server on 200 and otherwise, on any failure at
// all, from the record box, all of it or the records of one key, with no grid
// filter, sort or page applied; only a failure of the box itself reaches the
// caller. A write goes to the server only: nothing is journaled, and the box
// changes only after the server's success.
template <EntityRecord T>
class ReportService : public EntityService<T> {
public:
    // Deletes take any 2xx as done: the server answers some with an empty 200
    // or a 204.
    explicit ReportService(EntityDescriptor descriptor)
        : EntityService<T>(withDeletesOnAny2xx(std::move(descriptor))) {}

    // The saved record: the server's (boxed), or the one sent when the answer
    // can't be read. POST succeeds on 200 or 201, PUT on 200; another status
    // raises ApiException; none for a failure that is no server answer. Once
    // the server accepted, a box that can't be written is only a console line:
    // telling the user it failed would have them send it again.
    QCoro::Task<std::optional<T>> post(T record) {
        std::optional<T> saved = co_await writeOnline(std::move(record), LocalCommand::kCreate);
        co_return saved;
    }
    QCoro::Task<std::optional<T>> put(T record) {
        std::optional<T> saved = co_await writeOnline(std::move(record), LocalCommand::kUpdate);
        co_return saved;
    }
    // The deleted record as the answer holds it; its box entry goes on any
    // 2xx. An answer without a record (an empty 200, a 204) gives the record
    // as the box held it, else one holding only the id: deleted all the same.
    // None only for a failure that is no server answer; ApiException for
    // another status.
    QCoro::Task<std::optional<T>> deleteById(QString id) {
        const RecordForms forms = this->forms();
        const QString path = this->descriptor().path;
        typename EntityServiceBase::DeletePlan plan;
        plan.onAnswer = [forms, path](const QString& deleted, const HResponse& answer,
                                      const RecordBox& box) -> std::optional<Json> {
            std::optional<Json> boxed;
            try {
                boxed = box.get(deleted);
            } catch (const std::exception&) {
                // No box to ask: the id stands for the record.
            }
            forget(box, deleted, path);
            try {
                return forms.record(answer.json());
            } catch (const std::exception&) {
                return boxed ? *boxed : Json{{"id", deleted.toStdString()}};
            }
        };
        try {
            const std::optional<Json> answered = co_await this->sendDelete(std::move(id), plan);
            std::optional<T> typed = EntityService<T>::decodeOptional(answered);
            co_return typed;
        } catch (const ApiException&) {
            throw;
        } catch (const std::exception&) {
            // No server answer: nothing changed here.
        }
        co_return std::nullopt;
    }

protected:
    static EntityDescriptor withDeletesOnAny2xx(EntityDescriptor descriptor) {
        descriptor.deletesOnAny2xx = true;
        return descriptor;
    }

    // Takes a deleted record's box entry; the server already deleted it, so a
    // box that can't be written is only told on the console.
    static void forget(const RecordBox& box, const QString& id, const QString& path) {
        try {
            box.remove(id);
        } catch (const std::exception& error) {
            tellBoxFailure(path, error);
        }
    }
    static void tellBoxFailure(const QString& path, const std::exception& error) {
        AppConsole::line(path + u": kayıt kutuya yazılamadı: " + QString::fromUtf8(error.what()));
    }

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

private:
    QCoro::Task<std::optional<T>> writeOnline(T record, const char* action) {
        typename EntityServiceBase::WritePlan plan =
            this->standardWrite(QLatin1String(action));
        plan.acceptsCreated = plan.method == "POST";
        const RecordForms forms = this->forms();
        const QString path = this->descriptor().path;
        plan.onAnswer = [forms, path](const Json& sent, const HResponse& answer,
                                      const RecordBox& box) {
            typename EntityServiceBase::WriteResult result{sent, false};
            try {
                result = {forms.record(answer.json()), true};
            } catch (const std::exception&) {
                // Accepted all the same: the record as sent stands for it.
            }
            try {
                box.put(result.record);
            } catch (const std::exception& error) {
                tellBoxFailure(path, error);
            }
            return result;
        };
        plan.onLateAnswer = {};
        try {
            const typename EntityServiceBase::WriteResult result =
                co_await this->sendWrite(plan, record.toJson());
            std::optional<T> saved = EntityService<T>::adopt(std::move(record), result);
            co_return saved;
        } catch (const ApiException&) {
            throw;
        } catch (const std::exception&) {
            // No server answer: neither journaled nor boxed.
        }
        co_return std::nullopt;
    }
};
