#pragma once

#include "models/sales/customer.h"
#include "widgets/app_card.h"

#include <functional>

class PendingTag;

// One customer in the customer list: the pending tag while a write of it
// waits in the journal, the name with its phone and e-mail, the tax number as
// a tag, and "Sil" / "Düzenle" for the actions given (an absent one is not
// shown).
class CustomerCard : public AppCard {
    Q_OBJECT

public:
    using Action = std::function<void(const Customer&)>;

    CustomerCard(const Customer& customer, Action onEdit, Action onDelete,
                 QWidget* parent = nullptr);

    PendingTag* pendingTag() const { return m_pending; }

    // The phone and the e-mail that are not empty, joined by " · ".
    static QString contactLine(const Customer& customer);

private:
    PendingTag* m_pending = nullptr;
};
