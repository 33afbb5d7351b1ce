// The invoices page and the recipients page under the offscreen platform
// against the test server with real boxes: the cards and their buttons by
// state and right, the form's lines, creations refused by the server, the
// XML export and its file name, and the recipient dialog's checks.

#include "screens/finance/invoice_contacts_screen.h"
#include "screens/finance/invoice_screen.h"

#include <QComboBox>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "controllers/admin/business_controller.h"
#include "controllers/finance/invoice_contact_controller.h"
#include "controllers/finance/invoice_controller.h"
#include "support/background_work.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/recording_file_dialogs.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_recorder.h"
#include "util/xml_document.h"
#include "widgets/app_button.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_new_button.h"
#include "widgets/elided_label.h"
#include "widgets/pill_label.h"
#include "widgets/finance/invoice_contact_dialog.h"
#include "widgets/finance/invoice_form_sheet.h"

namespace {

// The row has no invoice number and no lines; a test that needs a number adds it. The contact id
// k1 is the id of the recipient below, which lets an export find the recipient's details.
Json invoicePageRow(const std::string& id, const char* status, const char* currency = "TRY") {
    return Json{{"id", id},         {"passive", false},        {"businessId", "b1"},
                {"contactId", "k1"}, {"contactName", "Ada Ltd"}, {"issueDate", "2024-03-05"},
                {"currency", currency}, {"syncStatus", status}, {"totalAmount", 150},
                {"items", Json::array()}};
}

const Json kInvoiceRecipient{{"id", "k1"}, {"passive", false}, {"businessId", "b1"},
                      {"name", "Ada Ltd"}, {"taxNumber", "1234567890"}};

// Pages are created without arguments, so the fixture places its own controllers, bank settings
// and file dialogs in the registry for them. Each override is declared after the object it refers
// to and is therefore destroyed before it.
class InvoicePages : public OfflineFixture, public ScreenTestWindow {
protected:
    InvoicePages() : ScreenTestWindow(900, 900) {}

    void SetUp() override {
        signIn();
        // The call is static, so the cached day belongs to the process and not to the fixture.
        // Dropping it keeps one test's rates out of the next.
        CurrencyService::forgetCachedDay();
        grant("Editor");
        // Name, tax number and address are all filled in because the XML export refuses a business
        // that lacks one of them.
        server.seed("/business", {Json{{"id", "b1"}, {"name", "Velkora"}, {"taxNumber", "1234567890"},
                                       {"address", "Moda Cad. 5"}}});
    }
    void TearDown() override {
        // The pages go while the controllers, which are members, still exist. Only direct children
        // are listed, since each deletes its own children; a recursive list would still hold those
        // pointers and delete them a second time.
        qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        waitForBackgroundWork();
    }

    // Replaces the permissions given before, so calling it with "Viewer" takes the editor's rights
    // away.
    void grant(const char* role) {
        session.currentPermissions = UserPermissions::fromClaims(
            {u"/BUSINESS_b1/FinanceManager/"_qs + QString::fromLatin1(role)}, {});
    }

    template <typename Page>
    Page* open() {
        auto* page = show(new Page);
        auto* pages = page->template findChild<QStackedWidget*>();
        // The stack's index 1 is the sign that the page has left its first state and can be
        // searched. The check doesn't stop the test, so the page is returned even when the wait
        // runs out.
        EXPECT_TRUE(waitUntil([pages] { return pages->currentIndex() == 1; }));
        return page;
    }
    // Widgets of a rebuilt list go later: only the current ones count.
    template <typename W = QWidget>
    QList<W*> named(const char* name) {
        // Widgets waiting for deletion are destroyed inside this call, so a pointer kept from
        // before a rebuild must not be used after it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.findChildren<W*>(QString::fromLatin1(name));
    }
    // An AppNewButton is a wrapper, and the click has to go to the button inside it. Any other
    // widget passed here must be a QAbstractButton, because the second cast is used without a
    // check.
    void press(QWidget* newOrIcon) {
        if (auto* button = qobject_cast<AppNewButton*>(newOrIcon)) {
            button->button()->click();
        } else {
            qobject_cast<QAbstractButton*>(newOrIcon)->click();
        }
    }

    // Adds a recipient through the page's dialog with what is typed.
    void addThroughDialog(InvoiceContactsScreen* page, const QString& name, const QString& email) {
        // The coroutine stops at the open dialog, so the task is kept while the fields are filled
        // in and is run to its end only after save().
        QCoro::Task<> adding = page->addContact();
        auto* dialog = waitForDialog<InvoiceContactDialog>();
        // In a helper this leaves only the helper: the calling test goes on with the failure
        // recorded.
        ASSERT_NE(dialog, nullptr);
        dialog->nameField()->setText(name);
        dialog->emailField()->setText(email);
        dialog->save();
        runCoroutine(std::move(adding));
    }

    // Sends the requests for exchange rates to the test server instead of the bank's own address.
    CentralBankSettings bank{QString::fromStdString(server.baseUrl())};
    Registry::ScopedOverride<CentralBankSettings> bankOverride{bank};
    InvoiceService invoiceService;
    InvoiceController invoices{invoiceService};
    InvoiceContactService contactService;
    InvoiceContactController contacts{contactService};
    BusinessService businessService;
    BusinessRevenueHourService hourService;
    BusinessController businesses{businessService, hourService};
    Registry::ScopedOverride<InvoiceController> invoicesOverride{invoices};
    Registry::ScopedOverride<InvoiceContactController> contactsOverride{contacts};
    Registry::ScopedOverride<BusinessController> businessesOverride{businesses};
    // Stands in for the file dialogs: a test puts the paths to answer with in saveChoices and
    // reads from saved what was asked.
    RecordingFileDialogs dialogs;
    Registry::ScopedOverride<FileDialogs> dialogsOverride{dialogs};
    SnackBarRecorder bars{&window};
    QTemporaryDir saveFolder;
};

// A null currency means an invoice without one. A missing selling rate means that the case adds no
// rate of its own to the table.
struct InvoiceLiraCase {
    const char* currency;
    std::optional<double> total;
    std::optional<double> selling;
    std::optional<QString> shown;
};

TEST(InvoiceLira, ComesFromTheExactProductOfTotalAndSellingRate) {
    // 150 × 36.082 gives 5.412,30. The second case is about rounding: the double nearest to 1.005
    // lies slightly below it, so rounding its binary value would give 1,00, while the decimal
    // value as written gives 1,01. The other cases show nothing: lira needs no equivalent even
    // with a rate of 1, and a missing total, rate or currency leaves nothing to multiply.
    const InvoiceLiraCase cases[] = {
        {"USD", 150, 36.082, u"≈ 5.412,30 ₺"_qs},
        {"EUR", 1.005, 1, u"≈ 1,01 ₺"_qs},
        {"TRY", 150, 1, std::nullopt},
        {"USD", std::nullopt, 36.0, std::nullopt},
        {"GBP", 10, std::nullopt, std::nullopt},
        {nullptr, 10, 2, std::nullopt},
    };
    for (const InvoiceLiraCase& c : cases) {
        Invoice invoice;
        invoice.currency = c.currency ? std::optional<QString>(QString::fromLatin1(c.currency))
                                      : std::nullopt;
        invoice.totalAmount = c.total;
        // USD and EUR are in the table from the start, but GBP is not, which makes the GBP case
        // one without a rate.
        TcmbRates rates{{u"USD"_qs, {36.082}}, {u"EUR"_qs, {1.0}}};
        if (c.selling && c.currency) {
            rates[QString::fromLatin1(c.currency)] = TcmbRate{c.selling};
        }
        EXPECT_EQ(InvoiceScreen::tlEquivalent(invoice, rates), c.shown)
            << (c.currency ? c.currency : "none");
    }    // A total beyond what Decimal holds still shows a figure, not a crash.
    Invoice huge;
    huge.currency = u"USD"_qs;
    huge.totalAmount = 1e40;
    const std::optional<QString> shown =
        InvoiceScreen::tlEquivalent(huge, TcmbRates{{u"USD"_qs, {36.082}}});
    ASSERT_TRUE(shown);
    // 1e40 × 36.082 is 3.6082e41. Only the leading digits and the lira sign are checked, so the
    // number of digits and the way the exponent is written stay open.
    EXPECT_TRUE(shown->startsWith(u"≈ 3.6082") && shown->endsWith(u" ₺")) << shown->toStdString();
}

TEST(InvoiceFileName, GoesThroughTheServerFileNameRule) {
    // Slashes, backslashes and colons become underscores, control characters vanish and dots at
    // the front are dropped: "..\..\etc" loses its first two dots and turns into "_.._etc". A
    // number of which nothing remains, like "..", ends as fatura.xml. Dots inside a name stay, as
    // in ARS.2024.
    const std::pair<const char*, const char*> cases[] = {
        {"A/B:1", "A_B_1.xml"},
        {"..\\..\\etc", "_.._etc.xml"},
        {"FA\x01\n-7", "FA-7.xml"},
        {"ARS.2024", "ARS.2024.xml"},
        {"..", "fatura.xml"},
        {"", "fatura.xml"},
    };
    for (const auto& [number, expected] : cases) {
        Invoice invoice;
        invoice.invoiceNumber = QString::fromLatin1(number);
        EXPECT_EQ(InvoiceScreen::suggestedFileName(invoice), QString::fromLatin1(expected)) << number;
    }
    // Here the number is missing altogether and the id takes its place.
    Invoice unnumbered;
    unnumbered.id = u"0a1b-2c"_qs;
    EXPECT_EQ(InvoiceScreen::suggestedFileName(unnumbered), u"0a1b-2c.xml"_qs);
}

TEST(InvoiceFormNumbers, ReadACommaAsAPointAndRefuseWhatDoesNotRead) {
    // The fallback is for blank text only: "" with 0 reads as 0, while "abc" gives no number
    // although its fallback is 1. In "1.234,5" the comma becomes a second point, so the text is
    // refused and not taken for a number with thousands.
    const std::tuple<const char*, double, std::optional<double>> cases[] = {
        {"1,5", 1, 1.5}, {" 18 ", 20, 18.0}, {"", 0, 0.0}, {"  ", 1, 1.0},
        {"abc", 1, std::nullopt}, {"1.234,5", 0, std::nullopt}, {"2.25", 0, 2.25},
    };
    for (const auto& [text, fallback, expected] : cases) {
        EXPECT_EQ(InvoiceFormSheet::readNumber(QString::fromLatin1(text), fallback), expected)
            << text;
    }
}

TEST_F(InvoicePages, AReaderSeesNoCreateOrCloudButtonsButMayDownload) {
    grant("Viewer");
    server.seed("/invoice", {invoicePageRow("i1", "DRAFT"), invoicePageRow("i2", "FAILED")});
    open<InvoiceScreen>();
    // named() finds hidden widgets as well, so an empty result means that the button was never
    // created, not merely hidden.
    EXPECT_TRUE(named("invoiceCreateButton").isEmpty());
    EXPECT_TRUE(named("invoiceSyncButton").isEmpty());
    EXPECT_EQ(named("invoiceDownloadButton").size(), 2);
}

TEST_F(InvoicePages, ASyncedCardHasNoCloudButtonAndAFailedOneKeepsIt) {
    server.seed("/invoice", {invoicePageRow("i1", "SYNCED"), invoicePageRow("i2", "FAILED"),
                             invoicePageRow("i3", "PENDING", "USD")});
    open<InvoiceScreen>();
    const auto cards = named("invoiceCard");
    ASSERT_EQ(cards.size(), 3);
    // The entries follow the order of the seeded rows. A pending invoice carries the same label as
    // a draft, and of the three only the sent one has lost its cloud button.
    const std::vector<std::pair<QString, bool>> expected{
        {u"Gönderildi"_qs, false}, {u"Başarısız"_qs, true}, {u"Taslak"_qs, true}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cards[i]->findChild<PillLabel*>(u"invoiceStatus"_qs)->text(), expected[i].first);
        EXPECT_EQ(cards[i]->findChild<QWidget*>(u"invoiceSyncButton"_qs) != nullptr,
                  expected[i].second);
    }
    EXPECT_EQ(cards[2]->findChild<ElidedLabel*>(u"invoiceAmount"_qs)->text(),
              u"05.03.2024 · 150,00 USD"_qs);
}

TEST_F(InvoicePages, WithoutRecipientsCreatingShowsTheMessageAndNoForm) {
    // No recipient is seeded, so the list of recipients is empty when the button is pressed.
    open<InvoiceScreen>();
    press(named("invoiceCreateButton").at(0));
    EXPECT_TRUE(bars.contains(
        u"Fatura oluşturmadan önce Fatura Alıcıları ekranından bir müşteri ekleyin."_qs));
    EXPECT_EQ(topDialog<InvoiceFormSheet>(), nullptr);
}

// Holds the texts exactly as they are typed, so that rows can carry commas, blanks or words that
// are no number.
struct InvoiceFormRow {
    const char* product;
    const char* quantity;
    const char* price;
    const char* vat;
};

class InvoiceFormRows : public InvoicePages {
protected:
    InvoiceFormSheet* openForm() {
        // The page opens no form while there are no recipients, so one has to be on the server
        // before the page loads.
        server.seed("/invoice-contact", {kInvoiceRecipient});
        open<InvoiceScreen>();
        press(named("invoiceCreateButton").at(0));
        return waitForDialog<InvoiceFormSheet>();
    }
    void fill(InvoiceFormSheet* sheet, const std::vector<InvoiceFormRow>& rows) {
        // A new sheet already has one row, so three rows need two additions. They are all added
        // before the first is filled, so no row is held while the list still grows.
        for (size_t i = 1; i < rows.size(); ++i) {
            sheet->addItemRow();
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& row = sheet->rows()[qsizetype(i)];
            row.product->setText(QString::fromUtf8(rows[i].product));
            row.quantity->setText(QString::fromLatin1(rows[i].quantity));
            row.unitPrice->setText(QString::fromLatin1(rows[i].price));
            row.vatRate->setText(QString::fromLatin1(rows[i].vat));
        }
    }
};

TEST_F(InvoiceFormRows, BecomeLinesReadWithACommaAndEmptyFieldsKeepTheirDefaults) {
    InvoiceFormSheet* sheet = openForm();
    ASSERT_NE(sheet, nullptr);
    // The first row must come out trimmed as Kitap, 1.5, 12.4 and 18. The second has numbers but
    // no product and is dropped. The third has only a product and gets the defaults: quantity 1,
    // price 0 and VAT 20. Three rows therefore make two lines.
    fill(sheet, {{" Kitap ", "1,5", "12,40", "18"}, {"", "2", "3", "1"}, {"Kalem", "", "", ""}});
    sheet->numberField()->setText(u"  "_qs);
    // A fixed date keeps the expected issueDate independent of the day on which the test runs.
    sheet->setInvoiceDate(QDate(2024, 3, 5));
    runCoroutine(sheet->submit());
    const auto posts = server.requestsTo("POST", "/invoice");
    ASSERT_EQ(posts.size(), 1u);
    const Json sent = posts[0].json();
    EXPECT_EQ(sent["contactId"], "k1");
    EXPECT_EQ(sent["contactName"], "Ada Ltd");
    EXPECT_EQ(sent["issueDate"], "2024-03-05");
    EXPECT_EQ(sent["currency"], "TRY");
    EXPECT_EQ(sent["description"], "");
    // A number of blanks only is left out of the request, whereas the untouched description is
    // sent as an empty text.
    EXPECT_FALSE(sent.contains("invoiceNumber"));
    ASSERT_EQ(sent["items"].size(), 2u);
    EXPECT_EQ(sent["items"][0]["productName"], "Kitap");
    EXPECT_EQ(sent["items"][0]["quantity"], 1.5);
    EXPECT_EQ(sent["items"][0]["unitPrice"], 12.4);
    EXPECT_EQ(sent["items"][0]["vatRate"], 18.0);
    EXPECT_EQ(sent["items"][1]["quantity"], 1.0);
    EXPECT_EQ(sent["items"][1]["unitPrice"], 0.0);
    EXPECT_EQ(sent["items"][1]["vatRate"], 20.0);
    EXPECT_TRUE(waitUntil([this] { return bars.contains(u"Fatura oluşturuldu."_qs); }));
}

// An unreadable price is not replaced by a default as an empty one is. The whole save stops before
// a request is made, and the sheet stays on top so that the text can be corrected.
TEST_F(InvoiceFormRows, ANumberThatDoesNotReadStopsTheSave) {
    InvoiceFormSheet* sheet = openForm();
    ASSERT_NE(sheet, nullptr);
    fill(sheet, {{"Kitap", "1", "abc", "20"}});
    runCoroutine(sheet->submit());
    EXPECT_TRUE(server.requestsTo("POST", "/invoice").empty());
    EXPECT_TRUE(bars.contains(u"Lütfen geçerli bir sayı girin"_qs));
    EXPECT_EQ(topDialog<InvoiceFormSheet>(), sheet);
}

TEST_F(InvoiceFormRows, ARowWithoutProductSavesAnInvoiceWithoutLines) {
    InvoiceFormSheet* sheet = openForm();
    ASSERT_NE(sheet, nullptr);
    // The only row can't be removed, so the form never drops below one row. Left without a
    // product, that row still counts as no line, and the invoice is sent with an empty list.
    EXPECT_FALSE(sheet->rows()[0].remove->isEnabled());
    runCoroutine(sheet->submit());
    const auto posts = server.requestsTo("POST", "/invoice");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_TRUE(posts[0].json()["items"].empty());
}

TEST_F(InvoiceFormRows, ARefusedCreationShowsTheServersMessageAndKeepsTheSheet) {
    // Scripted before the form is opened, so that it is in place when submit() sends its request.
    // The server's sentence must reach the user unchanged.
    server.script("POST", "/invoice", ScriptedResponse::json(422, {{"message", "Tarih geçersiz"}}));
    InvoiceFormSheet* sheet = openForm();
    ASSERT_NE(sheet, nullptr);
    runCoroutine(sheet->submit());
    EXPECT_TRUE(bars.contains(u"Tarih geçersiz"_qs));
    EXPECT_EQ(topDialog<InvoiceFormSheet>(), sheet);
}

TEST_F(InvoicePages, AnExportWithoutBusinessAddressIsRefusedAndTheButtonsComeBack) {
    // Seeds b1 again, this time without the address that SetUp gave it.
    server.seed("/business", {Json{{"id", "b1"}, {"name", "Velkora"}, {"taxNumber", "1234567890"}}});
    server.seed("/invoice", {invoicePageRow("i1", "DRAFT")});
    auto* page = open<InvoiceScreen>();
    runCoroutine(page->exportUblXml(invoices.invoices().at(0)));
    EXPECT_TRUE(bars.contains(
        u"XML üretilemedi: Invalid argument(s): İşletme vergi bilgileri eksik: Vergi/T.C. Kimlik "
        "No, Ünvan ve Adres alanlarını İşletme Yönetimi ekranından doldurun."_qs))
        << bars.messages().join(u'|').toStdString();
    // The check comes before the question for a path, so a refused export never opens the save
    // dialog.
    EXPECT_TRUE(dialogs.saved.isEmpty());
    // The exporting state has to end on failure too; otherwise the download buttons would stay
    // disabled after the first refusal.
    EXPECT_FALSE(page->isExporting());
    EXPECT_TRUE(named("invoiceDownloadButton").at(0)->isEnabled());
}

TEST_F(InvoicePages, AnExportSavesTheDocumentUnderTheChosenPathWithASafeSuggestedName) {
    // The invoice row carries only the recipient's id and name. The tax number for the document
    // has to be looked up among the recipients.
    server.seed("/invoice-contact", {kInvoiceRecipient});
    Json numbered = invoicePageRow("i1", "DRAFT");
    numbered["invoiceNumber"] = "A/B:1";
    server.seed("/invoice", {numbered});
    auto* page = open<InvoiceScreen>();
    const QString path = saveFolder.filePath(u"fatura.xml"_qs);
    // The user's choice is set in advance. It differs from the suggested A_B_1.xml, which shows
    // that the file goes where the dialog says and not to the suggested name.
    dialogs.saveChoices = {path};
    runCoroutine(page->exportUblXml(invoices.invoices().at(0)));
    ASSERT_EQ(dialogs.saved.size(), 1);
    EXPECT_EQ(dialogs.saved[0].suggestedName, u"A_B_1.xml"_qs);
    EXPECT_EQ(dialogs.saved[0].title, u"UBL-TR Fatura XML"_qs);
    EXPECT_TRUE(bars.contains(u"UBL-TR XML kaydedildi: "_qs + path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<XmlDocument> document = XmlDocument::parse(file.readAll());
    ASSERT_TRUE(document);
    // The first registration name in the document is the business's own, since the invoice's
    // recipient is called Ada Ltd.
    EXPECT_EQ(document->text(document->first(u"RegistrationName")), u"Velkora"_qs);
    // The recipient's details come from the recipients list.
    EXPECT_EQ(document->all(u"PartyIdentification").size(), 2u);
}

TEST(InvoiceContactSubtitle, IsTheTaxNumberElseTheEmail) {
    EXPECT_EQ(InvoiceContactsScreen::subtitleOf(u"1234567890"_qs, u"a@b.c"_qs), u"1234567890"_qs);
    // An empty tax number still counts as one, so the subtitle stays empty. Only a missing tax
    // number lets the email take its place.
    EXPECT_EQ(InvoiceContactsScreen::subtitleOf(u""_qs, u"a@b.c"_qs), u""_qs);
    EXPECT_EQ(InvoiceContactsScreen::subtitleOf(std::nullopt, u"a@b.c"_qs), u"a@b.c"_qs);
    EXPECT_EQ(InvoiceContactsScreen::subtitleOf(std::nullopt, std::nullopt), u""_qs);
}

TEST_F(InvoicePages, RecipientsAreListedWithTheirSubtitles) {
    // The three recipients have a tax number, an empty one and none at all. Only the last falls
    // back to its email, although the second has an email as well.
    server.seed("/invoice-contact",
                {kInvoiceRecipient,
                 Json{{"id", "k2"}, {"passive", false}, {"businessId", "b1"}, {"name", "Bora"},
                      {"taxNumber", ""}, {"email", "b@x.tr"}},
                 Json{{"id", "k3"}, {"passive", false}, {"businessId", "b1"}, {"name", "Cem"},
                      {"email", "c@x.tr"}}});
    open<InvoiceContactsScreen>();
    QStringList subtitles;
    for (auto* label : named<ElidedLabel>("contactSubtitle")) {
        subtitles << label->text();
    }
    EXPECT_EQ(subtitles, (QStringList{u"1234567890"_qs, u""_qs, u"c@x.tr"_qs}));
}

TEST_F(InvoicePages, TheRecipientDialogRefusesABlankNameAndANineDigitNumber) {
    open<InvoiceContactsScreen>();
    press(named("contactAddButton").at(0));
    auto* dialog = waitForDialog<InvoiceContactDialog>();
    ASSERT_NE(dialog, nullptr);
    // Three blanks count as no name. Both fields are wrong at once, and each has to show its own
    // message after a single save().
    dialog->nameField()->setText(u"   "_qs);
    dialog->taxNumberField()->setText(u"123456789"_qs);
    dialog->save();
    EXPECT_EQ(dialog->nameField()->errorText(), u"Zorunlu alan"_qs);
    EXPECT_EQ(dialog->taxNumberField()->errorText(),
              u"VKN 10, T.C. Kimlik No 11 haneli olmalıdır"_qs);
    EXPECT_EQ(topDialog<InvoiceContactDialog>(), dialog);
    // The dialog is closed by hand so that the page's waiting coroutine can finish. The background
    // work is then awaited, because a request still under way would escape the check that follows.
    dialog->dismiss(false);
    waitForBackgroundWork();
    EXPECT_TRUE(server.requestsTo("POST", "/invoice-contact").empty());
}

// Name and email are trimmed before sending. The fields left empty are treated differently: the
// tax number goes out as an empty text, while IBAN and tax office are left out of the request.
TEST_F(InvoicePages, AnAddedRecipientIsSavedAsACompanyWithoutAnEmptyIban) {
    addThroughDialog(open<InvoiceContactsScreen>(), u"  Deniz A.Ş. "_qs, u" d@x.tr "_qs);
    const auto posts = server.requestsTo("POST", "/invoice-contact");
    ASSERT_EQ(posts.size(), 1u);
    const Json sent = posts[0].json();
    EXPECT_EQ(sent["name"], "Deniz A.Ş.");
    EXPECT_EQ(sent["contactType"], "COMPANY");
    EXPECT_EQ(sent["taxNumber"], "");
    EXPECT_EQ(sent["email"], "d@x.tr");
    EXPECT_FALSE(sent.contains("iban"));
    EXPECT_FALSE(sent.contains("taxOffice"));
    EXPECT_TRUE(bars.contains(u"Müşteri eklendi."_qs));
    EXPECT_EQ(named("contactRow").size(), 1);
}

TEST_F(InvoicePages, ARefusedRecipientIsShownAndNotListed) {
    server.script("POST", "/invoice-contact", ScriptedResponse::json(409, {{"message", "Zaten var"}}));
    addThroughDialog(open<InvoiceContactsScreen>(), u"Deniz"_qs, QString());
    EXPECT_TRUE(bars.contains(u"Zaten var"_qs));
    // Both messages are checked, since a page that showed the refusal and then reported success
    // anyway would pass the first check alone.
    EXPECT_FALSE(bars.contains(u"Müşteri eklendi."_qs));
    EXPECT_EQ(named("contactRow").size(), 0);
}

TEST_F(InvoicePages, AReaderSeesRecipientsButNoAddButton) {
    grant("Viewer");
    server.seed("/invoice-contact", {kInvoiceRecipient});
    open<InvoiceContactsScreen>();
    // A viewer may read the list, so the recipient's row must be there even though the button is
    // not.
    EXPECT_TRUE(named("contactAddButton").isEmpty());
    EXPECT_EQ(named("contactRow").size(), 1);
}

}  // namespace
