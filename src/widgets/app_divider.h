#pragma once

#include <QWidget>

// A horizontal rule: a 1-pixel line in the border colour, centred in a band
// of the given height.
class AppDivider : public QWidget {
    Q_OBJECT

public:
    explicit AppDivider(int height = 16, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
