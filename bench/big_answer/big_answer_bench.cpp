// A grid answer of many rows through the entity service, as a screen asks for
// it: from a real HTTP server on 127.0.0.1 into a real box. Prints how long
// the answer took and how long the UI thread went without turning its event
// loop (the longest stall, and the stalls over 100 ms), measured by a 1 ms
// timer. "inline" does the same reading and boxing on the UI thread in one go,
// as the service did before, for comparison. See docs/big-answer-benchmarks.md.
//
//   velkora_big_answer_bench [rows=1000000]

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "common/stall_meter.h"
#include "config/app_config.h"
#include "peers/test_app_server.h"
#include "platform/memory_secure_store.h"
#include "quorv/box.h"
#include "services/core/corporation_service.h"
#include "services/core/list_answer.h"
#include "services/core/server_connectivity_service.h"
#include "support/fake_session.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/boxes/quorv_registry.h"
#include "util/http/h_client.h"
#include "util/registry.h"

namespace {

// The test server would compress a JSON answer (brotli at its slowest), which
// measures the server; this type it sends as it is.
const char* const kUncompressed = "application/octet-stream";

using bench::StallMeter;
using bench::threadCpuMs;

// A thread that only sleeps 1 ms at a time and reads its own CPU clock on
// every wake: what it counts is the machine's, not the program's. On a
// virtual machine that does not report steal time, a vCPU taken away by the
// host while a thread runs is charged to that thread; the UI thread's busy
// stretches then hold such time too, and this one shows its size.
class IdleProbe {
public:
    void start() {
        m_stop = false;
        m_longest = 0;
        m_thread = std::thread([this] {
            double last = threadCpuMs();
            double longest = 0;
            while (!m_stop.load(std::memory_order_relaxed)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                const double now = threadCpuMs();
                longest = std::max(longest, now - last);
                last = now;
            }
            m_longest = longest;
        });
    }
    void stop() {
        m_stop = true;
        m_thread.join();
    }
    double longest() const { return m_longest; }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    double m_longest = 0;
};

std::string answerOf(size_t rows, int version) {
    std::string body = "[";
    body.reserve(rows * 64);
    char row[128];
    for (size_t i = 0; i < rows; ++i) {
        std::snprintf(
            row, sizeof row,
            R"(%s{"id":"c%08zu","passive":false,"name":"Şirket %zu/%d","createdBy":"ayse"})",
            i ? "," : "", i, i, version);
        body += row;
    }
    body += "]";
    return body;
}

// The service's path before: the same reading and one box write, all on the UI thread.
QCoro::Task<std::vector<Corporation>> inlineGrid(QString boxName) {
    HClient client(Registry::global().find<SessionContext>());
    const HResponse answer =
        co_await client.requestGrid(QStringLiteral("/corporation/grid"), RequestGrid{});
    const RecordForms forms = CorporationService::standardForms();
    std::vector<Corporation> rows;
    const ListAnswer::RowReader reader = [&rows](const Json& row) {
        rows.push_back(Corporation::fromJson(row));
        return rows.back().toJson();
    };
    ListAnswer::Read read = ListAnswer::read(answer.body, reader, forms.boxed);
    Registry::global()
        .find<QuorvRegistry>()
        .store()
        .box(boxName.toStdString())
        ->putAll(std::move(read.boxEntries));
    co_return rows;
}

void report(const char* name, size_t rows, qint64 ms, const StallMeter& stalls,
            const IdleProbe& idle) {
    std::printf(
        "%-26s %8zu rows  total %6lld ms  UI busy: longest %7.1f ms, >100 ms: %3zu"
        "  wall gap: longest %7.1f ms, >100 ms: %3zu  idle probe: longest %5.1f ms\n",
        name, rows, static_cast<long long>(ms), StallMeter::longest(stalls.busy()),
        StallMeter::over(stalls.busy(), 100), StallMeter::longest(stalls.wall()),
        StallMeter::over(stalls.wall(), 100), idle.longest());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const size_t rows = argc > 1 ? std::stoul(argv[1]) : 1'000'000;

    QTemporaryDir folder;
    MemorySecureStore secureStore;
    FakeSessionScope scope;
    scope.userId = QStringLiteral("u1");
    Registry::ScopedOverride<SessionScope> scopeOverride(scope);
    QuorvRegistry boxes(secureStore, folder.path().toStdString());
    Registry::ScopedOverride<QuorvRegistry> boxesOverride(boxes);
    runCoroutine(boxes.init());
    runCoroutine(boxes.ensureUserScopedBoxesOpen(QStringLiteral("u1")));

    TestAppServer server;
    AppConfig::setBaseUrl(QString::fromStdString(server.baseUrl()));
    FakeSession session;
    session.username = QStringLiteral("ayse");
    Registry::ScopedOverride<SessionContext> sessionOverride(session);
    ServerConnectivityService reachability;
    Registry::ScopedOverride<ServerConnectivityService> reachabilityOverride(reachability);

    const std::string first = answerOf(rows, 1);
    const std::string second = answerOf(rows, 2);
    std::printf("answer: %zu rows, %.1f MB\n", rows, double(first.size()) / 1e6);
    const QString boxName = boxes.userScopedName(QStringLiteral("corporations"));
    // BIG_ANSWER_RUNS=empty,same,older picks runs (bytes, empty, same, older,
    // inline-empty, inline-older); all by default. Each run finds the box as
    // the run before it left it.
    const QStringList picked =
        qEnvironmentVariable("BIG_ANSWER_RUNS").split(u',', Qt::SkipEmptyParts);
    const auto run = [&](const char* tag, const char* name, const std::string& body, auto grid) {
        if (!picked.isEmpty() && !picked.contains(QLatin1String(tag))) {
            return;
        }
        server.script("POST", "/corporation/grid",
                      ScriptedResponse::text(200, body, kUncompressed));
        StallMeter stalls(1, "BIG_ANSWER_TRACE");
        QElapsedTimer spent;
        IdleProbe idle;
        idle.start();
        stalls.start();
        spent.start();
        // Kept past the measurement: dropping a million records is the
        // holder's cost, not the answer's.
        const auto got = runCoroutine(grid(), std::chrono::minutes(10));
        const qint64 ms = spent.elapsed();
        stalls.stop();
        idle.stop();
        report(name, size_t(got.size()), ms, stalls, idle);
    };

    CorporationService service;
    const auto viaService = [&service] { return service.grid(RequestGrid{}); };
    const auto viaInline = [&boxName] { return inlineGrid(boxName); };
    const auto requestOnly = [] {
        return []() -> QCoro::Task<QByteArray> {
            HClient client(Registry::global().find<SessionContext>());
            const HResponse answer =
                co_await client.requestGrid(QStringLiteral("/corporation/grid"), RequestGrid{});
            QByteArray bytes = answer.body;
            co_return bytes;
        }();
    };

    run("bytes", "request alone (bytes)", first, requestOnly);
    if (qEnvironmentVariableIsSet("BIG_ANSWER_REQUEST_ONLY")) {
        return 0;
    }

    const auto emptyBox = [&] { boxes.store().box(boxName.toStdString())->clear(); };
    run("empty", "service, empty box", first, viaService);
    run("same", "service, same rows boxed", first, viaService);
    run("older", "service, older rows boxed", second, viaService);
    emptyBox();
    run("inline-empty", "inline, empty box", first, viaInline);
    run("inline-older", "inline, older rows boxed", second, viaInline);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    server.stop();
    Registry::global().clear();
    return 0;
}
