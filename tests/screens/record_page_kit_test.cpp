// What every record page gets from the kit: an empty list's message, a width
// that follows the window, and faces redrawn for a new theme.

#include "widgets/records/record_crud_page.h"

#include <QHash>

#include "config/app_text_styles.h"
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

// Cards with a height of their own: a line of text.
class KitSizedListPage : public KitListPage {
public:
    using KitListPage::KitListPage;

protected:
    QWidget* buildCard(const Corporation& corporation) override {
        auto* card = new QWidget;
        card->setObjectName(QStringLiteral("kitSizedCard_") + corporation.id.value_or(QString()));
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(12, 10, 12, 10);
        column->addWidget(new ElidedLabel(corporation.name.value_or(QString()),
                                          AppTextStyles::bodyMd(), 1));
        return card;
    }
};

// Counts the resizes each sized card gets.
class CardResizes : public QObject {
public:
    CardResizes() { qApp->installEventFilter(this); }
    ~CardResizes() override { qApp->removeEventFilter(this); }
    QHash<QString, int> counts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize &&
            watched->objectName().startsWith(u"kitSizedCard_")) {
            ++counts[watched->objectName()];
        }
        return false;
    }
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

// A slice joining a long shown list leaves the rows already there as they
// are: laid out at the list's old height first, every row would be squeezed
// and laid out again, a cost that grows with the list.
TEST_F(RecordPageKitTest, RowsAlreadyShownKeepTheirSizeWhileLaterSlicesCome) {
    constexpr int kSlices = 6;
    std::vector<Json> rows;
    for (int i = 0; i < kSlices * RecordPage::kRowsPerTurn; ++i) {
        rows.push_back(Json{{"id", u"c%1"_qs.arg(i, 2, 10, QChar(u'0')).toStdString()},
                            {"name", "Şirket " + std::to_string(i)},
                            {"passive", false}});
    }
    server.seed("/corporation", rows);
    CardResizes resizes;
    show(new KitSizedListPage(controller));
    ASSERT_TRUE(waitForBackgroundWork());
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    auto* list = find(QStringLiteral("recordListRows"));
    ASSERT_NE(list, nullptr);
    const auto card = [list](int i) {
        return list->findChild<QWidget*>(u"kitSizedCard_c%1"_qs.arg(i, 2, 10, QChar(u'0')),
                                         Qt::FindDirectChildrenOnly);
    };
    QWidget* last = card(int(rows.size()) - 1);
    ASSERT_NE(last, nullptr);
    const int lastSliceResizes = resizes.counts.value(last->objectName());
    for (int i = 0; i < RecordPage::kRowsPerTurn; ++i) {
        QWidget* first = card(i);
        ASSERT_NE(first, nullptr);
        const QString name = first->objectName();
        EXPECT_LE(resizes.counts.value(name), lastSliceResizes) << qPrintable(name);
        EXPECT_GT(first->height(), 20) << qPrintable(name);
        EXPECT_EQ(first->height(), last->height()) << qPrintable(name);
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
