#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

class QAbstractScrollArea;

// Pulling a scroll area's content down past its top asks for a refresh: on
// the desktop, turning the wheel upwards by two notches while the content
// already stands at its top. One gesture asks once: after a pull has asked,
// the wheel has to rest for a moment (or turn downwards) before the next pull
// counts, also on an area that took this one's place in the window meanwhile
// (a reloaded list built anew). While the owner's `busy` answers true (a refresh runs), pulls count
// for nothing.
class PullToRefresh : public QObject {
    Q_OBJECT

public:
    static constexpr int kPullDistance = 240;  // two wheel notches
    // A pause of the wheel this long ends a gesture.
    static constexpr int64_t kGestureGapMs = 400;

    using Busy = std::function<bool()>;

    // Lives as long as `area`. Without `busy` a pull may ask while a refresh runs.
    static PullToRefresh* attach(QAbstractScrollArea* area, Busy busy = {});

Q_SIGNALS:
    void refreshRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PullToRefresh(QAbstractScrollArea* area, Busy busy);

    QAbstractScrollArea* m_area;
    Busy m_busy;
};
