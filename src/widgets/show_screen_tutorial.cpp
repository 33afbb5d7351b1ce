/*
 * Hands a new tutorial dialog to the context's DialogHost; with no host or no steps it creates
 * nothing and returns null.
 */
#include "widgets/show_screen_tutorial.h"

#include "widgets/dialog_host.h"
#include "widgets/tutorial_dialog.h"

TutorialDialog* showScreenTutorial(QWidget* context, const QString& title,
                                   const QList<TutorialStep>& steps) {
    DialogHost* host = DialogHost::of(context);
    if (!host || steps.isEmpty()) {
        return nullptr;
    }
    auto* dialog = new TutorialDialog(title, steps);
    host->show(dialog);
    return dialog;
}
