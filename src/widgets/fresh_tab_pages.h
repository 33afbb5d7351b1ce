#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedLayout;
class QTabBar;

// The pages under a tab bar, each made afresh when its tab comes on screen
// and dropped when another tab does: a page's list loads again every time and
// nothing pending outlives the tab it belonged to.
class FreshTabPages : public QWidget {
    Q_OBJECT

public:
    using PageMaker = std::function<QWidget*(int index)>;

    FreshTabPages(QTabBar* tabs, PageMaker makePage, QWidget* parent = nullptr);

    // Drops the page shown and makes the one of `index`.
    void showTab(int index);
    QWidget* current() const { return m_current; }

private:
    PageMaker m_makePage;
    QStackedLayout* m_stack;
    QPointer<QWidget> m_current;
};
