#pragma once

#include "config/box_shadow.h"
#include "widgets/animations/animation_controller.h"

#include <QPixmap>
#include <QWidget>

// The application's icon as the large loading indicator: the desk picture
// bobs above a pulsing floor glow, a glint sweeps across its screen and two
// wisps of steam rise from the cup. The view is `size` wide and 1.18 × `size`
// high, with room around it for the glow, which would otherwise be cut off.
class AnimatedDesktopIcon : public QWidget {
    Q_OBJECT

public:
    struct Phases {
        double floating = 0;  // 3.2 s forth and back
        double pulse = 0;     // 2.4 s forth and back
        double glint = 0;     // 2.6 s, repeating
        double steam = 0;     // 3 s, repeating
    };

    struct SteamDot {
        QPointF topLeft;  // relative to the icon's top-left corner
        qreal diameter;
        qreal opacity;
    };

    explicit AnimatedDesktopIcon(int size, QWidget* parent = nullptr);

    int iconSize() const { return m_size; }
    // The icon's own box (size × 1.18 size) inside the view.
    QRectF contentBox() const;
    QSize sizeHint() const override;

    Phases phases() const;
    // Holds the picture at these phases (for still pictures).
    void showPhases(const Phases& phases);

    // How far the icon's bottom edge sits above the box bottom.
    static qreal iconLift(qreal size, double floating);
    // Left edge of the glint band, relative to the glint window.
    static qreal glintBandLeft(qreal size, double glint);
    static SteamDot steamDot(int index, qreal size, double steam);
    // The glow cast by the disc on the floor.
    static BoxShadow floorGlow(qreal size, double pulse);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal glowRoom() const;
    const QPixmap& picture(qreal dpr);
    void paintFloorGlow(QPainter& painter, const QRectF& box, double pulse);
    void paintGlint(QPainter& painter, const QRectF& icon, double glint);
    void paintSteam(QPainter& painter, const QRectF& icon, double steam);

    int m_size;
    AnimationController m_float;
    AnimationController m_pulse;
    AnimationController m_glint;
    AnimationController m_steam;
    QPixmap m_picture;
};
