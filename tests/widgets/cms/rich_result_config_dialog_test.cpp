// The rich-result dialog over a window: each type's form writes every value
// back as text, keeps keys it does not show, and refuses to save without the
// choice it needs.

#include "widgets/cms/rich_result_config_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>

#include "../component_test_fixture.h"
#include "util/console.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_form_field.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/overlay_dialog.h"

namespace {

// Compared without key order.
nlohmann::json richResultParsed(const QString &text) { return nlohmann::json::parse(text.toStdString()); }

// Opens dialogs over a shown window and records how they end: closed tells that a dialog was
// dismissed, result holds its answer. Tests reach the form by position, so the indexes below
// follow the order of inputs().
class RichResultConfigDialogTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        window.show();
    }

    // A dialog left open goes while this fixture, whose fields its slot
    // writes, is still whole.
    void TearDown() override {
        for (OverlayDialog *open : DialogHost::of(&window)->dialogs()) {
            delete open;
        }
        settle();
        ComponentTest::TearDown();
    }

    // The dialog pointer follows the latest opening. The closed flag is not reset here, so a test
    // that checks the closing of a second dialog has to clear it first.
    RichResultConfigDialog *open(const QString &type, const QString &initial) {
        dialog = new RichResultConfigDialog(type, initial);
        QObject::connect(dialog, &OverlayDialog::dismissed, &window, [this](const QVariant &answer) {
            closed = true;
            result = answer;
        });
        DialogHost::of(&window)->show(dialog);
        // Lets events posted by showing the dialog run before a test looks at its widgets.
        QCoreApplication::processEvents();
        return dialog;
    }

    // An index past the end or an input of another kind gives null, so callers must know which
    // kind stands at a position.
    AppFormField *field(int index) const { return qobject_cast<AppFormField *>(dialog->inputs().value(index)); }
    AppDropdownField *choice(int index) const { return qobject_cast<AppDropdownField *>(dialog->inputs().value(index)); }
    // Chooses by the key stored with the item, not by its visible text. A key that is not offered
    // gives -1 from findData(), which would clear the choice.
    void choose(int index, const char *key) const {
        QComboBox *box = choice(index)->comboBox();
        box->setCurrentIndex(box->findData(QString::fromLatin1(key)));
    }

    RichResultConfigDialog *dialog = nullptr;
    bool closed = false;
    // Stays an invalid QVariant after a cancel, which is how a cancel differs from a save.
    QVariant result;
};

TEST_F(RichResultConfigDialogTest, ANewLocalBusinessNeedsItsTypeThenSavesEveryFieldAsText) {
    open(QStringLiteral("LOCAL_BUSINESS"), {});
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Yerel İşletme Detaylarını Yapılandır"));
    // A new business has no type chosen beforehand, which is why the first save is refused: the
    // dialog stays open and the error appears on the choice itself.
    EXPECT_EQ(choice(0)->comboBox()->currentIndex(), -1);
    dialog->save();
    EXPECT_FALSE(closed);
    EXPECT_EQ(choice(0)->errorText(), QStringLiteral("İşletme Türünü Seçin"));
    choose(0, "Dentist");
    dialog->save();
    ASSERT_TRUE(closed);
    // Blank fields are written as empty texts and not left out, also those nested under the
    // address.
    EXPECT_EQ(richResultParsed(result.toString()), nlohmann::json::parse(R"({
        "@type": "Dentist", "name": "", "telephone": "", "priceRange": "", "url": "",
        "address": {"streetAddress": "", "addressLocality": "", "addressRegion": "", "addressCountry": "", "postalCode": ""}
    })"));
}

TEST_F(RichResultConfigDialogTest, AnUnknownBusinessTypeOpensAsStoreAndOtherKeysSurvive) {
    // "Bakery" is not among the choices, so the form falls back to the store entry and saving
    // writes "Store" over it. The number 7 is shown as text and comes back as "7". The two keys
    // without a field in the form are carried over unchanged.
    open(QStringLiteral("LOCAL_BUSINESS"), QStringLiteral(R"({"@type":"Bakery","name":7,"sameAs":["x"],"extra":{"a":1}})"));
    EXPECT_EQ(choice(0)->comboBox()->currentText(), QStringLiteral("Mağaza / Dükkan"));
    EXPECT_EQ(field(1)->text(), QStringLiteral("7"));
    dialog->save();
    ASSERT_TRUE(closed);
    const auto saved = richResultParsed(result.toString());
    EXPECT_EQ(saved["@type"], "Store");
    EXPECT_EQ(saved["name"], "7");
    EXPECT_EQ(saved["sameAs"], nlohmann::json::parse(R"(["x"])"));
    EXPECT_EQ(saved["extra"], nlohmann::json::parse(R"({"a":1})"));
}

// One row: the stored data, what is typed into the rating field, and the rating object expected
// after saving.
struct RichResultSoftwareCase {
    const char *name;
    const char *initial;
    const char *ratingValue;  // typed over what the form shows
    const char *expectedRating;  // null: the key is dropped
};

class RichResultSoftware : public RichResultConfigDialogTest,
                           public ::testing::WithParamInterface<RichResultSoftwareCase> {};

TEST_P(RichResultSoftware, PriceAsTextAndTheRatingOnlyWhenGiven) {
    const RichResultSoftwareCase &row = GetParam();
    open(QStringLiteral("SOFTWARE"), QString::fromUtf8(row.initial));
    // The stored price is a number; the form shows it as text and saves that text.
    EXPECT_EQ(field(4)->text(), QStringLiteral("9.99"));
    // A value the later choice must override: with the stored category still chosen there, this
    // text does not reach the saved data.
    field(2)->setText(QStringLiteral("GameApplication"));
    field(6)->setText(QString::fromUtf8(row.ratingValue));
    dialog->save();
    ASSERT_TRUE(closed);
    const auto saved = richResultParsed(result.toString());
    EXPECT_EQ(saved["offers"]["price"], "9.99");
    // The choice comes later in the form and decides the category.
    EXPECT_EQ(saved["applicationCategory"], "BusinessApplication");
    // The key itself must be absent; an empty rating object would not do.
    if (row.expectedRating)
        EXPECT_EQ(saved["aggregateRating"], nlohmann::json::parse(row.expectedRating));
    else
        EXPECT_FALSE(saved.contains("aggregateRating")) << saved.dump();
}

// In the first row the rating is two blanks and the count is empty, so nothing is left to save and
// the whole object goes. In the second, "4.5" is typed and the stored number 12 is kept, and both
// are saved as texts.
INSTANTIATE_TEST_SUITE_P(
    Rows, RichResultSoftware,
    ::testing::Values(
        RichResultSoftwareCase{"blank_rating_dropped",
                               R"({"applicationCategory":"BusinessApplication","offers":{"price":9.99},"aggregateRating":{"ratingValue":" ","ratingCount":""}})",
                               "  ", nullptr},
        RichResultSoftwareCase{"rating_kept_as_texts",
                               R"({"applicationCategory":"BusinessApplication","offers":{"price":9.99},"aggregateRating":{"ratingCount":12}})",
                               "4.5", R"({"ratingValue":"4.5","ratingCount":"12"})"}),
    [](const auto &rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(RichResultConfigDialogTest, ProfileLinksSplitAtCommasAndAnEmptyListKeepsThePrevious) {
    open(QStringLiteral("ORGANIZATION"), QStringLiteral(R"({"sameAs":["https://old.example"]})"));
    QWidget *profiles = dialog->inputs().last();
    EXPECT_EQ(qobject_cast<AppFormField *>(profiles)->text(), QStringLiteral("https://old.example"));
    // Splitting at the commas gives "a.com", "  b.com " and an empty end. The parts are trimmed
    // but not filtered, so the closing comma leaves an empty third entry.
    qobject_cast<AppFormField *>(profiles)->setText(QStringLiteral("a.com,  b.com ,"));
    dialog->save();
    ASSERT_TRUE(closed);
    EXPECT_EQ(richResultParsed(result.toString())["sameAs"], nlohmann::json::parse(R"(["a.com","b.com",""])"));

    // Cleared so that the second dialog's closing is not taken from the first.
    closed = false;
    open(QStringLiteral("ORGANIZATION"), QStringLiteral(R"({"sameAs":["https://old.example"]})"));
    // Clearing the field does not save an empty list: the stored links come back as they were.
    qobject_cast<AppFormField *>(dialog->inputs().last())->setText({});
    dialog->save();
    ASSERT_TRUE(closed);
    EXPECT_EQ(richResultParsed(result.toString())["sameAs"], nlohmann::json::parse(R"(["https://old.example"])"));
}

TEST_F(RichResultConfigDialogTest, UnreadableDataOpensAnEmptyFormWithAConsoleLine) {
    // The first text is valid JSON but an array where an object is needed; the second is not JSON
    // at all. Both must end in the same empty form.
    for (const QString &initial : {QStringLiteral("[1,2]"), QStringLiteral("{bozuk")}) {
        // A new capture for each text, so the count of one line belongs to this opening alone.
        ScopedConsoleCapture console;
        closed = false;
        open(QStringLiteral("EVENT"), initial);
        EXPECT_EQ(console.linesStartingWith(QStringLiteral("Veri parse hatası: ")).size(), 1) << initial.toStdString();
        EXPECT_EQ(field(0)->text(), QString());
        dialog->save();
        ASSERT_TRUE(closed);
        // Nothing of the unreadable text is carried over; the saved object has just the form's own
        // keys.
        EXPECT_EQ(richResultParsed(result.toString()), nlohmann::json::parse(R"({
            "name": "", "startDate": "", "endDate": "", "location": {"name": ""}})"));
    }
}

TEST_F(RichResultConfigDialogTest, CancelReturnsNothingAfterEditsAndArticleHasNoForm) {
    open(QStringLiteral("EVENT"), QStringLiteral(R"({"name":"Eski"})"));
    field(0)->setText(QStringLiteral("Yeni"));
    // Leaves without saving, so the edited name must not be handed out in any form.
    dialog->dismiss();
    ASSERT_TRUE(closed);
    EXPECT_FALSE(result.isValid());
    open(QStringLiteral("ARTICLE"), {});
    EXPECT_TRUE(dialog->inputs().isEmpty());
    // An article has no inputs to look at, so the labels of the dialog are searched for the note
    // that takes their place.
    bool noteShown = false;
    for (const ElidedLabel *label : dialog->findChildren<ElidedLabel *>())
        noteShown = noteShown || label->text() == QStringLiteral("Bu tip için ek yapılandırma gerekmiyor.");
    EXPECT_TRUE(noteShown);
}

}  // namespace
