/*
 * Builds a rounded panel with a one-line title above a scrolling column of flat buttons. Each
 * button closes the dialog through `dismiss` with its own index, so the result is a position in
 * the list passed in, not the text of the row.
 */
#include "widgets/core/selection_dialog.h"

#include "config/app_text_style.h"
#include "config/app_tokens.h"
#include "widgets/elided_label.h"
#include "widgets/surface_box.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

SelectionDialog::SelectionDialog(const QString& title, const QStringList& rows, QWidget* parent)
    : OverlayDialog(parent), m_title(title) {
    setObjectName(QStringLiteral("selectionDialog"));
    setBarrierLabel(title);
    setMaximumPanelSize(QSize(kMaxWidth, kMaxHeight));

    auto* panel = new SurfaceBox(
        [] { return SurfaceBox::outlined(AppTokens::cardBg(), AppTokens::formBorder(), 1, 16); });
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 20, 8, 12);
    column->setSpacing(8);
    auto* heading =
        new ElidedLabel(title, AppTextStyle::toned(appFont(18, 600), AppTextTone::Primary), 1);
    heading->setObjectName(QStringLiteral("selectionDialogTitle"));
    // 16 here plus the column's margin of 8 starts the title 24 from the panel's edge, level with
    // the row texts (the same 8 plus their 16 of padding).
    heading->setContentsMargins(16, 0, 16, 0);
    column->addWidget(heading);

    auto* list = new QWidget;
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        auto* row = new QPushButton(rows[i]);
        row->setObjectName(QStringLiteral("selectionDialogRow"));
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        row->setMinimumHeight(44);
        row->setStyleSheet(QStringLiteral("text-align: left; padding: 0 16px; font-size: 14px;"));
        // `i` is captured by value, so each row keeps its own index after the loop ends.
        connect(row, &QPushButton::clicked, this, [this, i] { dismiss(i); });
        listColumn->addWidget(row);
        m_rows.append(row);
    }
    // Takes up spare height, so a short list stays at the top with its rows unstretched.
    listColumn->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    setPanel(panel);
}
