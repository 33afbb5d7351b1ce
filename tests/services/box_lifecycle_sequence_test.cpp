// Generated sequences over the whole life of the boxes on one desktop account:
// two users signing in and out (also failing to, and losing their session),
// writes made offline and online, replays, restarts, a lost, garbled or
// replaced box key, a damaged journal frame, the server spelt another way and
// a real change of server. After every step:
// - each write the user saw as pending is delivered exactly once, still
//   pending in a journal, or listed in an errors box (a file moved aside
//   counts where it came from; a command whose frame was damaged counts as
//   lost with it, and only such a command);
// - it went out only with its author's token, and nothing else was sent;
// - no box was cut by the cache recovery unless a key was replaced.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <iostream>
#include <map>
#include <random>
#include <set>

#include "auth_fixture.h"
#include "config/app_config.h"
#include "models/core/local_command_adapter.h"
#include "quorv/frame_helper.h"
#include "quorv/keystore.h"
#include "quorv/quorv_aes_cipher.h"
#include "quorv/quorv_error.h"
#include "services/finance/business_revenue_hour_service.h"
#include "support/run_coroutine.h"
#include "util/auth/jwt.h"
#include "util/boxes/box_key_source.h"
#include "util/json_fields.h"

namespace {

// With kSteps applied steps in each sequence, a full run that passes makes 240 * 10 = 2400 checks.
constexpr int kSequences = 240;
constexpr int kSteps = 10;
// A loopback port where nothing is expected to listen. Pointing the base address here makes the
// server unreachable while the test server and its log stay up.
const QString kNoServer = u"http://127.0.0.1:1"_qs;
// Has to match the entry the program itself uses, since the key steps edit it directly in the
// secure store.
const QString kKeyEntry = u"quorv_financial_box_key"_qs;
const std::string kBora = "u-bora";

// A new step needs a name at the same position in stepName, a case in apply and a weight in
// runSequence; without a weight it is never drawn.
enum class Step {
    SigningIn,
    FailingSignIn,
    SigningOut,
    SigningOutOffline,
    SessionExpiring,
    WritingOffline,
    WritingOnline,
    Replaying,
    Restarting,
    LosingKey,
    GarblingKey,
    ReplacingKey,
    DamagingFrame,
    RespellingServer,
    ChangingServer,
};

const char* stepName(Step step) {
    static const char* const names[] = {
        "SigningIn",      "FailingSignIn", "SigningOut",    "SigningOutOffline", "SessionExpiring",
        "WritingOffline", "WritingOnline", "Replaying",     "Restarting",        "LosingKey",
        "GarblingKey",    "ReplacingKey",  "DamagingFrame", "RespellingServer",  "ChangingServer"};
    // Indexes by the enumerator's value, so the names must stay in the order of Step.
    return names[int(step)];
}

// The author is whoever was signed in at the time of the write. It is kept because the delivery
// may come much later, after the other user has signed in.
struct Write {
    std::string id;
    std::string author;
    bool pending = false;  // journaled (else delivered by its own request)
};

// Where the commands are now, by id.
struct Places {
    // Multisets, so that a command found in two places counts twice and breaks the sum in check
    // instead of being merged away.
    std::multiset<std::string> journals;
    std::multiset<std::string> errors;
};

class BoxLifeCycle : public AuthFixture {
protected:
    // Without this adapter the reader could not decode the commands in a journal file.
    BoxLifeCycle() { m_reader.registerAdapter(std::make_shared<LocalCommandAdapter>()); }

    // A fresh desktop account: no boxes, no secure-store entries, no server
    // remembered, the servers as seeded and without logs; the program started.
    void newDesktop();
    void runSequence(unsigned seed);

    // ---- the world ----

    void setUserFor(const std::string& sub) {
        // Grants the editor role per business. The first user has b1; the second has b2 or both,
        // as drawn for the sequence, so the two may or may not share a business. The sign-in and
        // refresh steps call this before tokens are issued.
        Json groups = Json::array();
        for (const char* business :
             sub == kBora ? m_boraBusinesses : std::vector<const char*>{"b1"}) {
            groups.push_back(std::string("/BUSINESS_") + business + "/FinanceManager/Editor");
        }
        identity.setUser({{"sub", sub},
                          {"preferred_username", sub},
                          {"name", sub},
                          {"baseUrl", m_server->baseUrl()},
                          {"roles", Json::array({"user"})},
                          {"groups", groups}});
    }
    QString serverUrl() const { return QString::fromStdString(m_server->baseUrl()); }
    // Collects the keys seen so far and drops none, because a file written under an earlier key
    // must stay readable for the check. A missing or garbled entry decodes to nothing and is
    // skipped.
    void rememberKey() {
        if (const auto key = BoxKeySource::decode(secureStore.entries().value(kKeyEntry))) {
            m_keys.insert(*key);
        }
    }

    // Carries out one step and keeps m_signedIn in line with it. Returns false, with nothing
    // changed, when the step does not suit the present state, such as a write with nobody signed
    // in; runSequence then draws another.
    bool apply(Step step);
    void write(bool offline);
    void damageAFrame();
    std::optional<std::vector<uint8_t>> currentKey() const {
        return BoxKeySource::decode(secureStore.entries().value(kKeyEntry));
    }

    // ---- the check ----

    std::vector<std::string> idsInFile(const QString& fileName, bool journal) const;
    Places places() const;
    void check(const std::string& where);

    // Reads box files for the check: only its type registry is used.
    quorv::Quorv m_reader;
    std::mt19937 m_random;
    // The server the program should be talking to: the fixture's own until ChangingServer points
    // it at m_otherServer. It does not own what it points to.
    TestAppServer* m_server = &server;
    std::unique_ptr<TestAppServer> m_otherServer;
    std::vector<const char*> m_boraBusinesses;
    // The user the test expects to be signed in, kept apart from the program's own state. Restarts
    // and key steps leave it alone, so the session is expected to survive them.
    std::optional<std::string> m_signedIn;
    std::vector<Write> m_writes;
    // Ids of the commands whose frame was damaged on purpose; check accepts these as lost.
    std::set<std::string> m_damaged;
    std::set<std::vector<uint8_t>> m_keys;
    bool m_keyReplaced = false;
    int m_written = 0;
    std::vector<std::string> m_trace;
};

bool BoxLifeCycle::apply(Step step) {
    const bool signedIn = m_signedIn.has_value();
    switch (step) {
        case Step::SigningIn:
        case Step::FailingSignIn: {
            // Refused before any random number is drawn, so a refusal uses up only the draw that
            // picked the step.
            if (signedIn) {
                return false;
            }
            const std::string who = m_random() % 2 ? kBora : std::string(kUserId);
            setUserFor(who);
            if (step == Step::FailingSignIn) {
                // The answer is scripted just before the attempt. The failed sign-in leaves
                // m_signedIn empty, so a sign-in can follow.
                identity.script("POST", identity.tokenPath(), ScriptedResponse::json(500, {}));
                EXPECT_FALSE(signIn());
                return true;
            }
            EXPECT_TRUE(signIn());
            m_signedIn = who;
            runCoroutine(sync->synchronize());  // as the frame does at every sign-in
            return true;
        }
        case Step::SigningOut:
        case Step::SigningOutOffline:
            if (!signedIn) {
                return false;
            }
            if (step == Step::SigningOutOffline) {
                // The unreachable address makes the replay inside the sign-out fail, so pending
                // writes have to stay in the journal. The identity server is not affected.
                AppConfig::setBaseUrl(kNoServer);
            }
            runCoroutine(auth->logout());
            // Set back in both cases, or the next sign-in would start with the dead address.
            AppConfig::setBaseUrl(serverUrl());
            m_signedIn.reset();
            return true;
        case Step::SessionExpiring:
            if (!signedIn) {
                return false;
            }
            identity.script("POST", identity.tokenPath(), ScriptedResponse::json(400, {}));
            // A refused refresh ends the session without the replay of a normal sign-out; writes
            // still pending must be found in the journal afterwards.
            EXPECT_FALSE(runCoroutine(auth->refreshToken()));
            m_signedIn.reset();
            return true;
        case Step::WritingOffline:
        case Step::WritingOnline:
            if (!signedIn) {
                return false;
            }
            write(step == Step::WritingOffline);
            return true;
        case Step::Replaying:
            if (!signedIn) {
                return false;
            }
            runCoroutine(sync->synchronize());
            return true;
        case Step::Restarting:
            restartProgram();
            return true;
        case Step::LosingKey:
        case Step::GarblingKey:
        case Step::ReplacingKey:
            // The secure store is changed while the program is closed, so the new program meets
            // the altered entry at its start.
            endProgram();
            if (step == Step::LosingKey) {
                runCoroutine(secureStore.remove(kKeyEntry));
            } else if (step == Step::GarblingKey) {
                runCoroutine(secureStore.write(kKeyEntry, u"bozuk anahtar"_qs));
            } else {
                runCoroutine(secureStore.write(
                    kKeyEntry, BoxKeySource::encode(quorv::Quorv::generateSecureKey())));
                // Noted before the start, so that the key is known even if the program changes the
                // entry while starting.
                rememberKey();
                // Stays set for the rest of the sequence: boxes written under the old key may now
                // be cut by the recovery, and check stops objecting to that.
                m_keyReplaced = true;
            }
            startProgram();
            return true;
        case Step::DamagingFrame:
            endProgram();
            damageAFrame();
            startProgram();
            return true;
        case Step::RespellingServer:
            preferences.setText(u"persisted_base_url"_qs, serverUrl().toUpper() + u"/"_qs);
            if (signedIn) {
                EXPECT_TRUE(runCoroutine(auth->refreshToken()));
            }
            return true;
        case Step::ChangingServer:
            // At most one change of server in a sequence, as a second would destroy the server
            // whose log check still needs.
            if (m_otherServer || !signedIn) {
                return false;
            }
            m_otherServer = std::make_unique<TestAppServer>();
            // The new server starts with the records of the first, so the user's corporations and
            // businesses exist there as well.
            m_otherServer->seedAll(Json{{"/corporation", server.records("/corporation")},
                                        {"/business", server.records("/business")}});
            // Must come before setUserFor, which puts the address of m_server into the user's
            // data; the refresh then brings that address to the program.
            m_server = m_otherServer.get();
            setUserFor(*m_signedIn);
            EXPECT_TRUE(runCoroutine(auth->refreshToken()));
            return true;
    }
    return false;
}

// Posts a new record through the real services as the signed-in user, either a revenue hour or a
// corporation. The caller makes sure somebody is signed in. The post is expected to succeed
// offline too, where it goes into the journal.
void BoxLifeCycle::write(bool offline) {
    const std::string id = "w" + std::to_string(++m_written);
    const QStringList businesses = auth->businessIds();
    // A user without businesses gets a corporation record, and && then skips the draw. Otherwise
    // about half of the writes are revenue hours.
    const bool hour = !businesses.isEmpty() && m_random() % 2;
    if (offline) {
        AppConfig::setBaseUrl(kNoServer);
    }
    if (hour) {
        const QString business = businesses[int(m_random() % uint32_t(businesses.size()))];
        // Makes the drawn business the selected one, so the session and the record name the same
        // business.
        for (const Business& candidate : auth->businesses()) {
            if (candidate.id == business) {
                auth->selectBusiness(candidate);
            }
        }
        auto record = BusinessRevenueHour::create(business, std::nullopt);
        record.id = QString::fromStdString(id);
        record.hour = 9;
        EXPECT_TRUE(
            runCoroutine(Registry::global().find<BusinessRevenueHourService>().post(record)));
    } else {
        Corporation record{.id = QString::fromStdString(id), .passive = false, .name = u"Yeni"_qs};
        EXPECT_TRUE(runCoroutine(Registry::global().find<CorporationService>().post(record)));
    }
    // Restored before the step ends, so that only this write met the dead address.
    AppConfig::setBaseUrl(serverUrl());
    m_writes.push_back({id, *m_signedIn, offline});
}

// Reads a box file as it is, with whichever known key reads it; nothing is
// opened, locked or written.
std::vector<std::string> BoxLifeCycle::idsInFile(const QString& fileName, bool journal) const {
    QFile file(folder.filePath(fileName));
    // A file that cannot be opened yields no ids. A pending command in it then counts as missing,
    // and check fails.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    const std::span<const uint8_t> image(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                         size_t(bytes.size()));
    for (const std::vector<uint8_t>& known : m_keys) {
        quorv::QuorvAesCipher cipher{std::span<const uint8_t>(known)};
        // A keystore without a box: the weak pointer is empty and the callback does nothing, so
        // the frames are parsed in memory alone.
        quorv::Keystore keystore(std::weak_ptr<quorv::Box>(), [](std::function<void()>) {});
        try {
            quorv::FrameHelper::salvageFromBytes(image, keystore, m_reader.registry(), &cipher);
        } catch (const quorv::UnreadableBoxError&) {
            continue;  // another key wrote it
        }
        std::vector<std::string> ids;
        for (const quorv::FramePtr& frame : keystore.frames()) {
            // A journal holds the command itself, so the id comes from the value. In an errors box
            // the id is the part of the key before '#': "w3#1" gives "w3", and a key without '#'
            // is taken whole, since find then returns npos.
            if (journal) {
                ids.push_back(
                    std::dynamic_pointer_cast<LocalCommand>(frame->value.as<quorv::RecordPtr>())
                        ->id()
                        .toStdString());
            } else {
                const std::string text = frame->key.toString();
                ids.push_back(text.substr(0, text.find('#')));
            }
        }
        return ids;
    }
    // No known key reads the file. The empty result makes its pending commands count as missing
    // instead of hiding the problem.
    return {};
}

Places BoxLifeCycle::places() const {
    Places found;
    // The star also matches dots, so files moved aside under a longer name that still ends in
    // .quorv are counted too.
    const QStringList files = QDir(folder.path()).entryList({u"sync_*.quorv"_qs}, QDir::Files);
    for (const QString& file : files) {
        const bool journal = file.startsWith(u"sync_journal"_qs);
        // Cuts the six characters of ".quorv", which leaves the name under which the store knows
        // the box.
        const std::string stem = file.chopped(6).toStdString();
        std::vector<std::string> ids;
        // An open box is asked through the store, and any other is parsed from disk, so the check
        // opens no box and does not disturb the state it looks at.
        if (boxes && boxes->store().isBoxOpen(stem)) {
            if (journal) {
                for (const auto& command : boxes->store().box<LocalCommand>(stem).values()) {
                    ids.push_back(command->id().toStdString());
                }
            } else {
                for (const quorv::Key& key : boxes->store().box(stem)->keys()) {
                    const std::string text = key.toString();
                    ids.push_back(text.substr(0, text.find('#')));
                }
            }
        } else {
            ids = idsInFile(file, journal);
        }
        for (const std::string& id : ids) {
            (journal ? found.journals : found.errors).insert(id);
        }
    }
    return found;
}

void BoxLifeCycle::damageAFrame() {
    const std::optional<std::vector<uint8_t>> key = currentKey();
    // Without a usable key no frame can be located. The step still counts as done, although
    // nothing was damaged.
    if (!key) {
        return;
    }
    // A live command's frame in one of the journals on disk.
    std::vector<std::tuple<QString, int64_t, uint32_t, std::string>> frames;
    for (const QString& file :
         QDir(folder.path()).entryList({u"sync_journal__*.quorv"_qs}, QDir::Files)) {
        // Leaves out files moved aside, whose names have a further dot, so that the damage hits a
        // journal in use.
        if (file.count(u'.') != 1) {
            continue;
        }
        QFile data(folder.filePath(file));
        if (!data.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray bytes = data.readAll();
        quorv::QuorvAesCipher cipher{std::span<const uint8_t>(*key)};
        quorv::Keystore keystore(std::weak_ptr<quorv::Box>(), [](std::function<void()>) {});
        try {
            quorv::FrameHelper::salvageFromBytes(
                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                         size_t(bytes.size())),
                keystore, m_reader.registry(), &cipher);
        } catch (const quorv::UnreadableBoxError&) {
            continue;  // written with another key: nothing to lose here
        }
        for (const quorv::FramePtr& frame : keystore.frames()) {
            // The position says which bytes to damage, and the id says which command must then be
            // counted as lost.
            frames.emplace_back(
                file, frame->offset, frame->length,
                std::dynamic_pointer_cast<LocalCommand>(frame->value.as<quorv::RecordPtr>())
                    ->id()
                    .toStdString());
        }
    }
    if (frames.empty()) {
        return;
    }
    const auto& [file, offset, length, id] = frames[m_random() % frames.size()];
    QFile data(folder.filePath(file));
    ASSERT_TRUE(data.open(QIODevice::ReadWrite));
    QByteArray bytes = data.readAll();
    // The middle of the frame, so that the damage stays within this one command: offset 100 and
    // length 40 give byte 120. Flipping one bit keeps the length, and the frames after it do not
    // move.
    const qsizetype at = qsizetype(offset) + qsizetype(length) / 2;
    bytes[at] = char(bytes[at] ^ 0x20);
    // Reading has left the position at the end; without going back, the changed image would be
    // appended to the old one.
    data.seek(0);
    data.write(bytes);
    m_damaged.insert(id);
}

// Compares the list of writes with what both servers received and what the box files hold. The
// logs are cleared only between sequences, so the deliveries counted here are those since its
// start.
void BoxLifeCycle::check(const std::string& where) {
    std::map<std::string, int> deliveries;
    std::set<std::string> unknown;
    // Both servers add to the same counts, so a write sent to the old server and again to the new
    // one shows up as two deliveries. The second pointer is null until the server has changed.
    for (const TestAppServer* peer : {&server, m_otherServer.get()}) {
        if (!peer) {
            continue;
        }
        for (const char* path : {"/corporation", "/business-revenue-hour"}) {
            for (const RecordedRequest& request : peer->requestsTo("POST", path)) {
                const std::string id = request.json().value("id", std::string());
                ++deliveries[id];
                const std::string bearer = request.header("Authorization").value_or("");
                // rfind with position 0 tests only the start of the header; the prefix has seven
                // characters, which is what substr(7) removes below.
                if (bearer.rfind("Bearer ", 0) != 0) {
                    ADD_FAILURE() << where << ": " << id << " went out without a token";
                    continue;
                }
                const Json claims = Jwt::payload(QString::fromStdString(bearer.substr(7)));
                const auto write = std::find_if(m_writes.begin(), m_writes.end(),
                                                [&id](const Write& w) { return w.id == id; });
                if (write == m_writes.end()) {
                    unknown.insert(id);
                    continue;
                }
                // The token's subject must be the author's, even when the replay ran after
                // somebody else had signed in.
                EXPECT_EQ(JsonFields::text(claims, "sub").value_or(QString()).toStdString(),
                          write->author)
                    << where << ": " << id << " went out with another user's token";
            }
        }
    }
    // The streamed text is evaluated only when the expectation fails, so begin() is not
    // dereferenced on an empty set.
    EXPECT_TRUE(unknown.empty()) << where << ": sent though never written: " << *unknown.begin();
    const Places now = places();
    for (const Write& write : m_writes) {
        const int delivered = deliveries[write.id];
        EXPECT_LE(delivered, 1) << where << ": " << write.id << " delivered twice";
        const int journaled = int(now.journals.count(write.id));
        const int listed = int(now.errors.count(write.id));
        const int lost = int(m_damaged.count(write.id));
        // A write made online must have reached a server with its own request and must have left
        // nothing behind in a journal or an errors box.
        if (!write.pending) {
            EXPECT_EQ(delivered, 1) << where << ": " << write.id;
            EXPECT_EQ(journaled + listed, 0) << where << ": " << write.id;
            continue;
        }
        // Exactly one of the four must be true. A write still waiting gives 0 + 1 + 0 + 0. One
        // delivered but left in the journal gives 2, and one that vanished gives 0; both fail.
        EXPECT_EQ(delivered + journaled + listed + lost, 1)
            << where << ": " << write.id << " delivered " << delivered << ", journaled "
            << journaled << ", in errors " << listed << ", damaged " << lost;
    }
    if (!m_keyReplaced) {
        EXPECT_TRUE(console.linesStartingWith(u"Recovering corrupted box."_qs).isEmpty())
            << where << ": a box was cut";
    }
}

void BoxLifeCycle::newDesktop() {
    // Ended first, so that no box is open while its file is deleted.
    endProgram();
    for (const QString& file :
         QDir(folder.path())
             .entryList({u"*.quorv"_qs, u"*.quorvc"_qs, u"*.lock"_qs, u"*.bin"_qs}, QDir::Files)) {
        QFile::remove(folder.filePath(file));
    }
    runCoroutine(secureStore.deleteAll({}));
    preferences.remove(u"persisted_base_url"_qs);
    // m_server may still point at the other server at this moment, so the next line has to set it
    // back before anything uses it.
    m_otherServer.reset();
    m_server = &server;
    seedTenant();
    // The logs are emptied after seeding, because check counts each recorded post as a delivery.
    server.clearLog();
    identity.clearLog();
    console.clear();
    m_signedIn.reset();
    m_writes.clear();
    m_damaged.clear();
    m_keys.clear();
    m_keyReplaced = false;
    m_written = 0;
    m_trace.clear();
    startProgram();
}

void BoxLifeCycle::runSequence(unsigned seed) {
    newDesktop();
    // Choices are taken from the raw engine output by remainder. The standard fixes that output
    // for a given seed, so a seed gives the same draws on each platform, which the library's
    // distributions do not promise.
    m_random.seed(seed);
    m_boraBusinesses =
        m_random() % 2 ? std::vector<const char*>{"b2"} : std::vector<const char*>{"b1", "b2"};
    // Writes and steps that change the key or the server are rarer.
    const std::vector<std::pair<Step, int>> weights{
        {Step::SigningIn, 6},         {Step::FailingSignIn, 1},    {Step::SigningOut, 3},
        {Step::SigningOutOffline, 3}, {Step::SessionExpiring, 1},  {Step::WritingOffline, 8},
        {Step::WritingOnline, 2},     {Step::Replaying, 2},        {Step::Restarting, 2},
        {Step::LosingKey, 1},         {Step::GarblingKey, 1},      {Step::ReplacingKey, 1},
        {Step::DamagingFrame, 1},     {Step::RespellingServer, 1}, {Step::ChangingServer, 1}};
    int total = 0;
    for (const auto& [step, weight] : weights) {
        total += weight;
    }
    // Counts applied steps only. The loop cannot get stuck, since a sign-in is possible when
    // signed out and a sign-out when signed in.
    for (int done = 0; done < kSteps;) {
        // The weights add up to 34, so pick is 0 to 33. For pick 9, SigningIn takes off 6 and
        // FailingSignIn 1, which leaves 2; that is below the 3 of SigningOut, so this step is
        // chosen.
        int pick = int(m_random() % uint32_t(total));
        Step step = weights.front().first;
        for (const auto& [candidate, weight] : weights) {
            if (pick < weight) {
                step = candidate;
                break;
            }
            pick -= weight;
        }
        if (!apply(step)) {
            continue;
        }
        // Before the check, which reads closed box files with the collected keys; the step may
        // have created a new one.
        rememberKey();
        m_trace.push_back(stepName(step));
        ++done;
        std::string where = "seed " + std::to_string(seed) + " after";
        for (const std::string& name : m_trace) {
            where += " " + name;
        }
        if (qEnvironmentVariableIsSet("VELKORA_LIFECYCLE_DEBUG")) {
            std::cerr << where << "\n  files: "
                      << QDir(folder.path())
                             .entryList({u"sync_*"_qs}, QDir::Files)
                             .join(u' ')
                             .toStdString()
                      << "\n  console: " << console.lines().join(u"\n    "_qs).toStdString()
                      << "\n";
        }
        check(where);
        // Stops at the first step that fails, so the trace in the message ends with the step that
        // broke the rules.
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
}

TEST_F(BoxLifeCycle, SequencesKeepEveryPendingWriteAccountedFor) {
    // write looks this service up in the global registry, so the override has to last through all
    // sequences.
    Registry::ScopedOverride<BusinessRevenueHourService> hours{
        std::make_unique<BusinessRevenueHourService>()};
    // VELKORA_LIFECYCLE_SEED=n replays one sequence.
    const unsigned only = qEnvironmentVariableIntValue("VELKORA_LIFECYCLE_SEED");
    // An unset or non-numeric variable reads as 0 and runs seeds 1 to 240; with 17, both bounds
    // are 17 and one sequence runs.
    for (unsigned seed = only ? only : 1; seed <= (only ? only : kSequences); ++seed) {
        runSequence(seed);
        if (HasFailure()) {
            return;
        }
    }
}

}  // namespace
