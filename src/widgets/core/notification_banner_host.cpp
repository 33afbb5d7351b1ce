/*
 * Queues notifications for a window and shows them one after another. show() either presents a
 * banner at once or stores its texts; present() places and reveals it and starts a timed
 * animation, whose end calls finishCurrent(), which removes the banner and presents the next. A
 * filter on the window's events keeps the current banner placed after a resize.
 */
#include "widgets/core/notification_banner_host.h"

#include "config/app_depth.h"
#include "widgets/animations/reveal_in.h"
#include "widgets/core/notification_banner.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

NotificationBannerHost* NotificationBannerHost::of(QWidget* context) {
    if (!context) {
        return nullptr;
    }
    QWidget* window = context->window();
    // The host is a direct child of its window, so this search finds the one made earlier and the
    // window deletes it.
    if (auto* existing =
            window->findChild<NotificationBannerHost*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new NotificationBannerHost(window);
}

NotificationBannerHost::NotificationBannerHost(QWidget* window)
    : QObject(window), m_window(window) {
    window->installEventFilter(this);
}

void NotificationBannerHost::show(const QString& title, const QString& body) {
    if (m_current) {
        m_waiting.emplace_back(title, body);
        return;
    }
    present(title, body);
}

void NotificationBannerHost::present(const QString& title, const QString& body) {
    if (!m_window) {
        return;
    }
    auto* banner = new NotificationBanner(title, body, m_window);
    m_current = banner;
    // Placed before it is shown, so the first frame already has its final geometry.
    place();
    RevealIn::attach(banner, RevealOptions{0, 250, RevealFrom::Down, 8, 1.0});
    banner->show();
    banner->raise();

    // The animated value is not read; only the finished signal counts, as the end of the display
    // time.
    auto* hold = new QVariantAnimation(this);
    hold->setStartValue(0.0);
    hold->setEndValue(1.0);
    hold->setDuration(kDisplayMs);
    connect(hold, &QAbstractAnimation::finished, this, &NotificationBannerHost::finishCurrent);
    m_hold = hold;
    hold->start(QAbstractAnimation::DeleteWhenStopped);
}

void NotificationBannerHost::finishCurrent() {
    if (m_current) {
        m_current->hide();
        m_current->deleteLater();
        // Cleared now because deleteLater() destroys the banner only later, and until then show()
        // would still queue behind it.
        m_current = nullptr;
    }
    if (m_waiting.empty()) {
        return;
    }
    // The texts are moved out first, since pop_front() destroys the pair that held them.
    auto [title, body] = std::move(m_waiting.front());
    m_waiting.pop_front();
    present(title, body);
}

QRect NotificationBannerHost::bannerGeometry(const NotificationBanner& banner,
                                             const QSize& window) {
    const int margin = NotificationBanner::kMargin;
    // A 1000-wide window gives 420 at x = 290; a 300-wide one gives 276 at x = 12. Below 25 the
    // width stays at 1 rather than reaching zero or less.
    const int width =
        std::max(1, std::min(NotificationBanner::kWidth, window.width() - 2 * margin));
    return QRect((window.width() - width) / 2, margin, width, banner.heightForWidth(width));
}

void NotificationBannerHost::place() {
    if (m_current && m_window) {
        m_current->setGeometry(bannerGeometry(*m_current, m_window->size()));
    }
}

bool NotificationBannerHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Resize) {
        place();
    }
    // The base class returns false, so the window still gets its own resize event.
    return QObject::eventFilter(watched, event);
}
