/*
 * Combines page frames and holds the plain parts of a route.
 */
#include "widgets/page_route.h"

#include <QMetaMethod>
#include <QWidget>

PageFrame PageFrame::within(const PageFrame& outer) const {
    // Opacities of 0.5 and 0.5 give 0.25; offsets add unscaled.
    return PageFrame{opacity * outer.opacity, offset + outer.offset, scale * outer.scale};
}

PageRoute::PageRoute(QWidget* page) : m_page(page) {}

PageRoute::~PageRoute() = default;

bool PageRoute::isAwaited() const {
    return isSignalConnected(QMetaMethod::fromSignal(&PageRoute::closed));
}
