/*
 * Lets an administrator choose one role per report folder for a user. The base class reads the
 * user's group paths and hands them to takePaths(), which turns them into the map m_roles;
 * buildRoles() then lays out one row per folder from that map. Each tap on a role chip writes
 * straight into m_roles, and the row's outline and icon take their look from it. `ask` opens the
 * dialog and gives the map back once it is applied.
 */
#include "widgets/admin/report_folder_role_assignment_dialog.h"

#include "config/app_icons.h"
#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "widgets/admin/role_chip_row.h"
#include "widgets/app_divider.h"
#include "widgets/apply_text_style.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/dialog_host.h"
#include "widgets/transparent_scroll.h"
#include "widgets/elided_label.h"
#include "widgets/surface_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The label is what the chip shows, the second value what goes into the map. RoleChipRow compares
// roles exactly, so a held role spelled differently, such as "editor" for "Editor", would leave
// every chip of its row unticked.
std::vector<RoleChipRow::Choice> reportFolderChoices() {
    return {{QStringLiteral("Yok"), std::nullopt},
            {QStringLiteral("Yönetici"), QStringLiteral("Admin")},
            {QStringLiteral("Düzenleyici"), QStringLiteral("Editor")},
            {QStringLiteral("Görüntüleyici"), QStringLiteral("Viewer")}};
}

char32_t folderGlyph(QStringView name) {
    return AppIcons::glyph(name).value_or(AppIcons::kInbox);
}

}  // namespace

ReportFolderRoleAssignmentDialog::ReportFolderRoleAssignmentDialog(
    UserService& service, QString userId, std::vector<ReportFolder> folders, QWidget* parent)
    : RoleAssignmentDialog(QStringLiteral("Rapor Klasörü Yetkileri"), kWidth, service,
                           std::move(userId))
    , m_folders(std::move(folders)) {
    // The base constructor takes no parent, so it is set here.
    setParent(parent);
    setObjectName(QStringLiteral("reportFolderRoleDialog"));
    setTitleIcon(folderGlyph(u"folder_special"), [] { return AppTokens::accentReadable(); });
    // Has to stay in this class's constructor and come last: the read ends in takePaths() and
    // buildRoles(), which are pure virtual in the base and use m_folders.
    reload();
}

// Replaces the whole selection, so a repeated read drops earlier choices. If the parsing raises,
// m_roles stays as it was and the base shows its failure face.
void ReportFolderRoleAssignmentDialog::takePaths(const QStringList& paths) {
    m_roles = reportFolderRolesOf(paths);
}

QString ReportFolderRoleAssignmentDialog::loadFailedLine() const {
    return QStringLiteral("Rapor klasör yetkileri yüklenemedi: ");
}

std::optional<char32_t> ReportFolderRoleAssignmentDialog::applyIcon() const {
    return AppIcons::kCheckCircle;
}

// In a window 800 high the panel may grow to 680. The limit is set before the base class handles
// the resize, so that it works with the new one.
void ReportFolderRoleAssignmentDialog::resizeEvent(QResizeEvent* event) {
    // The layer covers the window; the list scrolls inside what is left.
    setMaximumPanelSize(QSize(kWidth, int(height() * kMaxHeightShare)));
    RoleAssignmentDialog::resizeEvent(event);
}

QColor ReportFolderRoleAssignmentDialog::folderIconColor(const QString& folderId) const {
    return hasRole(folderId) ? AppTokens::accentReadable() : AppTokens::textSecondary();
}

QWidget* ReportFolderRoleAssignmentDialog::buildRoles() {
    const AppTextTheme theme = AppTextTheme::build(isDarkNow());
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* line = new QLabel(QStringLiteral("Kullanıcıya rapor klasörü bazlı yetki atayın."));
    line->setObjectName(QStringLiteral("reportFolderDescription"));
    applyTextStyle(line, theme.style(AppTextTheme::Role::BodyMedium));
    column->addWidget(line);
    column->addWidget(new AppDivider);
    // Without folders the line takes the list's place; the dialog can still be applied and then
    // returns the roles as they were read.
    if (m_folders.empty()) {
        auto* none = new QLabel(QStringLiteral("Hiç klasör bulunamadı."));
        none->setObjectName(QStringLiteral("reportFolderNone"));
        none->setAlignment(Qt::AlignCenter);
        none->setMinimumHeight(80);
        applyTextStyle(none, theme.style(AppTextTheme::Role::BodyMedium));
        column->addWidget(none, 1);
        return body;
    }
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 4, 0);
    rows->setSpacing(10);
    for (const ReportFolder& folder : m_folders) {
        rows->addWidget(buildRow(folder));
    }
    rows->addStretch(1);
    QScrollArea* scroll = makeTransparentScroll(list);
    scroll->setObjectName(QStringLiteral("reportFolderList"));
    // As tall as its rows, up to what the panel's height leaves it.
    scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    column->addWidget(scroll, 1);
    return body;
}

QWidget* ReportFolderRoleAssignmentDialog::buildRow(const ReportFolder& folder) {
    const QString id = folder.id.value_or(QString());
    // The colour callbacks below look at the dialog through this guarded pointer, so one that runs
    // while the dialog is being destroyed falls back to the look of a folder without a role.
    QPointer<ReportFolderRoleAssignmentDialog> self(this);
    auto* row = new SurfaceBox([self, id] {
        const bool held = self && self->hasRole(id);
        return SurfaceBox::outlined(AppTokens::raisedBg(),
                                    held ? AppTokens::accentReadable() : AppTokens::cardBorder(),
                                    held ? 1.5 : 1.0, 10);
    });
    row->setObjectName(QStringLiteral("reportFolderRow_") + id);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(14, 12, 14, 12);
    line->setSpacing(12);
    auto* icon = new ThemedGlyph(folderGlyph(u"folder"), 26, [self, id] {
        return self ? self->folderIconColor(id) : AppTokens::textSecondary();
    });
    icon->setObjectName(QStringLiteral("reportFolderIcon"));
    line->addWidget(icon, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    const AppTextTheme theme = AppTextTheme::build(isDarkNow());
    const QString name =
        folder.name && !folder.name->isEmpty() ? *folder.name : QStringLiteral("Adsız Klasör");
    auto* label = new QLabel(name);
    applyTextStyle(label, theme.style(AppTextTheme::Role::TitleSmall));
    column->addWidget(label);
    if (folder.description && !folder.description->isEmpty()) {
        auto* description =
            new ElidedLabel(*folder.description, theme.style(AppTextTheme::Role::BodySmall), 1);
        description->setObjectName(QStringLiteral("reportFolderRowDescription"));
        column->addWidget(description);
    }
    column->addSpacing(4);
    column->addWidget(new RoleChipRow(reportFolderChoices(), folderRole(m_roles, id),
                                      [this, id, row, icon](std::optional<QString> role) {
                                          // The map has to change first, because folderIconColor()
                                          // and the outline both read it. The icon is given its
                                          // colour directly; the outline follows with the repaint
                                          // of the row.
                                          setFolderRole(m_roles, id, std::move(role));
                                          icon->setColor(folderIconColor(id));
                                          row->update();
                                      }));
    line->addLayout(column, 1);
    return row;
}

QCoro::Task<std::optional<ReportFolderRoles>> ReportFolderRoleAssignmentDialog::ask(
    QWidget* context, UserService& service, QString userId, std::vector<ReportFolder> folders) {
    auto* dialog =
        new ReportFolderRoleAssignmentDialog(service, std::move(userId), std::move(folders));
    const QVariant answer = co_await DialogHost::open(context, dialog);
    // Closing without applying brings no ReportFolderRoles, which becomes nullopt. An applied map
    // without any role is still a map, so the caller can tell "take all roles away" from
    // "cancelled".
    if (answer.metaType() != QMetaType::fromType<ReportFolderRoles>()) {
        co_return std::nullopt;
    }
    co_return answer.value<ReportFolderRoles>();
}
