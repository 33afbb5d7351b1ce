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
    static constexpr int kWidth = 640;
    // The panel's share of the window's height at most.
    static constexpr double kMaxHeightShare = 0.85;

    ReportFolderRoleAssignmentDialog(UserService& service, QString userId,
                                     std::vector<ReportFolder> folders, QWidget* parent = nullptr);

    const ReportFolderRoles& roles() const { return m_roles; }
    // Whether the folder has a role in the selection.
    bool hasRole(const QString& folderId) const { return folderRole(m_roles, folderId).has_value(); }

    // Opens the dialog over `context`'s window; the folder roles to apply, or
    // nothing.
    static QCoro::Task<std::optional<ReportFolderRoles>> ask(QWidget* context, UserService& service,
                                                             QString userId,
                                                             std::vector<ReportFolder> folders);

protected:
    void takePaths(const QStringList& paths) override;
    QWidget* buildRoles() override;
    QVariant result() const override { return QVariant::fromValue(m_roles); }
    QString loadFailedLine() const override;
    std::optional<char32_t> applyIcon() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildRow(const ReportFolder& folder);
    QColor folderIconColor(const QString& folderId) const;

    std::vector<ReportFolder> m_folders;
    ReportFolderRoles m_roles;
};
