/*
 * Keeps a stack of routes, each with a controller whose value runs from 0, not yet entered, to 1,
 * fully in place. Each value change calls refresh(), which sets every page's visibility and
 * transform from its own value and that of the entry directly above. pop() only marks an entry as
 * leaving and reverses its controller; the entry is removed once the value is back at 0, and the
 * route's closed signal then carries the result to a waiting push(). Until then a leaving entry is
 * still drawn but no longer counts as a page.
 */
#include "widgets/app_navigator.h"

#include "config/app_metrics.h"
#include "widgets/animations/animation_controller.h"
#include "widgets/animations/depth_effect.h"
#include "widgets/app_page_route.h"

#include <QCoroSignal>
#include <QPointer>

#include <algorithm>

namespace {
constexpr auto kChannel = DepthEffect::Channel::Page;
}

// Entries are held by pointer, so the raw Entry pointers captured in callbacks stay valid when the
// vector grows or shifts.
struct AppNavigator::Entry {
    PageRoute* route = nullptr;
    std::unique_ptr<AnimationController> controller;
    bool leaving = false;
    QVariant result;
};

AppNavigator::AppNavigator(QWidget* root, QWidget* parent)
    : QWidget(parent), m_pageTransitionMs(AppMetrics::kPageTransitionMs) {
    // The root starts at value 1 without an entrance, and pop() refuses to remove it.
    addEntry(new AppPageRoute(root), false);
}

AppNavigator::~AppNavigator() {
    // A caller still waiting for a page gets no result rather than waiting for
    // good (its coroutine would never be freed). The answer reaches it from the
    // event loop, never inside this destructor, so its route stays until then.
    for (const std::unique_ptr<Entry>& entry : m_entries) {
        PageRoute* route = entry->route;
        if (!route->isAwaited()) {
            // A route nobody awaits stays a child and is deleted with the navigator.
            continue;
        }
        route->setParent(nullptr);
        // An entry caught while leaving still delivers the result given to pop(); one never popped
        // delivers an invalid QVariant.
        Q_EMIT route->closed(entry->result);
        QMetaObject::invokeMethod(route, &QObject::deleteLater, Qt::QueuedConnection);
    }
}

QCoro::Task<QVariant> AppNavigator::push(PageRoute* route) {
    // The task starts running when called, so the page is already on the stack when push() returns
    // to its caller.
    pushRoute(route);
    const QVariant result = co_await qCoro(route, &PageRoute::closed);
    co_return result;
}

void AppNavigator::pushRoute(PageRoute* route) {
    // A page still leaving is finished first, so the stack is settled.
    while (!m_entries.empty() && m_entries.back()->leaving) {
        // With the root and a leaving page A, A is closed here at once and the new page lies
        // directly over the root.
        removeEntry(m_entries.back().get());
    }
    addEntry(route, true);
}

void AppNavigator::addEntry(PageRoute* route, bool animate) {
    route->setParent(this);
    auto entry = std::make_unique<Entry>();
    entry->route = route;
    // A negative time means the route has none of its own: forward falls back to the navigator's
    // time, reverse to the forward one. Zero is kept as given.
    const int forwardMs = route->transitionMs() >= 0 ? route->transitionMs() : m_pageTransitionMs;
    const int reverseMs =
        route->reverseTransitionMs() >= 0 ? route->reverseTransitionMs() : forwardMs;
    entry->controller = std::make_unique<AnimationController>(forwardMs);
    entry->controller->setReverseDuration(reverseMs);
    // Set before the signals are connected, so refresh() does not run for an entry that is not in
    // the stack yet.
    entry->controller->setValue(animate ? 0.0 : 1.0);
    Entry* raw = entry.get();
    connect(raw->controller.get(), &AnimationController::valueChanged, this,
            &AppNavigator::refresh);
    connect(raw->controller.get(), &AnimationController::completed, this,
            [this, raw] { onCompleted(raw); });
    m_entries.push_back(std::move(entry));

    if (QWidget* page = route->page()) {
        page->setParent(this);
        page->setGeometry(rect());
        page->show();
        page->raise();
    }
    // Puts the page into its first frame before it can be painted, so it does not flash up in full
    // ahead of the entrance.
    refresh();
    if (animate) {
        raw->controller->forward();
    }
}

bool AppNavigator::pop(const QVariant& result) {
    // Leaving entries are passed over, so a second pop() during an exit closes the next page down.
    // With root, A and a leaving B it takes A; with only the root left below, it returns false.
    const auto top = std::find_if(m_entries.rbegin(), m_entries.rend(),
                                  [](const auto& e) { return !e->leaving; });
    if (top == m_entries.rend() || std::next(top) == m_entries.rend()) {
        return false;
    }
    Entry* entry = top->get();
    entry->leaving = true;
    entry->result = result;
    refresh();  // the page below shows again at once
    entry->controller->reverse();
    return true;
}

void AppNavigator::onCompleted(Entry* entry) {
    // The signal is also handled after an entrance, so both the mark and the value are checked.
    if (entry->leaving && entry->controller->value() <= 0) {
        // Removing the entry deletes the controller that is signalling.
        QMetaObject::invokeMethod(
            this,
            [this, entry] {
                // A push may have removed and freed the entry before this call runs. The pointer
                // is therefore only compared until it is found in the stack.
                const bool present =
                    std::any_of(m_entries.begin(), m_entries.end(),
                                [entry](const auto& e) { return e.get() == entry; });
                if (present) {
                    removeEntry(entry);
                }
            },
            Qt::QueuedConnection);
        return;
    }
    refresh();
}

void AppNavigator::removeEntry(Entry* entry) {
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [entry](const auto& e) { return e.get() == entry; });
    if (it == m_entries.end()) {
        return;
    }
    // Taken out of the stack first, so refresh() and the slots of `closed` see the stack without
    // it, while the controller and result live until this method ends.
    std::unique_ptr<Entry> owned = std::move(*it);
    m_entries.erase(it);
    owned->controller->disconnect(this);
    if (QWidget* page = owned->route->page()) {
        page->hide();
        page->deleteLater();
    }
    refresh();
    PageRoute* route = owned->route;
    Q_EMIT route->closed(owned->result);
    // Awaiting callers receive `closed` through queued calls on the route; a
    // call queued after them deletes it once they have been delivered.
    QMetaObject::invokeMethod(route, &QObject::deleteLater, Qt::QueuedConnection);
}

int AppNavigator::depth() const {
    // The root counts, so a navigator showing only its root has depth 1.
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [](const auto& e) { return !e->leaving; }));
}

QWidget* AppNavigator::currentPage() const {
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (!(*it)->leaving) {
            return (*it)->route->page();
        }
    }
    return nullptr;
}

bool AppNavigator::isTransitioning() const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const auto& e) { return e->controller->isAnimating() || e->leaving; });
}

void AppNavigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Hidden pages are resized too, so they already fit when uncovered.
    for (const auto& e : m_entries) {
        if (QWidget* page = e->route->page()) {
            page->setGeometry(rect());
        }
    }
    refresh();
}

void AppNavigator::refresh() {
    const QSizeF area = size();
    const auto count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *m_entries[i];
        QWidget* page = entry.route->page();
        if (!page) {
            continue;
        }
        const Entry* above = i + 1 < count ? m_entries[i + 1].get() : nullptr;
        // A page lies hidden under one that has fully entered.
        const bool covered = above && above->controller->value() >= 1 && !above->leaving;
        page->setVisible(!covered);
        if (covered) {
            continue;
        }
        PageFrame frame = entry.route->enteringFrame(entry.controller->value(), area);
        if (above) {
            frame = entry.route->coveredFrame(above->controller->value(), area).within(frame);
        }
        const MotionFrame motion{frame.scale, frame.offset, frame.opacity};
        // A page at rest needs no effect. One left from a transition is reset on this channel
        // before its release is tried, as other channels may still use it.
        if (motion.isIdentity()) {
            if (DepthEffect* effect = DepthEffect::find(page)) {
                effect->setFrame(kChannel, motion);
                DepthEffect::releaseIfIdle(page);
            }
            continue;
        }
        DepthEffect* effect = DepthEffect::of(page);
        // The margin is 5 % of the longer side: 60 for an area of 1200 by 800.
        effect->setMotionMargin(kChannel, 0.05 * std::max(area.width(), area.height()));
        effect->setFrame(kChannel, motion);
    }
}
