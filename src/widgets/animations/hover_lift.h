#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

#include <optional>

class ImplicitTween;
class QWidget;

// Whether hover effects apply: true on the desktop.
bool hasPointerDevice();

struct HoverLiftOptions {
    int restLevel = 1;
    int hoverLevel = 3;
    std::optional<QColor> accent;
    qreal radius = 8;
    bool enabled = true;
};

// Lift under the mouse pointer, attached to a view: over 200 ms
// (ease-out-quint) the view rises by 2 % of its height, grows to 1.012 and
// its shadows go from the rest level to the hover level (cross-faded).
// Disabled, or without a pointer device, it does nothing at all.
class HoverLift : public QObject {
    Q_OBJECT

public:
    // Lives as long as `view`; none when disabled.
    static HoverLift* attach(QWidget* view, HoverLiftOptions options = {});

    bool isHovered() const { return m_hovered; }
    // 0 at rest, 1 fully lifted.
    double lift() const;
    const HoverLiftOptions& options() const { return m_options; }

    // Sets the hover flag as the pointer does.
    void setHovered(bool hovered);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HoverLift(QWidget* view, HoverLiftOptions options);

    void applyLift();

    QPointer<QWidget> m_view;
    HoverLiftOptions m_options;
    ImplicitTween* m_tween;
    bool m_hovered = false;
};
