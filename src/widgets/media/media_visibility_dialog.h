#pragma once

#include <QList>
#include <QString>

#include "widgets/admin/admin_dialog.h"

class QRadioButton;

// "Görünürlük Değiştir": one radio row per visibility with the file's own
// selected and emphasised. Choosing another closes it with that value;
// dismissing it gives nothing.
class MediaVisibilityDialog : public AdminDialog {
    Q_OBJECT

public:
    explicit MediaVisibilityDialog(const QString& current, QWidget* parent = nullptr);

    // In the order offered.
    QList<QRadioButton*> rows() const { return m_rows; }

private:
    QList<QRadioButton*> m_rows;
};
