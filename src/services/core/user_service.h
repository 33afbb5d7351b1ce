#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "models/core/user.h"
#include "services/core/entity_service_base.h"

// Users of the administration, kept in the user's encrypted "users" box; a
// member of the family with the resource's own answers:
// - the list is one GET of the first 1000 (another status raises ApiException;
//   without the server the box's first 1000, unfiltered);
// - a create is answered with the new id as plain text, an update and a delete
//   with nothing to read (a delete's result is the answer's text);
// - updates carry the id in the path;
// - a late create moves the boxed user to the server's id, other late answers
//   only drop their command.
// Passwords travel in journaled commands (encrypted) but never into the box.
class UserService : public EntityServiceBase {
public:
    static constexpr int kListSize = 1000;

    UserService();

    QCoro::Task<std::vector<User>> grid();
    QCoro::Task<std::optional<User>> getById(QString id);
    QCoro::Task<std::optional<User>> post(User user);
    QCoro::Task<std::optional<User>> put(User user);
    // The answer's text (possibly empty), or the id when the delete was
    // journaled; nothing when it could not be sent and the box did not hold it.
    QCoro::Task<std::optional<QString>> deleteById(QString id);

    // The administration calls need the server: none touches the box or the
    // journal. Every id, module and role goes into the path percent-encoded.

    // The answer object ("roleCount", "groupCount", "failures") on 200;
    // ApiException for another status; a failed request is raised as it is.
    QCoro::Task<Json> cloneFrom(QString sourceId, User newUser);
    // Whether the trimmed name is free; nothing when that can't be told.
    QCoro::Task<std::optional<bool>> isUsernameAvailable(QString username);
    // The calls below answer false on any failure, and never raise.
    QCoro::Task<bool> deactivateUser(QString id);
    QCoro::Task<bool> hasMobileAccess(QString id);
    QCoro::Task<bool> grantMobileAccess(QString id);
    QCoro::Task<bool> revokeMobileAccess(QString id);
    // Empty on any failure.
    QCoro::Task<QStringList> getUserCorporationIds(QString id);
    QCoro::Task<bool> assignCorporation(QString userId, QString corporationId);
    QCoro::Task<bool> removeCorporation(QString userId, QString corporationId);
    // Empty on any failure, so it can't tell a failed read from a user without
    // groups: whoever prepares a change of roles reads them with
    // fetchUserGroupPathsOrThrow.
    QCoro::Task<QStringList> getUserGroupPaths(QString id);
    // Up to three tries: a 429, a 5xx, a time-out or a connection failure is
    // tried again after 600 ms, then 1200 ms. Raises "group-paths HTTP <status>"
    // for another status, the last failure after the third try, and an
    // unreadable answer at once.
    QCoro::Task<QStringList> fetchUserGroupPathsOrThrow(QString id);
    QCoro::Task<bool> assignReportFolderRole(QString userId, QString folderId, QString role);
    QCoro::Task<bool> removeReportFolderRole(QString userId, QString folderId, QString role);
    QCoro::Task<bool> assignBusinessModuleRole(QString userId, QString businessId, QString module,
                                               QString role);
    QCoro::Task<bool> removeBusinessModuleRole(QString userId, QString businessId, QString module,
                                               QString role);

    // How a retry waits; tests replace it to see the waits without spending them.
    using RetryWait = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
    void setRetryWait(RetryWait wait) { m_retryWait = std::move(wait); }
    static constexpr int kGroupPathTries = 3;
    static constexpr std::chrono::milliseconds kGroupPathRetryStep{600};

    static RecordForms userForms();

private:
    // Builds a request path; throws for an id that cannot stand in one.
    using PathFn = std::function<QString()>;
    // True on 200 (or `alsoAccepted`); false on another status or any failure,
    // a path that cannot be built included.
    static QCoro::Task<bool> sendFlag(QByteArray method, PathFn path, int alsoAccepted);
    // The texts of a 200 answer; empty on anything else.
    static QCoro::Task<QStringList> readTexts(PathFn path);
    QString userPath(const QString& id, const char* tail) const;
    QString reportFolderRolePath(const QString& userId, const QString& folderId,
                                 const QString& role) const;
    QString businessModuleRolePath(const QString& userId, const QString& businessId,
                                   const QString& module, const QString& role) const;

    RetryWait m_retryWait;

    WritePlan createPlan() const;
    WritePlan updatePlan(const QString& id) const;
    DeletePlan deletePlan() const;
};
