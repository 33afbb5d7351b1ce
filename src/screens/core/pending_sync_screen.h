#pragma once

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <vector>

#include "quorv/subscription.h"
#include "services/core/queued_command_ref.h"

class AppScreenScaffold;
class GlobalSyncService;
class PendingCommandTile;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// "Bekleyen Kayıtlar": every write waiting in the journals of the signed-in
// user and of the user's businesses, oldest first, with "Hepsini Gönder",
// and on each row "Gönder" and a button that removes the write unsent. It
// keeps nothing of its own: the list is read from the journals again
// whenever one of them changes.
class PendingSyncScreen : public QWidget {
    Q_OBJECT

public:
    // Works with the journal replay of the registry.
    explicit PendingSyncScreen(QWidget* parent = nullptr);
    explicit PendingSyncScreen(GlobalSyncService& sync, QWidget* parent = nullptr);
    ~PendingSyncScreen() override;

    // The commands as listed now, in sending order.
    const std::vector<QueuedCommandRef>& listed() const { return m_listed; }
    QList<PendingCommandTile*> tiles() const;
    AppScreenScaffold* scaffold() const { return m_scaffold; }

    // The list follows the window, so the screen asks for little of its own.
    QSize sizeHint() const override { return QSize(360, 480); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

    // The commands of the open journals, sorted by their time (stable, so
    // equal times keep the journals' order).
    static std::vector<QueuedCommandRef> collect(const GlobalSyncService& sync);

protected:
    void changeEvent(QEvent* event) override;

private:
    void scheduleRebuild();
    void rebuild();
    void watchJournals();
    void buildListFrame();
    void fillList();
    QWidget* buildTile(const QueuedCommandRef& ref, int position);
    QCoro::Task<> sendOne(QueuedCommandRef ref);
    QCoro::Task<> sendAll(int total);
    QCoro::Task<> confirmDiscard(QueuedCommandRef ref);

    GlobalSyncService& m_sync;
    std::vector<QueuedCommandRef> m_listed;
    std::vector<quorv::Subscription> m_watches;
    QStringList m_watchedNames;
    bool m_rebuildQueued = false;
    AppScreenScaffold* m_scaffold;
    QStackedLayout* m_stack;
    // The list's frame and its "Hepsini Gönder" stay across rebuilds, so a
    // run that changes the journals keeps its button busy; the count and
    // the rows are made again.
    QWidget* m_empty = nullptr;
    QScrollArea* m_list = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
    QWidget* m_sendAll = nullptr;
    QPointer<QWidget> m_count;
    QPointer<QWidget> m_rows;
    // Rows whose single send is under way: their "Gönder" stays off.
    QSet<QPair<QString, qint64>> m_sending;
};
