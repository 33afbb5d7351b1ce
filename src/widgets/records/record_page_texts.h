#pragma once

#include "widgets/tutorial_step.h"

#include <QList>
#include <QString>

#include <optional>

// The fixed texts of a record page.
struct RecordPageTexts {
    QString title{};        // the frame's title, also the tutorial's
    QString newButton{};    // the add button above the cards
    QString createTitle{};  // the form's title in each mode
    QString updateTitle{};
    QString deleteTitle{};
    QString deleteWarning{};  // the red line above the fields in delete mode
    QList<TutorialStep> tutorial{};
    // Shown under the add button while the list is empty (nothing when unset).
    std::optional<QString> emptyMessage{};
};
