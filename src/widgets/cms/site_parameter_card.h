#pragma once

#include "models/cms/parameter.h"
#include "widgets/records/record_card.h"

#include <functional>

// The card of one site parameter: its picture, the label of its type with
// the edit and delete icons, its title, and badges for its site and, for a
// product, its price and "Tükendi". A tap on the card edits it too.
class SiteParameterCard : public RecordCard {
    Q_OBJECT

public:
    using Action = std::function<void(const Parameter&)>;

    SiteParameterCard(const Parameter& parameter, Action onEdit, Action onDelete,
                      QWidget* parent = nullptr);

    // The card's name of a type key: "Bilinmiyor" for none, the key itself
    // for a key it does not know.
    static QString typeLabel(const std::optional<QString>& type);
    // The badges in their order.
    static QStringList badges(const Parameter& parameter);
    // The price as money in its currency ("1.500,00 ₺", "25,00 USD").
    static QString priceBadgeText(double price, const std::optional<QString>& currency);
};
