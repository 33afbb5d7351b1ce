/*
 * Runs the point of sale's service calls and keeps the sales list matched to their results. Saving
 * and completing both pass through list, which updates a known sale in place and puts an unknown
 * one first. The overloads that take a widget catch errors, show them while the widget lives and
 * return none or false; those without one let errors reach the caller. isScanning and isCompleting
 * stay true while their call runs.
 */
#include "controllers/sales/sale_controller.h"

#include <QPointer>
#include <QWidget>

#include <exception>

#include "controllers/sales/sales_list.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/snack_bars.h"

SaleController::SaleController() : SaleController(Registry::global().find<SaleService>()) {}

SaleController::SaleController(SaleService& service)
    : RecordController(service, QStringLiteral("Satış listesi yüklenemedi.")), m_sales(service) {}

RequestGrid SaleController::listRequest() const {
    return salesListRequest("saleDate", -1);
}

// An unknown sale goes first by building a copy of the rows behind it and handing that over in one
// replaceAll. With rows B and C, listing A gives A, B, C; listing C again changes only C's slot.
void SaleController::list(const Sale& sale) {
    const auto& listed = records.items();
    for (size_t i = 0; i < listed.size(); ++i) {
        if (listed[i].id == sale.id) {
            records.replaceAt(i, sale);
            return;
        }
    }
    std::vector<Sale> rows;
    rows.reserve(listed.size() + 1);
    rows.push_back(sale);
    rows.insert(rows.end(), listed.begin(), listed.end());
    records.replaceAll(std::move(rows));
}

QCoro::Task<std::optional<Sale>> SaleController::saveRecord(Sale sale) {
    const SessionContext* session = salesSession();
    sale.corporationId = session ? session->selectedCorporationId() : std::nullopt;
    sale.businessId = session ? session->selectedBusinessId() : std::nullopt;
    std::optional<Sale> saved = co_await m_sales.post(std::move(sale));
    if (saved) {
        list(*saved);
    }
    co_return saved;
}

QCoro::Task<std::optional<Sale>> SaleController::saveRecord(QWidget* context, Sale sale) {
    QPointer<QWidget> shownOver(context);
    std::optional<Sale> saved;
    try {
        // A single argument picks the overload above, so the session's ids and the list update
        // apply here too.
        saved = co_await saveRecord(std::move(sale));
    } catch (...) {
        if (shownOver) {
            showApiError(shownOver, std::current_exception(),
                         QStringLiteral("Sepet kaydedilemedi."));
        }
    }
    co_return saved;
}

QCoro::Task<std::optional<Sale>> SaleController::complete(QWidget* context, QString id) {
    QPointer<QWidget> shownOver(context);
    isCompleting.set(true);
    std::optional<Sale> completed;
    try {
        completed = co_await m_sales.complete(std::move(id));
        // The completed sale keeps the draft's place in the list when the ids match.
        list(*completed);
    } catch (...) {
        if (shownOver) {
            showApiError(shownOver, std::current_exception(),
                         QStringLiteral("Satış tamamlanamadı, sepet taslak olarak kaldı."));
        }
    }
    // Reached on success and failure alike, because the catch swallows the exception. A co_return
    // added inside the try would leave the flag set.
    isCompleting.set(false);
    co_return completed;
}

QCoro::Task<std::optional<ScannedProduct>> SaleController::scan(QWidget* context, QString code) {
    QPointer<QWidget> shownOver(context);
    isScanning.set(true);
    std::optional<ScannedProduct> product;
    try {
        product = co_await m_sales.scan(code);
        // An unknown code comes back as an empty result and not as an exception, so it needs its
        // own message here.
        if (!product && shownOver) {
            showCustomSnackBar(shownOver, QStringLiteral("Ürün bulunamadı: ") + code, true);
        }
    } catch (...) {
        if (shownOver) {
            showApiError(shownOver, std::current_exception(), QStringLiteral("Ürün aranamadı."));
        }
    }
    isScanning.set(false);
    co_return product;
}

QCoro::Task<std::optional<Sale>> SaleController::deleteRecord(QString id) {
    std::optional<Sale> deleted = co_await m_sales.deleteById(id);
    if (deleted) {
        records.removeIf([&id](const Sale& sale) { return sale.id == id; });
    }
    co_return deleted;
}

QCoro::Task<bool> SaleController::deleteRecord(QWidget* context, QString id) {
    QPointer<QWidget> shownOver(context);
    // Shared by the empty result and the exception, so both failures fall back to the same text.
    const QString failed = QStringLiteral("Satış silinemedi.");
    try {
        // The overload above has already dropped the row when this returns a sale, so only the
        // message is left to do.
        const std::optional<Sale> deleted = co_await deleteRecord(std::move(id));
        // None: offline and not in the box, so nothing was deleted or journaled.
        if (shownOver) {
            if (deleted) {
                showCustomSnackBar(shownOver, QStringLiteral("Satış silindi."));
            } else {
                showCustomSnackBar(shownOver, failed, true);
            }
        }
        co_return deleted.has_value();
    } catch (...) {
        if (shownOver) {
            showApiError(shownOver, std::current_exception(), failed);
        }
    }
    co_return false;
}
