/*
 * Stores secrets as keychain entries under one service name, plus an index entry listing the key
 * names, one per line. deleteAll finds the entries to remove through that index. The public
 * methods hold m_mutex for their whole run, because a write or deleteAll spans several awaited
 * jobs; the entry and index helpers take no lock and rely on their caller's.
 */
#include "platform/keychain_secure_store.h"

#include <QCoroSignal>

#include <qt6keychain/keychain.h>

#include <memory>
#include <stdexcept>

namespace {

// Deletes through the event loop, since the coroutine that drops the job may have been resumed
// from the job's own finished signal.
struct KeychainJobDeleter {
    void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};

template <typename JobType>
std::unique_ptr<JobType, KeychainJobDeleter> makeKeychainJob(const QString& service,
                                                             const QString& key) {
    std::unique_ptr<JobType, KeychainJobDeleter> job(new JobType(service));
    // The job must survive its finished signal, as error and text are read from it afterwards.
    job->setAutoDelete(false);
    // Never the plain-text settings file.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

// Writing to the index key would overwrite the list of names, and removing it would lose them.
void KeychainSecureStore::refuseIndexKey(const QString& key) {
    if (key == QLatin1String(kIndexKey)) {
        throw std::invalid_argument("the secure store's own index cannot be used as a key");
    }
}

// Runs the job to its end without judging it; callers check error(). The job is taken by
// reference, so the caller must keep it alive across the await.
QCoro::Task<> KeychainSecureStore::finish(QKeychain::Job& job) {
    // A job that fails at once may finish inside start().
    auto finished = std::make_shared<bool>(false);
    QObject::connect(&job, &QKeychain::Job::finished, &job, [finished] { *finished = true; });
    job.start();
    // Awaiting a signal that has already fired would never resume.
    if (!*finished) {
        co_await qCoro(&job, &QKeychain::Job::finished);
    }
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::readEntry(QString key) {
    auto job = makeKeychainJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await finish(*job);
    std::optional<QString> value;
    if (job->error() == QKeychain::NoError) {
        value = job->textData();
    } else if (job->error() != QKeychain::EntryNotFound) {
        // A missing entry is an ordinary empty result; any other error throws, so a locked
        // keychain is not mistaken for an absent value.
        throw SecureStoreError(job->errorString());
    }
    co_return value;
}

QCoro::Task<> KeychainSecureStore::writeEntry(QString key, QString value) {
    auto job = makeKeychainJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await finish(*job);
    if (job->error() != QKeychain::NoError) {
        throw SecureStoreError(job->errorString());
    }
}

QCoro::Task<> KeychainSecureStore::removeEntry(QString key) {
    auto job = makeKeychainJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await finish(*job);
    // Removing an entry that does not exist counts as success, which deleteAll relies on for names
    // listed without an entry.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        throw SecureStoreError(job->errorString());
    }
}

// An absent index gives an empty list; an index of "a", a line break and "b" gives the keys a and
// b.
QCoro::Task<QStringList> KeychainSecureStore::readIndex() {
    const std::optional<QString> index = co_await readEntry(QLatin1String(kIndexKey));
    QStringList keys;
    if (index) {
        keys = index->split(u'\n', Qt::SkipEmptyParts);
    }
    co_return keys;
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    refuseIndexKey(key);
    const AsyncMutex::Lock lock = co_await m_mutex.lock();
    std::optional<QString> value = co_await readEntry(key);
    co_return value;
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value) {
    refuseIndexKey(key);
    // A line break would split the name into two keys when the index is read back.
    if (key.contains(u'\n')) {
        throw std::invalid_argument("secure store keys are single lines");
    }
    const AsyncMutex::Lock lock = co_await m_mutex.lock();
    // The name is listed before the entry exists, so deleteAll never misses one.
    QStringList keys = co_await readIndex();
    // Overwriting a listed key leaves the index alone and saves a keychain job.
    if (!keys.contains(key)) {
        keys.append(key);
        co_await writeEntry(QLatin1String(kIndexKey), keys.join(u'\n'));
    }
    co_await writeEntry(key, value);
}

QCoro::Task<> KeychainSecureStore::remove(QString key) {
    refuseIndexKey(key);
    const AsyncMutex::Lock lock = co_await m_mutex.lock();
    // The name stays in the index; a later write finds it there, and deleteAll tolerates the
    // missing entry.
    co_await removeEntry(key);
}

// Removes the listed entries except those in keep. With a, b and c listed and b kept, a and c go
// and the index becomes just b. The index is updated last, so after a failure it still names every
// entry and a second call can finish the work.
QCoro::Task<> KeychainSecureStore::deleteAll(QStringList keep) {
    const AsyncMutex::Lock lock = co_await m_mutex.lock();
    const QStringList keys = co_await readIndex();
    QStringList kept;
    for (const QString& key : keys) {
        if (keep.contains(key)) {
            kept.append(key);
        } else {
            co_await removeEntry(key);
        }
    }
    // With nothing kept the index goes too; if every key was kept, it is already right and is not
    // rewritten.
    if (kept.isEmpty()) {
        co_await removeEntry(QLatin1String(kIndexKey));
    } else if (kept != keys) {
        co_await writeEntry(QLatin1String(kIndexKey), kept.join(u'\n'));
    }
}
