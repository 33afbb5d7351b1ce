// A form drop-down's popup shows every entry of a short list and a good part
// of a long one without scrolling.

#include "component_test_fixture.h"
#include "widgets/app_dropdown_field.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>

#include <algorithm>

#include "support/run_coroutine.h"

namespace {

// Fills a form drop-down with a given number of entries, opens its popup and counts the rows that
// lie wholly in view. Each table row gives the number of entries, the fewest that must show, and
// whether something is left to scroll to. The field is kept in the fixture so that TearDown can
// close the popup even after a failed assertion.
struct DropdownPopupRow {
    std::string name;
    int entries;
    int fewestShown;
    bool scrolls;
};

class DropdownPopupTest : public ComponentTest,
                          public ::testing::WithParamInterface<DropdownPopupRow> {
protected:
    void TearDown() override {
        if (m_field) {
            m_field->comboBox()->hidePopup();
        }
        // Deleting a child also takes it off its parent, so the window will not delete it again. A
        // null pointer does no harm here.
        delete m_field;
        ComponentTest::TearDown();
    }

    // The rows the popup shows whole.
    static int wholeRows(QAbstractItemView* view) {
        const QRect shown = view->viewport()->rect();
        int rows = 0;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            // A row cut off at the edge of the viewport does not count.
            if (shown.contains(view->visualRect(view->model()->index(row, 0)))) {
                ++rows;
            }
        }
        return rows;
    }

    AppDropdownField* m_field = nullptr;
};

TEST_P(DropdownPopupTest, ShowsUpToTenEntriesAtOnce) {
    const DropdownPopupRow& row = GetParam();
    m_field = new AppDropdownField(QStringLiteral("Personel"), {}, &window);
    m_field->setGeometry(20, 20, 400, 90);
    QComboBox* box = m_field->comboBox();
    for (int i = 1; i <= row.entries; ++i) {
        box->addItem(QStringLiteral("Personel %1").arg(i));
    }
    activate();
    box->showPopup();
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(waitUntil([&] { return view->isVisible(); }));
    EXPECT_GE(wholeRows(view), row.fewestShown);
    // Twenty entries must show 8 to 10 whole rows; the shorter lists must show all of theirs.
    EXPECT_LE(wholeRows(view), std::max(row.fewestShown, 10));
    // A maximum above zero means that part of the list is out of view.
    EXPECT_EQ(view->verticalScrollBar()->maximum() > 0, row.scrolls);
}

INSTANTIATE_TEST_SUITE_P(Lists, DropdownPopupTest,
                         ::testing::Values(DropdownPopupRow{"one", 1, 1, false},
                                           DropdownPopupRow{"two", 2, 2, false},
                                           DropdownPopupRow{"eight", 8, 8, false},
                                           DropdownPopupRow{"twenty", 20, 8, true}),
                         RowName{});

}  // namespace
