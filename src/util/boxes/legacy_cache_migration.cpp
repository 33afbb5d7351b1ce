#include "util/boxes/legacy_cache_migration.h"

#include "util/boxes/box_catalog.h"
#include "util/boxes/errors_box.h"

namespace {

constexpr const char* kLegacyJournalNote =
    "Uygulama güncellemesi sırasında işletme bazlı kuyruğa taşınamadı — elle kontrol edilmeli.";

}  // namespace

int LegacyCacheMigration::storedVersion() const {
    const quorv::Value version =
        m_store.box(BoxCatalog::kSettings)->get(BoxCatalog::kMigrationVersionKey);
    return version.is<int64_t>() ? static_cast<int>(version.as<int64_t>()) : 0;
}

QCoro::Task<> LegacyCacheMigration::run() {
    const int version = storedVersion();
    if (version < 1) {
        deleteLegacyGlobalDomainBoxes();
    }
    if (version < kVersion) {
        deleteLegacyGlobalDomainBoxes();
        // An old journal that could not be moved (no key at this start, say)
        // is tried again at the next start rather than left behind for good.
        if (co_await migrateLegacyGlobalSyncJournal()) {
            m_store.box(BoxCatalog::kSettings)
                ->put(BoxCatalog::kMigrationVersionKey, int64_t{kVersion});
        }
    }
}

void LegacyCacheMigration::deleteLegacyGlobalDomainBoxes() {
    const auto remove = [this](const char* name) {
        try {
            m_store.deleteBoxFromDisk(name);
        } catch (const std::exception&) {
            // One locked or missing file must not stop the rest.
        }
    };
    for (const char* name : BoxCatalog::kBusinessPlainBoxes) {
        remove(name);
    }
    for (const char* name : BoxCatalog::kBusinessEncryptedBoxes) {
        remove(name);
    }
    for (const char* name : BoxCatalog::kUserPlainBoxes) {
        remove(name);
    }
    for (const char* name : BoxCatalog::kUserEncryptedBoxes) {
        remove(name);
    }
    remove(BoxCatalog::kErrors);
}

QCoro::Task<bool> LegacyCacheMigration::migrateLegacyGlobalSyncJournal() {
    try {
        m_opener.openPlainJournal(QLatin1String(BoxCatalog::kJournal));
        quorv::TypedBox<LocalCommand> journal = m_store.box<LocalCommand>(BoxCatalog::kJournal);
        if (journal.isNotEmpty()) {
            const std::vector<uint8_t> key = co_await m_keys.key();
            m_opener.openErrors(QLatin1String(BoxCatalog::kErrors), key);
            std::vector<std::shared_ptr<LocalCommand>> commands;
            for (const quorv::Key& commandKey : journal.keys()) {
                if (auto command = journal.get(commandKey)) {
                    commands.push_back(std::move(command));
                }
            }
            ErrorsBox::keepUnsent(*m_store.box(BoxCatalog::kErrors), commands,
                                  QString::fromUtf8(kLegacyJournalNote));
        }
        m_store.deleteBoxFromDisk(BoxCatalog::kJournal);
        co_return true;
    } catch (const std::exception&) {
        // The step ends silently and leaves the old file alone; closed, so an
        // unscoped name never reaches it.
        try {
            if (m_store.isBoxOpen(BoxCatalog::kJournal)) {
                m_store.box<LocalCommand>(BoxCatalog::kJournal).close();
            }
        } catch (const std::exception&) {
            // Nothing more to do.
        }
    }
    co_return false;
}
