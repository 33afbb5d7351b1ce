#pragma once

#include <QPointer>
#include <QWidget>

class AnimatedDesktopIcon;

// The design system's loading animation in a screen's body: the animated
// desktop icon in the middle, as large as getResponsiveLoaderSize gives for
// the size of `screen` (the icon is 1.18 times as high as wide), made anew
// when that size changes. It asks for no room of its own, so the window
// stays free to shrink.
class ScreenLoader : public QWidget {
    Q_OBJECT

public:
    explicit ScreenLoader(QWidget* screen, QWidget* parent = nullptr);

    // Null until the screen has a size.
    AnimatedDesktopIcon* icon() const { return m_icon; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();

    QPointer<QWidget> m_screen;
    AnimatedDesktopIcon* m_icon = nullptr;
    int m_iconSize = 0;
};
