#include "services/core/user_service.h"

#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/registry.h"
#include "util/session_context.h"

namespace {

std::optional<User> userOf(const std::optional<Json>& record) {
    return record ? std::optional<User>(User::fromJson(*record)) : std::nullopt;
}

}  // namespace

UserService::UserService()
    : EntityServiceBase({.path = QStringLiteral("/users"),
                         .boxName = QStringLiteral("users"),
                         .scope = BoxScope::User,
                         .entityType = QStringLiteral("User")},
                        userForms()) {}

RecordForms UserService::userForms() {
    return {[](const Json& json) { return User::fromJson(json).toJson(); },
            [](const Json& record) {
                Json boxed = record;
                boxed.erase("password");
                return boxed;
            }};
}

QCoro::Task<std::vector<User>> UserService::grid() {
    const RecordBox box = recordBox();
    std::vector<Json> records;
    bool answered = false;
    try {
        const HResponse answer =
            co_await request("GET", ApiPath(descriptor().path)
                                        .query(QStringLiteral("page"), QStringLiteral("0"))
                                        .query(QStringLiteral("size"), QString::number(kListSize))
                                        .toString());
        if (answer.statusCode != 200) {
            throw apiExceptionFromResponse(answer);
        }
        records = decodeRecords(answer);
        box.putAll(records);
        answered = true;
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception&) {
        // Answered from the box below.
    }
    if (!answered) {
        records = box.all();
        if (records.size() > size_t(kListSize)) {
            records.resize(kListSize);
        }
    }
    std::vector<User> users;
    for (const Json& record : records) {
        users.push_back(User::fromJson(record));
    }
    co_return users;
}

QCoro::Task<std::optional<User>> UserService::getById(QString id) {
    const std::optional<Json> record = co_await fetchRecord(std::move(id));
    std::optional<User> user = userOf(record);
    co_return user;
}

QCoro::Task<std::optional<User>> UserService::post(User user) {
    const WriteResult result = co_await sendWrite(createPlan(), user.toJson());
    std::optional<User> saved = User::fromJson(result.record);
    co_return saved;
}

QCoro::Task<std::optional<User>> UserService::put(User user) {
    const auto* session = Registry::global().tryFind<SessionContext>();
    user.updatedBy = session ? session->currentUsername() : std::nullopt;
    user.updateTime = DateTime::now();
    const WriteResult result =
        co_await sendWrite(updatePlan(user.id.value_or(QString())), user.toJson());
    std::optional<User> saved = User::fromJson(result.record);
    co_return saved;
}

QCoro::Task<std::optional<QString>> UserService::deleteById(QString id) {
    const std::optional<Json> result = co_await sendDelete(std::move(id), deletePlan());
    std::optional<QString> text;
    if (result) {
        text = QString::fromStdString(result->get<std::string>());
    }
    co_return text;
}

EntityServiceBase::WritePlan UserService::createPlan() const {
    WritePlan plan;
    plan.action = QLatin1String(LocalCommand::kCreate);
    plan.method = "POST";
    plan.path = descriptor().path;
    // The answer is the new id as plain text.
    plan.onAnswer = [](const Json& sent, const HResponse& answer, const RecordBox& box) {
        Json record = sent;
        if (const QString id = answer.text(); !id.isEmpty()) {
            record["id"] = id.toStdString();
        }
        box.put(record);
        return WriteResult{record, false};
    };
    plan.onLateAnswer = [](const Json& sent, const HResponse& answer, const RecordBox& box) {
        const QString serverId = answer.text();
        const std::optional<QString> temporaryId = RecordBox::idOf(sent);
        if (serverId.isEmpty() || !temporaryId || serverId == *temporaryId) {
            return;
        }
        if (std::optional<Json> boxed = box.get(*temporaryId)) {
            (*boxed)["id"] = serverId.toStdString();
            box.remove(*temporaryId);
            box.put(*boxed);
        }
    };
    return plan;
}

EntityServiceBase::WritePlan UserService::updatePlan(const QString& id) const {
    WritePlan plan;
    plan.action = QLatin1String(LocalCommand::kUpdate);
    plan.method = "PUT";
    plan.path = recordPath(id);
    // Nothing of the answer is read; the box keeps what was sent.
    plan.onAnswer = [](const Json& sent, const HResponse&, const RecordBox& box) {
        box.put(sent);
        return WriteResult{sent, false};
    };
    plan.onLateAnswer = [](const Json&, const HResponse&, const RecordBox&) {};
    return plan;
}

EntityServiceBase::DeletePlan UserService::deletePlan() const {
    DeletePlan plan;
    plan.onAnswer = [](const QString& id, const HResponse& answer,
                       const RecordBox& box) -> std::optional<Json> {
        box.remove(id);
        return Json(answer.text().toStdString());
    };
    plan.onQueued = [](const QString& id, const Json&) { return Json(id.toStdString()); };
    return plan;
}
