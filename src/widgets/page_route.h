#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QVariant>

class QWidget;

// How a page is drawn at one moment of a transition: faded, moved and scaled
// about its centre.
struct PageFrame {
    qreal opacity = 1;
    QPointF offset;
    qreal scale = 1;

    // This frame inside `outer` (outer moves and fades, inner scales too).
    PageFrame within(const PageFrame& outer) const;
    bool isIdentity() const { return opacity >= 1 && offset.isNull() && scale == 1; }
};

// A full page pushed onto a navigator: the page, how it enters, how it looks
// while a later page covers it, and the result it closes with.
class PageRoute : public QObject {
    Q_OBJECT

public:
    explicit PageRoute(QWidget* page);
    ~PageRoute() override;

    QWidget* page() const { return m_page; }
    // Whether a caller waits for `closed`.
    bool isAwaited() const;

    // Opening and closing times; -1 takes the theme's page-transition time.
    virtual int transitionMs() const { return -1; }
    virtual int reverseTransitionMs() const { return -1; }

    // The page at `t` of its own entrance (0 hidden, 1 in place).
    virtual PageFrame enteringFrame(double t, const QSizeF& size) const = 0;
    // The page while the page above it has entered to `t`.
    virtual PageFrame coveredFrame(double t, const QSizeF& size) const = 0;

Q_SIGNALS:
    // The page has closed; none when it was closed without a result.
    void closed(const QVariant& result);

private:
    QPointer<QWidget> m_page;
};
