/*
 * Lists the users who share the signed-in user's server and applies changes of their memberships,
 * business roles and report-folder roles. The two role updates fetch the user's group paths,
 * compare them with the wanted state and send just the differences, removals first. A refused
 * change doesn't stop the ones after it but turns the result to false. After a change to one's own
 * roles the session is refreshed, so the new rights apply at once. The list and the updates share
 * one loading flag.
 */
#include "controllers/admin/user_controller.h"

#include <algorithm>

#include "config/app_config.h"
#include "controllers/admin/auth_user_admin_session.h"
#include "services/core/auth_service.h"
#include "services/core/server_address.h"
#include "services/core/user_service.h"
#include "util/console.h"
#include "util/registry.h"
#include "widgets/snack_bars.h"

namespace {

bool holds(const std::vector<HierarchicalRole>& roles, const HierarchicalRole& role) {
    return std::find(roles.begin(), roles.end(), role) != roles.end();
}

}  // namespace

UserController::UserController()
    : UserController(
          Registry::global().find<UserService>(),
          std::make_unique<AuthUserAdminSession>(Registry::global().find<AuthService>())) {}

UserController::UserController(UserService& service, std::unique_ptr<UserAdminSession> session)
    : RecordControllerBase(StateScope::User), m_service(service), m_session(std::move(session)) {}

// Ends the screen state of the signed-out user. The loading flag is reset here because a list load
// that finds its ticket outdated returns without touching it.
void UserController::dropScopedState() {
    users.clear();
    isLoading.set(false);
    pageMode.set(PageMode::List);
}

// Defined here, where UserAdminSession is a complete type. The header just declares it, and
// std::unique_ptr needs the full type to delete the session.
UserController::~UserController() = default;

QMetaObject::Connection UserController::subscribeRecords(QObject* receiver,
                                                         std::function<void()> onChange) const {
    return users.subscribe(receiver, std::move(onChange));
}

// A missing address, an empty one and one of blanks alone all become the default server before
// normalizing, so users without an address compare equal to users who carry the default one
// explicitly.
QString UserController::normalizeServer(const std::optional<QString>& url) {
    QString text = url ? url->trimmed() : QString();
    if (text.isEmpty()) {
        text = AppConfig::defaultServerUrl();
    }
    return ServerAddress::normalized(text);
}

QCoro::Task<> UserController::grid(QWidget* context) {
    // The widget may be destroyed while the request runs. The guarded pointer then turns null, and
    // the failure below is not shown.
    QPointer<QWidget> shownOver(context);
    const ScopeTicket ticket = scopeTicket();
    isLoading.set(true);
    try {
        const std::vector<User> listed = co_await m_service.grid();
        if (!ticket.stillCurrent()) {
            co_return;  // the list of a user who signed out
        }
        const std::optional<User> self = m_session->signedInUser();
        // Nobody signed in counts as the default server, as a user without one does.
        const QString server = normalizeServer(self ? self->baseUrl : std::nullopt);
        std::vector<User> shown;
        // Both sides go through the same normalizing, so two spellings that normalize alike match.
        // The filter runs on the client, over everything the service returned.
        for (const User& user : listed) {
            if (normalizeServer(user.baseUrl) == server) {
                shown.push_back(user);
            }
        }
        users.replaceAll(std::move(shown));
    } catch (...) {
        // A failure is reported if the screen is still open and the same user's scope is still
        // current. The list is not touched here, so the previous users stay visible.
        if (shownOver && ticket.stillCurrent()) {
            showApiError(shownOver.data(), std::current_exception(),
                         QStringLiteral("Kullanıcılar yüklenirken bir sorun oluştu."));
        }
    }
    isLoading.set(false);
}

// This call and the four after it leave errors to the caller: nothing is caught and the list is
// not changed, so a new state shows after the next grid call.
QCoro::Task<std::optional<User>> UserController::saveRecord(User user) {
    std::optional<User> saved = co_await m_service.post(std::move(user));
    co_return saved;
}

QCoro::Task<std::optional<User>> UserController::updateRecord(User user) {
    std::optional<User> saved = co_await m_service.put(std::move(user));
    co_return saved;
}

QCoro::Task<std::optional<QString>> UserController::deleteRecord(QString id) {
    std::optional<QString> deleted = co_await m_service.deleteById(std::move(id));
    co_return deleted;
}

QCoro::Task<std::optional<User>> UserController::getById(QString id) {
    std::optional<User> user = co_await m_service.getById(std::move(id));
    co_return user;
}

QCoro::Task<QStringList> UserController::getUserCorporationIds(QString userId) {
    QStringList ids = co_await m_service.getUserCorporationIds(std::move(userId));
    co_return ids;
}

QCoro::Task<bool> UserController::updateUserRoles(QPointer<QWidget> context, QString userId,
                                                  std::vector<Corporation> added,
                                                  std::vector<Corporation> removed) {
    isLoading.set(true);
    bool allAccepted = true;
    // The calls run one after another, and each is awaited before its answer is combined. A
    // refusal therefore doesn't skip the rest: with answers true, false, true all three are sent
    // and the result is false.
    for (const Corporation& corporation : removed) {
        const bool done =
            co_await m_service.removeCorporation(userId, corporation.id.value_or(QString()));
        allAccepted = allAccepted && done;
    }
    for (const Corporation& corporation : added) {
        const bool done =
            co_await m_service.assignCorporation(userId, corporation.id.value_or(QString()));
        allAccepted = allAccepted && done;
    }
    // A screen closed meanwhile gets neither the message nor its sound.
    if (context) {
        showCustomSnackBar(context.data(),
                           allAccepted
                               ? QStringLiteral("Kullanıcı yetkileri güncellendi.")
                               : QStringLiteral("Yetkiler güncellenirken bir sorun oluştu."),
                           !allAccepted);
    }
    isLoading.set(false);
    co_return allAccepted;
}

// Does nothing when another user was edited or nobody is signed in, since the refresh concerns the
// token of the current session.
QCoro::Task<> UserController::refreshWhenSelf(QString userId) {
    const std::optional<User> self = m_session->signedInUser();
    if (self && self->id == userId) {
        co_await m_session->refreshSession();
    }
}

QCoro::Task<bool> UserController::updateHierarchicalBusinessRoles(
    std::vector<HierarchicalRole> wanted, QString userId) {
    isLoading.set(true);
    bool result = false;
    try {
        // Uses the throwing variant, so a failed read ends in the catch block before any change is
        // sent. Taken for an empty list, it would make every wanted role look new.
        const QStringList paths = co_await m_service.fetchUserGroupPathsOrThrow(userId);
        std::vector<HierarchicalRole> current;
        std::vector<HierarchicalRole> legacy;
        for (const QString& path : paths) {
            // Paths that don't parse as a business role are passed over. They belong to neither
            // list and are not removed.
            if (std::optional<HierarchicalRole> role = HierarchicalRole::fromPath(path)) {
                (role->module.isEmpty() ? legacy : current).push_back(*role);
            }
        }
        QStringList failures;
        // Only roles with a module are candidates for removal. With current A, B and wanted B, C,
        // this loop removes A, the next one adds C, and B is not sent at all.
        for (const HierarchicalRole& role : current) {
            if (holds(wanted, role)) {
                continue;
            }
            const bool done = co_await m_service.removeBusinessModuleRole(userId, role.businessId,
                                                                          role.module, role.role);
            if (!done) {
                // A refused change is noted by its description and the loop goes on, so the log
                // line names all the failed steps together.
                failures.append(QStringLiteral("kaldır ") + role.describe());
            }
        }
        for (const HierarchicalRole& role : wanted) {
            // A role without module stays as the older form holds it; it can't be sent.
            if (holds(current, role) || (role.module.isEmpty() && holds(legacy, role))) {
                continue;
            }
            const bool done = co_await m_service.assignBusinessModuleRole(userId, role.businessId,
                                                                          role.module, role.role);
            if (!done) {
                failures.append(QStringLiteral("ekle ") + role.describe());
            }
        }
        // Comes after the removals and additions so the new token can reflect them. It also runs
        // when some were refused, because the others already took effect.
        co_await refreshWhenSelf(userId);
        result = failures.isEmpty();
        if (!result) {
            AppConsole::line(
                QStringLiteral("Yetki güncelleme: ") + QString::number(failures.size()) +
                QStringLiteral(" işlem başarısız: ") + failures.join(QStringLiteral(", ")));
        }
    } catch (const std::exception& error) {
        // An exception ends the update midway. Changes accepted before it stay on the server, and
        // the caller gets false.
        AppConsole::line(QStringLiteral("Yetki güncelleme hatası: ") +
                         QString::fromUtf8(error.what()));
        result = false;
    }
    isLoading.set(false);
    co_return result;
}

QCoro::Task<bool> UserController::updateReportFolderRoles(ReportFolderRoles wanted,
                                                          QString userId) {
    isLoading.set(true);
    bool ok = true;
    try {
        const QStringList paths = co_await m_service.fetchUserGroupPathsOrThrow(userId);
        const ReportFolderRoles current = reportFolderRolesOf(paths);
        for (const auto& [folder, role] : current) {
            // Equal roles are left alone. A folder going from one role to another is removed here
            // with its old role and assigned the new one below, so it doesn't keep both.
            if (folderRole(wanted, folder) == role) {
                continue;
            }
            const bool done = co_await m_service.removeReportFolderRole(userId, folder, *role);
            ok = ok && done;
        }
        for (const auto& [folder, role] : wanted) {
            // A folder mapped to nothing has no role to assign; the loop above already removed
            // what it held.
            if (!role || folderRole(current, folder) == role) {
                continue;
            }
            const bool done = co_await m_service.assignReportFolderRole(userId, folder, *role);
            ok = ok && done;
        }
        co_await refreshWhenSelf(userId);
    } catch (const std::exception&) {
        // Covers a failed read as well as a failure midway, where the changes already accepted
        // stay in place. Unlike the business roles, nothing is logged.
        ok = false;
    }
    isLoading.set(false);
    co_return ok;
}
