#pragma once

#include <QWidget>

// The frame around the rich-text editor's toolbar: its fill, a 1-pixel
// border all round, rounded top corners and square bottom ones, so that an
// editor body directly under it closes the frame.
class AppEditorToolbar : public QWidget {
    Q_OBJECT

public:
    explicit AppEditorToolbar(QWidget* toolbar, QWidget* parent = nullptr);

    QWidget* toolbar() const { return m_toolbar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_toolbar;
};
