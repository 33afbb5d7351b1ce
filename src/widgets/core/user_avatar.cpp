/*
 * Paints a disc, with a glyph on it when there is no address, and lays a network image over it as
 * a child widget. `m_url` decides between the two, so `setPictureUrl` changes the image and the
 * painting together.
 */
#include "widgets/core/user_avatar.h"

#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "widgets/icon_glyph_painter.h"
#include "widgets/network_image.h"

#include <QPainter>

UserAvatar::UserAvatar(QWidget* parent) : QWidget(parent), m_image(new NetworkImage(this)) {
    setObjectName(QStringLiteral("userAvatar"));
    setFixedSize(2 * kRadius, 2 * kRadius);
    m_image->setObjectName(QStringLiteral("userAvatarImage"));
    m_image->setGeometry(rect());
    // A corner radius of half the side (40 of 80) rounds the square into a circle.
    m_image->setCornerRadius(kRadius);
    m_image->hide();
}

void UserAvatar::setPictureUrl(const QString& url) {
    if (url == m_url) {
        return;
    }
    m_url = url;
    m_image->setUrl(url);
    m_image->setVisible(!url.isEmpty());
    update();
}

void UserAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTokens::raisedBg());
    // Drawn with an address too, so the disc is the backdrop behind the image.
    painter.drawEllipse(rect());
    if (m_url.isEmpty()) {
        const char32_t glyph = AppIcons::fromSolid(0xF4FB).value_or(0);
        const QRectF box((width() - kGlyphSize) / 2.0, (height() - kGlyphSize) / 2.0, kGlyphSize,
                         kGlyphSize);
        IconGlyphPainter::paint(painter, box, glyph, AppTokens::textSecondary());
    }
}
