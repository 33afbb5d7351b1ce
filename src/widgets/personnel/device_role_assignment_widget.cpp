/*
 * Shows an employee's device roles as rows and lets the user add or remove them. The role list and
 * its loading flag live in the role controller; the widget subscribes to both and redraws all rows
 * whenever either changes. The terminals are read separately, once, and supply the names in the
 * rows and the choices in the dialog. Loading, adding and removing are coroutines that wait for a
 * reply or an answer, so each checks that the widget still exists before it goes on.
 */
#include "widgets/personnel/device_role_assignment_widget.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/personnel/employee_device_role_controller.h"
#include "controllers/personnel/pdks_device_controller.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "widgets/admin/admin_dialog.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/app_button.h"
#include "widgets/app_divider.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/core/glyph_icon.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_view.h"
#include "widgets/personnel/pdks_device_card.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

namespace {

// Anything but the manager role, a missing role included, gets the badge icon; the settings icon
// stands in where the icon set lacks the name.
char32_t deviceRoleGlyph(const std::optional<QString>& role) {
    return role == EmployeeDeviceRole::kManager
               ? AppIcons::glyph(u"manage_accounts").value_or(AppIcons::kSettings)
               : AppIcons::glyph(u"badge").value_or(AppIcons::kSettings);
}

QColor deviceRoleColor(const std::optional<QString>& role) {
    return AppTokens::readable(QColor::fromRgba(
        role == EmployeeDeviceRole::kManager ? PdksColors::kIndigo : AppColors::kTeal));
}

// A round tint of the role's colour with its icon.
QWidget* deviceRoleAvatar(const std::optional<QString>& role) {
    auto* avatar = new QWidget;
    avatar->setFixedSize(36, 36);
    // The radius of 18 is half the fixed side of 36, which makes the square a circle.
    const QColor color = deviceRoleColor(role);
    avatar->setStyleSheet(QStringLiteral("background: %1; border-radius: 18px;")
                              .arg(AppColors::withOpacity(color, 0.18).name(QColor::HexArgb)));
    auto* layout = new QHBoxLayout(avatar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GlyphView(deviceRoleGlyph(role), 20, color), 0, Qt::AlignCenter);
    return avatar;
}

}  // namespace

DeviceRoleAssignmentWidget::DeviceRoleAssignmentWidget(QString employeeId, QWidget* parent)
    : DeviceRoleAssignmentWidget(std::move(employeeId),
                                 Registry::global().find<EmployeeDeviceRoleController>(),
                                 Registry::global().find<PdksDeviceController>(), parent) {}

// The controllers are kept as references, so both must outlive the widget.
DeviceRoleAssignmentWidget::DeviceRoleAssignmentWidget(QString employeeId,
                                                       EmployeeDeviceRoleController& roles,
                                                       PdksDeviceController& devices,
                                                       QWidget* parent)
    : QWidget(parent), m_employeeId(std::move(employeeId)), m_roles(roles), m_devices(devices) {
    setObjectName(QStringLiteral("deviceRoleSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new GlyphView(AppIcons::glyph(u"fingerprint").value_or(AppIcons::kSettings), 22,
                                    AppTokens::accentReadable()));
    header->addWidget(
        new ElidedLabel(QStringLiteral("Cihaz Rolleri"), AppTextStyles::sectionHeading(), 1), 1);
    auto* add = new AppButton(AppButton::Variant::Secondary, QStringLiteral("Ekle"),
                              AppIcons::glyph(u"add").value_or(AppIcons::kEdit),
                              [this] { showAddDialog(); });
    add->setObjectName(QStringLiteral("addDeviceRoleButton"));
    header->addWidget(add);
    column->addLayout(header);
    column->addWidget(new AppDivider(8));
    m_body = new QVBoxLayout;
    m_body->setSpacing(6);
    column->addLayout(m_body);

    // Subscribing comes before loading, so that no change made by the load is missed. The direct
    // rebuild() draws the state the controller already holds.
    m_roles.roles.subscribe(this, [this] { rebuild(); });
    m_roles.isLoading.subscribe(this, [this] { rebuild(); });
    rebuild();
    m_roles.loadByEmployee(this, m_employeeId);
    // Not awaited: the coroutine runs up to its first wait, the constructor returns, and the rest
    // follows when the terminals arrive.
    loadTerminals();
}

// Rows drawn before this ends show terminal ids; the rebuild at its end replaces them with names.
QCoro::Task<> DeviceRoleAssignmentWidget::loadTerminals() {
    MountGuard guard(this);
    QCoro::Task<std::vector<PdksDevice>> reading = m_devices.businessTerminals();
    std::vector<PdksDevice> terminals = co_await std::move(reading);
    // The widget may have been destroyed during the wait, so no member is touched before this
    // check.
    if (!guard) {
        co_return;
    }
    m_terminals = std::move(terminals);
    // Set even when the list came back empty, so the dialog can still open, just without terminals
    // to choose from.
    m_terminalsLoaded = true;
    rebuild();
    // The exchange clears the request as it reads it, so several early presses open one dialog.
    if (std::exchange(m_addAsked, false)) {
        showAddDialog();
    }
}

QString DeviceRoleAssignmentWidget::deviceName(const std::optional<QString>& deviceId) const {
    if (!deviceId) {
        return QStringLiteral("?");
    }
    // The id asked for is known to be set here, so a terminal without an id never matches. A
    // terminal found without a name shows its id, as does one not found.
    for (const PdksDevice& device : m_terminals) {
        if (device.id == deviceId) {
            return device.deviceName.value_or(*deviceId);
        }
    }
    return *deviceId;
}

void DeviceRoleAssignmentWidget::rebuild() {
    // takeAt hands over the layout item but not the widget in it, so the two are freed separately.
    // The widget is hidden at once and deleted later, because a button in the row may still be
    // running its handler.
    while (QLayoutItem* item = m_body->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Loading is checked first, so the loader replaces old rows and the empty notice does not
    // appear while a read is still out.
    if (m_roles.isLoading()) {
        auto* loader = new AppLoader;
        loader->setObjectName(QStringLiteral("progressIndicator"));
        m_body->addWidget(loader, 0, Qt::AlignHCenter);
        return;
    }
    if (m_roles.roles.isEmpty()) {
        auto* none = new ElidedLabel(QStringLiteral("Henüz rol atanmadı."), AppTextStyles::bodyMd(), 0);
        none->setObjectName(QStringLiteral("noDeviceRoles"));
        none->setColor(AppTokens::textSecondary());
        m_body->addWidget(none);
        return;
    }
    for (const EmployeeDeviceRole& role : m_roles.roles.items()) {
        m_body->addWidget(buildRow(role));
    }
}

QWidget* DeviceRoleAssignmentWidget::buildRow(const EmployeeDeviceRole& role) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("deviceRoleRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(12);
    line->addWidget(deviceRoleAvatar(role.role));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new ElidedLabel(deviceName(role.deviceId), AppTextStyles::bodyMd(), 1);
    title->setObjectName(QStringLiteral("deviceRoleTitle"));
    texts->addWidget(title);
    auto* label = new ElidedLabel(EmployeeDeviceRole::label(role.role), AppTextStyles::bodySm(), 1);
    label->setObjectName(QStringLiteral("deviceRoleLabel"));
    label->setColor(deviceRoleColor(role.role));
    texts->addWidget(label);
    line->addLayout(texts, 1);
    auto* remove = new AppIconAction(
        AppIcons::kDelete, [] { return AppTokens::readable(QColor::fromRgba(PdksColors::kRed)); },
        [this, role] { confirmRemove(role); }, QStringLiteral("Rolü Kaldır"));
    remove->setObjectName(QStringLiteral("removeDeviceRoleButton"));
    line->addWidget(remove);
    return row;
}

// Taken by value so that the copy lives in the coroutine while the dialog is open; a rebuild in
// the meantime may delete the row and the button that held the original.
QCoro::Task<> DeviceRoleAssignmentWidget::confirmRemove(EmployeeDeviceRole role) {
    MountGuard guard(this);
    auto* dialog = new ConfirmDialog(
        QStringLiteral("Rolü Kaldır"),
        u'"' + deviceName(role.deviceId) +
            QStringLiteral("\" cihazındaki rol kaldırılacak. Emin misiniz?"),
        QStringLiteral("İptal"), QStringLiteral("Kaldır"), 420, nullptr,
        AppButton::Variant::Danger);
    QCoro::Task<bool> asking = ConfirmDialog::ask(this, dialog);
    const bool confirmed = co_await std::move(asking);
    if (!guard || !confirmed) {
        co_return;
    }
    QString id = role.id.value_or(QString());
    // The rows are not redrawn here; that is left to the subscriptions made in the constructor.
    QCoro::Task<bool> removing = m_roles.revoke(this, std::move(id));
    co_await std::move(removing);
}

// The dialog answers with a list of two strings, the terminal id and the role, and the assignment
// starts only from such an answer.
QCoro::Task<> DeviceRoleAssignmentWidget::showAddDialog() {
    if (!m_terminalsLoaded) {
        // The read begun when the section was made is still out: the dialog
        // opens when it ends rather than reading the same terminals again.
        m_addAsked = true;
        co_return;
    }
    MountGuard guard(this);
    auto* dialog = new AdminDialog(QStringLiteral("Cihaz Rolü Ekle"), 420);
    dialog->setObjectName(QStringLiteral("addDeviceRoleDialog"));
    auto* deviceField = new AppDropdownField(QStringLiteral("Cihaz"));
    deviceField->setObjectName(QStringLiteral("roleDeviceField"));
    QComboBox* devices = deviceField->comboBox();
    for (const PdksDevice& device : m_terminals) {
        // The id travels as item data, since the visible text may be a name and names need not be
        // unique.
        const QString id = device.id.value_or(QString());
        devices->addItem(device.deviceName.value_or(id), id);
    }
    // No terminal is preselected, so one must be picked on purpose. The role below does start on
    // its first entry, the manager role.
    devices->setCurrentIndex(-1);
    dialog->content()->addWidget(deviceField);
    auto* roleField = new AppDropdownField(QStringLiteral("Rol"));
    roleField->setObjectName(QStringLiteral("roleField"));
    QComboBox* roles = roleField->comboBox();
    for (const QString& role : {EmployeeDeviceRole::kManager, EmployeeDeviceRole::kUser}) {
        roles->addItem(glyphIcon(deviceRoleGlyph(role), 18, deviceRoleColor(role)),
                       EmployeeDeviceRole::label(role), role);
    }
    roles->setCurrentIndex(0);
    dialog->content()->addWidget(roleField);
    auto* cancel = new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt,
                                          [dialog] { dialog->dismiss(); });
    cancel->setObjectName(QStringLiteral("roleCancel"));
    // Without a chosen terminal the press does nothing and the dialog stays open.
    auto* assign = new AppPrimaryButton(QStringLiteral("Ata"), std::nullopt, [dialog, devices, roles] {
        if (devices->currentIndex() < 0) {
            return;  // no terminal chosen yet
        }
        dialog->dismiss(QStringList{devices->currentData().toString(),
                                    roles->currentData().toString()});
    });
    assign->setObjectName(QStringLiteral("roleAssign"));
    dialog->actions()->addWidget(cancel);
    dialog->actions()->addWidget(assign);
    QCoro::Task<QVariant> asking = DialogHost::open(this, dialog);
    const QVariant answer = co_await std::move(asking);
    // Cancelling dismisses without a list, and the type check stops there, so reading entries 0
    // and 1 below cannot run past the end.
    if (!guard || answer.typeId() != QMetaType::QStringList) {
        co_return;
    }
    // The order is the one used in the dismiss call: terminal id first, role second.
    const QStringList chosen = answer.toStringList();
    EmployeeDeviceRole role = EmployeeDeviceRole::create(
        {.employeeId = m_employeeId, .deviceId = chosen.at(0), .role = chosen.at(1)});
    QCoro::Task<bool> assigning = m_roles.assign(this, std::move(role));
    co_await std::move(assigning);
}
