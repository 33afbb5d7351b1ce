/*
 * Opens, clears, moves aside and deletes the boxes of users and businesses, and decides what
 * becomes of commands that were never sent. init comes first; the ensure methods then fetch the
 * key, read large journal and errors files ahead and let openScope open the boxes. The key is held
 * in m_key, and prepareSignOut raises m_keyGeneration when it lets the key go, which the opening
 * coroutines check after they were suspended. m_journalsLost carries the loss of a journal over to
 * its next opening, where the record boxes of that scope are emptied.
 */
#include "util/boxes/quorv_registry.h"

#include <QMetaObject>
#include <QSet>

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <string_view>
#include <system_error>

#include "models/core/local_command_adapter.h"
#include "quorv/format.h"
#include "util/boxes/box_catalog.h"
#include "util/boxes/box_file_probe.h"
#include "util/boxes/box_folder.h"
#include "util/boxes/box_names.h"
#include "util/boxes/errors_box.h"
#include "util/boxes/legacy_cache_migration.h"
#include "util/console.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/session_scope.h"

namespace {

// The two notes are stored as the "error" text of each command that is kept, so new wording
// applies only to entries written later.
constexpr const char* kPrunedBusinessNote =
    "İşletme kullanıcının listesinden çıktığı için gönderilemedi — elle kontrol edilmeli.";
constexpr const char* kServerChangeNote =
    "Sunucu değiştiği için gönderilemedi — elle kontrol edilmeli.";
// Who owns the commands stored before commands named their author.
constexpr const char* kUnattributedOwnerKey = "_unattributed_commands_owner";

QStringList registryNamesOf(const auto& bases) {
    QStringList names;
    for (const char* base : bases) {
        names.append(QLatin1String(base));
    }
    return names;
}

// Runs every opening and reports the first failure after all were tried.
class OpeningFailures {
public:
    // Swallows whatever open throws, so one box that fails does not keep the following ones
    // closed; rethrowFirst must be called afterwards or the failure goes unseen.
    void attempt(const std::function<void()>& open) {
        try {
            open();
        } catch (...) {
            if (!m_first) {
                m_first = std::current_exception();
            }
        }
    }
    void rethrowFirst() const {
        if (m_first) {
            std::rethrow_exception(m_first);
        }
    }

private:
    std::exception_ptr m_first;
};

// The box a staging copy belongs to.
QString registryWithoutStaging(const std::string& stem) {
    QString name = QString::fromStdString(stem);
    const QString staging = BoxOpener::stagingName(QString());
    // "x__staging" becomes "x", and a name without the suffix comes back unchanged, so a journal
    // and its staging copy count as one box.
    if (name.endsWith(staging)) {
        name.chop(staging.size());
    }
    return name;
}

// Called after a co_await with the generation read before it. When the two differ, the caller's
// copy of the key belongs to a session that has ended, and going on would write boxes that the
// next key cannot read.
void registryCheckGeneration(quint64 before, quint64 now) {
    if (before != now) {
        throw std::runtime_error("the box key was let go while the boxes were being opened");
    }
}

}  // namespace

// Members are initialised in the order of their declaration, whatever the order written here:
// m_eventContext must be declared before m_store, whose dispatcher holds its raw pointer, and
// m_store before m_opener. Calls still queued for the context are dropped by Qt when the context
// is destroyed.
QuorvRegistry::QuorvRegistry(SecureStore& secureStore, std::filesystem::path homeFolder)
    : m_homeFolder(std::move(homeFolder))
    , m_eventContext(std::make_unique<QObject>())
    , m_store([context = m_eventContext.get()] {
        quorv::QuorvOptions options;
        // Change events reach listeners from the event loop, after the call
        // that raised them.
        options.dispatcher = [context](std::function<void()> task) {
            QMetaObject::invokeMethod(context, std::move(task), Qt::QueuedConnection);
        };
        // The store's repairs go where every other console line goes.
        options.console = [](std::string_view line) {
            // The length is passed along because a string_view need not end in a null character.
            AppConsole::line(QString::fromUtf8(line.data(), qsizetype(line.size())));
        };
        return std::make_unique<quorv::Quorv>(std::move(options));
    }())
    , m_opener(*m_store)
    , m_keys(secureStore, [this] { moveDurableBoxesAside(); }) {}

QuorvRegistry::~QuorvRegistry() = default;

// The order matters: the store needs its folder before a box can be opened, the adapter must be
// there before a journal of LocalCommand objects is read, and the migration reads its version from
// "settings".
QCoro::Task<> QuorvRegistry::init() {
    if (m_homeFolder.empty()) {
        m_store->initInDocuments();
    } else {
        m_store->init(m_homeFolder);
    }
    // The check lets init run again on the same store without registering the adapter a second
    // time.
    if (!m_store->isAdapterRegistered(LocalCommandAdapter::kTypeId)) {
        m_store->registerAdapter(std::make_shared<LocalCommandAdapter>());
    }
    QCoro::Task<> reading =
        m_opener.readAheadIfLarge(QLatin1String(BoxCatalog::kSettings), std::nullopt);
    co_await std::move(reading);
    m_opener.openSettings(QLatin1String(BoxCatalog::kSettings));
    co_await LegacyCacheMigration(*m_store, m_opener, m_keys).run();
}

std::optional<QString> QuorvRegistry::currentUserId() const {
    const auto* scope = Registry::global().tryFind<SessionScope>();
    // Without a registered SessionScope this gives nullopt, just as when no user is signed in, so
    // callers have one case to handle.
    return scope ? scope->currentUserId() : std::nullopt;
}

std::optional<QString> QuorvRegistry::currentBusinessId() const {
    const auto* session = Registry::global().tryFind<SessionContext>();
    return session ? session->selectedBusinessId() : std::nullopt;
}

std::optional<QString> QuorvRegistry::currentCorporationId() const {
    const auto* session = Registry::global().tryFind<SessionContext>();
    return session ? session->selectedCorporationId() : std::nullopt;
}

QString QuorvRegistry::userScopedName(const QString& base,
                                      const std::optional<QString>& userId) const {
    // A given id wins over the current user. With neither, the bare base name is returned, which
    // names the unscoped box and not an error.
    const std::optional<QString> id = userId ? userId : currentUserId();
    return id ? BoxNames::userScoped(base, *id) : base;
}

QString QuorvRegistry::businessScopedName(const QString& base,
                                          const std::optional<QString>& businessId) const {
    const std::optional<QString> id = businessId ? businessId : currentBusinessId();
    return id ? BoxNames::businessScoped(base, *id) : base;
}

QString QuorvRegistry::errorsBoxNameFor(const QString& journalBoxName) {
    return BoxNames::errorsBoxNameFor(journalBoxName);
}

// ---- The key ----

QCoro::Task<std::vector<uint8_t>> QuorvRegistry::keyAtHand() {
    if (m_key) {
        // Callers get a copy of their own and may hold it across a co_await while prepareSignOut
        // resets m_key.
        std::vector<uint8_t> held = *m_key;
        co_return held;
    }
    const quint64 generation = m_keyGeneration;
    std::vector<uint8_t> key = co_await m_keys.key();
    // A sign-out may have happened during the wait. Storing the key then would bring back the one
    // just let go, so it is cached only when the generation is the same. It is returned either
    // way; ensureUserScopedBoxesOpen, for one, rejects it with its own check.
    if (generation == m_keyGeneration) {
        m_key = key;
    }
    co_return key;
}

// The callback handed to m_keys, which clears the way for a new key. Closed encrypted caches are
// deleted, while closed journal and errors files that may still hold entries are kept under
// another name. Open boxes are left alone.
void QuorvRegistry::moveDurableBoxesAside() {
    const std::optional<std::filesystem::path>& folder = m_store->homeFolder();
    if (!folder) {
        return;
    }
    QSet<QString> moved;
    for (const BoxFolder::File& file : BoxFolder::boxFiles(*folder)) {
        const QString name = QString::fromStdString(file.stem);
        if (BoxFolder::isEncrypted(file.stem) && !BoxFolder::isDurable(file.stem) &&
            !m_store->isBoxOpen(file.stem)) {
            deleteQuietly(name);  // a cache no key reads any more: the server fills it again
            continue;
        }
        if (!BoxFolder::isDurable(file.stem) || file.size == 0 || moved.contains(name) ||
            m_store->isBoxOpen(file.stem) || BoxFileProbe::holdsPlainFrames(*folder, file.stem)) {
            continue;  // a plain one is carried over when it opens, with the new key
        }
        // Marked before the outcome is known, so a second file listed for the same box does not
        // start the whole treatment again.
        moved.insert(name);
        // Only a known count of zero matches. An empty optional is not equal to optional(0), so a
        // file whose entries could not be counted is moved aside and not deleted.
        if (BoxFileProbe::liveKeys(*folder, file.stem) == std::optional<std::size_t>(0)) {
            deleteQuietly(name);  // only frames of entries deleted since: nothing is lost
            continue;
        }
        m_opener.moveAside(name, QStringLiteral("no-key"));
        pendingRecordsUnreadable.set(true);
        // The next opening finds no file and reports no loss, so the name is remembered here for
        // openScope and openJournalsHoldingCommands. The staging suffix is cut off because they
        // look the journal up by its own name.
        if (BoxFolder::isJournal(file.stem)) {
            m_journalsLost.insert(registryWithoutStaging(file.stem));
        }
    }
}

// ---- Opening ----

void QuorvRegistry::noteOutcome(const BoxOpener::Outcome& outcome) {
    // lostEntries alone does not raise the flag; the callers that open a scope's journal answer it
    // by emptying the record boxes.
    if (outcome.movedAside || outcome.framesSetAside) {
        pendingRecordsUnreadable.set(true);
    }
}

// Empties the record boxes of a scope whose journal lost commands. The records may contain local
// changes whose commands are gone; left in place, they would go on showing changes that are not
// going to be sent.
void QuorvRegistry::forgetLocalWrites(const QString& journalName, const QStringList& recordBoxes) {
    for (const QString& name : recordBoxes) {
        // An open box is cleared in place, so those who hold it keep a working box; a closed one
        // can lose its file.
        if (m_store->isBoxOpen(name.toStdString())) {
            m_store->box(name.toStdString())->clear();
        } else {
            deleteQuietly(name);
        }
    }
    AppConsole::line(
        QStringLiteral("Okunamayan bekleyen kayıtlar nedeniyle yerel kopya temizlendi: %1")
            .arg(journalName));
}

// Opens one scope, record boxes first and journal after them, because only the journal's outcome
// tells whether the records must be emptied again. recordBoxes collects the scoped names on the
// way for that purpose. A failure does not stop the remaining openings; onFailure is called once
// at the end, for the first one.
void QuorvRegistry::openScope(const auto& plainBases, const auto& encryptedBases,
                              const std::function<QString(const char*)>& scoped,
                              const std::vector<uint8_t>& key,
                              const std::function<void()>& onFailure) {
    OpeningFailures failures;
    QStringList recordBoxes;
    for (const char* base : plainBases) {
        recordBoxes.append(scoped(base));
        failures.attempt([&] { m_opener.openPlain(recordBoxes.back()); });
    }
    for (const char* base : encryptedBases) {
        recordBoxes.append(scoped(base));
        failures.attempt([&] { m_opener.openResilientEncrypted(recordBoxes.back(), key); });
    }
    const QString journal = scoped(BoxCatalog::kJournal);
    failures.attempt([&] {
        const BoxOpener::Outcome outcome = m_opener.openJournal(journal, key);
        noteOutcome(outcome);
        // The set adds losses that happened earlier, when moveDurableBoxesAside took the file away
        // and this opening found nothing wrong. If openJournal throws, this line is not reached
        // and the name waits in the set for the next opening.
        if (outcome.lostEntries || m_journalsLost.remove(journal)) {
            forgetLocalWrites(journal, recordBoxes);
        }
    });
    // Losses in the errors box are noted but empty no record box, since its commands had already
    // left the journal.
    failures.attempt([&] { noteOutcome(m_opener.openErrors(scoped(BoxCatalog::kErrors), key)); });
    // Rethrowing and catching again makes the first failure the current exception while onFailure
    // runs. The callbacks depend on it: they use std::current_exception() or a bare throw.
    try {
        failures.rethrowFirst();
    } catch (...) {
        onFailure();
    }
}

// Both parameters are taken by value because the coroutine still needs them after a suspension,
// when the caller's temporaries may be gone.
QCoro::Task<> QuorvRegistry::readAheadDurable(std::function<QString(const char*)> scoped,
                                              std::vector<uint8_t> key) {
    const std::array<const char*, 2> durableBases{BoxCatalog::kJournal, BoxCatalog::kErrors};
    for (const char* base : durableBases) {
        QCoro::Task<> reading = m_opener.readAheadIfLarge(scoped(base), key);
        co_await std::move(reading);
    }
}

QCoro::Task<> QuorvRegistry::ensureUserScopedBoxesOpen(QString userId) {
    if (!BoxNames::isSafeId(userId)) {
        throw UnsafeBoxIdError(userId);
    }
    // Read before keyAtHand, which can suspend; read afterwards, a sign-out during the wait would
    // go unnoticed.
    const quint64 generation = m_keyGeneration;
    const std::vector<uint8_t> key = co_await keyAtHand();
    registryCheckGeneration(generation, m_keyGeneration);
    const std::function<QString(const char*)> scoped = [userId](const char* base) {
        return BoxNames::userScoped(QLatin1String(base), userId);
    };
    QCoro::Task<> reading = readAheadDurable(scoped, key);
    co_await std::move(reading);
    // The read-ahead was a second chance for the key to be let go. No co_await follows, so no
    // other coroutine of this thread can come between this check and the openings.
    registryCheckGeneration(generation, m_keyGeneration);
    // The exception is kept and rethrown after openScope has returned, so the caller hears of the
    // failure with the rest of the user's boxes already open.
    std::exception_ptr failure;
    openScope(BoxCatalog::kUserPlainBoxes, BoxCatalog::kUserEncryptedBoxes, scoped, key,
              [&failure] { failure = std::current_exception(); });
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Opens the listed businesses one after the other with a single copy of the key. A box that fails
// to open does not hold up the next business, and the first such failure is thrown at the end.
QCoro::Task<> QuorvRegistry::ensureBusinessBoxesOpen(QStringList businessIds) {
    const quint64 generation = m_keyGeneration;
    const std::vector<uint8_t> key = co_await keyAtHand();
    registryCheckGeneration(generation, m_keyGeneration);
    std::exception_ptr failure;
    for (const QString& id : businessIds) {
        if (!BoxNames::isSafeId(id)) {
            continue;  // such a business gets no boxes; using them fails by name
        }
        const std::function<QString(const char*)> scoped = [id](const char* base) {
            return BoxNames::businessScoped(QLatin1String(base), id);
        };
        QCoro::Task<> reading = readAheadDurable(scoped, key);
        co_await std::move(reading);
        // Unlike a failed opening, a changed generation ends the whole loop at once: the key is no
        // good for the remaining businesses either.
        registryCheckGeneration(generation, m_keyGeneration);
        openScope(BoxCatalog::kBusinessPlainBoxes, BoxCatalog::kBusinessEncryptedBoxes, scoped, key,
                  [&failure] {
                      if (!failure) {
                          failure = std::current_exception();
                      }
                  });
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

namespace {

// Whether the box's files (data, compaction, or a carry-over's staging copy)
// may hold entries: one of them is not empty.
bool registryFilesMayHoldEntries(const std::filesystem::path& folder, const QString& name) {
    // Up to four files are looked at: data and compaction file of the box, then the same two of
    // its staging copy. A staging copy alone is enough, since opening the journal finishes that
    // carry-over.
    for (const QString& box : {name, BoxOpener::stagingName(name)}) {
        const std::string stem = BoxNames::fileStem(box);
        for (const std::string_view extension :
             {quorv::format::kDataExtension, quorv::format::kCompactionExtension}) {
            std::error_code error;
            const std::uintmax_t size =
                std::filesystem::file_size(folder / (stem + std::string(extension)), error);
            // With the error_code overload a missing file sets error instead of throwing, and
            // counts as holding nothing.
            if (!error && size > 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Opens just the journals that may hold commands and leaves the other boxes of these businesses
// closed. The record box names are still worked out, because a journal that lost entries must have
// its records emptied even when they are closed.
QCoro::Task<> QuorvRegistry::openJournalsHoldingCommands(QStringList businessIds) {
    if (!m_store->homeFolder()) {
        co_return;  // nothing on disk to hold commands
    }
    const quint64 generation = m_keyGeneration;
    const QStringList recordBases = registryNamesOf(BoxCatalog::kBusinessPlainBoxes) +
                                    registryNamesOf(BoxCatalog::kBusinessEncryptedBoxes);
    std::optional<std::vector<uint8_t>> key;
    std::exception_ptr failure;
    for (const QString& id : businessIds) {
        if (!BoxNames::isSafeId(id)) {
            continue;
        }
        const QString journal = BoxNames::businessScoped(QLatin1String(BoxCatalog::kJournal), id);
        if (m_store->isBoxOpen(journal.toStdString())) {
            continue;  // in use: its scope settled what it lost
        }
        QStringList recordBoxes;
        for (const QString& base : recordBases) {
            recordBoxes.append(BoxNames::businessScoped(base, id));
        }
        // This has to come before the file check: a journal that was moved aside has no file left,
        // so the continue below would skip it and the stale records would stay.
        if (m_journalsLost.remove(journal)) {
            forgetLocalWrites(journal, recordBoxes);
        }
        if (!registryFilesMayHoldEntries(*m_store->homeFolder(), journal)) {
            continue;
        }
        // The key is asked for at the first journal that needs it and then reused, so a run that
        // finds no commands on disk does not touch the secure store.
        if (!key) {
            key = co_await keyAtHand();
            registryCheckGeneration(generation, m_keyGeneration);
        }
        QCoro::Task<> reading = m_opener.readAheadIfLarge(journal, *key);
        co_await std::move(reading);
        registryCheckGeneration(generation, m_keyGeneration);
        try {
            const BoxOpener::Outcome outcome = m_opener.openJournal(journal, *key);
            noteOutcome(outcome);
            if (outcome.lostEntries) {
                forgetLocalWrites(journal, recordBoxes);
            }
        } catch (...) {
            // The first failure is kept and the loop goes on, so one unreadable journal does not
            // hide the commands of the other businesses.
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// The synchronous counterpart of ensureBusinessBoxesOpen: it cannot wait for a key, so it does
// nothing unless one is already in m_key, and it reads large files on the calling thread. Failures
// go to the console and are not thrown.
void QuorvRegistry::openBusinessInUse(const QString& businessId) {
    if (!m_key || !BoxNames::isSafeId(businessId)) {
        return;
    }
    const std::vector<uint8_t> key = *m_key;
    openScope(
        BoxCatalog::kBusinessPlainBoxes, BoxCatalog::kBusinessEncryptedBoxes,
        [&businessId](const char* base) {
            return BoxNames::businessScoped(QLatin1String(base), businessId);
        },
        key, [&businessId] {
            QString why;
            try {
                // A bare throw rethrows the exception being handled, which works because openScope
                // calls this from inside its catch block; called from elsewhere it would end the
                // program. The handlers below only pull out the text.
                throw;
            } catch (const std::exception& error) {
                why = QString::fromUtf8(error.what());
            } catch (...) {
                // told without a reason
            }
            AppConsole::line(
                QStringLiteral("İşletmenin kutuları açılamadı (%1): %2").arg(businessId, why));
        });
}

QCoro::Task<> QuorvRegistry::ensureErrorsBoxOpen(QString name) {
    // An open box is left as it is, without asking for the key.
    if (m_store->isBoxOpen(name.toStdString())) {
        co_return;
    }
    const quint64 generation = m_keyGeneration;
    const std::vector<uint8_t> key = co_await keyAtHand();
    registryCheckGeneration(generation, m_keyGeneration);
    QCoro::Task<> reading = m_opener.readAheadIfLarge(name, key);
    co_await std::move(reading);
    registryCheckGeneration(generation, m_keyGeneration);
    noteOutcome(m_opener.openErrors(name, key));
}

// ---- Known businesses ----

QStringList QuorvRegistry::knownBusinessIds() const {
    const quorv::Value stored =
        m_store->box(BoxCatalog::kSettings)->get(BoxCatalog::kKnownBusinessIdsKey);
    // storeKnownBusinessIds writes a typed list of texts, but a general list is read as well,
    // skipping items that are not texts. A missing value or one of another kind gives an empty
    // list.
    QStringList ids;
    if (stored.is<quorv::StringList>()) {
        for (const std::string& id : stored.as<quorv::StringList>()) {
            ids.append(QString::fromStdString(id));
        }
    } else if (stored.is<quorv::ValueList>()) {
        for (const quorv::Value& id : stored.as<quorv::ValueList>()) {
            if (id.is<std::string>()) {
                ids.append(QString::fromStdString(id.as<std::string>()));
            }
        }
    }
    return ids;
}

void QuorvRegistry::storeKnownBusinessIds(const QStringList& ids) {
    quorv::StringList list;
    for (const QString& id : ids) {
        const std::string text = id.toStdString();
        // Keeps the first of equal ids and their order, so callers may join lists freely: known
        // {a, b} and listed {b, c} are stored as {a, b, c}.
        if (std::find(list.begin(), list.end(), text) == list.end()) {
            list.push_back(text);
        }
    }
    m_store->box(BoxCatalog::kSettings)->put(BoxCatalog::kKnownBusinessIdsKey, std::move(list));
}

// Brings the boxes on disk in line with the businesses the user still has. Only a complete listing
// may remove anything: for each known business missing from it, the unsent commands are moved to
// the user's errors box first, and its boxes are deleted only if that worked.
QCoro::Task<> QuorvRegistry::closeBoxesForBusinessesNotIn(BusinessListing listing) {
    QStringList listed;
    for (const QString& id : listing.ids) {
        if (BoxNames::isSafeId(id) && !listed.contains(id)) {
            listed.append(id);
        }
    }
    const QStringList known = knownBusinessIds();
    if (!listing.complete) {
        // A fallback or a cut-off list says nothing about missing businesses.
        storeKnownBusinessIds(known + listed);
        co_return;
    }
    // With known {a, b, c} and listed {b, d}, a business "a" that could be moved is deleted and a
    // "c" that could not is kept, so {b, d, c} is stored.
    QStringList remembered = listed;
    for (const QString& id : known) {
        if (listed.contains(id) || !BoxNames::isSafeId(id)) {
            continue;
        }
        const bool moved = co_await moveUnsentCommandsToUser(id);
        if (!moved) {
            remembered.append(id);  // tried again at the next whole listing
            continue;
        }
        deleteBusinessBoxes(id);
    }
    // Written last, so that if the loop is left early the old list still names the businesses that
    // remain to be cleaned up.
    storeKnownBusinessIds(remembered);
}

// True tells the caller that the journal may be deleted: it does not exist, is empty, or its
// commands were copied to the errors box. False leaves everything for a later attempt. The journal
// itself is not emptied here.
QCoro::Task<bool> QuorvRegistry::moveUnsentCommandsToUser(QString businessId) {
    const QString journalName =
        BoxNames::businessScoped(QLatin1String(BoxCatalog::kJournal), businessId);
    // With no open box and neither a journal nor a staging file there is nothing to move, and the
    // key is not needed.
    if (!m_store->isBoxOpen(journalName.toStdString()) &&
        !BoxFileProbe::exists(*m_store->homeFolder(), BoxNames::fileStem(journalName)) &&
        !BoxFileProbe::exists(*m_store->homeFolder(),
                              BoxNames::fileStem(BoxOpener::stagingName(journalName)))) {
        co_return true;
    }
    try {
        const std::vector<uint8_t> key = co_await keyAtHand();
        QCoro::Task<> reading = m_opener.readAheadIfLarge(journalName, key);
        co_await std::move(reading);
        noteOutcome(m_opener.openJournal(journalName, key));
        quorv::TypedBox<LocalCommand> journal =
            m_store->box<LocalCommand>(journalName.toStdString());
        if (journal.isEmpty()) {
            co_return true;
        }
        const std::optional<QString> userId = currentUserId();
        // Without a signed-in user there is no errors box to move the commands to, so the business
        // stays known.
        if (!userId) {
            co_return false;
        }
        std::vector<std::shared_ptr<LocalCommand>> commands;
        for (const quorv::Key& commandKey : journal.keys()) {
            if (auto command = journal.get(commandKey)) {
                // The commands are collected before the first one is written, so a single command
                // of someone else returns with the errors box unchanged, not with half the journal
                // copied.
                if (!belongsTo(*userId, journalName, *command)) {
                    co_return false;  // another user's: they stay until that user signs in
                }
                commands.push_back(std::move(command));
            }
        }
        // The box is that of the user and not of the business, which has left this user's list.
        const QString errorsName = userScopedName(QLatin1String(BoxCatalog::kErrors), userId);
        noteOutcome(m_opener.openErrors(errorsName, key));
        ErrorsBox::keepUnsent(*m_store->box(errorsName.toStdString()), commands,
                              QString::fromUtf8(kPrunedBusinessNote));
        co_return true;
    } catch (const std::exception&) {
        co_return false;
    }
}

// ---- Attribution ----

bool QuorvRegistry::belongsTo(const QString& userId, const QString& journalBoxName,
                              const LocalCommand& command) const {
    // A command that names its author is decided by that alone. One without an author goes by its
    // journal: the user's own journal is theirs, a business journal belongs to the owner recorded
    // in "settings", and a command in any other journal belongs to nobody.
    if (command.authorId()) {
        return *command.authorId() == userId;
    }
    if (!BoxNames::isSafeId(userId)) {
        return false;
    }
    const QString journal = QLatin1String(BoxCatalog::kJournal);
    // Both names are compared as file stems, the form in which boxes are named on disk.
    if (BoxNames::fileStem(journalBoxName) ==
        BoxNames::fileStem(BoxNames::userScoped(journal, userId))) {
        return true;
    }
    const QString businessJournal = journal + QLatin1String(BoxCatalog::kBusinessScope);
    if (!QString::fromStdString(BoxNames::fileStem(journalBoxName)).startsWith(businessJournal)) {
        return false;
    }
    // Before claimUnattributedCommands has run there is no owner, and the answer is false for
    // every user.
    const quorv::Value owner = m_store->box(BoxCatalog::kSettings)->get(kUnattributedOwnerKey);
    return owner.is<std::string>() && QString::fromStdString(owner.as<std::string>()) == userId;
}

void QuorvRegistry::claimUnattributedCommands(const QString& userId) {
    const std::shared_ptr<quorv::Box> settings = m_store->box(BoxCatalog::kSettings);
    // The first claim stays: a user who signs in later must not take over commands that were
    // stored before.
    if (!settings->containsKey(kUnattributedOwnerKey)) {
        settings->put(kUnattributedOwnerKey, userId.toStdString());
    }
}

// ---- Deleting ----

void QuorvRegistry::deleteQuietly(const QString& name) {
    try {
        m_store->deleteBoxFromDisk(name.toStdString());
    } catch (const std::exception&) {
        // One locked or missing file must not stop the clean-up.
    }
}

// The scoped function turns a base name into that of one user or business. Record boxes are
// deleted in either case; the journal, the errors box and their staging copies only when
// withDurable is set.
void QuorvRegistry::deleteScopedBoxes(const QStringList& recordBases,
                                      const std::function<QString(const QString&)>& scoped,
                                      bool withDurable) {
    for (const QString& base : recordBases) {
        deleteQuietly(scoped(base));
    }
    if (!withDurable) {
        return;
    }
    for (const char* base : {BoxCatalog::kJournal, BoxCatalog::kErrors}) {
        const QString name = scoped(QLatin1String(base));
        // An errors box holds what was never delivered: it outlives its business.
        if (QLatin1String(base) != QLatin1String(BoxCatalog::kErrors) || isEmptyBox(name)) {
            deleteQuietly(name);
        }
        deleteQuietly(BoxOpener::stagingName(name));
    }
}

bool QuorvRegistry::isEmptyBox(const QString& name) const {
    const std::string stem = BoxNames::fileStem(name);
    if (m_store->isBoxOpen(stem)) {
        // When access as an untyped box throws, the same box is asked again as a box of
        // LocalCommand objects, the type journals are opened with.
        try {
            return m_store->box(stem)->isEmpty();
        } catch (const std::exception&) {
            return m_store->box<LocalCommand>(stem).isEmpty();
        }
    }
    // A closed box is judged by file size, which needs no key. A file that contains only deleted
    // entries therefore counts as not empty, which errs on the side of keeping it.
    for (const BoxFolder::File& file : BoxFolder::boxFiles(*m_store->homeFolder())) {
        if (file.stem == stem && file.size > 0) {
            return false;
        }
    }
    return true;
}

// With withDurable false the journal and the errors box stay, as clearAllTenantData needs it,
// which deals with them itself.
void QuorvRegistry::deleteBusinessBoxes(const QString& businessId, bool withDurable) {
    deleteScopedBoxes(
        registryNamesOf(BoxCatalog::kBusinessPlainBoxes) +
            registryNamesOf(BoxCatalog::kBusinessEncryptedBoxes),
        [&businessId](const QString& base) { return BoxNames::businessScoped(base, businessId); },
        withDurable);
}

void QuorvRegistry::deleteUserBoxes(const QString& userId, bool withDurable) {
    deleteScopedBoxes(
        registryNamesOf(BoxCatalog::kUserPlainBoxes) +
            registryNamesOf(BoxCatalog::kUserEncryptedBoxes),
        [&userId](const QString& base) { return BoxNames::userScoped(base, userId); }, withDurable);
}

// Copies the journal's commands to the given errors box without asking whose they are, unlike
// moveUnsentCommandsToUser. True means the caller may delete the journal, which is also the case
// when it was empty.
QCoro::Task<bool> QuorvRegistry::moveUnsentCommands(QString journalName, QString errorsName,
                                                    QString note) {
    try {
        const quint64 generation = m_keyGeneration;
        const std::vector<uint8_t> key = co_await keyAtHand();
        // Thrown inside the try, so a key let go during the wait ends as false and the journal is
        // kept.
        registryCheckGeneration(generation, m_keyGeneration);
        QCoro::Task<> reading = m_opener.readAheadIfLarge(journalName, key);
        co_await std::move(reading);
        registryCheckGeneration(generation, m_keyGeneration);
        noteOutcome(m_opener.openJournal(journalName, key));
        quorv::TypedBox<LocalCommand> journal =
            m_store->box<LocalCommand>(journalName.toStdString());
        if (journal.isNotEmpty()) {
            noteOutcome(m_opener.openErrors(errorsName, key));
            ErrorsBox::keepUnsent(*m_store->box(errorsName.toStdString()), journal.values(), note);
        }
        co_return true;
    } catch (const std::exception&) {
        co_return false;
    }
}

// Clears the local data when the server changes. Journals are emptied into errors boxes first,
// then the record boxes go, then the boxes worth keeping are closed so that the final deletion
// passes them by. A home folder must be set.
QCoro::Task<> QuorvRegistry::clearAllTenantData(std::optional<QString> userId) {
    const std::filesystem::path folder = *m_store->homeFolder();
    // What the server cannot give back is kept: unsent commands go to the
    // errors box of their journal's scope, and the errors boxes stay.
    QSet<QString> keptJournals;
    // The names are collected before the loop below, which creates and deletes files. As a set
    // without staging suffixes it has each journal once, even where only its staging copy is on
    // disk.
    QSet<QString> journals;
    for (const BoxFolder::File& file : BoxFolder::boxFiles(folder)) {
        const QString name = registryWithoutStaging(file.stem);
        if (BoxFolder::isJournal(file.stem) && name != QLatin1String(BoxCatalog::kJournal)) {
            journals.insert(name);
        }
    }
    for (const QString& journal : journals) {
        const bool moved = co_await moveUnsentCommands(journal, errorsBoxNameFor(journal),
                                                       QString::fromUtf8(kServerChangeNote));
        // Deleted only after the commands have reached the errors box. A journal that could not be
        // read or moved goes into keptJournals and survives the steps that follow.
        if (moved) {
            deleteQuietly(journal);
            deleteQuietly(BoxOpener::stagingName(journal));
        } else {
            keptJournals.insert(journal);
        }
    }

    QStringList businessIds = knownBusinessIds();
    // The selected business may not be in the stored list yet, and its boxes have to go as well.
    if (const auto selected = currentBusinessId(); selected && !businessIds.contains(*selected)) {
        businessIds.append(*selected);
    }
    for (const QString& id : businessIds) {
        if (BoxNames::isSafeId(id)) {
            deleteBusinessBoxes(id, false);
        }
    }
    const std::optional<QString> user = userId ? userId : currentUserId();
    if (user && BoxNames::isSafeId(*user)) {
        deleteUserBoxes(*user, false);
    }
    // Every box still open goes, "settings" included, but errors boxes with
    // entries and the journals that could not be emptied.
    for (const BoxFolder::File& file : BoxFolder::boxFiles(folder)) {
        const bool open = m_store->isBoxOpen(file.stem);
        // The suffix is cut off for the comparison, so the staging copy of a kept journal is kept
        // too. Closing an open one is what saves its file, as deleteFromDisk takes the boxes that
        // are open.
        if (keptJournals.contains(registryWithoutStaging(file.stem))) {
            if (open) {
                m_store->box<LocalCommand>(file.stem).close();
            }
        } else if (BoxFolder::baseOf(file.stem) == BoxCatalog::kErrors) {
            // Four cases: an open box with entries is closed and so stays, an open empty one is
            // left for deleteFromDisk, a closed file of size 0 is deleted here, and a closed one
            // with content is not touched.
            if (open && m_store->box(file.stem)->isNotEmpty()) {
                m_store->box(file.stem)->close();
            } else if (!open && file.size == 0) {
                deleteQuietly(QString::fromStdString(file.stem));
            }
        }
    }
    try {
        m_store->deleteFromDisk();
    } catch (const std::exception&) {
        // Ignored as the single deletions are.
    }
    // "settings" went with the other boxes, but code such as knownBusinessIds expects it to be
    // open, so it is opened again, empty.
    m_opener.openSettings(QLatin1String(BoxCatalog::kSettings));
    // Written even though the box should be new: if deleteFromDisk threw, the old "settings" could
    // still list the businesses just cleared.
    storeKnownBusinessIds({});
}

// ---- Sign-out ----

bool QuorvRegistry::boxesMayHoldEntries(
    const char* base, const std::function<bool(const std::string&)>& openHoldsEntries) const {
    const std::optional<std::filesystem::path>& folder = m_store->homeFolder();
    if (!folder) {
        return false;
    }
    for (const BoxFolder::File& file : BoxFolder::boxFiles(*folder)) {
        if (BoxFolder::baseOf(file.stem) != base) {
            continue;
        }
        if (m_store->isBoxOpen(file.stem)) {
            try {
                if (openHoldsEntries(file.stem)) {
                    return true;
                }
            } catch (const std::exception&) {
                return true;  // open in another way: count it as holding entries
            }
        } else if (file.size > 0) {
            return true;
        }
    }
    return false;
}

bool QuorvRegistry::journalsMayHoldCommands() const {
    return boxesMayHoldEntries(BoxCatalog::kJournal, [this](const std::string& name) {
        return m_store->box<LocalCommand>(name).isNotEmpty();
    });
}

bool QuorvRegistry::errorsBoxesMayHoldEntries() const {
    return boxesMayHoldEntries(BoxCatalog::kErrors, [this](const std::string& name) {
        return m_store->box(name)->isNotEmpty();
    });
}

QStringList QuorvRegistry::secureStoreKeysToKeepAtSignOut() const {
    // The errors boxes keep commands that were never delivered (rejected ones,
    // those of pruned businesses and of old versions): without the key they
    // would be unreadable at their next opening.
    if (journalsMayHoldCommands() || errorsBoxesMayHoldEntries()) {
        return {QLatin1String(BoxCatalog::kBoxKeyEntry)};
    }
    return {};
}

// Returns the secure-store entries that the sign-out must leave in place. If commands or errors
// entries may remain, the box key is among them and the boxes stay as they are; otherwise the key
// is let go here and the encrypted boxes are deleted, as nothing could read them afterwards.
QCoro::Task<QStringList> QuorvRegistry::prepareSignOut() {
    QStringList keep;
    try {
        keep = co_await m_keys.keptEntries();
    } catch (const std::exception&) {
        // The wipe cannot reach the store either.
    }
    // Asked after the only co_await, so no other coroutine of this thread can add a command
    // between this answer and the deletions below.
    const QStringList needed = secureStoreKeysToKeepAtSignOut();
    if (!needed.isEmpty() || !m_store->homeFolder()) {
        co_return needed + keep;
    }
    // Raised together with the reset of m_key: an opening that is still waiting sees the new
    // number at its next check and throws, instead of creating boxes again with the old key.
    ++m_keyGeneration;
    m_key.reset();
    bool durableLeft = false;
    QSet<QString> done;
    for (const BoxFolder::File& file : BoxFolder::boxFiles(*m_store->homeFolder())) {
        const QString name = QString::fromStdString(file.stem);
        if (!BoxFolder::isEncrypted(file.stem) || done.contains(name)) {
            continue;
        }
        // A box can have more than one file, and deleting it once covers them all.
        done.insert(name);
        try {
            m_store->deleteBoxFromDisk(file.stem);
        } catch (const std::exception&) {
            // Only a leftover journal or errors file calls for keeping the key. A leftover cache
            // does not, because moveDurableBoxesAside deletes closed caches that lost their key.
            durableLeft = durableLeft || BoxFolder::isDurable(file.stem);
        }
    }
    if (durableLeft) {
        // Empty, but it would read as another key's box without this one.
        keep.prepend(QLatin1String(BoxCatalog::kBoxKeyEntry));
    }
    co_return keep;
}
