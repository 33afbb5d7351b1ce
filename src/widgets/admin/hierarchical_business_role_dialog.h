#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include "models/admin/hierarchical_role.h"
#include "models/core/business.h"
#include "widgets/admin/role_assignment_dialog.h"

// "Hiyerarşik Yetki Yönetimi": one tile per offered business, each opening
// into the permission modules with a choice of at most one role per module.
// Starts from the roles the user holds; roles of businesses it does not show
// stay in the result, so applying never removes them.
class HierarchicalBusinessRoleDialog : public RoleAssignmentDialog {
    Q_OBJECT

public:
    // The entry of a role held in the older form, without a module.
    static inline const QString kLegacyModule = QStringLiteral("Legacy");
    static constexpr int kWidth = 700;

    // Module to role (nothing for "Yok"), in the order first set.
    using ModuleRoles = std::vector<std::pair<QString, std::optional<QString>>>;
    using Selections = std::vector<std::pair<QString, ModuleRoles>>;

    HierarchicalBusinessRoleDialog(UserService& service, QString userId,
                                   std::vector<Business> businesses, QWidget* parent = nullptr);

    const Selections& selections() const { return m_selections; }
    void onRoleChanged(const QString& businessId, const QString& module,
                       std::optional<QString> role);
    std::vector<HierarchicalRole> generateResult() const;

    // The heading of a module's section: its Turkish name, else the name itself.
    static QString moduleHeading(const QString& module);

    // Opens the dialog over `context`'s window; the roles to apply, or nothing.
    static QCoro::Task<std::optional<std::vector<HierarchicalRole>>> ask(
        QWidget* context, UserService& service, QString userId, std::vector<Business> businesses);

protected:
    void takePaths(const QStringList& paths) override;
    QWidget* buildRoles() override;
    QVariant result() const override;
    void changeEvent(QEvent* event) override;

private:
    ModuleRoles* rolesOf(const QString& businessId);
    bool hasAnyRole(const QString& businessId) const;
    QWidget* buildTile(const Business& business);
    QWidget* buildModuleSection(const QString& businessId, const QString& module);
    void updateTileLook(const QString& businessId);

    std::vector<Business> m_businesses;
    Selections m_selections;
};
