#pragma once

#include <QWidget>

// Holds a view at its own size in the middle of whatever space it is given,
// without asking for any: a large view (a loader with room for its glow)
// never keeps a narrow window from shrinking.
class CentredView : public QWidget {
    Q_OBJECT

public:
    explicit CentredView(QWidget* view, QWidget* parent = nullptr);

    QWidget* view() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_view;
};
