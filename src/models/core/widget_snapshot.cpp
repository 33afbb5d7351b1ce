/*
 * Flattens a snapshot into the key and text pairs that the home widget stores. Each value becomes
 * a text here, so an unknown figure needs a text of its own: a dash, or "unknown" for the device
 * state.
 */
#include "models/core/widget_snapshot.h"

#include "util/number_text.h"

namespace {

const QString kWidgetNone = QStringLiteral("—");

QString lira(const std::optional<double>& amount) {
    if (!amount) {
        return kWidgetNone;
    }
    return u"₺" + NumberText::fixedWithPoint(*amount, 0);
}

// A known zero gives "0" and only an absent count gives the dash, so the two stay distinguishable.
QString count(const std::optional<int>& value) {
    return value ? QString::number(*value) : kWidgetNone;
}

}  // namespace

QList<QPair<QString, QString>> WidgetSnapshot::toWidgetData() const {
    // Three states are kept apart: absent stays "unknown", and a present false becomes "false".
    QString online = u"unknown"_qs;
    if (deviceOnline) {
        online = *deviceOnline ? u"true"_qs : u"false"_qs;
    }
    return {
        {u"velkora_business_name"_qs, businessName},
        {u"velkora_monthly_income"_qs, lira(monthlyIncome)},
        {u"velkora_monthly_expense"_qs, lira(monthlyExpense)},
        {u"velkora_attendance_problem_count"_qs, count(attendanceProblemCount)},
        {u"velkora_business_debt_count"_qs, count(businessDebtCount)},
        {u"velkora_active_asset_fault_count"_qs, count(activeAssetFaultCount)},
        {u"velkora_active_order_count"_qs, count(activeMaterialRequestCount)},
        {u"velkora_device_name"_qs, deviceName.value_or(kWidgetNone)},
        {u"velkora_device_online"_qs, online},
        {u"velkora_pending_sync_count"_qs, QString::number(pendingSyncCount)},
        {u"velkora_generated_at_millis"_qs, QString::number(generatedAt.toMSecsSinceEpoch())},
    };
}
