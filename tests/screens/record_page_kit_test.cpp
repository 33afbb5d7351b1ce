// What every record page gets from the kit: an empty list's message, a width
// that follows the window, and faces redrawn for a new theme.

#include "widgets/records/record_crud_page.h"

#include "config/app_theme.h"
#include "config/app_theme_installer.h"
#include "controllers/admin/corporation_controller.h"
#include "record_page_fixture.h"
#include "screens/admin/corporation_crud_page.h"
#include "widgets/app_empty_state.h"
#include "widgets/elided_label.h"

namespace {

// The smallest record page: a card per record, no fields.
class KitListPage : public RecordCrudPage<Corporation> {
public:
    explicit KitListPage(CorporationController& controller)
        : RecordCrudPage(controller, {.title = QStringLiteral("Deneme"),
                                      .newButton = QStringLiteral("Yeni"),
                                      .emptyMessage = QStringLiteral("Kayıt bulunamadı.")}) {}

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

}  // namespace
