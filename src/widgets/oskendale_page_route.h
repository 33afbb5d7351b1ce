#pragma once

#include "widgets/page_route.h"

// The route screens push when they wait for a page's result (order form,
// sale, checklist, scanner): the page fades in while sliding in from 4 % of
// its width to the right (ease-out-cubic), and leaves the same way backwards
// in 250 ms. A page covering it leaves it untouched.
class OskendalePageRoute : public PageRoute {
    Q_OBJECT

public:
    static constexpr int kReverseMs = 250;

    using PageRoute::PageRoute;

    int reverseTransitionMs() const override { return kReverseMs; }
    PageFrame enteringFrame(double t, const QSizeF& size) const override;
    PageFrame coveredFrame(double t, const QSizeF& size) const override;
};
