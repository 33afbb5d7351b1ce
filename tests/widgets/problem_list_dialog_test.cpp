// The problem list dialog: a list of any length opens with one batch of rows
// made, and the rest come as the user scrolls to the end.

#include "widgets/problem_list_dialog.h"

#include "design_test_fixture.h"
#include "widgets/alert_dialog.h"
#include "widgets/dialog_host.h"

#include <QListView>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Builds numbered problem lists and opens them in the real dialog on a shown window, then reads
// the list view and its model to see how many rows exist at each moment. The tests drive fetching
// as a user would, by moving the scroll bar to its maximum and letting the event loop run. They
// cover a huge list, a list that ends partway through a batch, and one short enough to need no
// scrolling. Numbering starts at 1, so row r of the model holds the text with number r + 1.
QStringList numberedProblems(int count) {
    QStringList problems;
    problems.reserve(count);
    for (int row = 1; row <= count; ++row) {
        problems.append(QStringLiteral("Satır %1: Ekipman adı boş.").arg(row));
    }
    return problems;
}

class ProblemListDialogTest : public DesignTest {
protected:
    // The window must be shown before a dialog opens in it, since the tests ask for real
    // visibility and heights. A time scale of 0 keeps them from waiting on animations.
    void SetUp() override {
        DesignTest::SetUp();
        AnimationTimeScale::set(0);
        window.resize(900, 720);
        window.show();
        QCoreApplication::processEvents();
    }
    // A test that failed early may leave its dialog open, so it is dismissed here and the events
    // run before the window is hidden.
    void TearDown() override {
        if (DialogHost* host = DialogHost::of(&window); host && host->top()) {
            host->top()->dismiss();
        }
        QCoreApplication::processEvents();
        window.hide();
        DesignTest::TearDown();
    }

    // Returns null when the dialog has no child named problemList, so callers assert on the result
    // before using it.
    QListView* show(const QStringList& problems) {
        AlertDialog* dialog =
            makeProblemListDialog(u"Atlanan Satırlar"_qs, problems, u"Kapat"_qs);
        DialogHost::of(&window)->show(dialog);
        QCoreApplication::processEvents();
        return dialog->findChild<QListView*>(u"problemList"_qs);
    }

    static const ProblemListModel& modelOf(QListView* view) {
        return *qobject_cast<ProblemListModel*>(view->model());
    }

    QWidget window;
};

TEST_F(ProblemListDialogTest, AHundredThousandProblemsOpenWithOneBatchOfRows) {
    QListView* view = show(numberedProblems(100000));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    const ProblemListModel& model = modelOf(view);
    EXPECT_EQ(model.problemCount(), 100000);
    // Only the first batch exists although the model knows all 100000 problems.
    EXPECT_EQ(model.rowCount(), ProblemListModel::kBatch);
    // Rows of one height: the view lays out what it shows, not every row.
    EXPECT_TRUE(view->uniformItemSizes());
    EXPECT_FALSE(view->wordWrap());
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), u"Satır 1: Ekipman adı boş."_qs);
    EXPECT_EQ(view->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
              u"Satır 1: Ekipman adı boş."_qs);

    // Reaching the end of the scroll range asks for exactly one more batch, not for the rest of
    // the list.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 2 * ProblemListModel::kBatch);
}

TEST_F(ProblemListDialogTest, ScrollingToTheEndReachesTheLastProblemInOrder) {
    // The extra 7 make the last batch a partial one: the first batch is there on opening, and
    // three more fetches bring two full batches and then 7 rows.
    const int count = 3 * ProblemListModel::kBatch + 7;
    QListView* view = show(numberedProblems(count));
    ASSERT_NE(view, nullptr);
    // Each turn scrolls to the current end, which moves away as rows arrive. The limit of 10 ends
    // the loop if fetching stops making progress.
    for (int turn = 0; turn < 10 && view->model()->canFetchMore({}); ++turn) {
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(view->model()->rowCount(), count);
    EXPECT_FALSE(view->model()->canFetchMore({}));
    // The first row, the first row of the second batch and the very last row show that batches
    // join without a gap or a repeat.
    for (const int row : {0, ProblemListModel::kBatch, count - 1}) {
        EXPECT_EQ(view->model()->index(row, 0).data().toString(),
                  QStringLiteral("Satır %1: Ekipman adı boş.").arg(row + 1));
    }
    EXPECT_FALSE(view->model()->index(count, 0).data().isValid());
}

TEST_F(ProblemListDialogTest, AShortListShowsWholeWithoutRoomForMoreAndCloses) {
    QListView* view = show(numberedProblems(3));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->rowCount(), 3);
    EXPECT_FALSE(view->model()->canFetchMore({}));
    // The view may be at most as tall as its three rows and its frame, so no empty space is left
    // below them.
    EXPECT_LE(view->height(), 3 * view->sizeHintForRow(0) + 2 * view->frameWidth());
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());

    auto* close = view->window()->findChild<QPushButton*>(u"problemListClose"_qs);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), u"Kapat"_qs);
    close->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(DialogHost::of(&window)->top(), nullptr);
}

}  // namespace
