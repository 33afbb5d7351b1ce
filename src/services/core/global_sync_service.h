#pragma once

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <vector>

#include "services/core/queued_command_ref.h"
#include "util/async_mutex.h"
#include "util/http/h_client.h"
#include "util/observable.h"

class QuorvRegistry;

// Delivers the journaled writes to the server, oldest first per journal, and
// counts what is still waiting.
//
// A run goes through the open journals of the signed-in user and of every
// business of the session, and sends only that user's commands, with that
// user's token; another user's wait for their author (and are not counted). Answers 200, 201, 202
// and 204 deliver a command; 400 and 422 move it to the journal's errors box; any other answer, a
// time-out, another failure or a success answer whose body is no server's (a
// proxy's page) passes it over, and the later commands of that
// record (entity type and id) wait with it until the next run. A command whose
// first request is still in flight is passed over the same way. The first
// failure to reach the server ends the run.
//
// Runs are single-flight: a run asked for while one is going joins it. Single
// sends wait for a running run and for each other, and a command leaves its
// journal only while the journal still holds that same command.
class GlobalSyncService : public QObject {
    Q_OBJECT

public:
    explicit GlobalSyncService(SessionContext& session, QObject* parent = nullptr);

    // The commands in the open journals as last counted.
    Rx<int> pendingCount{0};

    // The registration hook: counts the open journals.
    void onInit() { updatePendingCount(); }

    QCoro::Task<> synchronize();
    // True when delivered; false when the command is gone or the server
    // rejected it (400, 422: moved to the errors box). Throws SyncException for a
    // type without an endpoint or another status; request failures as they are.
    QCoro::Task<bool> sendCommand(QueuedCommandRef ref);
    // Removes the command without sending it.
    void discardCommand(const QueuedCommandRef& ref);

    // The user's journal, then each business's, by their scoped names.
    QStringList relevantJournalBoxNames() const;
    QStringList openJournalBoxNames() const;
    // Every command of the open journals, journal by journal in key order.
    std::vector<QueuedCommandRef> queuedCommands() const;
    void updatePendingCount();

    // The one client of every run and send.
    HClient& client() { return m_client; }

Q_SIGNALS:
    void runFinished();

private:
    QCoro::Task<> runOnce();
    // Nothing when the command is no longer the signed-in user's (or there is
    // no token) by the time the request would go.
    QCoro::Task<std::optional<HResponse>> execute(QString journalBoxName,
                                                  const LocalCommand& command, QString path);
    // Whether the signed-in user may send it: only its author does.
    static bool isOwn(const QString& journalBoxName, const LocalCommand& command);
    static std::optional<QString> signedInUserId();
    QCoro::Task<> handleHardError(QString journalBoxName, std::shared_ptr<LocalCommand> command,
                                  HResponse answer);
    static QuorvRegistry* boxes();

    SessionContext& m_session;
    HClient m_client;
    AsyncMutex m_mutex;
    bool m_running = false;
};
