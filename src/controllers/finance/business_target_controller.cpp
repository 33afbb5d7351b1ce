/*
 * Holds one month of the selected business's targets and loads it through the base class's load.
 * The dated grid stores the month in m_month, listRequest turns it into a date filter with
 * monthBounds, and the undated grid loads the stored month again. Both go through loadMonth, which
 * also reports a request that could not be built. Writes go to the service after the session's
 * selection is stamped on a single record.
 */
#include "controllers/finance/business_target_controller.h"

#include <QPointer>

#include <stdexcept>

#include "util/registry.h"
#include "util/session_context.h"

namespace {

const QString kTargetsLoadFailed = QStringLiteral("İşletme hedefleri yüklenirken bir sorun oluştu.");

Json targetText(const QString& text) {
    return Json(text.toStdString());
}

}  // namespace

BusinessTargetController::BusinessTargetController()
    : BusinessTargetController(Registry::global().find<BusinessTargetService>()) {}

BusinessTargetController::BusinessTargetController(BusinessTargetService& service)
    : RecordController(service, kTargetsLoadFailed), m_targets(service) {}

MonthBounds BusinessTargetController::monthBounds(const DateTime& date) {
    // The local calendar decides the month: an instant late on the 31st in UTC may already be the
    // 1st here. For 10 February 2024 the last day is day 0 of March, so 29 February. In December
    // the month passed is 13, which DateTime::local has to carry into the next year.
    const DateTime local = date.toLocal();
    // Day 0 of the next month is the last day of this one.
    return {DateTime::local(local.year(), local.month(), 1),
            DateTime::local(local.year(), local.month() + 1, 0)};
}

QCoro::Task<LoadedFrom> BusinessTargetController::grid(QWidget* context, DateTime date) {
    // Set before the load, because listRequest reads the month from here and takes no argument.
    m_month = date;
    const LoadedFrom from = co_await loadMonth(context);
    co_return from;
}

QCoro::Task<> BusinessTargetController::grid(QWidget* context) {
    co_await loadMonth(context);
}

QCoro::Task<LoadedFrom> BusinessTargetController::loadMonth(QWidget* context) {
    std::optional<RequestGrid> request;
    try {
        request = listRequest();
    } catch (...) {
        if (context) {
            showApiError(context, std::current_exception(), kTargetsLoadFailed);
        }
        co_return LoadedFrom::Nothing;
    }
    // The widget may be destroyed while load is suspended; this pointer then reads null and the
    // message is skipped.
    QPointer<QWidget> shownOver(context);
    RequestGrid month = std::move(*request);
    const LoadedFrom from = co_await load(context, std::move(month));
    if (from == LoadedFrom::Box && records.size() == 0 && shownOver) {
        // Nothing to show and nothing known about the month.
        showCustomSnackBar(shownOver, kTargetsLoadFailed, true);
    }
    co_return from;
}

RequestGrid BusinessTargetController::listRequest() const {
    const auto& session = Registry::global().find<SessionContext>();
    const std::optional<QString> businessId = session.selectedBusinessId();
    if (!businessId) {
        throw std::runtime_error("no business selected");
    }
    const MonthBounds bounds = monthBounds(m_month);
    // Without a selected corporation its filter stays in the request and asks for null, whereas a
    // missing business has already thrown.
    std::vector<FilterParam> filters{
        FilterParam::notPassive(),
        {"targetDate",
         "between",
         {targetText(bounds.first.toIso8601()), targetText(bounds.last.toIso8601())}},
        {"businessId", "equal", {targetText(*businessId)}},
        {"corporationId",
         "equal",
         {session.selectedCorporationId() ? Json(session.selectedCorporationId()->toStdString())
                                          : Json()}}};
    return {.filters = std::move(filters),
            .page = 0,
            .pageSize = kPageSize,
            .sortField = "targetDate",
            .sortOrder = 1};
}

QCoro::Task<std::optional<BusinessTarget>> BusinessTargetController::saveRecord(
    BusinessTarget record) {
    const auto& session = Registry::global().find<SessionContext>();
    record.passive = false;
    record.corporationId = session.selectedCorporationId();
    record.businessId = session.selectedBusinessId();
    std::optional<BusinessTarget> saved = co_await m_targets.post(std::move(record));
    co_return saved;
}

// The vector is handed on by reference, so the caller has to keep it alive until the task ends.
QCoro::Task<> BusinessTargetController::updateAllRecord(std::vector<BusinessTarget>& targets) {
    co_await m_targets.putBulk(targets);
}
