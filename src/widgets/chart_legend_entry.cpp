/*
 * Builds a dot and a one-line name in a row widget that has no parent, so the caller must place it
 * or delete it.
 */
#include "widgets/chart_legend_entry.h"

#include "config/app_text_styles.h"
#include "widgets/elided_label.h"

#include <QHBoxLayout>
#include <QWidget>

QWidget* chartLegendEntry(const QString& label, const QColor& color) {
    auto* entry = new QWidget;
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* dot = new QWidget;
    dot->setFixedSize(10, 10);
    // A radius of 5 is half the 10-pixel side, which turns the square into a circle.
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(color.name()));
    row->addWidget(dot);
    row->addWidget(new ElidedLabel(label, AppTextStyles::bodySm(), 1));
    return entry;
}
