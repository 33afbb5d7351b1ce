#include "widgets/column_batch.h"

#include <QBoxLayout>
#include <QWidget>

ColumnBatch::ColumnBatch(QBoxLayout* column)
    : m_column(column), m_wasEnabled(column->isEnabled()) {
    m_column->setEnabled(false);
}

ColumnBatch::~ColumnBatch() {
    QWidget* parent = m_column->parentWidget();
    if (parent && parent->isVisible()) {
        // At the column's width, so that no row lays out its texts at a
        // passing one first.
        const int width = m_column->contentsRect().width();
        for (const QPointer<QWidget>& widget : m_added) {
            if (!widget || (widget->isHidden() &&
                            widget->testAttribute(Qt::WA_WState_ExplicitShowHide))) {
                continue;  // gone, or hidden on purpose
            }
            if (width > 0) {
                widget->resize(width, widget->height());
            }
            widget->show();
        }
    }
    m_column->setEnabled(m_wasEnabled);
    if (m_wasEnabled && parent && parent->isVisible()) {
        m_column->activate();
    }
}

void ColumnBatch::add(QWidget* widget) {
    m_column->addWidget(widget);
    m_added.append(widget);
}
