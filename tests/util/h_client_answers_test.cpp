/*
 * Tests the HTTP client against a local test server: how answers become error messages, which
 * outcomes change the server's reachability state, and how uploads, ids, query values and grid
 * queries travel. The fixture supplies the server, the session and the reachability state; a test
 * scripts or seeds an answer, runs the client's coroutine to its end and then inspects the
 * response or the request the server recorded. A status of 404 or 500 still comes back as a
 * response, while a time-out or broken connection is thrown as a NetworkException. Tests without
 * the fixture check path building and list decoding on their own.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/test_server_fixture.h"
#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/decode_list_json.h"
#include "util/http/h_client.h"
#include "util/http/network_exception.h"
#include "util/json_error.h"

namespace {

struct MessageCase {
    int status;
    std::string body;
    const char* message;
};

std::ostream& operator<<(std::ostream& out, const MessageCase& c) {
    return out << c.status << " " << c.body;
}

// The fixture already brings in the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class ApiMessages : public TestServerFixture, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(ApiMessages, ComeFromTheAnswerOrTheTableOfTheStatus) {
    server.script("GET", "/thing",
                  ScriptedResponse::text(GetParam().status, GetParam().body, "application/json"));
    HClient client(session);
    const HResponse response = runCoroutine(client.get(u"/thing"_qs));
    // The error is built from the response afterwards, because get itself does not throw for a
    // failing status.
    const ApiException error = apiExceptionFromResponse(response);
    EXPECT_EQ(error.statusCode(), GetParam().status);
    EXPECT_EQ(error.message(), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(std::string(error.what()),
              "ApiException(" + std::to_string(GetParam().status) + "): " + GetParam().message);
}

// The body's message wins if it is a non-empty text, even for a status such as 418. An empty text,
// a number, a list, HTML or invalid UTF-8 falls back to the fixed text of the status. A status
// without one, such as 402, gets the general sentence with its number in it.
INSTANTIATE_TEST_SUITE_P(
    HClient, ApiMessages,
    ::testing::Values(
        MessageCase{404, R"({"message":"Kurum bulunamadı"})", "Kurum bulunamadı"},
        MessageCase{404, R"({"message":""})", "İstenen kayıt bulunamadı."},
        MessageCase{404, "<html>Not Found</html>", "İstenen kayıt bulunamadı."},
        MessageCase{404, "", "İstenen kayıt bulunamadı."},
        MessageCase{400, R"({"message":42})",
                    "Geçersiz istek. Lütfen girilen bilgileri kontrol edin."},
        MessageCase{401, R"(["message"])", "Oturum süresi doldu. Lütfen tekrar giriş yapın."},
        MessageCase{403, "{}", "Bu işlem için yetkiniz bulunmuyor."},
        MessageCase{409, "{}", "Bu kayıt zaten mevcut veya çakışma oluştu."},
        MessageCase{422, R"({"error":"x"})",
                    "Veri doğrulama hatası. Lütfen alanları kontrol edin."},
        MessageCase{500, "{}", "Sunucu hatası oluştu. Lütfen daha sonra tekrar deneyin."},
        MessageCase{503, "{}", "Sunucu şu anda kullanılamıyor. Lütfen daha sonra tekrar deneyin."},
        MessageCase{402, "{}", "İşlem başarısız oldu (HTTP 402)."},
        MessageCase{502, "\xFF\xFE not utf-8", "İşlem başarısız oldu (HTTP 502)."},
        MessageCase{418, R"({"message":"Çay yok"})", "Çay yok"}));

class Reachability : public TestServerFixture {
protected:
    HClient client{session};
};

TEST_F(Reachability, AnyStatusIsAnAnswer) {
    for (const int status : {500, 503, 404, 200}) {
        // Reporting a failure first in every round keeps the answer of the previous round from
        // satisfying the check below.
        reachability.reportFailure();
        server.script("GET", "/x", ScriptedResponse::text(status, ""));
        EXPECT_EQ(runCoroutine(client.get(u"/x"_qs)).statusCode, status);
        EXPECT_TRUE(reachability.reachable()) << status;
    }
}

TEST_F(Reachability, ATimeOutFailsTheCallAndMarksTheServerUnreachable) {
    server.script("GET", "/slow", ScriptedResponse::hang());
    try {
        // Declared inside the try block so that the short limit ends with it and does not apply to
        // the request sent afterwards.
        ScopedTimeouts quick(Timeouts{kShortTimeout});
        runCoroutine(client.get(u"/slow"_qs));
        FAIL() << "expected a time-out";
    } catch (const NetworkException& e) {
        EXPECT_TRUE(e.isTimeout()) << e.what();
    }
    EXPECT_FALSE(reachability.reachable());
    server.releaseHeld();

    // The next answer makes it reachable again.
    EXPECT_EQ(runCoroutine(client.get(u"/corporation"_qs)).statusCode, 404);
    EXPECT_TRUE(reachability.reachable());
}

TEST_F(Reachability, PostTakesTheCallersTimeLimit) {
    server.script("POST", "/slow", ScriptedResponse::hang());
    // The surrounding limit is 60,000 ms and the call passes 100 ms, so the smaller value has to
    // be the one that ends the wait.
    ScopedTimeouts generous(Timeouts{std::chrono::milliseconds(60000)});
    EXPECT_THROW(
        runCoroutine(client.post(u"/slow"_qs, Json::object(), std::chrono::milliseconds(100))),
        NetworkException);
    server.releaseHeld();
}

TEST_F(Reachability, ADroppedConnectionIsASocketFailure) {
    // Every time: Qt sends a request again once when a kept-alive connection drops.
    server.script("GET", "/drop", ScriptedResponse::closeConnection(), -1);
    try {
        runCoroutine(client.get(u"/drop"_qs));
        FAIL() << "expected a connection failure";
    } catch (const NetworkException& e) {
        EXPECT_TRUE(e.isSocket()) << e.what();
    }
    EXPECT_FALSE(reachability.reachable());
}

TEST_F(Reachability, ARefusedConnectionIsASocketFailure) {
    server.stop();
    try {
        runCoroutine(client.get(u"/x"_qs));
        FAIL() << "expected a refused connection";
    } catch (const NetworkException& e) {
        EXPECT_TRUE(e.isSocket()) << e.what();
    }
    EXPECT_FALSE(reachability.reachable());
}

TEST_F(Reachability, WithoutTheServiceRegisteredNothingIsReported) {
    // An empty pointer takes the service's place until the end of the test. The client was built
    // before that, so it has to look the service up during the call and cope with finding none.
    Registry::ScopedOverride<ServerConnectivityService> none(
        std::unique_ptr<ServerConnectivityService>{});
    server.stop();
    EXPECT_THROW(runCoroutine(client.get(u"/x"_qs)), NetworkException);
    // The call fails as before, but the fixture's own state must not hear of it.
    EXPECT_TRUE(reachability.reachable());
}

// The file is missing, so the call fails while the body is being prepared. That says nothing about
// the server, hence the unchanged state and the request count of zero.
TEST_F(Reachability, AFailureBeforeSendingIsNotAReachabilityFailure) {
    EXPECT_THROW(runCoroutine(client.postMultipart(u"/upload"_qs, u"/no/such/file"_qs, u"file"_qs)),
                 std::runtime_error);
    EXPECT_TRUE(reachability.reachable());
    EXPECT_EQ(server.requestCount(), 0u);
}

class Multipart : public TestServerFixture {};

TEST_F(Multipart, SendsOneFilePartUnderTheFieldNameWithTheFormsOwnType) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"fiş 1.jpg"_qs);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes are not valid UTF-8 and include a line break followed by two dashes, much like a
    // part separator, so they arrive intact only if the content is sent as raw data. The explicit
    // length is used again in the comparison at the end.
    file.write(QByteArray("\xFF\xD8\x00binary\r\n--not-a-boundary", 26));
    // Closing flushes the buffered bytes to disk before the client opens the file by its path.
    file.close();
    session.token = u"tok"_qs;
    session.businessId = u"b1"_qs;

    HClient client(session);
    server.script("POST", "/media/upload", ScriptedResponse::json(200, {{"id", "m1"}}));
    const HResponse response =
        runCoroutine(client.postMultipart(u"/media/upload"_qs, path, u"file"_qs));

    EXPECT_EQ(response.json()["id"], "m1");
    const RecordedRequest request = server.lastRequest();
    // The boundary is generated, so only the start of the header is compared; rfind with position
    // 0 returns 0 exactly when the text begins with the prefix. A missing header becomes an empty
    // text and fails.
    EXPECT_EQ(
        request.header("Content-Type").value_or("").rfind("multipart/form-data; boundary=", 0), 0u);
    EXPECT_EQ(request.header("Authorization"), "Bearer tok");
    EXPECT_EQ(request.header("businessId"), "b1");
    ASSERT_EQ(request.files.size(), 1u);
    EXPECT_EQ(request.files[0].fieldName, "file");
    EXPECT_EQ(request.files[0].fileName, "fiş 1.jpg");
    EXPECT_EQ(request.files[0].content, std::string("\xFF\xD8\x00binary\r\n--not-a-boundary", 26));
}

class IdEncoding : public TestServerFixture {};

// Unencoded, "a/b" would be two path segments, "x?y=1#z" would lose everything from the question
// mark on to the query and fragment, and "../admin" would climb out of the collection. Each id
// must come back as the id of the record fetched.
TEST_F(IdEncoding, AnIdCannotChangeWhichResourceARequestGoesTo) {
    const QString ids[] = {u"a/b"_qs,     u"../admin"_qs, u"..."_qs,
                           u"x?y=1#z"_qs, u"50% off"_qs,  u"Şube İ"_qs};
    std::vector<Json> records;
    for (const QString& id : ids) {
        records.push_back({{"id", id.toStdString()}});
    }
    server.seed("/corporation", records);
    HClient client(session);
    for (const QString& id : ids) {
        const HResponse response =
            runCoroutine(client.get(ApiPath(u"/corporation"_qs).segment(id).toString()));
        EXPECT_EQ(response.statusCode, 200)
            << id.toStdString() << " went to " << server.lastRequest().target;
        EXPECT_EQ(response.json()["id"], id.toStdString());
    }
}

TEST_F(IdEncoding, AQueryTravelsInTheEncodingTheCallerChose) {
    struct Case {
        ApiPath::QueryEncoding encoding;
        const char* target;
    };
    // The encodings differ only in the space: %20 or a plus sign. The plus in the value must
    // therefore be sent as %2B in form encoding, or it would be read back as a space.
    const Case cases[] = {
        {ApiPath::QueryEncoding::Percent, "/sale/scan?code=A%20B%2BC%26d%3D%C3%A7~"},
        {ApiPath::QueryEncoding::Form, "/sale/scan?code=A+B%2BC%26d%3D%C3%A7~"}};
    HClient client(session);
    for (const Case& c : cases) {
        server.script("GET", "/sale/scan", ScriptedResponse::json(200, Json::object()));
        const QString path =
            ApiPath(u"/sale/scan"_qs).query(u"code"_qs, u"A B+C&d=ç~"_qs, c.encoding).toString();
        EXPECT_EQ(runCoroutine(client.get(path)).statusCode, 200);
        const RecordedRequest request = server.lastRequest();
        EXPECT_EQ(request.target, c.target);
        EXPECT_EQ(request.queryParameter("code"), "A B+C&d=ç~");
        // An unescaped & would have split the value and produced a second parameter.
        EXPECT_EQ(request.queryParameters().size(), 1u);
    }
}

TEST(ApiPath, EncodesSegmentsAndQueryValues) {
    EXPECT_EQ(ApiPath(u"/maintenance-log/by-task"_qs).segment(u"a/b c"_qs).toString(),
              u"/maintenance-log/by-task/a%2Fb%20c");
    // The slash that ends the base is not doubled, and three dots are an ordinary name.
    EXPECT_EQ(ApiPath(u"/x/"_qs).segment(u"..."_qs).toString(), u"/x/...");
    EXPECT_EQ(ApiPath(u"/employee-holiday"_qs).query(u"year"_qs, u"2024&all=1"_qs).toString(),
              u"/employee-holiday?year=2024%26all%3D1");
    // Encoding cannot protect these. Dots need no escaping and path normalisation removes "." and
    // "..", so "/corporation/.." would end up at the root, while an empty id would leave no
    // segment to name a record.
    for (const QString& unusable : {QString(), u"."_qs, u".."_qs}) {
        EXPECT_THROW(ApiPath(u"/corporation"_qs).segment(unusable), std::invalid_argument);
    }
}

TEST(DecodeListJson, AcceptsOnlyAJsonList) {
    // Only the outer list is required; its elements may be of mixed kinds, so the bare 1 counts as
    // well.
    EXPECT_EQ(decodeListJson(R"([{"id":"a"},1])").size(), 2u);
    EXPECT_THROW(decodeListJson(R"({"id":"a"})"), JsonError);
    EXPECT_THROW(decodeListJson("[\"\xFF\"]"), JsonError);
    EXPECT_THROW(decodeListJson(""), JsonError);
}

class Grid : public TestServerFixture {};

// Bodrum is filtered out as passive, and of the other two Beşiktaş sorts before Kadıköy, which
// gives ids 3 and 1. This holds only if the filter and the sort field both reach the server.
TEST_F(Grid, TheServerAnswersTheQueryTheClientSends) {
    server.seed("/business", {{{"id", "1"}, {"name", "Kadıköy"}, {"passive", false}},
                              {{"id", "2"}, {"name", "Bodrum"}, {"passive", true}},
                              {{"id", "3"}, {"name", "Beşiktaş"}, {"passive", false}}});
    RequestGrid grid;
    grid.filters = {{"passive", "equal", {false}}};
    grid.sortField = "name";
    HClient client(session);
    const HResponse response = runCoroutine(client.requestGrid(u"/business/grid"_qs, grid));
    ASSERT_EQ(response.statusCode, 200);
    const Json list = decodeListJson(response.body);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], "3");
    EXPECT_EQ(list[1]["id"], "1");
    // The body must be the query's own JSON form and nothing more, so a change in toJson changes
    // what is sent.
    EXPECT_EQ(server.lastRequest().json(), grid.toJson());
}

}  // namespace
