/*
 * Delivers journaled commands to the server, either as a whole run (synchronize, then runOnce) or
 * one at a time (sendCommand). Both paths hold m_mutex while they send, go through execute for the
 * request and sort its answer with syncDelivered and syncRejected. Every co_await lets the
 * journals, the session or the command change, so commands are read again by key before they are
 * sent, and removed only if the journal still holds what was sent. A rejected command is copied to
 * the errors box before it leaves its journal.
 */
#include "services/core/global_sync_service.h"

#include <QCoroSignal>
#include <QSet>
#include <QStringDecoder>

#include "services/core/command_journal.h"
#include "services/core/delivery_answer.h"
#include "services/core/sync_exception.h"
#include "services/core/sync_registry.h"
#include "services/core/writes_in_flight.h"
#include "util/boxes/box_catalog.h"
#include "util/boxes/box_names.h"
#include "util/boxes/errors_box.h"
#include "util/boxes/quorv_registry.h"
#include "util/console.h"
#include "util/http/network_exception.h"
#include "util/json_qt.h"
#include "util/registry.h"
#include "util/session_scope.h"

namespace {

// Judges the status alone. sendCommand also asks it after syncDelivered has said no, to tell a
// success status with a foreign body from a real server error.
bool syncDeliveredStatus(int status) {
    return status == 200 || status == 201 || status == 202 || status == 204;
}

// A success status with a body the server would not send (a proxy's page)
// delivers nothing.
bool syncDelivered(const HResponse& answer, const LocalCommand& command) {
    if (!syncDeliveredStatus(answer.statusCode)) {
        return false;
    }
    // Which body counts as foreign depends on the entity type, as some types are answered with
    // plain text instead of JSON.
    const DeliveryAnswer::Expect expect = SyncRegistry::answersWithText(command.entityType())
                                              ? DeliveryAnswer::Expect::TextBody
                                              : DeliveryAnswer::Expect::JsonBody;
    if (DeliveryAnswer::isForeign(answer, expect)) {
        AppConsole::line(DeliveryAnswer::keptLine(answer));
        return false;
    }
    return true;
}

// Only these two statuses move a command to the errors box. A 409 or a 500 is neither delivered
// nor rejected: a run passes the record over, and sendCommand throws.
bool syncRejected(int status) {
    return status == 400 || status == 422;
}

// The body in the charset the answer declares; UTF-8 when it declares none
// that is known.
QString syncBodyText(const HResponse& answer) {
    const QByteArray type = answer.header("Content-Type");
    // Lower-casing serves the search only; the value is cut from the original header, 8 being the
    // length of "charset=". For `text/html; Charset="utf-8"; x` the match is at 11, the cut starts
    // at 19, the split drops `; x` and the quotes go last.
    const qsizetype at = type.toLower().indexOf("charset=");
    if (at >= 0) {
        QByteArray charset = type.mid(at + 8).split(';').first().trimmed();
        charset.replace('"', "");
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) {
            return decoder.decode(answer.body);
        }
    }
    return QString::fromUtf8(answer.body);
}

// Turns a throwing path lookup into an empty result, so that one bad command can't abort a run:
// runOnce passes its record over, while sendCommand reports it as a SyncException.
std::optional<QString> syncPathOf(const LocalCommand& command) {
    try {
        return SyncRegistry::requestPath(command.entityType(), command.action(), command.id());
    } catch (const std::exception&) {
        return std::nullopt;  // an id that cannot be one path segment
    }
}

}  // namespace

GlobalSyncService::GlobalSyncService(SessionContext& session, QObject* parent)
    : QObject(parent), m_session(session), m_client(session) {}

std::optional<QString> GlobalSyncService::signedInUserId() {
    const auto* scope = Registry::global().tryFind<SessionScope>();
    return scope ? scope->currentUserId() : std::nullopt;
}

// False as well when nobody is signed in or no registry is registered, so a command without a
// provable owner is not sent, counted or listed.
bool GlobalSyncService::isOwn(const QString& journalBoxName, const LocalCommand& command) {
    const std::optional<QString> user = signedInUserId();
    QuorvRegistry* registry = boxes();
    return user && registry && registry->belongsTo(*user, journalBoxName, command);
}

QuorvRegistry* GlobalSyncService::boxes() {
    return Registry::global().tryFind<QuorvRegistry>();
}

// Ids that BoxNames does not accept are left out instead of being built into a box name. Without a
// session scope the list is empty.
QStringList GlobalSyncService::relevantJournalBoxNames() const {
    QStringList names;
    const auto* scope = Registry::global().tryFind<SessionScope>();
    if (!scope) {
        return names;
    }
    const QString journal = QLatin1String(BoxCatalog::kJournal);
    if (const auto user = scope->currentUserId(); user && BoxNames::isSafeId(*user)) {
        names.append(BoxNames::userScoped(journal, *user));
    }
    for (const QString& id : scope->businessIds()) {
        if (BoxNames::isSafeId(id)) {
            names.append(BoxNames::businessScoped(journal, id));
        }
    }
    return names;
}

// Keeps the order of relevantJournalBoxNames and drops repeats; a business id listed twice would
// otherwise have its commands counted twice.
QStringList GlobalSyncService::openJournalBoxNames() const {
    QStringList open;
    QuorvRegistry* registry = boxes();
    if (!registry) {
        return open;
    }
    for (const QString& name : relevantJournalBoxNames()) {
        if (registry->store().isBoxOpen(name.toStdString()) && !open.contains(name)) {
            open.append(name);
        }
    }
    return open;
}

std::vector<QueuedCommandRef> GlobalSyncService::queuedCommands() const {
    std::vector<QueuedCommandRef> refs;
    for (const QString& name : openJournalBoxNames()) {
        // boxes() can be dereferenced here because openJournalBoxNames yields no name when the
        // registry is absent.
        auto box = boxes()->store().box<LocalCommand>(name.toStdString());
        for (const quorv::Key& key : box.keys()) {
            if (key.isInt()) {
                auto command = box.get(key);
                if (command && isOwn(name, *command)) {
                    refs.push_back({name, key.asInt(), std::move(command)});
                }
            }
        }
    }
    return refs;
}

// Counts the signed-in user's commands in open journals only, so the number can change with the
// session or with a box opening, without any command being sent.
void GlobalSyncService::updatePendingCount() {
    pendingCount.set(int(queuedCommands().size()));
}

// The flag is set before the first suspension, so a second caller finds it and waits for
// runFinished. A caller that joined returns normally even if the run failed; the exception reaches
// only the caller that started it.
QCoro::Task<> GlobalSyncService::synchronize() {
    if (m_running) {
        co_await qCoro(this, &GlobalSyncService::runFinished);
        co_return;
    }
    m_running = true;
    std::exception_ptr failure;
    try {
        const AsyncMutex::Lock lock = co_await m_mutex.lock();
        co_await runOnce();
    } catch (...) {
        // Held back until the flag is cleared and the signal sent. Thrown straight away, it would
        // leave m_running set and later callers waiting for a signal that never comes.
        failure = std::current_exception();
    }
    m_running = false;
    Q_EMIT runFinished();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Works on copies of the journal names and of each journal's keys, since both may change while a
// request is awaited. A command added to a journal after its keys were copied waits for the next
// run.
QCoro::Task<> GlobalSyncService::runOnce() {
    QuorvRegistry* registry = boxes();
    if (!registry) {
        co_return;
    }
    CommandJournal journal(*registry);
    // Shared by all journals of the run. If an update of a record is passed over, a later delete
    // of the same record must not overtake it.
    QSet<QString> passedOver;  // records whose later commands wait too
    const QStringList names = openJournalBoxNames();
    for (const QString& name : names) {
        if (!journal.isOpen(name)) {
            continue;  // deleted while an earlier journal was sent
        }
        std::vector<int64_t> keys;
        for (const quorv::Key& key :
             registry->store().box<LocalCommand>(name.toStdString()).keys()) {
            if (key.isInt()) {
                keys.push_back(key.asInt());
            }
        }
        for (const int64_t key : keys) {
            // Read at its turn and not with the keys, as sending the earlier commands may have
            // taken long enough for this one to be replaced or removed.
            const std::shared_ptr<LocalCommand> command = journal.commandAt(name, key);
            if (!command) {
                continue;  // sent meanwhile, or the journal went away
            }
            // The line break keeps type and id apart: "ab" with "c" and "a" with "bc" would
            // otherwise give the same record.
            const QString record = command->entityType() + u'\n' + command->id();
            if (passedOver.contains(record)) {
                continue;
            }
            const std::optional<QString> path = syncPathOf(*command);
            // Another user's command waits for its author's session.
            if (!path || !isOwn(name, *command) ||
                WritesInFlight::instance().contains(name, key, *command)) {
                passedOver.insert(record);
                continue;
            }
            // Stays empty when execute declines to send, on a time-out and on other failures; all
            // of these fall through to the end of the loop, where the record is passed over.
            std::optional<HResponse> answer;
            bool unreachable = false;
            try {
                answer = co_await execute(name, *command, *path);
            } catch (const NetworkException& error) {
                unreachable = error.isSocket();
            } catch (const std::exception&) {
                // A time-out or another failure: passed over.
            }
            // Without a connection the remaining commands would fail the same way, so the run
            // stops. The count is refreshed first because earlier commands may already have left.
            if (unreachable) {
                updatePendingCount();
                co_return;
            }
            // Holds the command as it was sent. If the journal has another one under this key by
            // now, removeIfSame leaves that one in place.
            const QueuedCommandRef ref{name, key, command};
            if (answer && syncDelivered(*answer, *command)) {
                journal.removeIfSame(ref);
                continue;
            }
            if (answer && syncRejected(answer->statusCode)) {
                bool kept = false;
                try {
                    co_await handleHardError(name, command, *answer);
                } catch (const std::exception&) {
                    kept = true;  // never dropped before its copy is safe
                }
                if (!kept) {
                    journal.removeIfSame(ref);
                    continue;
                }
            }
            // Reached by whatever was neither delivered nor moved to the errors box, including a
            // rejected command whose copy failed.
            passedOver.insert(record);
        }
    }
    updatePendingCount();
}

// Shares the mutex with the runs, so a command can't be sent by both at once. A ref without a
// command accepts whatever the key holds; with one, the stored command must still be the same.
QCoro::Task<bool> GlobalSyncService::sendCommand(QueuedCommandRef ref) {
    const AsyncMutex::Lock lock = co_await m_mutex.lock();
    QuorvRegistry* registry = boxes();
    if (!registry) {
        co_return false;
    }
    CommandJournal journal(*registry);
    std::shared_ptr<LocalCommand> command;
    // The wait below does not say which write ended, so each round reads the journal again: the
    // command may have been delivered, replaced or still be in flight.
    for (;;) {
        command = journal.commandAt(ref.boxName, ref.key);
        if (!command || (ref.command && !command->sameAs(*ref.command)) ||
            !isOwn(ref.boxName, *command)) {
            co_return false;
        }
        if (!WritesInFlight::instance().contains(ref.boxName, ref.key, *command)) {
            break;
        }
        // Its first request may still deliver it; sent again only if it does not.
        co_await qCoro(&WritesInFlight::instance(), &WritesInFlight::ended);
    }
    const std::optional<QString> path = syncPathOf(*command);
    if (!path) {
        throw SyncException(QStringLiteral("Bu kayıt türü için sunucu adresi tanımlı değil."));
    }
    // Request failures pass through to the caller, and the command stays in its journal.
    const std::optional<HResponse> sent = co_await execute(ref.boxName, *command, *path);
    if (!sent) {
        co_return false;  // the session changed meanwhile: not this user's to send
    }
    const HResponse& answer = *sent;
    // Built from the command just read, since ref.command may be null.
    const QueuedCommandRef stored{ref.boxName, ref.key, command};
    if (syncDelivered(answer, *command)) {
        journal.removeIfSame(stored);
        updatePendingCount();
        co_return true;
    }
    if (syncRejected(answer.statusCode)) {
        // If the copy to the errors box fails, the exception leaves from here, before the removal,
        // and the command stays queued.
        co_await handleHardError(ref.boxName, command, answer);
        journal.removeIfSame(stored);
        updatePendingCount();
        co_return false;
    }
    // A success status gets this far only when syncDelivered found the body foreign. A 200 with a
    // proxy's page gives this message, a 500 the one below with its number.
    if (syncDeliveredStatus(answer.statusCode)) {
        throw SyncException(
            QStringLiteral("Sunucudan beklenmeyen bir yanıt geldi. Kayıt sırada bekliyor."));
    }
    throw SyncException(
        QStringLiteral("Sunucu hatası (%1). Kayıt sırada bekliyor.").arg(answer.statusCode));
}

// With a command in the ref, the created record is dropped only if that very command was removed.
// Without one, whatever the key holds is deleted; it is read beforehand because dropCreatedRecord
// still needs it.
void GlobalSyncService::discardCommand(const QueuedCommandRef& ref) {
    QuorvRegistry* registry = boxes();
    if (!registry) {
        return;
    }
    CommandJournal journal(*registry);
    if (!journal.isOpen(ref.boxName)) {
        return;
    }
    const std::shared_ptr<LocalCommand> stored = journal.commandAt(ref.boxName, ref.key);
    if (ref.command) {
        if (journal.removeIfSame(ref)) {
            journal.dropCreatedRecord(ref.boxName, *ref.command);
        }
    } else if (stored) {
        registry->store().box<LocalCommand>(ref.boxName.toStdString()).deleteKey(ref.key);
        journal.dropCreatedRecord(ref.boxName, *stored);
    }
    updatePendingCount();
}

// The command is taken by reference across the suspensions, so the caller must keep it alive until
// the task ends; both callers hold it in a shared_ptr.
QCoro::Task<std::optional<HResponse>> GlobalSyncService::execute(QString journalBoxName,
                                                                 const LocalCommand& command,
                                                                 QString path) {
    // The bearer token is taken here, and the command still has to be the
    // signed-in user's once it is in hand: a session that changed while the
    // store was asked must not lend its token to another user's write.
    const QString token = co_await m_session.accessToken();
    if (token.isEmpty() || !isOwn(journalBoxName, command)) {
        co_return std::nullopt;
    }
    HttpHeaders headers;
    headers.set("Authorization", "Bearer " + token.toUtf8());
    // Business and corporation come from the command and not from the session, so the write goes
    // out under those it was recorded with.
    if (command.businessId()) {
        headers.set("businessId", command.businessId()->toUtf8());
    }
    if (command.corporationId()) {
        headers.set("corporationId", command.corporationId()->toUtf8());
    }
    if (command.action() == QLatin1String(LocalCommand::kDelete)) {
        HResponse answer = co_await m_client.del(std::move(path), std::move(headers));
        co_return answer;
    }
    const QByteArray body = JsonQt::serialize(command.data());
    if (command.action() == QLatin1String(LocalCommand::kUpdate)) {
        HResponse answer = co_await m_client.putAsString(std::move(path), body, std::move(headers));
        co_return answer;
    }
    // Every action other than delete and update is sent as a POST.
    HResponse answer = co_await m_client.postAsString(std::move(path), body, std::move(headers));
    co_return answer;
}

// The errors box has to be open before it is written, and the rejected copy is stored before the
// created record is dropped. An exception on the way tells the caller to keep the command; taking
// it out of the journal is the caller's step.
QCoro::Task<> GlobalSyncService::handleHardError(QString journalBoxName,
                                                 std::shared_ptr<LocalCommand> command,
                                                 HResponse answer) {
    QuorvRegistry* registry = boxes();
    const QString errorsName = BoxNames::errorsBoxNameFor(journalBoxName);
    co_await registry->ensureErrorsBoxOpen(errorsName);
    ErrorsBox::putRejected(*registry->store().box(errorsName.toStdString()), *command,
                           syncBodyText(answer));
    CommandJournal(*registry).dropCreatedRecord(journalBoxName, *command);
}
