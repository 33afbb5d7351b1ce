// The invoice and recipient services against the test server with real boxes:
// the offline list that is the whole box, creates journaled under their own id
// (a late answer included) and replayed with it, and the e-Archive request.

#include "services/finance/invoice_contact_service.h"
#include "services/finance/invoice_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "services/core/global_sync_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/clock.h"
#include "util/http/api_exception.h"
#include "util/json_error.h"
#include "util/timeouts.h"

namespace {

// The smallest invoice row these tests need. Active rows carry passive false explicitly, since the
// active filter looks at that field.
Json invoiceRow(const std::string& id, bool passive = false) {
    return Json{{"id", id}, {"passive", passive}, {"businessId", "b1"}, {"items", Json::array()}};
}

// A request with filters, a page size and a newest-first order, so the offline test can show which
// of these the boxed list follows: just the passive filter.
RequestGrid newestTwenty() {
    return {.filters = std::vector<FilterParam>{
                FilterParam::notPassive(), {"businessId", "equal", {Json("b1")}}},
            .page = 0,
            .pageSize = 20,
            .sortField = "createTime",
            .sortOrder = -1};
}

class InvoiceServiceTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString box() const { return businessBox("invoices"); }
    QString journal() const { return businessBox("sync_journal"); }

    // Fixes the local time at 14:30 on 5 March, so the issue day and creation time written by a
    // create can be compared as exact text.
    ManualClock clock{DateTime::local(2024, 3, 5, 14, 30).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    InvoiceService invoices;
};

// 23 rows minus the passive seventh leave 22, two more than the page size of 20. A list cut to one
// page, or sorted newest first, would not match.
TEST_F(InvoiceServiceTest, OfflineTheListIsEveryActiveBoxedInvoiceInKeyOrder) {
    std::vector<Json> rows;
    std::vector<QString> expected;
    for (int i = 1; i <= 23; ++i) {
        // The number is padded to two digits so that key order equals counting order; unpadded,
        // inv-10 would sort before inv-2.
        const std::string id = QStringLiteral("inv-%1").arg(i, 2, 10, QLatin1Char('0')).toStdString();
        rows.push_back(invoiceRow(id, i == 7));
        if (i != 7) {
            expected.push_back(QString::fromStdString(id));
        }
    }
    // Another business's id does not filter it out: the box is the business's.
    rows[21]["businessId"] = "elsewhere";
    putStored(box(), rows);
    // With the server stopped the answer can come from nowhere but the box filled just before.
    server.stop();
    const std::vector<Invoice> listed = runCoroutine(invoices.grid(newestTwenty()));
    std::vector<QString> ids;
    for (const Invoice& invoice : listed) {
        ids.push_back(invoice.id.value_or(QString()));
    }
    EXPECT_EQ(ids, expected);
}

TEST_F(InvoiceServiceTest, AnOfflineCreateIsADraftWithoutTotalJournaledOnceWithItsDay) {
    server.stop();
    Invoice invoice = Invoice::create();
    InvoiceItem line = InvoiceItem::create();
    line.productName = u"Kitap"_qs;
    invoice.items = {line};
    const auto saved = runCoroutine(invoices.post(invoice));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->id, invoice.id);
    EXPECT_EQ(saved->syncStatus, u"DRAFT"_qs);
    // The total is left unset in the offline draft rather than computed from the lines.
    EXPECT_EQ(saved->totalAmount, std::nullopt);
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->action(), "CREATE");
    EXPECT_EQ(queued[0]->entityType(), "Invoice");
    EXPECT_EQ(queued[0]->id(), *invoice.id);
    // The issue date is journaled as a bare day, while createTime keeps the local time with
    // milliseconds and no zone.
    EXPECT_EQ(queued[0]->data()["issueDate"], "2024-03-05");
    EXPECT_EQ(queued[0]->data()["createTime"], "2024-03-05T14:30:00.000");
    // The line was given just a product name, so the quantity of 1 comes from InvoiceItem::create.
    EXPECT_EQ(queued[0]->data()["items"][0]["quantity"], 1.0);
    // Box and journal must hold the same data, so what the user sees offline is what the replay
    // will send.
    EXPECT_EQ(*stored(box(), *invoice.id), queued[0]->data());
}

// The client cannot know whether a timed-out create reached the server. Keeping the same id in the
// replay lets both requests be recognised as one invoice.
TEST_F(InvoiceServiceTest, ACreateAnsweredAfterTheLimitIsReplayedWithTheSameId) {
    server.script("POST", "/invoice",
                  late(ScriptedResponse::json(200, {{"id", "srv-1"}, {"totalAmount", 5}})));
    const Invoice invoice = Invoice::create();
    // Held in an optional so the short limit can be ended in the middle of the test, before the
    // replay.
    std::optional<ScopedTimeouts> quick(std::in_place, Timeouts{.httpRequest = kShortDeadline});
    const auto saved = runCoroutine(invoices.post(invoice));
    // Only the create runs out of time; the replay has the usual limit.
    quick.reset();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->id, invoice.id);
    // Lets the held answer arrive after post has already returned its local result. It carries the
    // id srv-1, which must not show up in the box.
    answerLate();
    // The late answer reconciles nothing: the command waits for the replay.
    ASSERT_EQ(commands(journal()).size(), 1u);
    EXPECT_EQ(storedIds(box()), std::vector<std::string>{invoice.id->toStdString()});

    GlobalSyncService sync{session};
    // The sync service is initialised before it is asked to synchronise, and the usual time limit
    // is back by then.
    sync.onInit();
    runCoroutine(sync.synchronize());
    const auto posts = server.requestsTo("POST", "/invoice");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].json()["id"], invoice.id->toStdString());
    // The first request is the one that timed out, the second its replay. The bodies must be equal
    // as a whole, not just in their id.
    EXPECT_EQ(posts[1].json(), posts[0].json());
    EXPECT_TRUE(commands(journal()).empty());
}

// A 422 is an answer, not a lost connection, so the create is not turned into an offline draft:
// the error reaches the caller, and neither journal nor box keeps the invoice.
TEST_F(InvoiceServiceTest, ARefusedCreateRaisesAndKeepsNothing) {
    server.script("POST", "/invoice", ScriptedResponse::json(422, {{"message", "Geçersiz"}}));
    EXPECT_THROW(runCoroutine(invoices.post(Invoice::create())), ApiException);
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_TRUE(storedIds(box()).empty());
}

// Unlike a create, this request has no offline form. A good answer replaces the boxed invoice,
// while a server error or a stopped server raises and leaves nothing to replay.
TEST_F(InvoiceServiceTest, TheEArchiveRequestBoxesTheAnswerAndJournalsNothing) {
    Json answer = invoiceRow("inv-1");
    answer["syncStatus"] = "SYNCED";
    answer["gibPortalUuid"] = "u-1";
    server.script("POST", "/invoice/inv-1/sync-to-gib-portal", ScriptedResponse::json(200, answer));
    const Invoice synced = runCoroutine(invoices.syncToGibPortal(u"inv-1"_qs));
    EXPECT_EQ(synced.syncStatus, u"SYNCED"_qs);
    EXPECT_EQ(server.lastRequest().body, "");
    EXPECT_EQ((*stored(box(), u"inv-1"_qs))["gibPortalUuid"], "u-1");

    server.script("POST", "/invoice/inv-1/sync-to-gib-portal",
                  ScriptedResponse::json(500, {{"message", "Portal kapalı"}}));
    EXPECT_THROW(runCoroutine(invoices.syncToGibPortal(u"inv-1"_qs)), ApiException);
    server.stop();
    // Any exception will do here; the type for an unreachable server is left open, while the 500
    // above must be an ApiException.
    EXPECT_ANY_THROW(runCoroutine(invoices.syncToGibPortal(u"inv-1"_qs)));
    EXPECT_TRUE(commands(journal()).empty());
}

TEST_F(InvoiceServiceTest, RecipientsListAndSaveUnderTheirOwnNames) {
    InvoiceContactService contacts;
    InvoiceContact contact = InvoiceContact::create();
    contact.name = u"Ada"_qs;
    server.stop();
    const auto saved = runCoroutine(contacts.postContact(contact));
    ASSERT_TRUE(saved);
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->entityType(), "InvoiceContact");
    EXPECT_EQ(queued[0]->id(), *contact.id);
    // The test never sets the type, so COMPANY is the default that InvoiceContact::create gives.
    EXPECT_EQ(queued[0]->data()["contactType"], "COMPANY");
    // Adds one passive and one active row next to the contact saved above; the passive zz must be
    // missing from the list.
    putStored(businessBox("invoice_contacts"),
              {Json{{"id", "zz"}, {"passive", true}}, Json{{"id", "aa"}, {"name", "Zeki"}}});
    RequestGrid byName = RequestGrid::activeByName(200);
    const auto listed = runCoroutine(contacts.gridContacts(byName));
    std::vector<QString> ids;
    for (const InvoiceContact& listedContact : listed) {
        ids.push_back(listedContact.id.value_or(QString()));
    }
    std::vector<QString> expected{u"aa"_qs, *contact.id};
    // The new contact's id is generated, so whether it sorts before or after "aa" is known just at
    // run time. The order is by id although the request asks for names, where Ada would precede
    // Zeki.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
}

TEST(InvoiceRecords, WriteDaysAsCalendarDaysAndReadNothingMissing) {
    Invoice invoice;
    invoice.id = u"i1"_qs;
    // A three-digit year must be padded to four, and the time of day is dropped.
    invoice.issueDate = DateTime::local(987, 1, 2, 23, 59);
    // 23:00 UTC on the last day of the year is already January in zones ahead of UTC. The expected
    // text keeps 2024-12-31, so the day must not be converted to local time first.
    invoice.dueDate = DateTime::utc(2024, 12, 31, 23);
    InvoiceItem line;
    line.quantity = 2;
    invoice.items = {line};
    EXPECT_EQ(invoice.toJson().dump(),
              R"({"id":"i1","issueDate":"0987-01-02","dueDate":"2024-12-31",)"
              R"("items":[{"quantity":2.0}]})");

    // A null items list reads as empty and missing fields stay unset instead of getting defaults.
    // The whole number 12 is accepted as an amount, and a bare day becomes local midnight.
    const Invoice read = Invoice::fromJson(
        Json{{"id", "x"}, {"issueDate", "2024-03-05"}, {"items", nullptr}, {"totalAmount", 12}});
    EXPECT_EQ(read.currency, std::nullopt);
    EXPECT_EQ(read.syncStatus, std::nullopt);
    EXPECT_TRUE(read.items.empty());
    EXPECT_EQ(read.totalAmount, 12.0);
    EXPECT_EQ(read.issueDate, DateTime::local(2024, 3, 5));
    // Wrong types raise instead of being converted or skipped: a text for the list, a number for
    // an item, and numeric texts for amounts, also inside an item.
    for (const Json& wrong : {Json{{"items", "none"}}, Json{{"items", Json::array({1})}},
                              Json{{"totalAmount", "7"}},
                              Json{{"items", Json::array({Json{{"vatRate", "20"}}})}}}) {
        EXPECT_THROW(Invoice::fromJson(wrong), JsonError) << wrong.dump();
    }
}

}  // namespace
