/*
 * Asks for a user's role on each report folder, sends the choice through the controller and
 * reports the result in a message bar. A dialog closed without an answer ends the flow with
 * neither update nor message. Once the update is sent, losing the parent costs the message but not
 * the returned result.
 */
#include "widgets/admin/user_report_folders_dialog.h"

#include <QPointer>
#include <QWidget>

#include "controllers/admin/user_controller.h"
#include "services/core/user_service.h"
#include "util/registry.h"
#include "widgets/admin/report_folder_role_assignment_dialog.h"
#include "widgets/snack_bars.h"

QCoro::Task<bool> showUserReportFoldersDialog(QWidget* parent, const User& user,
                                              std::vector<ReportFolder> folders) {
    QPointer<QWidget> context(parent);
    // Copied whole because the name is read after two waits, when the caller's `user` may no
    // longer exist.
    const User target = user;
    const QString userId = target.id.value_or(QString());
    UserController& controller = Registry::global().find<UserController>();
    UserService& service = Registry::global().find<UserService>();
    if (!context) {
        co_return false;
    }
    const std::optional<ReportFolderRoles> wanted = co_await ReportFolderRoleAssignmentDialog::ask(
        context, service, userId, std::move(folders));
    if (!wanted) {
        co_return false;
    }
    const bool ok = co_await controller.updateReportFolderRoles(*wanted, userId);
    if (context) {
        if (ok) {
            const QString name = target.name && !target.name->isEmpty()
                                     ? *target.name
                                     : QStringLiteral("Kullanıcının");
            showCustomSnackBar(context,
                               name + QStringLiteral(" rapor klasörü yetkileri güncellendi."));
        } else {
            showCustomSnackBar(
                context, QStringLiteral("Rapor klasörü yetkileri güncellenirken hata oluştu."),
                true);
        }
    }
    co_return ok;
}
