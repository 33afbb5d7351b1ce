/*
 * Lays out a heading and a message in a padded column and paints a rounded, outlined box behind
 * them. The texts are fixed at construction, and an empty one takes no room. The owner sets the
 * size, asking heightForWidth() for the height that suits a chosen width.
 */
#include "widgets/core/notification_banner.h"

#include "config/app_depth.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/elided_label.h"
#include "widgets/shadow_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kBannerPadding = 14;
constexpr qreal kBannerRadius = 12;

}  // namespace

NotificationBanner::NotificationBanner(const QString& title, const QString& body, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_body(body)
    , m_titleLabel(new ElidedLabel(title, AppTextStyles::cardTitle(), 2))
    , m_bodyLabel(new ElidedLabel(body, AppTextStyles::bodyMd(), 4)) {
    setObjectName(QStringLiteral("notificationBanner"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_titleLabel->setObjectName(QStringLiteral("notificationBannerTitle"));
    m_bodyLabel->setObjectName(QStringLiteral("notificationBannerBody"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kBannerPadding, kBannerPadding, kBannerPadding, kBannerPadding);
    column->setSpacing(4);
    column->addWidget(m_titleLabel);
    column->addWidget(m_bodyLabel);
    // Only after addWidget() has given the labels a parent: showing a parentless widget would open
    // it as a window.
    m_titleLabel->setVisible(!title.isEmpty());
    m_bodyLabel->setVisible(!body.isEmpty());
}

// Tests the strings, not the labels' visibility, because it may be asked before the banner is
// shown. With label heights of 20 and 40 it returns 28 + 20 + 40 + 4 = 92; the 4 must match the
// column's spacing.
int NotificationBanner::heightForWidth(int width) const {
    const int inner = width - 2 * kBannerPadding;
    int height = 2 * kBannerPadding;
    if (!m_title.isEmpty()) {
        height += m_titleLabel->heightForWidth(inner);
    }
    if (!m_body.isEmpty()) {
        height += m_bodyLabel->heightForWidth(inner) + (m_title.isEmpty() ? 0 : 4);
    }
    return height;
}

void NotificationBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the 1-pixel outline, centred on the path, is not cut at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, kBannerRadius, kBannerRadius);
    painter.fillPath(path, AppTokens::raisedBg());
    painter.setPen(QPen(AppTokens::accentReadable(), 1));
    painter.drawPath(path);
}
