#pragma once

#include <QWidget>

class AnimatedDesktopIcon;

// The layer over the whole window while a sign-in's code exchange runs: the
// page colour at 92 % and the animated application icon in the middle, at
// the loader size of the window. It takes every click and keeps the keyboard
// focus, so nothing beneath can be used meanwhile.
class LoadingLayer : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kOpacity = 0.92;

    explicit LoadingLayer(QWidget* parent = nullptr);

    AnimatedDesktopIcon* icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void placeIcon();

    AnimatedDesktopIcon* m_icon = nullptr;
    int m_iconSize = 0;
};
