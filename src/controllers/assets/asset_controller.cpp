/*
 * Builds the asset list request from the selected business and the status filter, and passes
 * saves, deletions, barcode lookups and workbook transfers to the service. New assets take their
 * corporation and business from the session. An import reports its counts, shows the skipped rows
 * if there are any and then reloads the list, as long as the screen that started it is open.
 */
#include "controllers/assets/asset_controller.h"

#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/assets/skipped_rows_dialog.h"
#include "widgets/alert_dialog.h"
#include "widgets/dialog_host.h"

#include <QPointer>

namespace {

// Null when no session context is registered, so callers check it before reading a selection.
const SessionContext* assetSession() {
    return Registry::global().tryFind<SessionContext>();
}

}  // namespace

AssetController::AssetController() : AssetController(Registry::global().find<AssetService>()) {}

AssetController::AssetController(AssetService& service)
    : RecordController(service, QStringLiteral("Demirbaş listesi yüklenemedi."))
    , m_service(service) {}

// Back to all statuses, so a filter chosen earlier doesn't narrow the next list.
void AssetController::dropOwnState() {
    statusFilter.set(kAllStatuses);
}

RequestGrid AssetController::listRequest() const {
    // The active filter is sent with each request, the other two when they apply. With business b1
    // selected and all statuses shown, the request carries passive = false and businessId = b1.
    // Without a selected business it isn't limited to one.
    std::vector<FilterParam> filters{{"passive", "equal", {false}}};
    const SessionContext* session = assetSession();
    if (const auto businessId = session ? session->selectedBusinessId() : std::nullopt) {
        filters.push_back({"businessId", "equal", {Json(businessId->toStdString())}});
    }
    if (statusFilter() != kAllStatuses) {
        filters.push_back({"status", "equal", {Json(statusFilter().toStdString())}});
    }
    return {.filters = std::move(filters),
            .page = 0,
            .pageSize = 100,
            .sortField = "name",
            .sortOrder = 1};
}

QCoro::Task<std::optional<Asset>> AssetController::saveRecord(Asset asset) {
    const SessionContext* session = assetSession();
    // These three fields overwrite what the form put in. Without a session or a selection the ids
    // are sent as absent.
    asset.passive = false;
    asset.corporationId = session ? session->selectedCorporationId() : std::nullopt;
    asset.businessId = session ? session->selectedBusinessId() : std::nullopt;
    std::optional<Asset> saved = co_await m_service.post(std::move(asset));
    co_return saved;
}

QCoro::Task<std::optional<Asset>> AssetController::deleteRecord(QString id) {
    std::optional<Asset> deleted = co_await m_service.deleteById(std::move(id));
    co_return deleted;
}

// With 12 accepted and 3 skipped the text reads "12 satır kabul edildi (arka planda kaydediliyor),
// 3 satır atlandı."; with none skipped the second part is left out.
QString AssetController::importMessage(const AssetImportResult& result) {
    QString message =
        QString::number(result.accepted) + QStringLiteral(" satır kabul edildi (arka planda kaydediliyor)");
    if (result.skipped >= 1) {
        message += QStringLiteral(", ") + QString::number(result.skipped) +
                   QStringLiteral(" satır atlandı");
    }
    return message + u'.';
}

QCoro::Task<> AssetController::importExcel(QString filePath, QString fileName, QWidget* context) {
    QPointer<QWidget> shownOver(context);
    isImporting.set(true);
    try {
        const AssetImportResult result =
            co_await m_service.importFromExcel(std::move(filePath), std::move(fileName));
        if (shownOver) {
            // Styled as an error only when nothing was accepted and something was skipped: 0 and 3
            // is an error, while 1 and 3 or 0 and 0 is not.
            showCustomSnackBar(shownOver, importMessage(result),
                               result.accepted == 0 && result.skipped > 0);
            if (!result.errors.isEmpty()) {
                AlertDialog* dialog = makeSkippedRowsDialog(result.errors);
                QWidget* over = shownOver.data();
                co_await DialogHost::open(over, dialog);
            }
            // Checked again because the screen can close while the dialog is awaited.
            if (shownOver) {
                grid(shownOver);  // not awaited: the list reloads behind the message
            }
        }
    } catch (...) {
        if (shownOver) {
            showApiError(shownOver, std::current_exception(),
                         QStringLiteral("Yükleme sırasında bir hata oluştu."));
        }
    }
    // Reached after success and failure alike. The flag stays set during the wait for the dialog
    // too.
    isImporting.set(false);
}

QCoro::Task<DownloadedFile> AssetController::downloadTemplate() {
    DownloadedFile workbook = co_await m_service.downloadTemplate();
    co_return workbook;
}

// A failed lookup gives the same empty result as an unknown code, so the caller can't tell the two
// apart.
QCoro::Task<std::optional<Asset>> AssetController::findByBarcode(QString code) {
    try {
        std::optional<Asset> found = co_await m_service.findByCode(std::move(code));
        co_return found;
    } catch (const std::exception&) {
        // Never fails the scan that asked.
    }
    co_return std::nullopt;
}
