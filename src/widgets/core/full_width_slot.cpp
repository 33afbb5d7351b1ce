#include "widgets/core/full_width_slot.h"

#include <QVBoxLayout>

FullWidthSlot::FullWidthSlot(QWidget* child, QWidget* parent) : QWidget(parent), m_child(child) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(child);
    setSizePolicy(QSizePolicy::Expanding, child->sizePolicy().verticalPolicy());
}

QSize FullWidthSlot::sizeHint() const {
    // Wide enough for any column; the column caps it at its own width.
    return QSize(QWIDGETSIZE_MAX / 2, m_child->sizeHint().height());
}

bool FullWidthSlot::hasHeightForWidth() const {
    return m_child->hasHeightForWidth();
}

int FullWidthSlot::heightForWidth(int width) const {
    return m_child->heightForWidth(width);
}
