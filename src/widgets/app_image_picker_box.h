#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class InkResponse;
class NetworkImage;

// The picture box of a form, 150 high across the width: the picture when it
// has one, else an add-photo icon on a soft glow. Tapping it (with ink) asks
// the screen to pick a picture; with that action it also lifts under the
// mouse and shrinks while pressed.
class AppImagePickerBox : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 150;
    static constexpr qreal kRadius = 8;

    explicit AppImagePickerBox(const std::optional<QString>& imageUrl,
                               std::function<void()> onTap = {}, QWidget* parent = nullptr);

    bool hasImage() const;
    bool isTappable() const { return bool(m_onTap); }
    NetworkImage* image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> m_url;
    std::function<void()> m_onTap;
    NetworkImage* m_image = nullptr;
    InkResponse* m_ink = nullptr;
};
