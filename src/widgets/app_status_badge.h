#pragma once

#include <QColor>
#include <QWidget>

class ImplicitTween;

// The pill of an active or inactive state: a glowing dot and the label,
// green when active and red when not. A change of state blends the colours
// over 200 ms.
class AppStatusBadge : public QWidget {
    Q_OBJECT

public:
    static constexpr int kAnimationMs = 200;
    static constexpr int kDot = 6;

    AppStatusBadge(const QString& label, bool active, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    bool isActive() const { return m_active; }
    void setActive(bool active);
    void setLabel(const QString& label);

    struct Colors {
        QColor dot;
        QColor border;
        QColor fill;
        QColor text;
    };
    static Colors colorsFor(bool active);
    // The colours drawn now (blended while the state changes).
    Colors currentColors() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    bool m_active;
    ImplicitTween* m_tween;
};
