#pragma once

#include <QWidget>

#include <optional>

class NetworkImage;

// A 90 × 90 picture of a record with rounded corners: the image at its URL,
// or an image icon when it has none.
class AppImageThumb : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSize = 90;
    static constexpr qreal kRadius = 8;

    explicit AppImageThumb(const std::optional<QString>& imageUrl, QWidget* parent = nullptr);

    NetworkImage* image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NetworkImage* m_image;
};
