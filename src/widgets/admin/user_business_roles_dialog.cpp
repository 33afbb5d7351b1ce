/*
 * Runs the editing of a user's business roles as one coroutine: load the businesses with retries,
 * ask for the wanted roles in a dialog, send them to the controller and report the outcome in a
 * snack bar. The parent widget may be destroyed during any of the waits, so it is checked again
 * before each use. The result is true only when the update succeeded.
 */
#include "widgets/admin/user_business_roles_dialog.h"

#include <QPointer>
#include <QWidget>

#include <exception>

#include "controllers/admin/user_controller.h"
#include "services/core/business_service.h"
#include "services/core/user_service.h"
#include "util/clock_wait.h"
#include "util/grid/request_grid.h"
#include "util/registry.h"
#include "widgets/admin/hierarchical_business_role_dialog.h"
#include "widgets/snack_bars.h"

namespace {

constexpr int kBusinessListTries = 3;
// Multiplied by the number of the failed try, so the waits are 600 and then 1200 milliseconds.
constexpr std::chrono::milliseconds kBusinessListRetryStep{600};

RequestGrid activeBusinessesByName() {
    return RequestGrid::activeByName(500);
}

// "<first name> <what>", or "Kullanıcının <what>" without a name.
QString userRolesMessage(const User& user, const QString& what) {
    const QString name =
        user.name && !user.name->isEmpty() ? *user.name : QStringLiteral("Kullanıcının");
    return name + what;
}

}  // namespace

// Returns the first list that loads, even an empty one, and throws the last failure once the tries
// are used up. The service is held by reference and must outlive the coroutine.
QCoro::Task<std::vector<Business>> fetchBusinessesStrict(BusinessService& service,
                                                         BusinessListWait wait) {
    // A caller can pass its own wait; an empty one falls back to the clock.
    if (!wait) {
        wait = waitOnClock;
    }
    for (int attempt = 1;; ++attempt) {
        // Carries the failure out of the handler, because co_await is not allowed inside a catch
        // block.
        std::exception_ptr failure;
        try {
            std::vector<Business> businesses =
                co_await service.gridOrThrow(activeBusinessesByName());
            co_return businesses;
        } catch (...) {
            failure = std::current_exception();
        }
        // Checked before waiting, so the third failure is thrown at once.
        if (attempt >= kBusinessListTries) {
            std::rethrow_exception(failure);
        }
        co_await wait(kBusinessListRetryStep * attempt);
    }
}

QCoro::Task<bool> showUserBusinessRolesDialog(QWidget* parent, const User& user,
                                              BusinessListWait wait) {
    // Becomes null when the widget is destroyed, which a raw pointer would not show after a
    // suspension.
    QPointer<QWidget> context(parent);
    // Copied because the caller's user may be gone by the time the coroutine resumes.
    const User target = user;
    const QString userId = target.id.value_or(QString());
    UserController& controller = Registry::global().find<UserController>();
    UserService& service = Registry::global().find<UserService>();
    std::vector<Business> businesses;
    bool loaded = true;
    try {
        businesses = co_await fetchBusinessesStrict(Registry::global().find<BusinessService>(),
                                                    std::move(wait));
    } catch (...) {
        loaded = false;
    }
    if (!loaded) {
        if (context) {
            showCustomSnackBar(
                context, QStringLiteral("İşletme listesi yüklenemedi, lütfen tekrar deneyin."),
                true);
        }
        co_return false;
    }
    if (!context) {
        co_return false;
    }
    const std::optional<std::vector<HierarchicalRole>> wanted =
        co_await HierarchicalBusinessRoleDialog::ask(context, service, userId, businesses);
    // No value ends the call without an update; an empty list of roles is a value and is sent.
    if (!wanted) {
        co_return false;
    }
    const bool ok = co_await controller.updateHierarchicalBusinessRoles(*wanted, userId);
    // The update has already been made or refused here, so a vanished parent only drops the
    // message and the result is still returned.
    if (context) {
        if (ok) {
            showCustomSnackBar(
                context,
                userRolesMessage(target, QStringLiteral(" yetkileri başarıyla güncellendi.")));
        } else {
            showCustomSnackBar(context, QStringLiteral("Yetkiler güncellenirken bir hata oluştu."),
                               true);
        }
    }
    co_return ok;
}
