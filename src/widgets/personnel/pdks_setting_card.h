#pragma once

#include "models/personnel/pdks_setting.h"
#include "widgets/records/record_card.h"

#include <QCoroTask>

#include <functional>

// The list card of an attendance setting: the pending tag, the break minutes,
// whether the break is deducted by itself, the lateness threshold, the
// record's times, and "Sil" and "Güncelle".
class PdksSettingCard : public RecordCard {
    Q_OBJECT

public:
    using Action = std::function<QCoro::Task<>(PdksSetting)>;

    PdksSettingCard(const PdksSetting& setting, Action onUpdate, Action onDelete,
                    QWidget* parent = nullptr);
};
