/*
 * Serves the user records and the administration calls around them. Reads and writes of records go
 * through the base class, which gets the plans built here: how to send a create, update or delete,
 * and what its answer does to the box. The administration calls bypass box and journal and go
 * straight to request, most of them through sendFlag or readTexts, which turn failures into false
 * or an empty list. cloneFrom and fetchUserGroupPathsOrThrow raise their failures instead, for
 * callers that must know.
 */
#include "services/core/user_service.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "services/core/entity_service.h"
#include "util/clock_wait.h"
#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/decode_list_json.h"
#include "util/http/network_exception.h"
#include "util/json_error.h"
#include "util/json_qt.h"
#include "util/registry.h"
#include "util/session_context.h"

namespace {

std::optional<User> userOf(const std::optional<Json>& record) {
    return record ? std::optional<User>(User::fromJson(*record)) : std::nullopt;
}

QStringList textsOf(const HResponse& answer) {
    QStringList texts;
    // An element that is not a string is kept as its JSON text, so the number 42 becomes "42".
    for (const Json& element : decodeListJson(answer.body)) {
        texts.append(element.is_string() ? QString::fromStdString(element.get<std::string>())
                                         : QString::fromStdString(element.dump()));
    }
    return texts;
}

const QByteArray kGet("GET");
const QByteArray kPost("POST");
const QByteArray kDelete("DELETE");

bool worthRetrying(int status) {
    // 429 and the 5xx statuses may pass with time; a 404 or 403 would be the same on the next try,
    // so it is final.
    return status == 429 || status >= 500;
}

bool worthRetrying(const NetworkException& error) {
    return error.isTimeout() || error.isSocket() || error.kind() == NetworkException::Kind::Client;
}

}  // namespace

UserService::UserService()
    : EntityServiceBase({.path = QStringLiteral("/users"),
                         .boxName = QStringLiteral("users"),
                         .scope = BoxScope::User,
                         .entityType = QStringLiteral("User")},
                        userForms())
    , m_retryWait(waitOnClock) {}

RecordForms UserService::userForms() {
    // The first function passes a record through User and back, leaving it in the form User
    // writes. The second works on a copy, so taking the password out does not change the caller's
    // record.
    return {[](const Json& json) { return User::fromJson(json).toJson(); },
            [](const Json& record) {
                Json boxed = record;
                boxed.erase("password");
                return boxed;
            }};
}

QCoro::Task<std::vector<User>> UserService::grid() {
    // One box serves the whole call: it is handed to takeListAnswer with the answer and read again
    // in the fallback.
    const RecordBox box = recordBox();
    // Shared between this coroutine and the row reader, so the vector stays alive as long as
    // either of them needs it.
    auto rows = std::make_shared<std::vector<User>>();
    try {
        HResponse answer =
            co_await request(kGet, ApiPath(descriptor().path)
                                       .query(QStringLiteral("page"), QStringLiteral("0"))
                                       .query(QStringLiteral("size"), QString::number(kListSize))
                                       .toString());
        if (answer.statusCode != 200) {
            throw apiExceptionFromResponse(answer);
        }
        ListAnswer::RowReader reader = listRowReader(forms(), rows);
        co_await takeListAnswer(std::move(answer), std::move(reader), box);
        std::vector<User> users = std::move(*rows);
        co_return users;
    } catch (const ApiException&) {
        // This handler has to stand before the general one, or a refusal by the server would be
        // hidden behind the rows of the box.
        throw;
    } catch (const std::exception&) {
        // Answered from the box below.
    }
    std::vector<Json> records = box.all();
    // The fallback keeps to the size of the server's page: of 1200 boxed records the first 1000
    // are returned.
    if (records.size() > size_t(kListSize)) {
        records.resize(kListSize);
    }
    std::vector<User> users;
    users.reserve(records.size());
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
    // The stamps go on this call's own copy of the user. Without a session the updatedBy that came
    // in is cleared, not kept.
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
        // get throws for anything but a JSON string, so both functions in deletePlan that produce
        // a result must return one.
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
    plan.answer = DeliveryAnswer::Expect::TextBody;
    plan.onAnswer = [](const Json& sent, const HResponse& answer, const RecordBox& box) {
        // The answer carries only an id, so the saved record is what was sent with that id put in.
        // An empty answer leaves the id as it was sent.
        Json record = sent;
        if (const QString id = answer.text(); !id.isEmpty()) {
            record["id"] = id.toStdString();
        }
        box.put(record);
        return WriteResult{record, false};
    };
    // Runs for a create whose answer comes late, when the user may already be boxed under the
    // temporary id.
    plan.onLateAnswer = [](const Json& sent, const HResponse& answer, const RecordBox& box) {
        const QString serverId = answer.text();
        const std::optional<QString> temporaryId = RecordBox::idOf(sent);
        // There is nothing to move without both ids, or when they are equal; in that last case the
        // removal below would be pointless.
        if (serverId.isEmpty() || !temporaryId || serverId == *temporaryId) {
            return;
        }
        // The move starts from the boxed record, not from the one sent, so changes made to it in
        // the meantime survive. If the user has left the box, it is not put back.
        if (std::optional<Json> boxed = box.get(*temporaryId)) {
            (*boxed)["id"] = serverId.toStdString();
            // The old entry has to go, or the user would be listed twice: sent as "tmp" and
            // answered with "42", it stays only under "42".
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
    plan.answer = DeliveryAnswer::Expect::TextBody;
    // Nothing of the answer is read; the box keeps what was sent.
    plan.onAnswer = [](const Json& sent, const HResponse&, const RecordBox& box) {
        box.put(sent);
        return WriteResult{sent, false};
    };
    // Deliberately empty: the box may hold a newer edit by now, and putting the sent record would
    // overwrite it.
    plan.onLateAnswer = [](const Json&, const HResponse&, const RecordBox&) {};
    return plan;
}

EntityServiceBase::DeletePlan UserService::deletePlan() const {
    DeletePlan plan;
    plan.answer = DeliveryAnswer::Expect::TextBody;
    plan.onAnswer = [](const QString& id, const HResponse& answer,
                       const RecordBox& box) -> std::optional<Json> {
        box.remove(id);
        return Json(answer.text().toStdString());
    };
    // A queued delete has no answer yet, so the id stands in for the text, as a JSON string like
    // the one above.
    plan.onQueued = [](const QString& id, const Json&) { return Json(id.toStdString()); };
    return plan;
}

QString UserService::userPath(const QString& id, const char* tail) const {
    // userPath("7", "clone") gives /users/7/clone. The id is encoded as one segment, so a slash
    // inside it cannot add a level to the path.
    return ApiPath(descriptor().path).segment(id).segment(QString::fromLatin1(tail)).toString();
}

QString UserService::reportFolderRolePath(const QString& userId, const QString& folderId,
                                          const QString& role) const {
    // Continues the path userPath has already encoded; only the new segments are encoded here.
    // User 7, folder 3 and role "editor" give /users/7/report-folders/3/roles/editor.
    return ApiPath(userPath(userId, "report-folders"))
        .segment(folderId)
        .segment(QStringLiteral("roles"))
        .segment(role)
        .toString();
}

QString UserService::businessModuleRolePath(const QString& userId, const QString& businessId,
                                            const QString& module, const QString& role) const {
    // An empty module is refused by ApiPath: such a role can't be sent.
    return ApiPath(userPath(userId, "businesses"))
        .segment(businessId)
        .segment(QStringLiteral("modules"))
        .segment(module)
        .segment(QStringLiteral("roles"))
        .segment(role)
        .toString();
}

QCoro::Task<bool> UserService::sendFlag(QByteArray method, PathFn path, int alsoAccepted) {
    try {
        // The path is built inside the try, which is why callers pass a function: an id that
        // cannot stand in a path then ends as false, not as an exception. Callers without a second
        // accepted status pass 0, which no HTTP answer has.
        const HResponse answer = co_await request(std::move(method), path());
        co_return answer.statusCode == 200 || answer.statusCode == alsoAccepted;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<QStringList> UserService::readTexts(PathFn path) {
    try {
        // Building the path, sending and decoding all happen inside the try, so a malformed 200
        // body also ends as an empty list.
        const HResponse answer = co_await request(kGet, path());
        if (answer.statusCode == 200) {
            co_return textsOf(answer);
        }
    } catch (const std::exception&) {
        // Empty, as for any other status.
    }
    co_return QStringList{};
}

QCoro::Task<Json> UserService::cloneFrom(QString sourceId, User newUser) {
    const QString path = userPath(sourceId, "clone");
    // Nothing is caught here: a bad id throws before anything is sent, and a network failure
    // reaches the caller unchanged.
    const HResponse answer = co_await request(kPost, path, newUser.toJson());
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    Json body = JsonQt::parse(answer.body);
    if (!body.is_object()) {
        throw JsonError("a clone answer must be an object");
    }
    co_return body;
}

QCoro::Task<std::optional<bool>> UserService::isUsernameAvailable(QString username) {
    try {
        const QString path = ApiPath(descriptor().path + QStringLiteral("/username-available"))
                                 .query(QStringLiteral("username"), username.trimmed())
                                 .toString();
        const HResponse answer = co_await request(kGet, path);
        if (answer.statusCode == 200) {
            const Json body = JsonQt::parse(answer.body);
            // Only a JSON true counts as free. A missing member, the text "true" or a body that is
            // no object all give false, while a body that cannot be parsed gives nothing.
            const bool available = body.is_object() && body.value("available", Json()) == true;
            co_return available;
        }
    } catch (const std::exception&) {
        // Unknown.
    }
    co_return std::nullopt;
}

QCoro::Task<bool> UserService::deactivateUser(QString id) {
    // The lambda copies the id, so it stays valid while sendFlag is suspended. This is the one
    // flag call that also takes 204 as success.
    const PathFn path = [=, this] { return userPath(id, "deactivate"); };
    const bool done = co_await sendFlag(kPost, path, 204);
    co_return done;
}

QCoro::Task<bool> UserService::hasMobileAccess(QString id) {
    try {
        const HResponse answer = co_await request(kGet, userPath(id, "mobile-access"));
        // The body itself has to be the JSON value true; an object or the text "true" counts as no
        // access.
        co_return answer.statusCode == 200 && JsonQt::parse(answer.body) == true;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<bool> UserService::grantMobileAccess(QString id) {
    const PathFn path = [=, this] { return userPath(id, "mobile-access"); };
    const bool done = co_await sendFlag(kPost, path, 0);
    co_return done;
}

QCoro::Task<bool> UserService::revokeMobileAccess(QString id) {
    // Same path as the grant; only the method tells the two apart.
    const PathFn path = [=, this] { return userPath(id, "mobile-access"); };
    const bool done = co_await sendFlag(kDelete, path, 0);
    co_return done;
}

QCoro::Task<QStringList> UserService::getUserCorporationIds(QString id) {
    const PathFn path = [=, this] { return userPath(id, "corporations"); };
    QStringList ids = co_await readTexts(path);
    co_return ids;
}

QCoro::Task<bool> UserService::assignCorporation(QString userId, QString corporationId) {
    const PathFn path = [=, this] {
        // The corporation is named in the path and no body is sent. removeCorporation must build
        // the same path to undo this.
        return ApiPath(userPath(userId, "corporations")).segment(corporationId).toString();
    };
    const bool done = co_await sendFlag(kPost, path, 0);
    co_return done;
}

QCoro::Task<bool> UserService::removeCorporation(QString userId, QString corporationId) {
    const PathFn path = [=, this] {
        return ApiPath(userPath(userId, "corporations")).segment(corporationId).toString();
    };
    const bool done = co_await sendFlag(kDelete, path, 0);
    co_return done;
}

QCoro::Task<QStringList> UserService::getUserGroupPaths(QString id) {
    const PathFn path = [=, this] { return userPath(id, "group-paths"); };
    QStringList paths = co_await readTexts(path);
    co_return paths;
}

QCoro::Task<QStringList> UserService::fetchUserGroupPathsOrThrow(QString id) {
    // Built once, before the loop, so an id that cannot stand in a path raises at once and uses up
    // no tries.
    const QString path = userPath(id, "group-paths");
    for (int attempt = 1;; ++attempt) {
        const bool lastTry = attempt >= kGroupPathTries;
        // Stays empty after a network failure worth another try. The handler then just ends and
        // the wait follows below, since co_await is not allowed inside a handler.
        std::optional<HResponse> answer;
        try {
            answer = co_await request(kGet, path);
        } catch (const NetworkException& error) {
            if (lastTry || !worthRetrying(error)) {
                throw;
            }
        }
        if (answer) {
            if (answer->statusCode == 200) {
                // Decoding happens outside the try, so an unreadable body is raised without
                // another attempt.
                co_return textsOf(*answer);
            }
            if (lastTry || !worthRetrying(answer->statusCode)) {
                throw std::runtime_error("group-paths HTTP " + std::to_string(answer->statusCode));
            }
        }
        // The local copy keeps the function alive through the whole wait, even if setRetryWait
        // replaces the member meanwhile.
        const RetryWait wait = m_retryWait;
        // The wait grows with the attempt: 600 * 1 ms, then 600 * 2 ms. The third failure has
        // thrown before it gets here.
        co_await wait(kGroupPathRetryStep * attempt);
    }
}

QCoro::Task<bool> UserService::assignReportFolderRole(QString userId, QString folderId,
                                                      QString role) {
    const PathFn path = [=, this] { return reportFolderRolePath(userId, folderId, role); };
    const bool done = co_await sendFlag(kPost, path, 0);
    co_return done;
}

QCoro::Task<bool> UserService::removeReportFolderRole(QString userId, QString folderId,
                                                      QString role) {
    // Has to name the role by the same path as the assignment, which is why both use
    // reportFolderRolePath.
    const PathFn path = [=, this] { return reportFolderRolePath(userId, folderId, role); };
    const bool done = co_await sendFlag(kDelete, path, 0);
    co_return done;
}

QCoro::Task<bool> UserService::assignBusinessModuleRole(QString userId, QString businessId,
                                                        QString module, QString role) {
    const PathFn path = [=, this] {
        return businessModuleRolePath(userId, businessId, module, role);
    };
    // An empty module makes the path function throw inside sendFlag, so the caller gets false and
    // no request goes out.
    const bool done = co_await sendFlag(kPost, path, 0);
    co_return done;
}

QCoro::Task<bool> UserService::removeBusinessModuleRole(QString userId, QString businessId,
                                                        QString module, QString role) {
    const PathFn path = [=, this] {
        return businessModuleRolePath(userId, businessId, module, role);
    };
    // Removal goes through the same path function, so it too answers false for an empty module.
    const bool done = co_await sendFlag(kDelete, path, 0);
    co_return done;
}
