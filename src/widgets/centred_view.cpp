/*
 * Centres the adopted view at its size hint on each resize; with 100 of width and a hint of 160, x
 * is -30, so both sides are cut alike.
 */
#include "widgets/centred_view.h"

CentredView::CentredView(QWidget* view, QWidget* parent) : QWidget(parent), m_view(view) {
    view->setParent(this);
}

void CentredView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize size = m_view->sizeHint();
    m_view->setGeometry(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}
