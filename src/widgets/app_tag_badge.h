#pragma once

#include "widgets/pill_label.h"

// A small coloured tag ("Beklemede"): the label in the colour on a faint
// fill of it, outlined in it.
class AppTagBadge : public PillLabel {
    Q_OBJECT

public:
    AppTagBadge(const QString& label, const QColor& color, QWidget* parent = nullptr);

    QColor color() const { return m_color; }

private:
    QColor m_color;
};
