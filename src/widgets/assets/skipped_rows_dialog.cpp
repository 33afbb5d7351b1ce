#include "widgets/assets/skipped_rows_dialog.h"

#include "config/app_text_theme.h"
#include "widgets/alert_dialog.h"
#include "widgets/elided_label.h"
#include "widgets/transparent_scroll.h"

#include <QPushButton>
#include <QScrollArea>

AlertDialog* makeSkippedRowsDialog(const QStringList& errors) {
    auto* text = new ElidedLabel(errors.join(u'\n'), AppTextTheme::dialogContent(), 0);
    text->setObjectName(QStringLiteral("skippedRowsText"));
    QScrollArea* scroller = makeTransparentScroll(text);
    scroller->setObjectName(QStringLiteral("skippedRowsScroll"));
    scroller->setFixedWidth(480);
    auto* dialog = new AlertDialog(QStringLiteral("Atlanan Satırlar"), scroller);
    dialog->setObjectName(QStringLiteral("skippedRowsDialog"));
    QPushButton* close = AlertDialog::textButton(QStringLiteral("Kapat"));
    close->setObjectName(QStringLiteral("skippedRowsClose"));
    dialog->addAction(close);
    return dialog;
}
