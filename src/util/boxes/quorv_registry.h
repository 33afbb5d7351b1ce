#pragma once

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "models/core/local_command.h"
#include "platform/secure_store.h"
#include "quorv/quorv.h"
#include "util/boxes/box_key_source.h"
#include "util/boxes/box_opener.h"
#include "util/observable.h"

// A list of the user's businesses and whether it is the whole list: a server
// answer (status 200) with fewer rows than its page size. Only a whole list
// may make boxes of other businesses go.
struct BusinessListing {
    QStringList ids;
    bool complete = false;
};

// The one place that knows which boxes exist, how their names are scoped to a
// user or a business, which are encrypted and with which key, and when whole
// sets of boxes are opened, deleted or migrated. One instance lives in the
// dependency registry; entity services and the replay find it there.
//
// The current ids come from the session (SessionScope for the user,
// SessionContext for the selection) when those are registered.
//
// The box key and the boxes it encrypts live and die together: the registry
// holds the key it opened its encrypted boxes with and opens every other one
// with the same; it lets the key go only at a sign-out that first closes and
// deletes every encrypted box (see prepareSignOut).
class QuorvRegistry {
public:
    // `homeFolder` empty: the user's documents folder.
    explicit QuorvRegistry(SecureStore& secureStore, std::filesystem::path homeFolder = {});
    ~QuorvRegistry();
    QuorvRegistry(const QuorvRegistry&) = delete;
    QuorvRegistry& operator=(const QuorvRegistry&) = delete;

    // Initialises the store (change events posted to the Qt event loop),
    // registers the journal record's adapter, opens "settings" and runs the
    // one-time cache migration.
    QCoro::Task<> init();

    quorv::Quorv& store() { return *m_store; }

    std::optional<QString> currentUserId() const;
    std::optional<QString> currentBusinessId() const;
    std::optional<QString> currentCorporationId() const;

    // base + "__u_" + the id (the current user's when none is given); the base
    // alone when there is no id. Throws UnsafeBoxIdError for an unsafe id.
    QString userScopedName(const QString& base,
                           const std::optional<QString>& userId = std::nullopt) const;
    QString businessScopedName(const QString& base,
                               const std::optional<QString>& businessId = std::nullopt) const;
    static QString errorsBoxNameFor(const QString& journalBoxName);

    // Opens the user's boxes: records, journal and errors. Throws for an unsafe
    // id and with the first failure after every opening was tried.
    QCoro::Task<> ensureUserScopedBoxesOpen(QString userId);
    // Opens the boxes of every listed business; unsafe ids are skipped.
    QCoro::Task<> ensureBusinessBoxesOpen(QStringList businessIds);
    // A business's boxes are opened when it is used, not with the list: each
    // holds a descriptor, and a user may have hundreds of businesses. At
    // sign-in only the journals that may hold commands are opened (their
    // file is not empty), so that the replay sends them and they count as
    // pending; a journal that lost entries empties its business's record
    // boxes (those not open are deleted, the server fills them again).
    QCoro::Task<> openJournalsHoldingCommands(QStringList businessIds);
    // The business now in use (selected): its boxes are opened at once with
    // the key at hand. Without it (no session opened the key), or for an
    // unsafe id, nothing is opened; a failure is a console line.
    void openBusinessInUse(const QString& businessId);
    // Deletes the boxes of known businesses that a whole listing no longer
    // holds, after moving their unsent commands into the user's errors box (a
    // business whose commands cannot be moved, or that holds commands of
    // another user, keeps its boxes; an errors box with entries always stays);
    // then remembers the listed businesses. A partial listing deletes nothing.
    QCoro::Task<> closeBoxesForBusinessesNotIn(BusinessListing listing);
    // The local copy of another server's tenant goes: the unsent commands of
    // every journal move into that journal's errors box, then every business
    // and user box but the errors boxes is deleted with every other open box,
    // and "settings" starts again empty. A journal whose commands cannot be
    // moved stays.
    QCoro::Task<> clearAllTenantData(std::optional<QString> userId = std::nullopt);

    // Opens a journal's errors box (encrypted) when it is not open.
    QCoro::Task<> ensureErrorsBoxOpen(QString name);

    // Whether any journal on this machine may still hold commands: open ones are
    // counted, others count when their file is not empty.
    bool journalsMayHoldCommands() const;
    // The same for the errors boxes.
    bool errorsBoxesMayHoldEntries() const;
    // The box key while a journal or an errors box may hold entries (so none
    // of them becomes unreadable), else nothing.
    QStringList secureStoreKeysToKeepAtSignOut() const;
    // Sign-out's part: the secure-store entries its wipe must keep. While a
    // journal or errors box may hold entries, that is the box key, and every
    // box stays as it is. Otherwise every encrypted box is closed and deleted
    // (its records come back from the server) and the key is let go, so that
    // no box outlives the key it was written with. Unreadable keys that were
    // kept are always kept.
    QCoro::Task<QStringList> prepareSignOut();

    // Whether the command is `userId`'s to send: it names them as its author;
    // or, stored before commands named their author, it lies in their user
    // journal, or in a business journal and they are the user who first
    // opened a session with this build (claimUnattributedCommands).
    bool belongsTo(const QString& userId, const QString& journalBoxName,
                   const LocalCommand& command) const;
    // Makes `userId` the owner of the commands that name no author, unless
    // that was settled before.
    void claimUnattributedCommands(const QString& userId);

    // Set when pending records could not be read (a journal or errors box was
    // moved aside); whoever tells the user clears it, so the user is told once.
    Rx<bool> pendingRecordsUnreadable{false};

    QStringList knownBusinessIds() const;

private:
    // The key every encrypted box of this process is opened with.
    QCoro::Task<std::vector<uint8_t>> keyAtHand();
    // Before a new key is made, the boxes of the lost one go out of the way:
    // every encrypted durable box with entries moves aside, the encrypted
    // caches are deleted (the server fills them again).
    void moveDurableBoxesAside();
    // Opens the record boxes, journal and errors box of one scope.
    void openScope(const auto& plainBases, const auto& encryptedBases,
                   const std::function<QString(const char*)>& scoped,
                   const std::vector<uint8_t>& key, const std::function<void()>& onFailure);
    // A journal lost entries: what its writes changed in the scope's record
    // boxes is no longer backed by anything, so those boxes start again empty
    // (open ones are cleared, the files of the others deleted).
    void forgetLocalWrites(const QString& journalName, const QStringList& recordBoxes);
    void noteOutcome(const BoxOpener::Outcome& outcome);
    // Reads the large durable files of a scope ahead, off this thread.
    QCoro::Task<> readAheadDurable(std::function<QString(const char*)> scoped,
                                   std::vector<uint8_t> key);

    void storeKnownBusinessIds(const QStringList& ids);
    // Whether boxes whose base is `base` may hold entries: open ones are
    // asked, others count when their file is not empty.
    bool boxesMayHoldEntries(const char* base,
                             const std::function<bool(const std::string&)>& openHoldsEntries) const;
    QCoro::Task<bool> moveUnsentCommandsToUser(QString businessId);
    // Moves a journal's commands into an errors box with a note; true when
    // the journal may go (it held nothing, or all of it is safe).
    QCoro::Task<bool> moveUnsentCommands(QString journalName, QString errorsName, QString note);
    // Record boxes, journal, errors box and their staging copies of one scope.
    void deleteScopedBoxes(const QStringList& recordBases,
                           const std::function<QString(const QString&)>& scoped, bool withDurable);
    void deleteBusinessBoxes(const QString& businessId, bool withDurable = true);
    void deleteUserBoxes(const QString& userId, bool withDurable = true);
    void deleteQuietly(const QString& name);
    // Open and empty, or a missing or empty file.
    bool isEmptyBox(const QString& name) const;

    std::filesystem::path m_homeFolder;
    std::unique_ptr<QObject> m_eventContext;
    std::unique_ptr<quorv::Quorv> m_store;
    BoxOpener m_opener;
    BoxKeySource m_keys;
    std::optional<std::vector<uint8_t>> m_key;
    // Counts the times the key was let go: an opening that waited for the key
    // across one must not open boxes with it.
    quint64 m_keyGeneration = 0;
    // Journals moved aside before their scope's boxes were opened.
    QSet<QString> m_journalsLost;
};
