/*
 * Fills the shared problem list dialog with the given reasons and names it, leaving the caller to
 * work with it.
 */
#include "widgets/assets/skipped_rows_dialog.h"

#include "widgets/alert_dialog.h"
#include "widgets/problem_list_dialog.h"

AlertDialog* makeSkippedRowsDialog(const QStringList& errors) {
    AlertDialog* dialog =
        makeProblemListDialog(QStringLiteral("Atlanan Satırlar"), errors, QStringLiteral("Kapat"));
    dialog->setObjectName(QStringLiteral("skippedRowsDialog"));
    return dialog;
}
