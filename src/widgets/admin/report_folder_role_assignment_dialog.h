#pragma once

#include <QCoroTask>

#include <optional>
#include <vector>

#include "models/admin/report_folder_roles.h"
#include "models/report/report_folder.h"
#include "widgets/admin/role_assignment_dialog.h"

// "Rapor Klasörü Yetkileri": one row per folder with the choices "Yok",
// "Yönetici", "Düzenleyici" and "Görüntüleyici". Its map starts from the
// roles the user holds, so a folder it does not touch keeps its role.
class ReportFolderRoleAssignmentDialog : public RoleAssignmentDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 560;

    ReportFolderRoleAssignmentDialog(UserService& service, QString userId,
                                     std::vector<ReportFolder> folders, QWidget* parent = nullptr);

    const ReportFolderRoles& roles() const { return m_roles; }

    // Opens the dialog over `context`'s window; the folder roles to apply, or
    // nothing.
    static QCoro::Task<std::optional<ReportFolderRoles>> ask(QWidget* context, UserService& service,
                                                             QString userId,
                                                             std::vector<ReportFolder> folders);

protected:
    void takePaths(const QStringList& paths) override;
    QWidget* buildRoles() override;
    QVariant result() const override { return QVariant::fromValue(m_roles); }

private:
    std::vector<ReportFolder> m_folders;
    ReportFolderRoles m_roles;
};
