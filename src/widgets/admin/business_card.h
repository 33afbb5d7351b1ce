#pragma once

#include "models/core/business.h"
#include "widgets/records/record_card.h"

#include <QCoroTask>

#include <functional>

// The list card of a business: its id, name, e-mail, corporation and times,
// with "Sil" and "Güncelle", and its AI analysis when it has one.
class BusinessCard : public RecordCard {
    Q_OBJECT

public:
    using Action = std::function<QCoro::Task<>(Business)>;

    BusinessCard(const Business& business, Action onEdit, Action onDelete,
                 QWidget* parent = nullptr);
};
