#include "util/boxes/quorv_registry.h"

#include <QMetaObject>

#include <algorithm>
#include <exception>
#include <functional>

#include "models/core/local_command_adapter.h"
#include "util/boxes/box_catalog.h"
#include "util/boxes/box_file_probe.h"
#include "util/boxes/box_names.h"
#include "util/boxes/errors_box.h"
#include "util/boxes/legacy_cache_migration.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/session_scope.h"

namespace {

constexpr const char* kPrunedBusinessNote =
    "İşletme kullanıcının listesinden çıktığı için gönderilemedi — elle kontrol edilmeli.";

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

// Opens the record boxes, the journal and the errors box of one scope.
void registryOpenScope(BoxOpener& opener, const auto& plainBases, const auto& encryptedBases,
                       const std::function<QString(const char*)>& scoped,
                       const std::vector<uint8_t>& key, OpeningFailures& failures) {
    for (const char* base : plainBases) {
        failures.attempt([&] { opener.openPlain(scoped(base)); });
    }
    for (const char* base : encryptedBases) {
        failures.attempt([&] { opener.openResilientEncrypted(scoped(base), key); });
    }
    failures.attempt([&] { opener.openJournal(scoped(BoxCatalog::kJournal), key); });
    failures.attempt([&] { opener.openErrors(scoped(BoxCatalog::kErrors), key); });
}

}  // namespace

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
        return std::make_unique<quorv::Quorv>(std::move(options));
    }())
    , m_opener(*m_store)
    , m_keys(secureStore) {}

QuorvRegistry::~QuorvRegistry() = default;

QCoro::Task<> QuorvRegistry::init() {
    if (m_homeFolder.empty()) {
        m_store->initInDocuments();
    } else {
        m_store->init(m_homeFolder);
    }
    if (!m_store->isAdapterRegistered(LocalCommandAdapter::kTypeId)) {
        m_store->registerAdapter(std::make_shared<LocalCommandAdapter>());
    }
    m_opener.openPlain(QLatin1String(BoxCatalog::kSettings));
    co_await LegacyCacheMigration(*m_store, m_opener, m_keys).run();
}

std::optional<QString> QuorvRegistry::currentUserId() const {
    const auto* scope = Registry::global().tryFind<SessionScope>();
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

QCoro::Task<> QuorvRegistry::ensureUserScopedBoxesOpen(QString userId) {
    if (!BoxNames::isSafeId(userId)) {
        throw UnsafeBoxIdError(userId);
    }
    const std::vector<uint8_t> key = co_await m_keys.key();
    OpeningFailures failures;
    registryOpenScope(
        m_opener, BoxCatalog::kUserPlainBoxes, BoxCatalog::kUserEncryptedBoxes,
        [&userId](const char* base) { return BoxNames::userScoped(QLatin1String(base), userId); },
        key, failures);
    failures.rethrowFirst();
}

QCoro::Task<> QuorvRegistry::ensureBusinessBoxesOpen(QStringList businessIds) {
    const std::vector<uint8_t> key = co_await m_keys.key();
    OpeningFailures failures;
    for (const QString& id : businessIds) {
        if (!BoxNames::isSafeId(id)) {
            continue;  // such a business gets no boxes; using them fails by name
        }
        registryOpenScope(
            m_opener, BoxCatalog::kBusinessPlainBoxes, BoxCatalog::kBusinessEncryptedBoxes,
            [&id](const char* base) { return BoxNames::businessScoped(QLatin1String(base), id); },
            key, failures);
    }
    failures.rethrowFirst();
}

QStringList QuorvRegistry::knownBusinessIds() const {
    const quorv::Value stored =
        m_store->box(BoxCatalog::kSettings)->get(BoxCatalog::kKnownBusinessIdsKey);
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
        if (std::find(list.begin(), list.end(), text) == list.end()) {
            list.push_back(text);
        }
    }
    m_store->box(BoxCatalog::kSettings)->put(BoxCatalog::kKnownBusinessIdsKey, std::move(list));
}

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
    storeKnownBusinessIds(remembered);
}

QCoro::Task<bool> QuorvRegistry::moveUnsentCommandsToUser(QString businessId) {
    const QString journalName =
        BoxNames::businessScoped(QLatin1String(BoxCatalog::kJournal), businessId);
    if (!m_store->isBoxOpen(journalName.toStdString()) &&
        !BoxFileProbe::exists(*m_store->homeFolder(), BoxNames::fileStem(journalName)) &&
        !BoxFileProbe::exists(*m_store->homeFolder(),
                              BoxNames::fileStem(BoxOpener::stagingName(journalName)))) {
        co_return true;
    }
    try {
        const std::vector<uint8_t> key = co_await m_keys.key();
        m_opener.openJournal(journalName, key);
        quorv::TypedBox<LocalCommand> journal =
            m_store->box<LocalCommand>(journalName.toStdString());
        if (journal.isEmpty()) {
            co_return true;
        }
        const std::optional<QString> userId = currentUserId();
        if (!userId) {
            co_return false;
        }
        const QString errorsName = userScopedName(QLatin1String(BoxCatalog::kErrors), userId);
        m_opener.openErrors(errorsName, key);
        std::vector<std::shared_ptr<LocalCommand>> commands;
        for (const quorv::Key& commandKey : journal.keys()) {
            if (auto command = journal.get(commandKey)) {
                commands.push_back(std::move(command));
            }
        }
        ErrorsBox::keepUnsent(*m_store->box(errorsName.toStdString()), commands,
                              QString::fromUtf8(kPrunedBusinessNote));
        co_return true;
    } catch (const std::exception&) {
        co_return false;
    }
}

void QuorvRegistry::deleteQuietly(const QString& name) {
    try {
        m_store->deleteBoxFromDisk(name.toStdString());
    } catch (const std::exception&) {
        // One locked or missing file must not stop the clean-up.
    }
}

void QuorvRegistry::deleteScopedBoxes(const QStringList& recordBases,
                                      const std::function<QString(const QString&)>& scoped) {
    QStringList bases = recordBases;
    bases << QLatin1String(BoxCatalog::kJournal) << QLatin1String(BoxCatalog::kErrors);
    for (const QString& base : bases) {
        deleteQuietly(scoped(base));
    }
    for (const char* base : {BoxCatalog::kJournal, BoxCatalog::kErrors}) {
        deleteQuietly(BoxOpener::stagingName(scoped(QLatin1String(base))));
    }
}

void QuorvRegistry::deleteBusinessBoxes(const QString& businessId) {
    deleteScopedBoxes(
        registryNamesOf(BoxCatalog::kBusinessPlainBoxes) +
            registryNamesOf(BoxCatalog::kBusinessEncryptedBoxes),
        [&businessId](const QString& base) { return BoxNames::businessScoped(base, businessId); });
}

void QuorvRegistry::deleteUserBoxes(const QString& userId) {
    deleteScopedBoxes(
        registryNamesOf(BoxCatalog::kUserPlainBoxes) +
            registryNamesOf(BoxCatalog::kUserEncryptedBoxes),
        [&userId](const QString& base) { return BoxNames::userScoped(base, userId); });
}

void QuorvRegistry::clearAllTenantData(const std::optional<QString>& userId) {
    QStringList businessIds = knownBusinessIds();
    if (const auto selected = currentBusinessId(); selected && !businessIds.contains(*selected)) {
        businessIds.append(*selected);
    }
    for (const QString& id : businessIds) {
        if (BoxNames::isSafeId(id)) {
            deleteBusinessBoxes(id);
        }
    }
    const std::optional<QString> user = userId ? userId : currentUserId();
    if (user && BoxNames::isSafeId(*user)) {
        deleteUserBoxes(*user);
    }
    try {
        m_store->deleteFromDisk();  // every box still open, "settings" included
    } catch (const std::exception&) {
        // Ignored as the single deletions are.
    }
    m_opener.openPlain(QLatin1String(BoxCatalog::kSettings));
    storeKnownBusinessIds({});
}

QCoro::Task<> QuorvRegistry::ensureErrorsBoxOpen(QString name) {
    if (m_store->isBoxOpen(name.toStdString())) {
        co_return;
    }
    const std::vector<uint8_t> key = co_await m_keys.key();
    m_opener.openErrors(name, key);
}

bool QuorvRegistry::boxesMayHoldEntries(
    const char* base, const std::function<bool(const std::string&)>& openHoldsEntries) const {
    const std::optional<std::filesystem::path>& folder = m_store->homeFolder();
    if (!folder || !std::filesystem::exists(*folder)) {
        return false;
    }
    const std::string prefix = base;
    for (const auto& entry : std::filesystem::directory_iterator(*folder)) {
        const std::filesystem::path& path = entry.path();
        const std::string stem = path.stem().string();
        if (stem.rfind(prefix, 0) != 0 || path.extension() == ".lock") {
            continue;
        }
        if (m_store->isBoxOpen(stem)) {
            try {
                if (openHoldsEntries(stem)) {
                    return true;
                }
            } catch (const std::exception&) {
                return true;  // open in another way: count it as holding entries
            }
        } else if (entry.is_regular_file() && entry.file_size() > 0) {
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
    // would be emptied at their next opening.
    if (journalsMayHoldCommands() || errorsBoxesMayHoldEntries()) {
        return {QLatin1String(BoxCatalog::kBoxKeyEntry)};
    }
    return {};
}
