#pragma once

#include "widgets/pill_label.h"

#include <functional>

// A small coloured tag ("Beklemede"): the label in the readable tone of the
// colour on a faint fill of it, outlined in it.
class AppTagBadge : public PillLabel {
    Q_OBJECT

public:
    AppTagBadge(const QString& label, const QColor& color, QWidget* parent = nullptr);
    // In a colour asked for again whenever the theme changes (a token's).
    AppTagBadge(const QString& label, std::function<QColor()> color, QWidget* parent = nullptr);

    QColor color() const { return look().color; }
};
