#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>

class SurfaceBox;

struct AppCardOptions {
    QMargins padding{16, 16, 16, 16};
    QMargins margin{8, 4, 8, 4};
    std::optional<QColor> accent;
    std::function<void()> onTap;
};

// The raised card of record lists. With a tap action it is tapped with ink,
// shrinks while pressed and lifts under the mouse (its shadows then come
// from the lift); otherwise it rests at level 1. An accent draws a strip
// down the left edge. It rises into place when first shown, unless an
// enclosing view already animates its entry (a list row cascades it by its
// index instead).
class AppCard : public QWidget {
    Q_OBJECT

public:
    using Options = AppCardOptions;

    static constexpr qreal kRadius = 8;
    static constexpr int kAccentWidth = 3;

    explicit AppCard(QWidget* child, Options options = {}, QWidget* parent = nullptr);
    AppCard(QWidget* child, std::function<void()> onTap, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    SurfaceBox* surface() const { return m_surface; }
    bool isTappable() const { return bool(m_options.onTap); }
    const Options& options() const { return m_options; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void paintAccent(QPainter& painter, const QRectF& box) const;

    Options m_options;
    QWidget* m_child;
    SurfaceBox* m_surface;
    bool m_entryChosen = false;
};
