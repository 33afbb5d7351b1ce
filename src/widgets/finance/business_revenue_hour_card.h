#pragma once

#include "models/finance/business_revenue_hour.h"
#include "widgets/app_card.h"

#include <functional>
#include <memory>

class AppButton;
class AppFormField;
class PendingTag;

// One revenue hour in the business form: the pending tag while the selected
// business's journal holds a command for it, its id, hour and minute ("?"
// when absent), the "Etiket" field, which writes every change into the hour,
// and "Sil", which hands the hour to the remove action. Tapping the card hands
// it to the tap action (a clock beside the time tells so). The card sends
// nothing itself.
class BusinessRevenueHourCard : public AppCard {
    Q_OBJECT

public:
    using HourRef = std::shared_ptr<BusinessRevenueHour>;
    using Action = std::function<void(HourRef)>;

    BusinessRevenueHourCard(HourRef hour, Action onRemove, Action onTap = {},
                            QWidget* parent = nullptr);

    const HourRef& hour() const { return m_hour; }
    PendingTag* pendingTag() const { return m_pending; }
    AppFormField* labelField() const { return m_label; }
    AppButton* removeButton() const { return m_remove; }

private:
    QWidget* buildBody(const Action& onRemove, bool tappable);

    HourRef m_hour;
    PendingTag* m_pending = nullptr;
    AppFormField* m_label = nullptr;
    AppButton* m_remove = nullptr;
};
