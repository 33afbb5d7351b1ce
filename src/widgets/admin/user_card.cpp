/*
 * Builds a record card and, given a picture address, places the picture above the info lines after
 * finding their layout inside the finished content.
 */
#include "widgets/admin/user_card.h"

#include "config/app_icons.h"
#include "widgets/app_info_row.h"
#include "widgets/network_image.h"

#include <QBoxLayout>

UserCard::UserCard(RecordCardContent content, const QString& pictureUrl, QWidget* parent)
    : RecordCard(std::move(content), parent) {
    if (pictureUrl.isEmpty()) {
        return;
    }
    // The lines' column is the layout that holds the first info line.
    auto* firstLine = child()->findChild<AppInfoRow*>();
    QBoxLayout* lines = nullptr;
    // indexOf looks at a layout's own items, not at nested ones, so just the layout that directly
    // holds the first line matches. A card without info lines leaves `lines` null and gets no
    // picture.
    for (QLayout* candidate : child()->findChildren<QBoxLayout*>()) {
        if (firstLine && candidate->indexOf(firstLine) >= 0) {
            lines = static_cast<QBoxLayout*>(candidate);
        }
    }
    if (!lines) {
        return;
    }
    m_picture = new NetworkImage;
    m_picture->setObjectName(QStringLiteral("userPicture"));
    m_picture->setFixedSize(kPictureSize, kPictureSize);
    m_picture->setCornerRadius(8);
    m_picture->setUrl(pictureUrl);
    lines->insertWidget(0, m_picture, 0, Qt::AlignLeft);
    lines->insertSpacing(1, 8);
}
