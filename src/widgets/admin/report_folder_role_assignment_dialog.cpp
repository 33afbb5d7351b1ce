#include "widgets/admin/report_folder_role_assignment_dialog.h"

#include "config/app_text_theme.h"
#include "config/theme_resolver.h"
#include "widgets/admin/role_chip_row.h"
#include "widgets/apply_text_style.h"
#include "widgets/dialog_host.h"
#include "widgets/transparent_scroll.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kReportFolderGroupPrefix = QStringLiteral("/REPORTFOLDER_");

std::vector<RoleChipRow::Choice> reportFolderChoices() {
    return {{QStringLiteral("Yok"), std::nullopt},
            {QStringLiteral("Yönetici"), QStringLiteral("Admin")},
            {QStringLiteral("Düzenleyici"), QStringLiteral("Editor")},
            {QStringLiteral("Görüntüleyici"), QStringLiteral("Viewer")}};
}

}  // namespace

ReportFolderRoleAssignmentDialog::ReportFolderRoleAssignmentDialog(
    UserService& service, QString userId, std::vector<ReportFolder> folders, QWidget* parent)
    : RoleAssignmentDialog(QStringLiteral("Rapor Klasörü Yetkileri"), kWidth, service,
                           std::move(userId))
    , m_folders(std::move(folders)) {
    setParent(parent);
    setObjectName(QStringLiteral("reportFolderRoleDialog"));
    reload();
}

void ReportFolderRoleAssignmentDialog::takePaths(const QStringList& paths) {
    m_roles.clear();
    for (const QString& path : paths) {
        const QStringList pieces = path.split(QLatin1Char('/'));
        if (!path.startsWith(kReportFolderGroupPrefix) || pieces.size() != 3) {
            continue;
        }
        setFolderRole(m_roles, pieces[1].mid(kReportFolderGroupPrefix.size() - 1), pieces[2]);
    }
}

QWidget* ReportFolderRoleAssignmentDialog::buildRoles() {
    const AppTextTheme theme = AppTextTheme::build(isDarkNow());
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* line = new QLabel(QStringLiteral("Kullanıcıya rapor klasörü bazlı yetki atayın."));
    applyTextStyle(line, theme.style(AppTextTheme::Role::BodyMedium));
    column->addWidget(line);
    if (m_folders.empty()) {
        auto* none = new QLabel(QStringLiteral("Hiç klasör bulunamadı."));
        none->setObjectName(QStringLiteral("reportFolderNone"));
        column->addWidget(none);
        return body;
    }
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    for (const ReportFolder& folder : m_folders) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("reportFolderRow_") + folder.id);
        auto* rowColumn = new QVBoxLayout(row);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(4);
        const QString name =
            folder.name && !folder.name->isEmpty() ? *folder.name : QStringLiteral("Adsız Klasör");
        auto* label = new QLabel(name);
        applyTextStyle(label, theme.style(AppTextTheme::Role::TitleSmall));
        rowColumn->addWidget(label);
        const QString id = folder.id;
        rowColumn->addWidget(new RoleChipRow(reportFolderChoices(), folderRole(m_roles, id),
                                             [this, id](std::optional<QString> role) {
                                                 setFolderRole(m_roles, id, std::move(role));
                                             }));
        rows->addWidget(row);
    }
    rows->addStretch(1);
    QScrollArea* scroll = makeTransparentScroll(list);
    if (QWidget* host = parentWidget() ? parentWidget()->window() : nullptr) {
        const int most = std::max(120, int(host->height() * 0.85) - 200);
        scroll->setMaximumHeight(most);
        scroll->setMinimumHeight(std::min(most, 360));
    }
    column->addWidget(scroll, 1);
    return body;
}

QCoro::Task<std::optional<ReportFolderRoles>> ReportFolderRoleAssignmentDialog::ask(
    QWidget* context, UserService& service, QString userId, std::vector<ReportFolder> folders) {
    auto* dialog =
        new ReportFolderRoleAssignmentDialog(service, std::move(userId), std::move(folders));
    const QVariant answer = co_await DialogHost::open(context, dialog);
    if (answer.metaType() != QMetaType::fromType<ReportFolderRoles>()) {
        co_return std::nullopt;
    }
    co_return answer.value<ReportFolderRoles>();
}
