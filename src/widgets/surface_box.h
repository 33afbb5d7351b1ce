#pragma once

#include "config/box_decoration.h"

#include <QWidget>

#include <functional>

class InkResponse;

// A widget drawn as a decorated box: the fill and border of the decoration
// it is given, asked again whenever the theme changes, with the
// decoration's shadows cast around it (the parent leaves room for them).
// Extra painting (an accent strip, ink) goes on top, clipped to the box.
class SurfaceBox : public QWidget {
    Q_OBJECT

public:
    using Decoration = std::function<BoxDecoration()>;
    using Painter = std::function<void(QPainter&, const QRectF&)>;

    explicit SurfaceBox(Decoration decoration, QWidget* parent = nullptr);

    BoxDecoration decoration() const { return m_decoration(); }
    void setDecoration(Decoration decoration);
    // Painted after the fill, clipped to the box's shape.
    void setOverlayPainter(Painter painter);
    // Ink drawn last, over the content's own background.
    void setInk(InkResponse* ink);
    InkResponse* ink() const { return m_ink; }

    QPainterPath shape() const;

    // A rounded box filled with `fill` and outlined all round in `border`.
    static BoxDecoration outlined(const QColor& fill, const QColor& border, qreal borderWidth,
                                  qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshShadows();

    Decoration m_decoration;
    Painter m_overlay;
    InkResponse* m_ink = nullptr;
};
