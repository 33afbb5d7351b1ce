#pragma once

#include <QWidget>

// Holds one view at the whole width it is offered, inside a column that
// aligns its children to the start (such a column gives a child no more
// than the width it asks for).
class FullWidthSlot : public QWidget {
    Q_OBJECT

public:
    explicit FullWidthSlot(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

private:
    QWidget* m_child;
};
