/*
 * Builds a radio button for each known visibility and closes with the value of a clicked one that
 * differs from the current. Nothing is saved here; the value goes out through dismiss().
 */
#include "widgets/media/media_visibility_dialog.h"

#include "models/media/media_visibility.h"

#include <QRadioButton>
#include <QVBoxLayout>

MediaVisibilityDialog::MediaVisibilityDialog(const QString& current, QWidget* parent)
    : AdminDialog(QStringLiteral("Görünürlük Değiştir"), 360, false, parent) {
    setObjectName(QStringLiteral("mediaVisibilityDialog"));
    for (const QString& value : MediaVisibility::all()) {
        auto* row = new QRadioButton(MediaVisibility::label(value));
        row->setObjectName(u"visibility_"_qs + value);
        row->setCursor(Qt::PointingHandCursor);
        // If the current value matches no known visibility, no row is checked and a click on any
        // row closes the dialog.
        if (value == current) {
            row->setChecked(true);
            QFont font = row->font();
            font.setBold(true);
            row->setFont(font);
        }
        // Clicked, not toggled: choosing the selected row again changes nothing.
        connect(row, &QRadioButton::clicked, this, [this, value, current] {
            if (value != current) {
                dismiss(value);
            }
        });
        content()->addWidget(row);
        m_rows.append(row);
    }
}
