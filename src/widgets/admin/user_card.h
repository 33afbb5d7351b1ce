#pragma once

#include "widgets/records/record_card.h"

class NetworkImage;

// A user's record card, with the user's picture (90 × 90, rounded) above
// the lines when the user has a picture address.
class UserCard : public RecordCard {
    Q_OBJECT

public:
    static constexpr int kPictureSize = 90;

    UserCard(RecordCardContent content, const QString& pictureUrl, QWidget* parent = nullptr);

    NetworkImage* picture() const { return m_picture; }

private:
    NetworkImage* m_picture = nullptr;
};
