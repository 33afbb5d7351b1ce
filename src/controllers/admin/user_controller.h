#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "controllers/core/record_controller_base.h"
#include "models/admin/hierarchical_role.h"
#include "models/admin/report_folder_roles.h"
#include "models/core/corporation.h"
#include "models/core/user.h"
#include "util/observable.h"

class UserAdminSession;
class UserService;

// The state of the user screen and the changes of rights its dialogs make:
// each update reads what the server holds, then sends the removals and then
// the additions, one at a time. The list is the signed-in user's.
class UserController : public RecordControllerBase {
public:
    // Looks up UserService and the session service in the registry.
    UserController();
    UserController(UserService& service, std::unique_ptr<UserAdminSession> session);
    ~UserController() override;

    RxList<User> users;

    UserService& userService() const { return m_service; }

    // The users of the signed-in user's application server, in the server's
    // order. A failure is shown over `context` while it is there; the list
    // keeps its content then.
    QCoro::Task<> grid(QWidget* context) override;
    QCoro::Task<std::optional<User>> saveRecord(User user);
    QCoro::Task<std::optional<User>> updateRecord(User user);
    QCoro::Task<std::optional<QString>> deleteRecord(QString id);
    QCoro::Task<std::optional<User>> getById(QString id);
    QCoro::Task<QStringList> getUserCorporationIds(QString userId);

    // Removes, then adds the memberships; true only when every call was
    // accepted. "Kullanıcı yetkileri güncellendi." on success, otherwise an
    // error message over `context`.
    QCoro::Task<bool> updateUserRoles(QPointer<QWidget> context, QString userId,
                                      std::vector<Corporation> added,
                                      std::vector<Corporation> removed);
    // Makes the user's business roles the wanted ones. A role held in the
    // older form (no module) is never removed, and a wanted one counts as held
    // when that form holds it. True when every change was accepted.
    QCoro::Task<bool> updateHierarchicalBusinessRoles(std::vector<HierarchicalRole> wanted,
                                                      QString userId);
    // Makes the user's report-folder roles the wanted ones (a folder mapped to
    // nothing, or missing, loses its role). True when every change was accepted.
    QCoro::Task<bool> updateReportFolderRoles(ReportFolderRoles wanted, QString userId);

    // The server address as ServerAddress::normalized spells it; the default
    // server for an empty one.
    static QString normalizeServer(const std::optional<QString>& url);

    size_t recordCount() const override { return users.size(); }
    QMetaObject::Connection subscribeRecords(QObject* receiver,
                                             std::function<void()> onChange) const override;

protected:
    void dropScopedState() override;

private:
    QCoro::Task<> refreshWhenSelf(QString userId);

    UserService& m_service;
    std::unique_ptr<UserAdminSession> m_session;
};
