// A dialog around a list that fills after it opened: the list's scroll area
// asks for the list's height, so the dialog grows to it (up to the window)
// instead of keeping the few pixels the empty list had.

#include "design_test_fixture.h"
#include "widgets/admin/admin_dialog.h"
#include "widgets/transparent_scroll.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

class FittingScrollTest : public DesignTest {
protected:
    void SetUp() override {
        DesignTest::SetUp();
        AnimationTimeScale::set(0);
        window.resize(1000, 900);
        window.show();
    }

    // An admin dialog over the window holding a fitting list of `rows` rows
    // of 40 px, filled once the dialog is shown.
    QRect panelWithRows(int rows) {
        auto* dialog = new AdminDialog(QStringLiteral("Taslak"), 520, false, &window);
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        dialog->content()->addWidget(makeFittingScroll(list), 1);
        dialog->setGeometry(window.rect());
        dialog->show();
        QCoreApplication::processEvents();
        for (int i = 0; i < rows; ++i) {
            auto* row = new QWidget;
            row->setFixedHeight(40);
            column->addWidget(row);
        }
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
        const QRect panel = dialog->panel()->geometry();
        delete dialog;
        return panel;
    }

    QWidget window;
};

}  // namespace

TEST_F(FittingScrollTest, TheDialogGrowsWithItsListUpToTheWindow) {
    const QRect few = panelWithRows(3);
    const QRect many = panelWithRows(12);
    EXPECT_GE(many.height() - few.height(), 9 * 40 - 20) << few.height() << " " << many.height();
    const QRect endless = panelWithRows(60);
    EXPECT_LE(endless.bottom(), window.height());
    EXPECT_GT(endless.height(), 700);
}

TEST_F(FittingScrollTest, AShortListLeavesNoEmptyBand) {
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QWidget;
    row->setFixedHeight(40);
    column->addWidget(row);
    QScrollArea* scroll = makeFittingScroll(list);
    EXPECT_EQ(scroll->sizeHint().height(), list->sizeHint().height());
    delete scroll;
}

// What lies behind a transparent scroll area shows through it and its content,
// also through a content set after the area was shown, in either theme.
class SeeThroughScrollTest : public DesignTest, public testing::WithParamInterface<bool> {};

TEST_P(SeeThroughScrollTest, ThePageBehindShowsThroughTheContentAlsoOneSetLater) {
    const bool dark = GetParam();
    setThemeResolver([dark] { return dark; });
    installAppTheme(dark ? getAppTheme() : getAppLightTheme());
    const QColor behind(0x12, 0xA0, 0x34);
    QWidget page;
    page.resize(300, 200);
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, behind);
    page.setPalette(palette);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* first = new QWidget;
    first->setMinimumHeight(400);  // taller than the area: the bar shows too
    QScrollArea* scroll = makeTransparentScroll(first);
    layout->addWidget(scroll);
    page.show();
    QCoreApplication::processEvents();
    const QPoint inside(40, 100);
    EXPECT_EQ(page.grab().toImage().pixelColor(inside), behind);

    auto* later = new QWidget;
    scroll->setWidget(later);  // turns the content's filling on
    QCoreApplication::processEvents();
    EXPECT_EQ(page.grab().toImage().pixelColor(inside), behind);
}

INSTANTIATE_TEST_SUITE_P(BothThemes, SeeThroughScrollTest, testing::Bool());
