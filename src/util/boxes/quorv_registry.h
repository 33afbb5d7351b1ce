#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/secure_store.h"
#include "quorv/quorv.h"
#include "util/boxes/box_key_source.h"
#include "util/boxes/box_opener.h"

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
    // Deletes the boxes of known businesses that a whole listing no longer
    // holds, after moving their unsent commands into the user's errors box (a
    // business whose commands cannot be moved keeps its boxes); then remembers
    // the listed businesses. A partial listing deletes nothing.
    QCoro::Task<> closeBoxesForBusinessesNotIn(BusinessListing listing);
    // Deletes every business and user box and every open box, then starts again
    // with an empty "settings".
    void clearAllTenantData(const std::optional<QString>& userId = std::nullopt);

    // Opens a journal's errors box (encrypted) when it is not open.
    QCoro::Task<> ensureErrorsBoxOpen(QString name);

    // Whether any journal on this machine may still hold commands: open ones are
    // counted, others count when their file is not empty.
    bool journalsMayHoldCommands() const;
    // The same for the errors boxes.
    bool errorsBoxesMayHoldEntries() const;
    // The secure-store entries sign-out must keep: the box key while a journal
    // or an errors box may hold entries, so none of them becomes unreadable.
    QStringList secureStoreKeysToKeepAtSignOut() const;

    QStringList knownBusinessIds() const;

private:
    void storeKnownBusinessIds(const QStringList& ids);
    // Whether boxes whose names begin with `base` may hold entries: open ones
    // are asked, others count when their file is not empty.
    bool boxesMayHoldEntries(const char* base,
                             const std::function<bool(const std::string&)>& openHoldsEntries) const;
    QCoro::Task<bool> moveUnsentCommandsToUser(QString businessId);
    // Record boxes, journal, errors box and their staging copies of one scope.
    void deleteScopedBoxes(const QStringList& recordBases,
                           const std::function<QString(const QString&)>& scoped);
    void deleteBusinessBoxes(const QString& businessId);
    void deleteUserBoxes(const QString& userId);
    void deleteQuietly(const QString& name);

    std::filesystem::path m_homeFolder;
    std::unique_ptr<QObject> m_eventContext;
    std::unique_ptr<quorv::Quorv> m_store;
    BoxOpener m_opener;
    BoxKeySource m_keys;
};
