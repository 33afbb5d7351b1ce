#pragma once

#include <QObject>

class QAbstractScrollArea;

// Pulling a scroll area's content down past its top asks for a refresh: on
// the desktop, turning the wheel upwards by two notches while the content
// already stands at its top. Always on, even while a refresh runs.
class PullToRefresh : public QObject {
    Q_OBJECT

public:
    static constexpr int kPullDistance = 240;  // two wheel notches

    // Lives as long as `area`.
    static PullToRefresh* attach(QAbstractScrollArea* area);

Q_SIGNALS:
    void refreshRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PullToRefresh(QAbstractScrollArea* area);

    QAbstractScrollArea* m_area;
    int m_pulled = 0;
};
