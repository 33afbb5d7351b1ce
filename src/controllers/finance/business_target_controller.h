#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "controllers/core/record_controller.h"
#include "models/finance/business_target.h"
#include "services/finance/business_target_service.h"
#include "util/date_time.h"

// The first and last day of a month, each at local midnight.
struct MonthBounds {
    DateTime first;
    DateTime last;
};

// The targets page's state: the month last loaded, in day order.
class BusinessTargetController : public RecordController<BusinessTarget> {
public:
    // Looks the service up in the registry.
    BusinessTargetController();
    explicit BusinessTargetController(BusinessTargetService& service);

    static constexpr int64_t kPageSize = 31;

    static MonthBounds monthBounds(const DateTime& date);

    // Loads the month that holds `date`; the newest load wins. A failure
    // (no business selected too) is shown over `context` while it is there,
    // and so is a month the server did not answer when this device holds
    // none of it. Answers where the listed rows came from: only a server's
    // answer tells that the month is empty.
    QCoro::Task<LoadedFrom> grid(QWidget* context, DateTime date);
    QCoro::Task<> grid(QWidget* context) override;

    // Not passive, in the selected corporation and business.
    QCoro::Task<std::optional<BusinessTarget>> saveRecord(BusinessTarget record) override;
    // Every target stamped and sent at once (see BusinessTargetService::putBulk).
    QCoro::Task<> updateAllRecord(std::vector<BusinessTarget>& targets);

protected:
    // Throws when no business is selected: the month's filter needs it.
    RequestGrid listRequest() const override;

private:
    QCoro::Task<LoadedFrom> loadMonth(QWidget* context);

    BusinessTargetService& m_targets;
    DateTime m_month = DateTime::now();
};
