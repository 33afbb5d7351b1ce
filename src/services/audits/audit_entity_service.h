#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>

#include "services/core/entity_service.h"
#include "util/console.h"

// The audit members of the family: the grid answers from the business's box
// when the server can't, and writes go to the server alone (no journal). A
// create accepts 200 and 201. A write's answer that is not the record fails
// the write like a lost connection does; a 200 to a delete is success even
// when its body is not the record. Once the server has taken a write, a box
// that can't follow (no business selected, say) is only told on the console.
template <EntityRecord T>
class AuditEntityService : public EntityService<T> {
public:
    AuditEntityService(QString path, QString boxName)
        : EntityService<T>({.path = std::move(path),
                            .boxName = std::move(boxName),
                            .stampsUpdates = false,
                            .offlinePageSize = 500,
                            .onlineOnlyWrites = true}) {}

    // The server's record; ApiException for a refusal, other failures pass on.
    QCoro::Task<T> post(T record) {
        T saved = co_await writeStrict(std::move(record), LocalCommand::kCreate);
        co_return saved;
    }
    QCoro::Task<T> put(T record) {
        T saved = co_await writeStrict(std::move(record), LocalCommand::kUpdate);
        co_return saved;
    }
    // The deleted record as answered, or one holding only the id; the boxed
    // copy goes either way.
    QCoro::Task<T> deleteById(QString id) {
        typename EntityServiceBase::DeletePlan plan = this->standardDelete();
        const RecordForms forms = this->forms();
        const QString path = this->descriptor().path;
        plan.onAnswer = [forms, path](const QString& deleted, const HResponse& answer,
                                      const RecordBox& box) -> std::optional<Json> {
            keepInBox(path, [&] { box.remove(deleted); });
            try {
                return forms.record(answer.json());
            } catch (const std::exception&) {
                return Json{{"id", deleted.toStdString()}};  // deleted all the same
            }
        };
        const std::optional<Json> result = co_await this->sendDelete(std::move(id), std::move(plan));
        if (!result) {
            throw std::runtime_error("nothing to delete");
        }
        T typed = T::fromJson(*result);
        co_return typed;
    }

private:
    // The server has the write; the box's copy only saves a later read.
    template <typename Change>
    static void keepInBox(const QString& path, Change change) {
        try {
            change();
        } catch (const std::exception& error) {
            AppConsole::line(path + u": kayıt kutuya yazılamadı: " + QString::fromUtf8(error.what()));
        }
    }

    QCoro::Task<T> writeStrict(T record, const char* action) {
        typename EntityServiceBase::WritePlan plan =
            this->standardWrite(QLatin1String(action));
        plan.acceptsCreated = plan.method == "POST";
        const RecordForms forms = this->forms();
        const QString path = this->descriptor().path;
        plan.onAnswer = [forms, path](const Json& sent, const HResponse& answer,
                                      const RecordBox& box) {
            Json stored = forms.record(answer.json());  // throws for a body that is no record
            keepInBox(path, [&] {
                const auto sentId = RecordBox::idOf(sent);
                const auto answeredId = RecordBox::idOf(stored);
                if (sentId && answeredId && *sentId != *answeredId) {
                    box.remove(*sentId);
                }
                box.put(stored);
            });
            return typename EntityServiceBase::WriteResult{std::move(stored), true};
        };
        const typename EntityServiceBase::WriteResult result =
            co_await this->sendWrite(std::move(plan), record.toJson());
        T saved = T::fromJson(result.record);
        co_return saved;
    }
};
