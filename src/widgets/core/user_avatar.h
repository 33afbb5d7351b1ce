#pragma once

#include <QString>
#include <QWidget>

class NetworkImage;

// The signed-in user's round picture, loaded by address through the cached
// network image; without an address, a person glyph on the raised colour.
class UserAvatar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRadius = 40;
    static constexpr int kGlyphSize = 40;

    explicit UserAvatar(QWidget* parent = nullptr);

    // An empty address shows the glyph.
    void setPictureUrl(const QString& url);
    QString pictureUrl() const { return m_url; }
    bool showsPicture() const { return !m_url.isEmpty(); }
    NetworkImage* image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_url;
    NetworkImage* m_image;
};
