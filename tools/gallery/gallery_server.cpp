/*
 * Sets up what server-backed gallery pages need: one test server, a signed-in session, local boxes
 * and seed data, each made on first request and kept for the process. Closing a page releases the
 * requests the server holds and then signals the page's end. Without the test peers only that
 * signal remains.
 */
#include "gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include "config/app_config.h"
#include "peers/dev_seed.h"
#include "peers/test_app_server.h"
#include "platform/memory_secure_store.h"
#include "util/boxes/quorv_registry.h"
#include "util/clock.h"
#include "util/registry.h"
#include "util/session_context.h"

#include <QEventLoop>
#include <QTemporaryDir>

#include <memory>

namespace {

// Stays null until a page first asks for the server, so closing a page never starts one.
TestAppServer* g_started = nullptr;

class GallerySession : public SessionContext {
public:
    QCoro::Task<QString> accessToken() override { co_return QStringLiteral("gallery"); }
    std::optional<QString> selectedCorporationId() const override { return u"c1"_qs; }
    std::optional<QString> selectedBusinessId() const override { return u"b1"_qs; }
    std::optional<QString> currentUsername() const override { return u"ayse"_qs; }
    const UserPermissions& permissions() const override { return m_admin; }

private:
    UserPermissions m_admin = UserPermissions::fromClaims({}, {QStringLiteral("admin")});
};

}  // namespace

TestAppServer& galleryServer() {
    static TestAppServer server;
    // The static initialiser runs this set-up once, on the first call, after the server exists and
    // has an address to give.
    static const bool pointed = [] {
        AppConfig::setBaseUrl(QString::fromStdString(server.baseUrl()));
        Registry::global().put<SessionContext>(std::make_unique<GallerySession>());
        g_started = &server;
        return true;
    }();
    Q_UNUSED(pointed);
    return server;
}

void galleryWait(QCoro::Task<> task) {
    QEventLoop loop;
    bool done = false;
    // The coroutine gets its task and pointers as parameters, not captures, because the lambda
    // object is gone once this statement ends while its frame may live on.
    [](QCoro::Task<> t, bool* finished, QEventLoop* l) -> QCoro::Task<> {
        co_await t;
        *finished = true;
        l->quit();
    }(std::move(task), &done, &loop);
    // A task that ended without suspending has already called quit(), which does nothing before
    // exec(); entering the loop then would wait forever.
    if (!done) {
        loop.exec();
    }
}

void galleryBusinessBoxes() {
    Registry& registry = Registry::global();
    if (registry.tryFind<QuorvRegistry>()) {
        return;
    }
    // Both statics outlive this call, since the registered boxes go on using the store and the
    // folder.
    static MemorySecureStore secureStore;
    static QTemporaryDir folder;
    auto boxes = std::make_unique<QuorvRegistry>(secureStore, folder.path().toStdString());
    // The registry is initialised before the boxes are opened, and registered only when both have
    // finished.
    galleryWait(boxes->init());
    galleryWait(boxes->ensureBusinessBoxesOpen({u"b1"_qs}));
    registry.put<QuorvRegistry>(std::move(boxes));
}

Json gallerySeed(const std::filesystem::path& fileOrFolder) {
    // The clock's microseconds are rounded down to whole days, so the shift of the seed's dates
    // does not depend on the time of day.
    const auto today = std::chrono::floor<std::chrono::days>(
        std::chrono::sys_time<std::chrono::microseconds>(
            std::chrono::microseconds(Clock::current().microsecondsSinceEpoch())));
    return DevSeed::withDatesNear(DevSeed::loadCollections(fileOrFolder),
                                  DevSeed::writtenFor(DevSeed::folder()), today);
}

void galleryPageClosed() {
    // Held requests are released before the signal, so work that ends on the signal finds them
    // already let go.
    if (g_started) {
        g_started->releaseHeld();
    }
    Q_EMIT GalleryPageEnd::instance().reached();
}

#else

void galleryPageClosed() {
    Q_EMIT GalleryPageEnd::instance().reached();
}

#endif

GalleryPageEnd& GalleryPageEnd::instance() {
    // Kept for the whole process: work waiting on it must find it there.
    static auto* const end = new GalleryPageEnd;
    return *end;
}
