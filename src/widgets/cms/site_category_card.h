#pragma once

#include "models/cms/category.h"
#include "widgets/records/record_card.h"

#include <functional>

// The card of one site category: its picture, its name ("Başlıksız") with
// the edit and delete icons, and its site's name as a badge. A tap on the
// card edits it too.
class SiteCategoryCard : public RecordCard {
    Q_OBJECT

public:
    using Action = std::function<void(const Category&)>;

    SiteCategoryCard(const Category& category, Action onEdit, Action onDelete,
                     QWidget* parent = nullptr);
};
