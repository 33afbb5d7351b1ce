/*
 * Exercises the form model without any widgets. Opening a form, for a create or on a stored
 * record, sets its values; typing, picking, choosing, attaching or autofilling changes them; check
 * then returns a message or nothing for one field, and collect builds the JSON to save. The two
 * are independent: collect also returns values that check refuses, so a caller has to check before
 * saving. Several tests pass the collected JSON through the demo policy type to see what a saved
 * record would really contain.
 */
#include "controllers/insurance/insurance_form.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/insurance_demo_setup.h"

namespace {

using Kind = InsuranceFieldKind;

// The second argument holds the defaults for a new record, so a create form begins with status
// AKTIF already chosen.
InsuranceForm demoForm() {
    return InsuranceForm(insuranceDemoFields(), Json{{"status", "AKTIF"}});
}

// Isolates one field with no defaults, so nothing but the typed text can affect the result.
InsuranceForm oneField(InsuranceField field) {
    return InsuranceForm({std::move(field)}, Json::object());
}

// --- checks and written values -------------------------------------------

struct FormNumberCase {
    const char* typed;
    bool required;
    // Empty when the text is acceptable.
    std::optional<QString> message;
    // Compared only when no message is expected, so the nullptr in the refused cases is just a
    // filler.
    Json written;
};

class InsuranceFormNumbers : public ::testing::TestWithParam<FormNumberCase> {};

TEST_P(InsuranceFormNumbers, AreCheckedAndWrittenAsFloatingPointNumbers) {
    const FormNumberCase& c = GetParam();
    InsuranceForm form = oneField({"premium", "Prim", Kind::Number, c.required});
    form.openCreate();
    form.setEditorText("premium", QString::fromUtf8(c.typed));

    EXPECT_EQ(form.check("premium"), c.message);
    if (!c.message) {
        EXPECT_EQ(form.collect()["premium"], c.written);
    }
}

// The dot groups thousands and the comma starts the decimals, so "1.500,75" becomes 1500.75 and
// "1.500" becomes 1500. A dot is still read as a decimal point in " 1500.5 ", which gives 1500.5.
// Broken grouping such as "15.00.0" is refused, as are "nan" and "inf", which a plain
// floating-point parser would accept. Blank text is an error only for a required field; otherwise
// it is written as null.
INSTANTIATE_TEST_SUITE_P(
    Typed, InsuranceFormNumbers,
    ::testing::Values(FormNumberCase{"1.500,75", false, std::nullopt, 1500.75},
                      FormNumberCase{"6.250,00", true, std::nullopt, 6250.0},
                      FormNumberCase{"1.500", false, std::nullopt, 1500.0},
                      FormNumberCase{"1,500,75", false, InsuranceForm::kNotANumber, nullptr},
                      FormNumberCase{"15.00.0", false, InsuranceForm::kNotANumber, nullptr},
                      FormNumberCase{"1500,75", false, std::nullopt, 1500.75},
                      FormNumberCase{" 1500.5 ", true, std::nullopt, 1500.5},
                      FormNumberCase{"nan", false, InsuranceForm::kNotANumber, nullptr},
                      FormNumberCase{"inf", false, InsuranceForm::kNotANumber, nullptr},
                      FormNumberCase{"-Infinity", false, InsuranceForm::kNotANumber, nullptr},
                      FormNumberCase{"12abc", false, InsuranceForm::kNotANumber, nullptr},
                      FormNumberCase{"", true, InsuranceForm::kRequired, nullptr},
                      FormNumberCase{"   ", false, std::nullopt, nullptr}));

struct FormTextCase {
    // Printed with a failing expectation to tell the cases apart.
    const char* name;
    Kind kind;
    bool required;
    PageMode mode;
    const char* typed;
    std::optional<QString> message;
    Json written;
};

class InsuranceFormTexts : public ::testing::TestWithParam<FormTextCase> {};

TEST_P(InsuranceFormTexts, AreCheckedByKindAndWrittenTrimmedOrAsNoneButPasswordsAsTyped) {
    const FormTextCase& c = GetParam();
    InsuranceForm form = oneField({"value", "Değer", c.kind, c.required});
    // A create starts without a record, while the other modes need one to open on. The mode
    // matters for passwords, which may stay empty on an update.
    if (c.mode == PageMode::Create) {
        form.openCreate();
    } else {
        form.openRecord(c.mode, Json{{"id", "r1"}});
    }
    form.setEditorText("value", QString::fromUtf8(c.typed));

    EXPECT_EQ(form.check("value"), c.message) << c.name;
    // Compared even when check reports a message, since collect does not validate. Indexing a
    // missing key gives null, so an expected nullptr matches a field written as null as well as
    // one left out.
    EXPECT_EQ(form.collect()["value"], c.written) << c.name;
}

// Text is trimmed, so " ABC " is written as "ABC" and two spaces count as missing. A password is
// taken as typed, so the same two spaces are a valid value. An empty required password passes on
// an update but not on a create.
INSTANTIATE_TEST_SUITE_P(
    Kinds, InsuranceFormTexts,
    ::testing::Values(
        FormTextCase{"required text blank", Kind::Text, true, PageMode::Create, "  ",
                     InsuranceForm::kRequired, nullptr},
        FormTextCase{"optional text empty", Kind::Text, false, PageMode::Create, "", std::nullopt,
                     nullptr},
        FormTextCase{"text trimmed", Kind::Text, true, PageMode::Create, " ABC ", std::nullopt,
                     "ABC"},
        FormTextCase{"markdown blank", Kind::Markdown, true, PageMode::Create, "\n ",
                     InsuranceForm::kRequired, nullptr},
        FormTextCase{"password empty on update", Kind::Password, true, PageMode::Update, "",
                     std::nullopt, nullptr},
        FormTextCase{"password empty on create", Kind::Password, true, PageMode::Create, "",
                     InsuranceForm::kRequired, nullptr},
        FormTextCase{"password of blanks on create", Kind::Password, true, PageMode::Create,
                     "  ", std::nullopt, "  "}));

TEST(InsuranceForm, ARequiredDateIsMissingUntilPickedThenStoredAsIsoAndShownAsTheDay) {
    InsuranceForm form = oneField({"dueDate", "Vade", Kind::Date, true});
    form.openCreate();
    EXPECT_EQ(form.check("dueDate"), InsuranceForm::kRequired);

    form.pickDate("dueDate", QDate(2026, 3, 5));

    EXPECT_EQ(form.check("dueDate"), std::nullopt);
    EXPECT_EQ(form.editorText("dueDate"), "05.03.2026");
    EXPECT_EQ(form.collect()["dueDate"], "2026-03-05");
    // The picker starts from the day already chosen.
    EXPECT_EQ(form.pickStart("dueDate"), QDate(2026, 3, 5));
}

TEST(InsuranceForm, AStoredDateOpensAsItsDayAndAnUnreadableOneAsNothingKeptUntilPicked) {
    InsuranceForm form = oneField({"dueDate", "Vade", Kind::Date, true});
    // The time part of the stored value plays no role in the shown day.
    form.openRecord(PageMode::Update, Json{{"dueDate", "2024-12-31T00:00:00"}});
    EXPECT_EQ(form.editorText("dueDate"), "31.12.2024");

    form.openRecord(PageMode::Update, Json{{"dueDate", "yarın"}});
    EXPECT_EQ(form.editorText("dueDate"), "");
    EXPECT_EQ(form.check("dueDate"), InsuranceForm::kRequired);
    // The editor is empty and check asks for a date, yet the original text is still collected, so
    // opening a record does not destroy a value the form cannot read.
    EXPECT_EQ(form.collect()["dueDate"], "yarın");
}

TEST(InsuranceForm, AnUnknownStoredChoiceShowsNoSelectionAndIsSavedUnchangedWhenUntouched) {
    InsuranceForm form = demoForm();
    // ESKI is not among the choices offered, so nothing is selected although the record has a
    // value.
    form.openRecord(PageMode::Update, Json{{"id", "p1"}, {"status", "ESKI"}});
    EXPECT_EQ(form.chosen("status"), std::nullopt);
    // Required: the user has to choose one before saving.
    EXPECT_EQ(form.check("status"), InsuranceForm::kRequired);
    EXPECT_EQ(form.collect()["status"], "ESKI");

    InsuranceField optional{"status", "Durum", Kind::Choice};
    optional.allowEmpty = true;
    optional.options = [] { return QList<InsuranceChoice>{{"AKTIF", "Aktif"}}; };
    InsuranceForm loose = oneField(optional);
    loose.openRecord(PageMode::Update, Json{{"status", "ESKI"}});
    // The same unknown value passes here because the field is optional, and it is again collected
    // unchanged.
    EXPECT_EQ(loose.check("status"), std::nullopt);
    EXPECT_EQ(loose.collect()["status"], "ESKI");
    // Allowing an empty choice puts an extra entry at the front of the list, ahead of the real
    // options.
    EXPECT_EQ(loose.entries("status").front().label, InsuranceForm::kEmptyChoice);

    // Choosing the empty entry is an edit, unlike leaving the field alone: ESKI is now replaced by
    // null.
    loose.choose("status", std::nullopt);
    EXPECT_EQ(loose.collect()["status"], nullptr);
    loose.choose("status", u"AKTIF"_qs);
    EXPECT_EQ(loose.chosen("status"), u"AKTIF"_qs);
}

TEST(InsuranceForm, AnUpdateOfAWholePremiumShowsItAsTheListDoesAndSavesItUnchanged) {
    InsuranceDemoPolicy stored;
    stored.id = "p1";
    // A whole amount is the delicate case, because it could turn into an integer on its way
    // through the form. Here 1500 is shown as "1.500,00" and has to be collected as 1500.0.
    stored.setAmount("premium", Decimal::fromInteger(1500));
    InsuranceForm form = demoForm();
    form.openRecord(PageMode::Update, stored.toJson());

    EXPECT_EQ(form.editorText("premium"), "1.500,00");
    const Json written = form.collect();
    EXPECT_EQ(written["premium"], Json(1500.0));
    // Needed next to the comparison above, since JSON numbers compare by value and an integer 1500
    // would equal 1500.0.
    EXPECT_TRUE(written["premium"].is_number_float());
    const InsuranceDemoPolicy saved = InsuranceDemoPolicy::fromJson(written);
    EXPECT_EQ(saved.amount("premium"), Decimal::fromInteger(1500));
    // The id is carried through from the opened record, so the saved JSON still addresses the same
    // policy.
    EXPECT_EQ(saved.id, "p1");
}

TEST(InsuranceForm, APasswordNeverOpensWithTheStoredOneAndLeftEmptyIsNotWritten) {
    InsuranceForm form = demoForm();
    form.openRecord(PageMode::Update,
                    Json{{"id", "p1"}, {"portalPassword", "gizli"}, {"policyNo", "A-1"}});
    // The stored password is dropped on opening, both from the editor and from the form's values,
    // so it cannot be shown or sent back by accident.
    EXPECT_EQ(form.editorText("portalPassword"), "");
    EXPECT_FALSE(form.values().contains("portalPassword"));

    const InsuranceDemoPolicy saved = InsuranceDemoPolicy::fromJson(form.collect());
    EXPECT_FALSE(saved.toJson().contains("portalPassword"));

    // Kept exactly: spaces may be part of a password.
    form.setEditorText("portalPassword", " yeni ");
    EXPECT_EQ(InsuranceDemoPolicy::fromJson(form.collect()).text("portalPassword"), u" yeni "_qs);
    form.togglePassword("portalPassword");
    EXPECT_TRUE(form.isPasswordShown("portalPassword"));

    // Closing forgets the typed password, and the next opening hides the field again even though
    // it was switched to visible before.
    form.close();
    EXPECT_EQ(form.editorText("portalPassword"), "");
    EXPECT_FALSE(form.values().contains("portalPassword"));
    form.openCreate();
    EXPECT_FALSE(form.isPasswordShown("portalPassword"));
}

TEST(InsuranceForm, ACreateFormStartsFromTheDefaultsWithTheExtraValuesOverThem) {
    InsuranceForm form = demoForm();
    // Extra values are laid over the defaults key by key: status is not among them and stays
    // AKTIF. The integer 250 is formatted like any other amount, as "250,00".
    form.openCreate(Json{{"policyNo", "P-9"}, {"premium", 250}});
    EXPECT_EQ(form.values()["status"], "AKTIF");
    EXPECT_EQ(form.editorText("policyNo"), "P-9");
    EXPECT_EQ(form.editorText("premium"), "250,00");
    EXPECT_EQ(form.chosen("status"), u"AKTIF"_qs);
    EXPECT_EQ(form.mode(), PageMode::Create);
}

TEST(InsuranceForm, AFileCaptionFollowsTheUploadTheAttachmentAndItsRemoval) {
    InsuranceForm form = demoForm();
    form.openRecord(PageMode::Update, Json{{"documentId", "f-old"}});
    // The record holds only the file's id, so a general caption stands in until a name is known
    // for it.
    EXPECT_EQ(form.fileCaption("documentId"), InsuranceForm::kStoredDocument);

    // While this is set, the upload caption wins over the stored document. It has to be cleared
    // after attaching for the new file name to appear.
    form.setUploading(u"documentId"_qs);
    EXPECT_EQ(form.fileCaption("documentId"), InsuranceForm::kUploading);
    form.attachFile("documentId", "f-new", "police.pdf");
    form.setUploading(std::nullopt);
    EXPECT_EQ(form.fileCaption("documentId"), "police.pdf");
    EXPECT_EQ(form.check("documentId"), std::nullopt);

    form.removeFile("documentId");
    EXPECT_EQ(form.fileCaption("documentId"), InsuranceForm::kNoDocument);
    // Removing the file takes the key out of the saved record entirely.
    EXPECT_FALSE(InsuranceDemoPolicy::fromJson(form.collect()).toJson().contains("documentId"));

    // Names handed over by a host survive further openings.
    form.rememberFileNames({{"f-old", "eski.pdf"}});
    form.openRecord(PageMode::Update, Json{{"documentId", "f-old"}});
    EXPECT_EQ(form.fileCaption("documentId"), "eski.pdf");
}

// The star depends on the kind as well as the required flag: a required file keeps its plain
// label.
TEST(InsuranceForm, RequiredLabelsEndInAStarExceptAFiles) {
    EXPECT_EQ((InsuranceField{"a", "Ad", Kind::Text, true}.shownLabel()), "Ad *");
    EXPECT_EQ((InsuranceField{"a", "Ad", Kind::Text, false}.shownLabel()), "Ad");
    EXPECT_EQ((InsuranceField{"f", "PDF", Kind::File, true}.shownLabel()), "PDF");
}

// --- autofill ----------------------------------------------------------------

TEST(InsuranceFormAutofill, FillsTheKnownEmptyFieldsAndCountsThem) {
    InsuranceForm form = demoForm();
    form.openCreate();

    // Of the four keys two count: policyNo and premium. The unknownKey entry has no field and is
    // not stored, and customer is null, so there is nothing to fill in.
    const int filled = form.autofill(
        Json{{"policyNo", "PDF-7"}, {"premium", 1200.5}, {"unknownKey", "x"}, {"customer", nullptr}});

    EXPECT_EQ(filled, 2);
    EXPECT_EQ(InsuranceForm::autofillMessage(filled),
              "2 alan PDF'ten dolduruldu, lütfen kontrol edin.");
    EXPECT_EQ(form.editorText("policyNo"), "PDF-7");
    EXPECT_EQ(form.editorText("premium"), "1.200,50");
    EXPECT_FALSE(form.values().contains("unknownKey"));
}

TEST(InsuranceFormAutofill, KeepsWhatTheUserTypedBeforeAttaching) {
    InsuranceForm form = demoForm();
    form.openCreate();
    form.setEditorText("policyNo", "ELLE-1");

    // The policy number already has typed text and is skipped, so only the premium is filled and
    // the count is 1, not 2.
    EXPECT_EQ(form.autofill(Json{{"policyNo", "PDF-7"}, {"premium", 900}}), 1);

    EXPECT_EQ(form.editorText("policyNo"), "ELLE-1");
    EXPECT_EQ(form.collect()["policyNo"], "ELLE-1");
    // The default status is a value too.
    EXPECT_EQ(form.autofill(Json{{"status", "IPTAL"}}), 0);
}

TEST(InsuranceFormAutofill, ShowsDatesAsDaysAndSkipsOnesItCannotRead) {
    InsuranceForm form = demoForm();
    form.openCreate();
    // An unreadable date is neither counted nor stored. The field stays empty, which is why the
    // next call can still fill it and returns 1.
    EXPECT_EQ(form.autofill(Json{{"dueDate", "tarih yok"}}), 0);
    EXPECT_EQ(form.autofill(Json{{"dueDate", "2026-03-05"}}), 1);
    EXPECT_EQ(form.editorText("dueDate"), "05.03.2026");
    EXPECT_EQ(form.check("dueDate"), std::nullopt);
}

TEST(InsuranceFormAutofill, AnEmptyAnswerAsksForTheFieldsByHand) {
    InsuranceForm form = demoForm();
    form.openCreate();
    EXPECT_EQ(form.autofill(Json::object()), 0);
    // A null answer is handled like an empty object, so callers need no check of their own before
    // passing it on.
    EXPECT_EQ(form.autofill(Json(nullptr)), 0);
    EXPECT_EQ(InsuranceForm::autofillMessage(0),
              "PDF'ten alan okunamadı; bilgileri elle girin.");
}

}  // namespace
