#pragma once

#include "widgets/tutorial_step.h"

#include <QScrollArea>

class ElidedLabel;
class GlitchText;

// One page of a tutorial, centred and scrolling when taller than its room:
// the step's icon in a glowing circle (fading in when first shown), its
// title (scrambling once) and its explanation.
class TutorialPage : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kCircle = 96;
    static constexpr int kIconSize = 64;

    explicit TutorialPage(const TutorialStep& step, QWidget* parent = nullptr);

    const TutorialStep& step() const { return m_step; }
    GlitchText* titleLabel() const { return m_title; }
    ElidedLabel* bodyLabel() const { return m_body; }
    QWidget* iconCircle() const { return m_circle; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    TutorialStep m_step;
    QWidget* m_circle;
    GlitchText* m_title;
    ElidedLabel* m_body;
};
