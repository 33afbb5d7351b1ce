#pragma once

#include "widgets/tutorial_step.h"

#include <QList>

class QWidget;
class TutorialDialog;

// Opens a screen's tutorial over `context`'s window, at its first page. The
// dialog closes itself; it is returned for whoever wants to follow it (none
// without a context or without steps).
TutorialDialog* showScreenTutorial(QWidget* context, const QString& title,
                                   const QList<TutorialStep>& steps);
