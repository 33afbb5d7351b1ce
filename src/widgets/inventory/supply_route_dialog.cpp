/*
 * Builds the form for adding a supply route and decides when it may be sent. The constructor fills
 * both boxes from the same list and wires the buttons to dismissing and submitting. Submitting is
 * a coroutine that checks the two choices, awaits the caller's callback with their ids and closes
 * the dialog only on success.
 */
#include "widgets/inventory/supply_route_dialog.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "config/app_text_styles.h"
#include "util/mount_guard.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/elided_label.h"
#include "widgets/snack_bars.h"

SupplyRouteDialog::SupplyRouteDialog(const Businesses& businesses, AddRoute onAdd, QWidget* parent)
    : AdminDialog(QStringLiteral("Yeni Tedarik Rotası Ekle"), 420, false, parent)
    , m_onAdd(std::move(onAdd)) {
    setObjectName(QStringLiteral("supplyRouteDialog"));
    content()->addWidget(
        new ElidedLabel(QStringLiteral("Talep Eden İşletme"), AppTextStyles::labelKey(), 1));
    m_requester = businessBox(businesses, QStringLiteral("routeRequesterBox"));
    content()->addWidget(m_requester);
    content()->addSpacing(12);
    content()->addWidget(
        new ElidedLabel(QStringLiteral("Tedarikçi İşletme (Depo)"), AppTextStyles::labelKey(), 1));
    m_supplier = businessBox(businesses, QStringLiteral("routeSupplierBox"));
    content()->addWidget(m_supplier);

    auto* cancel =
        new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt, [this] { dismiss(); });
    cancel->setObjectName(QStringLiteral("routeCancelButton"));
    actions()->addWidget(cancel);
    auto* add = new AppPrimaryButton(QStringLiteral("Ekle"), std::nullopt, [this] { submit(); });
    add->setObjectName(QStringLiteral("routeAddButton"));
    actions()->addWidget(add);
}

QComboBox* SupplyRouteDialog::businessBox(const Businesses& businesses, const QString& name) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    for (const auto& [id, label] : businesses) {
        box->addItem(label, id);
    }
    // QComboBox selects its first entry as soon as one is added, so the selection is cleared after
    // the loop; submit() reads index -1 as "not chosen".
    box->setCurrentIndex(-1);
    return box;
}

QCoro::Task<> SupplyRouteDialog::submit() {
    const QString requester = m_requester->currentData().toString();
    const QString supplier = m_supplier->currentData().toString();
    if (m_requester->currentIndex() < 0 || m_supplier->currentIndex() < 0) {
        co_return;
    }
    // Ids are compared, not labels, so two businesses with the same name can still be paired.
    if (requester == supplier) {
        showTitledSnackBar(this, QStringLiteral("Hata"),
                           QStringLiteral("İşletme kendisinden talep yapamaz."), true);
        co_return;
    }
    // The dialog may be gone when the callback answers, so the guard is set up before the wait and
    // tested before dismiss(). On false the dialog stays open.
    MountGuard guard(this);
    const bool added = co_await m_onAdd(requester, supplier);
    if (guard && added) {
        dismiss(true);
    }
}
