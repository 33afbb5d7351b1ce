/*
 * Runs one edit of a user's corporation memberships: reads the user's ids, matches them with the
 * session's corporations, asks for a new selection and hands the two differences to the
 * controller. Each step waits for the one before. A cancelled dialog, or a parent gone before the
 * update, ends with false and sends nothing.
 */
#include "widgets/admin/user_corporations_dialog.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>

#include "controllers/admin/user_controller.h"
#include "services/core/session_corporations.h"
#include "util/registry.h"
#include "widgets/admin/corporation_assignment_dialog.h"

namespace {

// The corporations of `from` that `of` does not hold, in `from`'s order.
std::vector<Corporation> corporationsMissingFrom(const std::vector<Corporation>& from,
                                                 const std::vector<Corporation>& of) {
    std::vector<Corporation> missing;
    for (const Corporation& corporation : from) {
        if (std::find(of.begin(), of.end(), corporation) == of.end()) {
            missing.push_back(corporation);
        }
    }
    return missing;
}

}  // namespace

QCoro::Task<bool> showUserCorporationsDialog(QWidget* parent, const User& user) {
    QPointer<QWidget> context(parent);
    // Copied before the first co_await: `user` is a reference and may be gone when the coroutine
    // resumes.
    const QString userId = user.id.value_or(QString());
    UserController& controller = Registry::global().find<UserController>();
    const RxList<Corporation>& offered =
        Registry::global().find<SessionCorporations>().observedCorporations();

    const QStringList ids = co_await controller.getUserCorporationIds(userId);
    if (!context) {
        co_return false;
    }
    std::vector<Corporation> present;
    for (const Corporation& corporation : offered.items()) {
        if (corporation.id && ids.contains(*corporation.id)) {
            present.push_back(corporation);
        }
    }
    const std::optional<std::vector<Corporation>> chosen =
        co_await CorporationAssignmentDialog::ask(context, present, offered);
    if (!context || !chosen) {
        co_return false;
    }
    // With A and B present and B and C chosen, the first list is C, newly chosen, and the second
    // is A, given up.
    const bool ok = co_await controller.updateUserRoles(context, userId,
                                                        corporationsMissingFrom(*chosen, present),
                                                        corporationsMissingFrom(present, *chosen));
    co_return ok;
}
