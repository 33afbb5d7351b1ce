#pragma once

#include "widgets/pill_label.h"

// Whether the AI analysis of a record has run: "İşlendi" in green, or
// "Bekliyor" in amber, on a fully rounded tinted chip.
class AiStatusChip : public PillLabel {
    Q_OBJECT

public:
    explicit AiStatusChip(bool processed, QWidget* parent = nullptr);

    bool isProcessed() const { return m_processed; }

private:
    bool m_processed;
};
