#pragma once

#include <QSet>
#include <QString>

#include <memory>
#include <optional>

#include "controllers/core/record_controller.h"
#include "models/core/business.h"
#include "models/finance/business_revenue_hour.h"
#include "services/core/business_service.h"
#include "services/finance/business_revenue_hour_service.h"

// The state of the business page: the active businesses of the selected
// corporation by name, and the revenue hours of the business in the form;
// all of it the corporation's.
//
// The form edits the hours in place (the hour cards write their labels into
// them), so the list holds shared hours. The controller remembers which of
// them the server holds for the business: a save sends new hours as creates,
// stored ones as updates, and deletes the stored hours the form removed.
class BusinessController : public RecordController<Business> {
public:
    using HourRef = std::shared_ptr<BusinessRevenueHour>;

    // Looks both services up in the registry.
    BusinessController();
    BusinessController(BusinessService& businesses, BusinessRevenueHourService& hours);

    BusinessService& businessService() const { return m_businesses; }
    BusinessRevenueHourService& revenueHourService() const { return m_hours; }
    const RxList<Business>& businesses() const { return records; }
    // The name of the listed business `id`: empty when it has none, nothing
    // when the list does not hold it (not loaded yet, or of another corporation).
    std::optional<QString> businessName(const QString& id) const;

    RxList<HourRef> revenueHours;

    // Replaces the hours with those of `business` (by hour), as stored.
    QCoro::Task<> loadRevenueHours(Business business);
    // No hours, none stored (a new business).
    void clearRevenueHours();
    void addRevenueHour(const std::optional<QString>& businessId,
                        const std::optional<QString>& corporationId);
    void removeRevenueHour(const HourRef& hour);

    // Sends the form's hours for the saved business, one after another: the
    // stored hours the form removed are deleted, new hours created and stored
    // ones updated. The first error ends it; what was sent stays sent.
    QCoro::Task<> saveRevenueHours(Business saved);
    // Deletes every stored hour of the business, one after another.
    QCoro::Task<> deleteRevenueHours();

protected:
    RequestGrid listRequest() const override;
    void dropOwnState() override;

private:
    static RequestGrid hoursRequest(const Business& business);
    QCoro::Task<> sendHour(HourRef hour);
    bool isStored(const BusinessRevenueHour& hour) const;

    BusinessService& m_businesses;
    BusinessRevenueHourService& m_hours;
    // Ids of the hours the server holds for the business in the form, in the
    // order they were loaded.
    QStringList m_storedHourIds;
};
