#pragma once

#include "models/core/corporation.h"
#include "widgets/records/record_card.h"

#include <QCoroTask>

#include <functional>

// The list card of a corporation: its id, name and times, with "Sil",
// "Güncelle" and "Ekran Yetkileri", and its AI analysis when it has one.
class CorporationCard : public RecordCard {
    Q_OBJECT

public:
    using Action = std::function<QCoro::Task<>(Corporation)>;

    CorporationCard(const Corporation& corporation, Action onEdit, Action onDelete,
                    Action onScreenAccess, QWidget* parent = nullptr);
};
