#pragma once

#include <QWidget>

// The panel of a bottom sheet: the raised colour with rounded top corners and
// a grip bar, painted from the tokens so it follows the theme.
class SheetPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
