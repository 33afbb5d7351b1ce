#pragma once

#include "widgets/page_route.h"

// The theme's page transition, used by every route that does not bring its
// own: the page fades in while it rises from 2 % of its height below and
// grows from 0.97 (ease-out-quint); covered by a new page it dims to 70 %
// and shrinks to 0.985 (ease-out-cubic).
class AppPageRoute : public PageRoute {
    Q_OBJECT

public:
    using PageRoute::PageRoute;

    PageFrame enteringFrame(double t, const QSizeF& size) const override;
    PageFrame coveredFrame(double t, const QSizeF& size) const override;
};
