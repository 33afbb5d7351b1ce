#pragma once

#include "widgets/core/notification_banner.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <deque>
#include <utility>

class QVariantAnimation;
class QWidget;

// The notification banners of one window: one at a time at the top centre,
// above everything else, each for six seconds; those that arrive meanwhile
// wait in order. The display time runs on the animation clock, so tests
// move it with a manual animation driver.
class NotificationBannerHost : public QObject {
    Q_OBJECT

public:
    static constexpr int kDisplayMs = 6000;

    // The host of `context`'s window, made on first use; none without one.
    static NotificationBannerHost* of(QWidget* context);

    void show(const QString& title, const QString& body);

    NotificationBanner* current() const { return m_current; }
    int waitingCount() const { return int(m_waiting.size()); }
    static QRect bannerGeometry(const NotificationBanner& banner, const QSize& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit NotificationBannerHost(QWidget* window);

    void present(const QString& title, const QString& body);
    void finishCurrent();
    void place();

    QPointer<QWidget> m_window;
    QPointer<NotificationBanner> m_current;
    QPointer<QVariantAnimation> m_hold;
    std::deque<std::pair<QString, QString>> m_waiting;
};
