/*
 * Turns a journaled command into the Turkish words and badge colour that its row shows. The
 * functions keep no state beyond one constant label table, so they can be called in any order. The
 * record's JSON is read through one helper that treats a missing field and a null alike, which
 * lets the summary walk down a chain of fallbacks and still end in some text. Business names come
 * from a callback of the caller, so nothing here depends on a session.
 */
#include "screens/core/pending_command_text.h"

#include "config/app_colors.h"
#include "config/app_tokens.h"
#include "models/core/local_command.h"

#include <QHash>

#include <array>

namespace {

// Built on the first call and shared by reference afterwards. The keys are compared exactly, case
// included; a type without an entry here appears on screen under its raw name.
const QHash<QString, QString>& pendingEntityLabels() {
    static const QHash<QString, QString> labels{
        {QStringLiteral("Asset"), QStringLiteral("Demirbaş")},
        {QStringLiteral("AssetFault"), QStringLiteral("Arıza Kaydı")},
        {QStringLiteral("AttendanceLog"), QStringLiteral("Giriş/Çıkış Kaydı")},
        {QStringLiteral("Business"), QStringLiteral("İşletme")},
        {QStringLiteral("BusinessRevenueHour"), QStringLiteral("Bildirim Saati")},
        {QStringLiteral("BusinessRevenueTracking"), QStringLiteral("Finans Hareketi")},
        {QStringLiteral("BusinessTarget"), QStringLiteral("İşletme Hedefi")},
        {QStringLiteral("Category"), QStringLiteral("Kategori")},
        {QStringLiteral("Corporation"), QStringLiteral("Şirket")},
        {QStringLiteral("Employee"), QStringLiteral("Personel")},
        {QStringLiteral("EmployeeDeviceRole"), QStringLiteral("Cihaz Rolü")},
        {QStringLiteral("EmployeeWorkSchedule"), QStringLiteral("Çalışma Planı")},
        {QStringLiteral("ExpenseCategory"), QStringLiteral("Gider Kategorisi")},
        {QStringLiteral("Invoice"), QStringLiteral("Fatura")},
        {QStringLiteral("InvoiceContact"), QStringLiteral("Fatura Alıcısı")},
        {QStringLiteral("InventoryItem"), QStringLiteral("Stok Kalemi")},
        {QStringLiteral("InventoryRequest"), QStringLiteral("Stok Talebi")},
        {QStringLiteral("InventorySupplyRoute"), QStringLiteral("Tedarik Rotası")},
        {QStringLiteral("Parameter"), QStringLiteral("Site Parametresi")},
        {QStringLiteral("PdksDevice"), QStringLiteral("PDKS Cihazı")},
        {QStringLiteral("PdksSetting"), QStringLiteral("PDKS Ayarı")},
        {QStringLiteral("Post"), QStringLiteral("İçerik/Yayın")},
        {QStringLiteral("SiteConfig"), QStringLiteral("Web Sayfası Ayarı")},
        {QStringLiteral("User"), QStringLiteral("Kullanıcı")},
    };
    return labels;
}

// A field's value written as text; nothing for a missing field or a null.
std::optional<QString> pendingFieldText(const Json& data, const char* key) {
    // An array, a string or a null has no named fields, so each lookup yields nothing and the
    // summary ends at the id.
    if (!data.is_object()) {
        return std::nullopt;
    }
    const auto it = data.find(key);
    if (it == data.end() || it->is_null()) {
        return std::nullopt;
    }
    if (it->is_string()) {
        return QString::fromStdString(it->get<std::string>());
    }
    // Other JSON values are shown as their JSON text: the number 42 gives "42", true gives "true".
    return QString::fromStdString(it->dump());
}

}  // namespace

QString PendingCommandText::entityLabel(const QString& entityType) {
    return pendingEntityLabels().value(entityType, entityType);
}

PendingCommandText::ActionMeta PendingCommandText::actionMeta(const QString& action) {
    if (action == QLatin1String(LocalCommand::kCreate)) {
        return {QStringLiteral("Yeni Kayıt"), QColor::fromRgba(AppColors::kSuccess)};
    }
    if (action == QLatin1String(LocalCommand::kUpdate)) {
        return {QStringLiteral("Güncelleme"), QColor::fromRgba(AppColors::kAmber)};
    }
    if (action == QLatin1String(LocalCommand::kDelete)) {
        return {QStringLiteral("Silme"), QColor::fromRgba(AppColors::kDanger)};
    }
    // The colour is read from the current mode at the time of the call and does not follow a later
    // theme switch; whoever shows it has to ask again.
    return {action, AppTokens::textSecondary()};
}

QString PendingCommandText::summaryFor(const LocalCommand& command,
                                       const BusinessName& businessName) {
    const Json& data = command.data();
    constexpr std::array kNameFields{"name",  "description", "title",
                                     "label", "deviceName",  "username"};
    // The order decides: a record with both a name and a description is told by its name. A name
    // of blanks only is passed over, and the description is tried next.
    for (const char* key : kNameFields) {
        if (const auto text = pendingFieldText(data, key); text && !text->trimmed().isEmpty()) {
            return *text;
        }
    }
    // Either half may be missing: " Ali " without a last name gives "Ali", with "Kaya" it gives
    // "Ali Kaya".
    QStringList parts;
    for (const char* key : {"firstName", "lastName"}) {
        if (const auto text = pendingFieldText(data, key)) {
            if (const QString trimmed = text->trimmed(); !trimmed.isEmpty()) {
                parts.append(trimmed);
            }
        }
    }
    if (!parts.isEmpty()) {
        return parts.join(u' ');
    }
    const auto requester = pendingFieldText(data, "requesterBusinessId");
    const auto supplier = pendingFieldText(data, "supplierBusinessId");
    // A route needs both ends to make a sentence; with one id only, the command's own id is shown
    // instead.
    if (requester && supplier) {
        const auto named = [&businessName](const QString& id) {
            // The callback is empty by default, and calling an empty std::function throws, so it
            // is tested first.
            const std::optional<QString> name = businessName ? businessName(id) : std::nullopt;
            return name && !name->trimmed().isEmpty() ? *name : QStringLiteral("Bilinmeyen İşletme");
        };
        return named(*requester) + QStringLiteral(" · Şuradan isteyebilir: ") + named(*supplier);
    }
    return QStringLiteral("ID: ") + command.id();
}
