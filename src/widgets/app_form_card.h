#pragma once

#include <QPixmap>
#include <QWidget>

// The frame of the sign-in and registration forms, `width` wide. In a
// window 800 or wider it is a frosted glass panel (the page background
// behind it blurred, under a translucent gradient); in a narrower one it is
// a plain raised surface.
class AppFormCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWideWindow = 800;
    static constexpr qreal kRadius = 20;
    static constexpr qreal kBlurSigma = 18;

    AppFormCard(QWidget* child, int width, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    bool isGlass() const { return m_glass; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setGlass(bool glass);
    void refreshShadows();
    void paintGlass(QPainter& painter);
    QPixmap blurredBackdrop();
    // The glass panel as drawn: backdrop, veil and border.
    QPixmap glassPicture();

    QWidget* m_child;
    bool m_glass = false;
    QPixmap m_backdrop;
    QString m_backdropKey;
    QPixmap m_glassPicture;
    QString m_glassKey;
};
