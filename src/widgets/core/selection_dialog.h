#pragma once

#include "widgets/overlay_dialog.h"

#include <QStringList>

class QAbstractButton;

// A titled dialog listing one row per choice. Tapping a row closes it with
// the row's index; a tap outside or Escape closes it with nothing.
class SelectionDialog : public OverlayDialog {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 420;
    static constexpr int kMaxHeight = 520;

    SelectionDialog(const QString& title, const QStringList& rows, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QList<QAbstractButton*> rows() const { return m_rows; }

private:
    QString m_title;
    QList<QAbstractButton*> m_rows;
};
