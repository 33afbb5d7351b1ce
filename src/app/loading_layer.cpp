/*
 * Paints a translucent fill over its own area, keeps an icon centred in it and swallows mouse,
 * wheel and key input. The icon is first built by placeIcon() on a resize, so icon() is null until
 * then.
 */
#include "app/loading_layer.h"

#include "config/app_colors.h"
#include "config/app_tokens.h"
#include "util/layout_sizes.h"
#include "widgets/animated_desktop_icon.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

LoadingLayer::LoadingLayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loadingLayer"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
}

void LoadingLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), AppColors::withOpacity(AppTokens::pageBg(), kOpacity));
}

void LoadingLayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeIcon();
}

void LoadingLayer::placeIcon() {
    const QSize window = this->window() ? this->window()->size() : size();
    // The cast cuts the fraction and qMax keeps at least one pixel: 47.8 gives 47, 0.4 gives 1.
    const int wanted = qMax(1, int(getResponsiveLoaderSize(QSizeF(window))));
    // The icon takes its size in the constructor, so a new size means a new icon, and pointers
    // taken from icon() before then dangle.
    if (!m_icon || wanted != m_iconSize) {
        delete m_icon;
        m_iconSize = wanted;
        m_icon = new AnimatedDesktopIcon(wanted, this);
        m_icon->setObjectName(QStringLiteral("loadingIcon"));
        m_icon->show();
    }
    QRect box(QPoint(), m_icon->sizeHint());
    box.moveCenter(rect().center());
    m_icon->setGeometry(box);
}

void LoadingLayer::mousePressEvent(QMouseEvent* event) {
    // An ignored mouse event would travel on to the parent widget.
    event->accept();
}

void LoadingLayer::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void LoadingLayer::wheelEvent(QWheelEvent* event) {
    event->accept();
}

void LoadingLayer::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

bool LoadingLayer::focusNextPrevChild(bool) {
    // Tab would otherwise reach the controls beneath.
    return true;
}
