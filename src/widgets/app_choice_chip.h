#pragma once

#include <QAbstractButton>

// A chip that is either chosen or not, one of a few choices shown side by
// side: a small outlined label, tinted and ticked when chosen.
class AppChoiceChip : public QAbstractButton {
    Q_OBJECT

public:
    explicit AppChoiceChip(const QString& label, bool selected = false, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
