#pragma once

#include "widgets/glyph_button.h"
#include "widgets/tutorial_step.h"

#include <QList>

// The help button of a screen's top bar: opens the screen's tutorial.
class AppHelpButton : public GlyphButton {
    Q_OBJECT

public:
    AppHelpButton(const QString& title, QList<TutorialStep> steps, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    const QList<TutorialStep>& steps() const { return m_steps; }

private:
    QString m_title;
    QList<TutorialStep> m_steps;
};
