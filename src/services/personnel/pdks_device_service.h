#pragma once

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "models/personnel/pdks_device.h"
#include "services/core/entity_service.h"

// The business's time-clock terminals, kept in its encrypted "pdks_devices"
// box and journaled as "PdksDevice" while the server cannot be reached. The
// terminal actions ask the server to act on a terminal; they wait for the
// request's own limit, are never journaled and never touch the box. Only
// `reanalyze` raises: the others turn every failure into false, none or an
// empty list.
class PdksDeviceService : public EntityService<PdksDevice> {
public:
    // A user list and whether the server gave one.
    struct UserList {
        std::vector<PdksDeviceUser> users;
        bool received = false;
    };

    PdksDeviceService();

    // 200 read as a status; none otherwise.
    QCoro::Task<std::optional<PdksDeviceStatus>> getStatus(QString id);
    // Each true exactly on 200.
    QCoro::Task<bool> clearLogs(QString id);
    QCoro::Task<bool> restartDevice(QString id);
    QCoro::Task<bool> syncTime(QString id);
    QCoro::Task<bool> triggerCollect(QString id);
    // The users of a 200 list; empty, and not received, for any other status,
    // any failure and any element that can't be read.
    QCoro::Task<UserList> userList(QString id);
    QCoro::Task<std::vector<PdksDeviceUser>> getUserList(QString id);
    QCoro::Task<bool> deleteUser(QString id, int64_t userId);
    // The bare text ON or OFF.
    QCoro::Task<bool> enableUser(QString id, int64_t userId, bool enabled);
    // The privilege ("USER" or "MANAGER") as bare text.
    QCoro::Task<bool> changeUserPrivilege(QString id, int64_t userId, QString privilege);
    // The name as bare text, as given.
    QCoro::Task<bool> changeUserName(QString id, int64_t userId, QString name);
    // 200 or 202; ApiException otherwise, network failures pass on.
    QCoro::Task<> reanalyze(QString id);

private:
    QString actionPath(const QString& id, const char* action) const;
    QString userPath(const QString& id, int64_t userId, const char* action = nullptr) const;
    static QCoro::Task<HResponse> send(QByteArray method, QString path);
    // True exactly on a 200; any failure is false.
    static QCoro::Task<bool> succeeds(QByteArray method, QString path);
    static QCoro::Task<bool> sendsText(QByteArray method, QString path, QByteArray body);
};
