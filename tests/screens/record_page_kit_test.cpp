// What every record page gets from the kit: an empty list's message, a width
// that follows the window, faces redrawn for a new theme, and a page left
// from the screen switcher going a few cards a turn.

#include "widgets/records/record_crud_page.h"

#include "config/app_theme.h"
#include "config/app_theme_installer.h"
#include "controllers/admin/corporation_controller.h"
#include "record_page_fixture.h"
#include "screens/admin/corporation_crud_page.h"
#include "support/in_view.h"
#include "support/scroll_to_end.h"
#include "support/squeeze_counter.h"
#include "support/teardown_turns.h"
#include "util/scoped_state.h"
#include "widgets/animations/screen_switcher.h"
#include "widgets/app_empty_state.h"
#include "widgets/elided_label.h"
#include "widgets/gradual_teardown.h"
#include "widgets/staged_build.h"

#include <QLabel>
#include <QPointer>

namespace {

// The smallest record page: a card per record, no fields.
class KitListPage : public RecordCrudPage<Corporation> {
public:
    explicit KitListPage(CorporationController& controller, RecordPageOptions options = {})
        : RecordCrudPage(controller,
                         {.title = QStringLiteral("Deneme"),
                          .newButton = QStringLiteral("Yeni"),
                          .emptyMessage = QStringLiteral("Kayıt bulunamadı.")},
                         std::move(options)) {}

protected:
    QWidget* buildCard(const Corporation& corporation) override {
        auto* card = new QWidget;
        card->setObjectName(QStringLiteral("kitCard_") + corporation.id.value_or(QString()));
        return card;
    }
    void buildForm(RecordFormBuilder&) override {}
    void fillForm(const Corporation&) override {}
    void applyForm(Corporation&) override {}
};

class RecordPageKitTest : public RecordPageTest {
protected:
    CorporationService service;
    CorporationController controller{service};
};

TEST_F(RecordPageKitTest, AnEmptyListShowsItsMessageUnderTheAddButton) {
    show(new KitListPage(controller));
    auto* empty = find<AppEmptyState>(QStringLiteral("emptyState"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->messageLabel()->text(), "Kayıt bulunamadı.");
    EXPECT_NE(find(QStringLiteral("newRecordButton")), nullptr);

    server.seed("/corporation", {Json{{"id", "c1"}, {"name", "Alfa"}, {"passive", false}}});
    press(QStringLiteral("refreshButton"));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("kitCard_c1")) != nullptr; }));
    EXPECT_EQ(find(QStringLiteral("emptyState")), nullptr);
}

// A list longer than a slice comes over several turns and ends whole, in the
// controller's order, each card once, also when "Yenile" starts it again.
TEST_F(RecordPageKitTest, ALongListEndsWholeAndInOrderAfterItsSlices) {
    std::vector<Json> rows;
    for (int i = 0; i < 2 * RecordPage::kRowsPerTurn + 3; ++i) {
        rows.push_back(Json{{"id", u"c%1"_qs.arg(i, 2, 10, QChar(u'0')).toStdString()},
                            {"name", "Şirket " + std::to_string(i)},
                            {"passive", false}});
    }
    server.seed("/corporation", rows);
    show(new KitListPage(controller));
    for (const bool again : {false, true}) {
        if (again) {
            press(QStringLiteral("refreshButton"));
            ASSERT_TRUE(waitForList());
        }
        ASSERT_TRUE(waitForBackgroundWork());
        // Rows put into a shown list show with the queued call Qt posts for them.
        QCoreApplication::sendPostedEvents();
        auto* list = find(QStringLiteral("recordListRows"));
        ASSERT_NE(list, nullptr);
        QStringList shownCards;
        for (QWidget* card : list->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (card->objectName().startsWith(u"kitCard_") && !card->isHidden()) {
                shownCards.append(card->objectName());
            }
        }
        QStringList expected;
        for (const Corporation& corporation : controller.corporations().items()) {
            expected.append(u"kitCard_"_qs + corporation.id.value_or(QString()));
        }
        EXPECT_EQ(expected.size(), int(rows.size()));
        EXPECT_EQ(shownCards, expected) << (again ? "after Yenile" : "first load");
        EXPECT_EQ(find(QStringLiteral("emptyState")), nullptr);
    }
}

// Cards of wrapping text, whose height follows the width, or of lines that
// set a least height.
class KitSqueezePage : public KitListPage {
public:
    KitSqueezePage(CorporationController& controller, bool wrapping)
        : KitListPage(controller), m_wrapping(wrapping) {}
    SqueezeCounter squeezes;

protected:
    QWidget* buildCard(const Corporation& corporation) override {
        QWidget* card = KitListPage::buildCard(corporation);
        auto* lines = new QVBoxLayout(card);
        const QString name = corporation.name.value_or(QString());
        if (m_wrapping) {
            auto* text = new QLabel(name.repeated(12));
            text->setWordWrap(true);
            lines->addWidget(text);
        } else {
            for (int i = 0; i < 3; ++i) {
                lines->addWidget(new QLabel(name));
            }
        }
        squeezes.watch(card);
        return card;
    }

private:
    bool m_wrapping;
};

class RecordPageKitSlices : public RecordPageKitTest, public ::testing::WithParamInterface<bool> {};

// Slices added to a shown list leave the cards before them at their height:
// none is squeezed into the list's old height and laid out again.
TEST_P(RecordPageKitSlices, LeaveTheCardsBeforeThemAtTheirHeight) {
    std::vector<Json> rows;
    for (int i = 0; i < 4 * RecordPage::kRowsPerTurn; ++i) {
        rows.push_back(Json{{"id", "c" + std::to_string(100 + i)},
                            {"name", "Şirket " + std::to_string(i) + " "},
                            {"passive", false}});
    }
    server.seed("/corporation", rows);
    auto* squeezing = show(new KitSqueezePage(controller, GetParam()));
    ASSERT_TRUE(waitForBackgroundWork());
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    auto* list = find(QStringLiteral("recordListRows"));
    ASSERT_NE(list, nullptr);
    const QList<QWidget*> cards = list->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(cards.size(), int(rows.size()));
    EXPECT_EQ(squeezing->squeezes.count(), 0);
    int bottom = 0;
    for (QWidget* card : cards) {
        EXPECT_EQ(card->height(), SqueezeCounter::leastHeight(card))
            << card->objectName().toStdString();
        EXPECT_GE(card->y(), bottom) << card->objectName().toStdString();
        bottom = card->geometry().bottom();
    }
    EXPECT_LE(bottom, list->height());
}

INSTANTIATE_TEST_SUITE_P(CardKinds, RecordPageKitSlices, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& kind) {
                             return std::string(kind.param ? "WrappingText" : "Lines");
                         });

TEST_F(RecordPageKitTest, TheListIsAsWideAsTheWindowAllowsAndLetsItShrink) {
    show(new KitListPage(controller));
    window.resize(1000, 700);
    QApplication::processEvents();
    auto* add = find(QStringLiteral("newRecordButton"));
    ASSERT_NE(add, nullptr);
    // 0.55 of a window 1000 wide, less the button's own margins.
    EXPECT_NEAR(add->width(), 550 - 2 * 8, 2);

    window.resize(420, 700);
    QApplication::processEvents();
    EXPECT_LE(window.minimumSizeHint().width(), 420);
    EXPECT_EQ(window.width(), 420);
    EXPECT_NEAR(add->width(), 0.95 * 420 - 2 * 8, 2);
}

TEST_F(RecordPageKitTest, AThemeChangeRedrawsTheFormWithWhatWasTyped) {
    show(new CorporationCrudPage(controller));
    press(QStringLiteral("newRecordButton"));
    field(QStringLiteral("Şirket Adı"))->setText(QStringLiteral("Yarım kalan"));
    QWidget* before = page->faceWidget();
    installAppTheme(getAppLightTheme());
    QApplication::processEvents();
    EXPECT_NE(page->faceWidget(), before);
    EXPECT_EQ(page->face(), RecordPage::Face::Form);
    EXPECT_EQ(field(QStringLiteral("Şirket Adı"))->text(), "Yarım kalan");
    installAppTheme(getAppTheme());
}

// A page of cards 25 widgets each, with a search box, as a large record
// screen shows them.
class KitLeavingPage : public KitListPage {
public:
    explicit KitLeavingPage(CorporationController& controller)
        : KitListPage(controller, {.searchHint = QStringLiteral("Ada göre ara")}) {}

protected:
    QWidget* buildCard(const Corporation& corporation) override {
        auto* card = new QWidget;
        card->setObjectName(QStringLiteral("kitCard_") + corporation.id.value_or(QString()));
        auto* lines = new QVBoxLayout(card);
        for (int i = 0; i < 24; ++i) {
            lines->addWidget(new QLabel(corporation.name.value_or(QString())));
        }
        return card;
    }
};

// The kit page in a screen switcher, as the main layout shows a screen.
class RecordPageLeaving : public RecordPageKitTest {
protected:
    static constexpr int kCards = 12 * RecordPage::kRowsPerTurn;

    void SetUp() override {
        RecordPageKitTest::SetUp();
        server.seed("/corporation", corporations(kCards, "Şirket"));
        switcher = new ScreenSwitcher;
        window.layout()->addWidget(switcher);
        window.show();
        left = new KitLeavingPage(controller);
        switcher->setScreen(left, u"kit"_qs);
    }
    void TearDown() override {
        delete switcher;
        EXPECT_TRUE(waitUntil([this] { return !controller.isLoading(); }));
        RecordPageKitTest::TearDown();
    }

    static std::vector<Json> corporations(int count, const std::string& name) {
        std::vector<Json> rows;
        for (int i = 0; i < count; ++i) {
            rows.push_back(Json{{"id", "c" + std::to_string(1000 + i)},
                                {"name", name + " " + std::to_string(i)},
                                {"passive", false}});
        }
        return rows;
    }
    // The cards under the window, built after the mark or not.
    QList<QWidget*> cardsOf() const {
        QList<QWidget*> all;
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            if (widget->objectName().startsWith(u"kitCard_")) {
                all.append(widget);
            }
        }
        return all;
    }
    void markCards() {
        for (QWidget* card : cardsOf()) {
            card->setProperty("shownBeforeLeaving", true);
        }
    }
    bool anyCardBuiltAfterTheMark() const {
        for (QWidget* card : cardsOf()) {
            if (!card->property("shownBeforeLeaving").toBool()) {
                return true;
            }
        }
        return false;
    }
    // Leaves for another screen; counts the teardown's turns from here on.
    void leave() {
        teardown = left->findChild<GradualTeardown*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(teardown);
        teardown->setWidgetsPerTurn(kTestWidgetsPerTurn);
        QObject::connect(teardown, &GradualTeardown::turnDone, [this] { ++turns; });
        switcher->setScreen(new QWidget, u"home"_qs);
    }

    ScreenSwitcher* switcher = nullptr;
    QPointer<KitLeavingPage> left;
    QPointer<GradualTeardown> teardown;
    int turns = 0;
};

// Left while its cards still come and a "Yenile" waits for its answer: once
// hidden, no answer, list change, search, theme, size or button builds a card
// or a face again, nothing more is asked, and the cards go over several turns.
TEST_F(RecordPageLeaving, LeftWhileItsCardsComeItBuildsNothingMoreAndGoesOverSeveralTurns) {
    ASSERT_TRUE(waitUntil([&] {
        scrollToEnd(left, u"recordList"_qs);
        return cardsOf().size() >= 2 * RecordPage::kRowsPerTurn;
    }));
    ASSERT_LT(cardsOf().size(), kCards) << "cards still come a slice a turn";
    // "Yenile" asks for another list; its answer comes after the page is left.
    server.seed("/corporation", corporations(kCards - 6, "Yeni"));
    const size_t asked = server.requestsTo("POST", "/corporation/grid").size() + 1;
    left->findChild<QAbstractButton*>(QStringLiteral("refreshButton"))->click();
    QWidget* faceBefore = left->faceWidget();
    markCards();

    leave();
    ASSERT_TRUE(left);
    EXPECT_FALSE(inView(left));
    EXPECT_TRUE(left->isRetired());
    EXPECT_EQ(turns, 0) << "nothing of it goes in the turn that leaves it";

    // Everything that would build the list or a face again on a shown page.
    std::vector<Corporation> changed = controller.records.items();
    changed.pop_back();
    controller.records.replaceAll(std::move(changed));
    auto* search = left->findChild<AppFormField*>(QStringLiteral("recordSearch"));
    ASSERT_NE(search, nullptr);
    search->setText(QStringLiteral("Şirket 1"));
    installAppTheme(getAppLightTheme());
    window.resize(700, 500);
    left->reload();
    left->openCreate();
    bool builtAfter = false;
    bool shown = false;
    bool faceChanged = false;
    ASSERT_TRUE(waitUntil([&] {
        builtAfter = builtAfter || anyCardBuiltAfterTheMark();
        shown = shown || (left && inView(left));
        faceChanged = faceChanged || (left && left->faceWidget() != faceBefore);
        return left.isNull();
    }));
    installAppTheme(getAppTheme());
    ASSERT_TRUE(waitUntil([&] { return controller.recordCount() == size_t(kCards - 6); }))
        << "the list itself takes the answer";
    EXPECT_FALSE(builtAfter) << "no card was built once the page was left";
    EXPECT_FALSE(shown);
    EXPECT_FALSE(faceChanged);
    EXPECT_EQ(controller.pageMode(), PageMode::List) << "no form opened on a page left";
    EXPECT_GT(turns, 1) << "hundreds of widgets go over more than one turn";
    EXPECT_TRUE(teardown.isNull());
    EXPECT_EQ(server.requestsTo("POST", "/corporation/grid").size(), asked);
    EXPECT_EQ(StagedBuild::runningCount(), 0);
}

// The list of a business switched to comes while the cards go, then the user
// signs out (the layout goes whole): nothing is built for the new list, and
// what is left goes at once.
TEST_F(RecordPageLeaving, AScopeEndAndASignOutDuringTheTeardownTakeTheRestAtOnce) {
    ASSERT_TRUE(waitUntil([&] {
        scrollToEnd(left, u"recordList"_qs);
        return cardsOf().size() == kCards && StagedBuild::runningCount() == 0;
    }));
    markCards();
    QPointer<QWidget> lastCard = cardsOf().constLast();
    bool lastCardLeftAtSignOut = false;
    leave();
    QObject::connect(
        teardown, &GradualTeardown::turnDone, &window,
        [&] {
            if (turns == 1) {
                // Another business: its home shows and the list is its own.
                std::vector<Corporation> other = controller.records.items();
                other.resize(other.size() / 2);
                for (Corporation& corporation : other) {
                    corporation.id = *corporation.id + u"-b"_qs;
                }
                controller.records.replaceAll(std::move(other));
                switcher->setScreen(new QWidget, u"newHome"_qs);
                return;
            }
            // Signing out ends the user's scope and the layout with it.
            lastCardLeftAtSignOut = !lastCard.isNull();
            ScopedState::endScope(StateScope::User);
            delete switcher;
            switcher = nullptr;
        },
        Qt::QueuedConnection);
    bool builtAfter = false;
    ASSERT_TRUE(waitUntil([&] {
        builtAfter = builtAfter || anyCardBuiltAfterTheMark() ||
                     window.findChild<AppEmptyState*>() != nullptr;
        return left.isNull();
    }));
    EXPECT_TRUE(lastCardLeftAtSignOut) << "the last card waited for a later turn";
    EXPECT_TRUE(lastCard.isNull());
    EXPECT_FALSE(builtAfter);
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(StagedBuild::runningCount(), 0);
}

}  // namespace
