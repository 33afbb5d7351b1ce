#pragma once

#include "widgets/animations/animation_controller.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

// A picture loaded by URL, filling the view (cropped to cover it) or shown
// whole inside it, within rounded corners and fading in over 300 ms. While it loads a thin ring
// turns in the middle; a picture that cannot be had shows the broken-image
// icon; without a URL the view shows its placeholder icon, if it has one.
class NetworkImage : public QWidget {
    Q_OBJECT

public:
    enum class State { Empty, Loading, Loaded, Failed };
    // Cover: scaled to fill the view, the overflow cut off evenly. Inside:
    // scaled to fit wholly inside it, centred, the corners rounded on the
    // picture itself.
    enum class Fit { Cover, Inside };

    static constexpr int kFadeMs = 300;
    static constexpr int kIconSize = 28;

    explicit NetworkImage(QWidget* parent = nullptr);

    // An empty URL shows the placeholder.
    void setUrl(const QString& url);
    QString url() const { return m_url; }
    State state() const { return m_state; }
    QImage image() const { return m_image; }

    void setCornerRadius(qreal radius);
    void setFit(Fit fit);
    Fit fit() const { return m_fit; }
    void setPlaceholderGlyph(std::optional<char32_t> glyph);
    // What a picture that cannot be had shows: the broken-image icon unless
    // set, nothing when set to none.
    void setFailedGlyph(std::optional<char32_t> glyph);

Q_SIGNALS:
    void stateChanged(NetworkImage::State state);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QCoro::Task<> fetch(QPointer<NetworkImage> view, QString url, int generation);
    void setState(State state);
    void paintIcon(QPainter& painter, char32_t glyph) const;
    void paintRing(QPainter& painter) const;

    QString m_url;
    State m_state = State::Empty;
    QImage m_image;
    qreal m_radius = 0;
    Fit m_fit = Fit::Cover;
    std::optional<char32_t> m_placeholder;
    std::optional<char32_t> m_failed;
    int m_generation = 0;
    AnimationController m_fade;
    AnimationController m_spin;
};
