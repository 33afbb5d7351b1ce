#pragma once

#include "models/assets/asset_fault.h"
#include "widgets/app_card.h"

#include <functional>

class PendingTag;

// One fault of the fault list: "Senkron Bekliyor" while a write of it waits in
// the journal, the asset's name under a status icon in the priority colour,
// the status and priority badges, department and type, the description, the
// report and resolution times, the technician's note, the AI analysis, and
// the controls of the actions given (an absent action hides its control).
class AssetFaultCard : public AppCard {
    Q_OBJECT

public:
    using Action = std::function<void(const AssetFault&)>;

    struct Actions {
        Action updateStatus;
        Action edit;
        Action remove;
        Action requeueAi;
    };

    AssetFaultCard(const AssetFault& fault, Actions actions, QWidget* parent = nullptr);

    PendingTag* pendingTag() const { return m_pending; }

private:
    PendingTag* m_pending = nullptr;
};
