/*
 * Lays a network image over a rounded tile of fixed size. The image child handles the picture and
 * placeholder; the tile paints only the background.
 */
#include "widgets/app_image_thumb.h"

#include "config/app_icons.h"
#include "config/theme_resolver.h"
#include "widgets/network_image.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

AppImageThumb::AppImageThumb(const std::optional<QString>& imageUrl, QWidget* parent)
    : QWidget(parent), m_image(new NetworkImage) {
    setFixedSize(kSize, kSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_image);
    m_image->setCornerRadius(kRadius);
    m_image->setPlaceholderGlyph(AppIcons::kImage);
    m_image->setUrl(imageUrl.value_or(QString()));
}

void AppImageThumb::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    // The child covers the whole tile, so this colour shows only where the image leaves pixels
    // unpainted. It is chosen at each paint, to suit the current theme.
    painter.fillPath(path, QColor::fromRgba(isDarkNow() ? 0xFF1B1F2B : 0xFFE5EAF0));
}
