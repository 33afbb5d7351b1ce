#pragma once

#include "widgets/animations/animation_controller.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <list>

// Swaps whole screens: a screen shown under a new key fades in over 340 ms
// while growing from 0.985, above the previous one, which fades out over
// 200 ms (from a snapshot; the old screen itself is put out of view at once
// and deleted after, see GradualTeardown). The same key replaces the screen
// without a transition; so does the first screen.
//
// While it fades in, the new screen lies out of view too and each frame
// paints a fresh picture of it: a picture taken through an effect on the
// screen would make every card with shadows inside take a picture of its
// own, and each picture walks every widget of the window (the old screen's
// included while it goes).
class ScreenSwitcher : public QWidget {
    Q_OBJECT

public:
    static constexpr int kInMs = 340;
    static constexpr int kOutMs = 200;

    explicit ScreenSwitcher(QWidget* parent = nullptr);
    ~ScreenSwitcher() override;

    // Takes ownership of `screen`.
    void setScreen(QWidget* screen, const QString& key);
    QWidget* currentScreen() const { return m_current; }
    QString currentKey() const { return m_key; }
    bool isSwitching() const;
    int outgoingCount() const { return int(m_outgoing.size()); }

    // Opacity and scale of an incoming screen at run value `t` (0 to 1).
    static qreal incomingOpacity(double t);
    // Opacity of an outgoing screen at run value `t` (1 down to 0).
    static qreal outgoingOpacity(double t);
    static qreal scaleFor(qreal curved) { return 0.985 + 0.015 * curved; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Outgoing {
        QImage snapshot;
        AnimationController* controller;  // a child, deleted once it completes
    };

    void retire(QWidget* screen, bool animate);
    // The switcher's area as the window last showed it, copied into
    // `buffer`; false where the platform keeps no such picture.
    bool copyShown(QImage& buffer) const;
    void finishIncoming();
    bool incomingAway() const { return m_current && m_in.value() < 1.0; }

    QPointer<QWidget> m_current;
    QString m_key;
    AnimationController m_in;
    std::list<Outgoing> m_outgoing;
    // Pictures are a few megabytes each; memory the process has not touched
    // yet costs a page fault per 4 KiB, so the incoming screen's frames and
    // the last finished snapshot keep theirs for the next.
    QImage m_inFrame;
    QImage m_spare;
};
