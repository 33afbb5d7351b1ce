/*
 * Asks the server to act on time-clock terminals and reduces each answer to a bool, an optional or
 * a list. Paths are built by actionPath and userPath. Requests without a body go through send,
 * which succeeds wraps into a yes or no, while bare text goes through sendsText with a client of
 * its own. Except in reanalyze, exceptions are caught here, so a caller sees the same result for a
 * refused request, a broken connection and an unreadable answer.
 */
#include "services/personnel/pdks_device_service.h"

#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/h_client.h"

namespace {

// The first form is PdksDevice's own check; the second returns the record as it came, so that step
// rewrites nothing.
RecordForms deviceForms() {
    return {&PdksDevice::checked, [](const Json& record) { return record; }};
}

}  // namespace

PdksDeviceService::PdksDeviceService()
    : EntityService({.path = QStringLiteral("/pdks-device"),
                     .boxName = QStringLiteral("pdks_devices"),
                     .scope = BoxScope::Business,
                     .entityType = QStringLiteral("PdksDevice"),
                     .deletePlan = DeletePlanName::KnownRecord},
                    deviceForms()) {}

// The action is appended as it stands, without encoding, so it must already be a valid path part;
// the callers here pass literals such as "status".
QString PdksDeviceService::actionPath(const QString& id, const char* action) const {
    return recordPath(id) + u'/' + QLatin1String(action);
}

// Puts the user's number below the terminal's "users" path. User 42 with "enable" ends in
// "/users/42/enable"; with no action it ends in "/users/42", which is the path deleteUser needs.
QString PdksDeviceService::userPath(const QString& id, int64_t userId, const char* action) const {
    QString path = ApiPath(actionPath(id, "users")).segment(QString::number(userId)).toString();
    // Without this test a null action would still add the slash and change the path of the user
    // itself.
    if (action) {
        path += u'/' + QLatin1String(action);
    }
    return path;
}

// Sends a request without a body and leaves the status to the caller; exceptions pass through,
// which reanalyze relies on.
QCoro::Task<HResponse> PdksDeviceService::send(QByteArray method, QString path) {
    std::optional<Json> noBody;
    QCoro::Task<HResponse> sending = request(std::move(method), std::move(path), std::move(noBody));
    HResponse answer = co_await std::move(sending);
    co_return answer;
}

// The await sits inside the try because a failed request raises its error when the coroutine
// resumes there. Only 200 is true: a 202 or 204 gives false as well.
QCoro::Task<bool> PdksDeviceService::succeeds(QByteArray method, QString path) {
    try {
        QCoro::Task<HResponse> sending = send(std::move(method), std::move(path));
        const HResponse answer = co_await std::move(sending);
        co_return answer.statusCode == 200;
    } catch (const std::exception&) {
        co_return false;
    }
}

// Any method other than "POST" is sent as PUT, so pass one of these two only.
QCoro::Task<bool> PdksDeviceService::sendsText(QByteArray method, QString path, QByteArray body) {
    try {
        // The client is a local of the coroutine, so it stays alive until the answer has arrived.
        HClient client(Registry::global().find<SessionContext>());
        HttpHeaders headers;
        // Only the chosen branch is evaluated, so path and body are moved once although both
        // branches name them.
        QCoro::Task<HResponse> sending =
            method == "POST" ? client.postAsString(std::move(path), std::move(body), headers)
                             : client.putAsString(std::move(path), std::move(body), headers);
        const HResponse answer = co_await std::move(sending);
        co_return answer.statusCode == 200;
    } catch (const std::exception&) {
        co_return false;
    }
}

// The try also covers reading the body, so a 200 whose content cannot be parsed gives none, just
// like another status.
QCoro::Task<std::optional<PdksDeviceStatus>> PdksDeviceService::getStatus(QString id) {
    try {
        QString path = actionPath(id, "status");
        QCoro::Task<HResponse> sending = send("GET", std::move(path));
        const HResponse answer = co_await std::move(sending);
        if (answer.statusCode != 200) {
            co_return std::nullopt;
        }
        std::optional<PdksDeviceStatus> status = PdksDeviceStatus::fromJson(answer.json());
        co_return status;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

// succeeds already turns a failed request into false; the try here adds the building of the path,
// so done stays false whatever throws. The other bool actions follow the same pattern.
QCoro::Task<bool> PdksDeviceService::clearLogs(QString id) {
    bool done = false;
    try {
        QString path = actionPath(id, "logs");
        QCoro::Task<bool> sending = succeeds("DELETE", std::move(path));
        done = co_await std::move(sending);
    } catch (const std::exception&) {
    }
    co_return done;
}

QCoro::Task<bool> PdksDeviceService::restartDevice(QString id) {
    bool done = false;
    try {
        QString path = actionPath(id, "restart");
        QCoro::Task<bool> sending = succeeds("POST", std::move(path));
        done = co_await std::move(sending);
    } catch (const std::exception&) {
    }
    co_return done;
}

QCoro::Task<bool> PdksDeviceService::syncTime(QString id) {
    bool done = false;
    try {
        QString path = actionPath(id, "time");
        QCoro::Task<bool> sending = succeeds("PUT", std::move(path));
        done = co_await std::move(sending);
    } catch (const std::exception&) {
    }
    co_return done;
}

QCoro::Task<bool> PdksDeviceService::triggerCollect(QString id) {
    bool done = false;
    try {
        QString path = actionPath(id, "collect");
        QCoro::Task<bool> sending = succeeds("POST", std::move(path));
        done = co_await std::move(sending);
    } catch (const std::exception&) {
    }
    co_return done;
}

// The received flag is what separates a terminal without users from a failed read, since both give
// an empty vector.
QCoro::Task<PdksDeviceService::UserList> PdksDeviceService::userList(QString id) {
    UserList list;
    try {
        QString path = actionPath(id, "users");
        QCoro::Task<HResponse> sending = send("GET", std::move(path));
        const HResponse answer = co_await std::move(sending);
        if (answer.statusCode != 200) {
            co_return list;
        }
        const Json users = answer.json();
        if (!users.is_array()) {
            co_return list;
        }
        for (const Json& user : users) {
            list.users.push_back(PdksDeviceUser::fromJson(user));
        }
        // Set only after the last element has been read, so true means the list is complete; the
        // early returns above leave it false.
        list.received = true;
    } catch (const std::exception&) {
        // Drops the users read before the failure: if the third of five cannot be read, the first
        // two go too, and no partial list reaches the caller.
        list.users.clear();
    }
    co_return list;
}

// Drops the received flag, so an empty result may mean no users or a failure; call userList where
// that matters.
QCoro::Task<std::vector<PdksDeviceUser>> PdksDeviceService::getUserList(QString id) {
    QCoro::Task<UserList> reading = userList(std::move(id));
    UserList list = co_await std::move(reading);
    co_return std::move(list.users);
}

QCoro::Task<bool> PdksDeviceService::deleteUser(QString id, int64_t userId) {
    bool done = false;
    try {
        QString path = userPath(id, userId);
        QCoro::Task<bool> sending = succeeds("DELETE", std::move(path));
        done = co_await std::move(sending);
    } catch (const std::exception&) {
    }
    co_return done;
}

QCoro::Task<bool> PdksDeviceService::enableUser(QString id, int64_t userId, bool enabled) {
    bool done = false;
    try {
        QString path = userPath(id, userId, "enable");
        // The wanted state travels in the body alone; the path is the same for switching on and
        // off.
        QByteArray body = enabled ? QByteArrayLiteral("ON") : QByteArrayLiteral("OFF");
        QCoro::Task<bool> sending = sendsText("PUT", std::move(path), std::move(body));
        done = co_await std::move(sending);
    } catch (const std::exception&) {
    }
    co_return done;
}

QCoro::Task<bool> PdksDeviceService::changeUserPrivilege(QString id, int64_t userId,
                                                         QString privilege) {
    bool done = false;
    try {
        QString path = userPath(id, userId, "privilege");
        // The text is not checked against the known privileges here; whatever the caller passes is
        // sent.
        QByteArray body = privilege.toUtf8();
        QCoro::Task<bool> sending = sendsText("PUT", std::move(path), std::move(body));
        done = co_await std::move(sending);
    } catch (const std::exception&) {
    }
    co_return done;
}

QCoro::Task<bool> PdksDeviceService::changeUserName(QString id, int64_t userId, QString name) {
    bool done = false;
    try {
        QString path = userPath(id, userId, "name");
        // Encoded as UTF-8 without trimming, so surrounding spaces are sent too.
        QByteArray body = name.toUtf8();
        QCoro::Task<bool> sending = sendsText("PUT", std::move(path), std::move(body));
        done = co_await std::move(sending);
    } catch (const std::exception&) {
    }
    co_return done;
}

// Has no try, unlike the other actions, so the caller must be ready for exceptions.
QCoro::Task<> PdksDeviceService::reanalyze(QString id) {
    QString path = actionPath(id, "ai-reanalyze");
    QCoro::Task<HResponse> sending = send("POST", std::move(path));
    const HResponse answer = co_await std::move(sending);
    // 202 means accepted, not finished, so a normal return does not prove that the analysis is
    // done.
    if (answer.statusCode != 200 && answer.statusCode != 202) {
        throw apiExceptionFromResponse(answer);
    }
}
