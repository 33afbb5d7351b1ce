#pragma once

#include <QWidget>

// The frame around the rich-text editor, exactly half the window's height:
// its fill, a border on the left, right and bottom (none on top, where the
// toolbar closes it) and rounded bottom corners.
class AppEditorBody : public QWidget {
    Q_OBJECT

public:
    explicit AppEditorBody(QWidget* editor, QWidget* parent = nullptr);

    QWidget* editor() const { return m_editor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_editor;
};
