#pragma once

#include <QWidget>

class QListWidget;
class QScrollArea;

// The interactive gallery: the page list on the left, the theme, icon-style
// and sound toggles above the page. A page is built anew when the theme
// changes, as screens are.
class GalleryWindow : public QWidget {
    Q_OBJECT

public:
    explicit GalleryWindow(const QString& firstPage, QWidget* parent = nullptr);

private:
    void showPage(const QString& name);

    QListWidget* m_list;
    QScrollArea* m_area;
    QString m_current;
};
