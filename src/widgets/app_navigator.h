#pragma once

#include <QCoroTask>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

class AnimationController;
class PageRoute;

// A stack of full pages with their transitions: pushing plays the new
// route's entrance (and the covering look of the page below), popping plays
// it backwards from wherever it is and then closes the route with its
// result. The root page stays.
class AppNavigator : public QWidget {
    Q_OBJECT

public:
    explicit AppNavigator(QWidget* root, QWidget* parent = nullptr);
    ~AppNavigator() override;

    // Pushes `route` (taking ownership) and resolves with the result the
    // page closes with; none when it is closed without one, or still open
    // when the navigator is destroyed (resolved from the event loop then).
    QCoro::Task<QVariant> push(PageRoute* route);
    void pushRoute(PageRoute* route);
    // Closes the top page with `result`; false when only the root is left.
    bool pop(const QVariant& result = {});

    int depth() const;
    QWidget* currentPage() const;
    bool isTransitioning() const;

    // Time of routes that take the theme's page transition.
    void setPageTransitionMs(int ms) { m_pageTransitionMs = ms; }
    int pageTransitionMs() const { return m_pageTransitionMs; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry;

    void addEntry(PageRoute* route, bool animate);
    void onCompleted(Entry* entry);
    void removeEntry(Entry* entry);
    void refresh();

    std::vector<std::unique_ptr<Entry>> m_entries;  // bottom to top
    int m_pageTransitionMs;
};
