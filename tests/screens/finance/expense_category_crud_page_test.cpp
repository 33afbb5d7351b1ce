// The expense categories page against the test application server with real
// boxes: what each role may do, the name rule, the failed submit's two
// dialogs, a record changed meanwhile, and a nameless category's deletion.

#include "screens/finance/expense_category_crud_page.h"

#include "../record_page_fixture.h"
#include "support/gtest_printers.h"
#include "widgets/app_help_button.h"
#include "widgets/records/pending_tag.h"

namespace {

// A null name leaves the "name" key out of the row, while "" keeps the key with an empty value, so
// the two make different records. The business id b1 is also the one in the group path built
// below.
Json categoryRow(const char* id, const char* name, bool passive = false) {
    Json row{{"id", id}, {"businessId", "b1"}, {"corporationId", "c1"}, {"passive", passive}};
    if (name) {
        row["name"] = name;
    }
    return row;
}

// The path names business b1, the same one the seeded rows carry, so the two have to change
// together.
QString financeGroup(const char* role) {
    return u"/BUSINESS_b1/FinanceManager/%1"_qs.arg(QString::fromUtf8(role));
}

const QString kCategoryName = QStringLiteral("Masraf Kategori Adı");

// Every test starts with the Admin group of b1. A test about another role calls grant() again
// before it opens the page.
class CategoryPageTest : public RecordPageTest {
protected:
    void SetUp() override {
        RecordPageTest::SetUp();
        grant({financeGroup("Admin")});
    }

    // Replaces the whole set of permissions instead of adding to it, so an empty list leaves the
    // user without a single group.
    void grant(const QStringList& groups) {
        session.currentPermissions = UserPermissions::fromClaims(groups, {});
    }
    // The page works on the fixture's own controller, which is why tests can follow its buttons
    // through controller.pageMode().
    ExpenseCategoryCrudPage* open() { return show(new ExpenseCategoryCrudPage(controller)); }

    // isVisibleTo() asks whether the widget would show if the window did, so one that is hidden
    // itself or sits in a hidden parent counts as not offered. One visible match among several of
    // the same name is enough.
    static bool hasShown(QWidget* within, const QString& name) {
        for (auto* widget : within->findChildren<QWidget*>(name)) {
            if (widget->isVisibleTo(within->window())) {
                return true;
            }
        }
        return false;
    }
    // Gives false both when no card has the name and when the expected mode isn't reached in time.
    // The wait is there because the record is read again before the form opens, so the mode does
    // not change within the click.
    bool openCard(const QString& name, const QString& button, PageMode mode) {
        RecordCard* card = cardNamed(name);
        if (!card) {
            return false;
        }
        press(card, button);
        return waitUntil([this, mode] { return controller.pageMode() == mode; });
    }

    // Declared before the controller that is built from it: members are built in this order and
    // destroyed in reverse.
    ExpenseCategoryService service;
    ExpenseCategoryController controller{service};
};

// One flag covers both creating and editing, the other deleting. The name also becomes the suffix
// of the generated test's name, so it must be unique and made of letters, digits or underscores.
struct CategoryRoleCase {
    const char* name;
    QStringList groups;
    bool edits;
    bool deletes;
};

class CategoryPageRoles : public CategoryPageTest,
                          public ::testing::WithParamInterface<CategoryRoleCase> {};

TEST_P(CategoryPageRoles, OfferTheActionsTheRoleAllows) {
    grant(GetParam().groups);
    server.seed("/expense-category", {categoryRow("e1", "Kira")});
    open();
    // An assertion that stops the test, because cards().at(0) below needs a card to exist.
    ASSERT_TRUE(waitUntil([this] { return cards().size() == 1; }));
    EXPECT_EQ(hasShown(page, QStringLiteral("newRecordButton")), GetParam().edits);
    EXPECT_EQ(hasShown(cards().at(0), QStringLiteral("editButton")), GetParam().edits);
    EXPECT_EQ(hasShown(cards().at(0), QStringLiteral("deleteButton")), GetParam().deletes);
}

// The viewer is expected to create and edit just like the editor. Only the administrator gets the
// delete button, and a user without groups gets none of the three.
INSTANTIATE_TEST_SUITE_P(
    Roles, CategoryPageRoles,
    ::testing::Values(CategoryRoleCase{"Viewer", {financeGroup("Viewer")}, true, false},
                      CategoryRoleCase{"Editor", {financeGroup("Editor")}, true, false},
                      CategoryRoleCase{"Admin", {financeGroup("Admin")}, true, true},
                      CategoryRoleCase{"None", {}, false, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CategoryPageTest, TheFrameTheListAndThePendingTag) {
    // Seeded as Yakıt, Kira and expected as Kira, Yakıt, so the order on the page can't simply be
    // the order of the seed.
    server.seed("/expense-category", {categoryRow("e2", "Yakıt"), categoryRow("e1", "Kira")});
    // The change for e1 is queued before the page opens; below, Kira must carry the pending tag
    // and Yakıt must not.
    queue(businessBox("sync_journal"), u"ExpenseCategory"_qs, u"UPDATE"_qs, u"e1"_qs);
    open();
    ASSERT_TRUE(waitUntil([this] { return cards().size() == 2; }));
    auto* help = find<AppHelpButton>(QStringLiteral("helpButton"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->title(), "Masraf Kategori Yönetimi");
    ASSERT_EQ(help->steps().size(), 3);
    EXPECT_TRUE(help->steps()[1].body.startsWith(u"\"Yeni Masraf Kategorisi\" ile sadece"_qs));
    EXPECT_EQ(cardNames(), (QStringList{u"Kira"_qs, u"Yakıt"_qs}));
    EXPECT_TRUE(cardNamed(u"Kira"_qs)->pendingTag()->isVisibleTo(&window));
    EXPECT_FALSE(cardNamed(u"Yakıt"_qs)->pendingTag()->isVisibleTo(&window));
}

struct CategoryNameCase {
    const char* name;
    QString typed;
    std::optional<QString> error;  // none: sent as typed
};

class CategoryNames : public CategoryPageTest,
                      public ::testing::WithParamInterface<CategoryNameCase> {};

// A refused name leaves no request behind and keeps the form in Create mode. An accepted one leads
// back to the list after exactly one POST.
TEST_P(CategoryNames, AreRefusedOnlyWhenEmptyAndSentAsTyped) {
    open();
    press(QStringLiteral("newRecordButton"));
    ASSERT_EQ(controller.pageMode(), PageMode::Create);
    EXPECT_EQ(find<ElidedLabel>(QStringLiteral("formTitle"))->text(), "Yeni Masraf Kategorisi");
    field(kCategoryName)->setText(GetParam().typed);
    press(QStringLiteral("submitButton"));
    if (GetParam().error) {
        EXPECT_EQ(field(kCategoryName)->errorText(), GetParam().error);
        EXPECT_TRUE(server.requestsTo("POST", "/expense-category").empty());
        EXPECT_EQ(controller.pageMode(), PageMode::Create);
        return;
    }
    ASSERT_TRUE(waitForList());
    const auto posts = server.requestsTo("POST", "/expense-category");
    ASSERT_EQ(posts.size(), 1u);
    // Nothing is trimmed: " Kira " has to arrive with both its spaces, and three blanks as three
    // blanks.
    EXPECT_EQ(posts[0].json()["name"], GetParam().typed.toStdString());
    // Neither id is typed into the form; the page adds them to the record itself.
    EXPECT_EQ(posts[0].json()["businessId"], "b1");
    EXPECT_EQ(posts[0].json()["corporationId"], "c1");
}

INSTANTIATE_TEST_SUITE_P(
    Categories, CategoryNames,
    ::testing::Values(CategoryNameCase{"Empty", "", u"Masraf Kategori Adını Giriniz"_qs},
                      CategoryNameCase{"Blanks", "   ", std::nullopt},
                      CategoryNameCase{"Named", " Kira ", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CategoryPageTest, ARefusedSaveShowsBothDialogsAndKeepsTheText) {
    server.script("POST", "/expense-category",
                  ScriptedResponse::json(400, {{"message", "Bu ad zaten var"}}));
    open();
    press(QStringLiteral("newRecordButton"));
    field(kCategoryName)->setText(u"Kira"_qs);
    press(QStringLiteral("submitButton"));
    // Both dialogs must be there before the list is read, since at(1) is used below. The first
    // carries the server's own message, the second a general sentence.
    ASSERT_TRUE(waitForDialogs(2));
    const QStringList shown = dialogs();
    EXPECT_TRUE(shown.at(0).startsWith(u"İşlem Başarısız: Bir hata oluştu: "_qs)) << shown.at(0).toStdString();
    EXPECT_TRUE(shown.at(0).contains(u"Bu ad zaten var"_qs)) << shown.at(0).toStdString();
    EXPECT_EQ(shown.at(1), "İşlem Başarısız: Bir hata oluştu. Daha sonra tekrar deneyin");
    EXPECT_EQ(controller.pageMode(), PageMode::Create);
    EXPECT_EQ(field(kCategoryName)->text(), "Kira");
}

TEST_F(CategoryPageTest, ACategoryReadBackPassiveIsNotOpenedForEditing) {
    server.seed("/expense-category", {categoryRow("e1", "Kira")});
    open();
    ASSERT_TRUE(waitUntil([this] { return cards().size() == 1; }));
    // The record turns passive on the server after the list was loaded, so the card on screen is
    // out of date and still has its edit button. Pressing it reads the record again, which is
    // where the change is noticed.
    server.seed("/expense-category", {categoryRow("e1", "Kira", true)});
    press(cards().at(0), QStringLiteral("editButton"));
    ASSERT_TRUE(waitForDialogs(1));
    EXPECT_EQ(dialogs(), QStringList{u"Düzenleme Başarısız: Bu kayıt başka bir kullanıcı/işlem "
                                     "tarafından değiştirildi veya silindi."_qs});
    EXPECT_EQ(controller.pageMode(), PageMode::List);
}

TEST_F(CategoryPageTest, ACategoryWithAnEmptyNameCanBeDeleted) {
    server.seed("/expense-category", {categoryRow("e1", ""), categoryRow("e2", "Yakıt")});
    open();
    ASSERT_TRUE(waitUntil([this] { return cards().size() == 2; }));
    // A card without a name is titled with a dash and is found by that title. The form's field
    // further down shows the real value, an empty text.
    ASSERT_TRUE(openCard(u"—"_qs, QStringLiteral("deleteButton"), PageMode::Delete));
    EXPECT_EQ(find<ElidedLabel>(QStringLiteral("formTitle"))->text(),
              "Masraf Kategorisi Silme Onayı");
    EXPECT_EQ(find<ElidedLabel>(QStringLiteral("deleteWarning"))->text(),
              "Bu masraf kategorisini silmek istediğinizden emin misiniz? Bu işlem geri "
              "alınamaz.");
    EXPECT_TRUE(field(kCategoryName)->options().readOnly);
    EXPECT_EQ(field(kCategoryName)->text(), "");
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return cardNames() == QStringList{u"Yakıt"_qs}; }));
    EXPECT_EQ(server.requestsTo("DELETE", "/expense-category/e1").size(), 1u);
    EXPECT_TRUE(dialogs().isEmpty());
}

TEST_F(CategoryPageTest, AnUpdateSendsTheFetchedRecordRenamed) {
    server.seed("/expense-category", {categoryRow("e1", "Kira")});
    open();
    Json changed = categoryRow("e1", "Kira (yeni)");
    changed["description"] = "kept";
    // The server's copy changes after the page opened, so the card is still looked up as "Kira"
    // while the form must show "Kira (yeni)".
    server.seed("/expense-category", {changed});
    ASSERT_TRUE(openCard(u"Kira"_qs, QStringLiteral("editButton"), PageMode::Update));
    EXPECT_EQ(field(kCategoryName)->text(), "Kira (yeni)");
    field(kCategoryName)->setText(u"Dükkan kirası"_qs);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return cardNames() == QStringList{u"Dükkan kirası"_qs}; }));
    const Json sent = server.requestsTo("PUT", "/expense-category").at(0).json();
    EXPECT_EQ(sent["id"], "e1");
    // The test never touches the description in the form. It survives only if the PUT carries the
    // whole fetched record with the name replaced, not a record rebuilt from the form's fields.
    EXPECT_EQ(sent["description"], "kept");
    // The seeded row has no such key, so it is added on saving.
    EXPECT_EQ(sent["updatedBy"], "ayse");
}

}  // namespace
