// Widgets put into a column together: they show, in their order, at the
// column's width, and the column goes on laying out what comes after.

#include "widgets/column_batch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "support/run_coroutine.h"

namespace {

QWidget* fixedRow(int height) {
    auto* row = new QWidget;
    row->setFixedHeight(height);
    return row;
}

class ColumnBatchTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(320, 600);
        // A list's rows: a column of its own, room to spare below it.
        auto* outer = new QVBoxLayout(window.get());
        outer->setContentsMargins(0, 0, 0, 0);
        auto* rows = new QWidget;
        outer->addWidget(rows);
        outer->addStretch(1);
        column = new QVBoxLayout(rows);
        column->setContentsMargins(10, 10, 10, 10);
        column->setSpacing(4);
        column->addWidget(fixedRow(20));
    }

    std::unique_ptr<QWidget> window;
    QVBoxLayout* column = nullptr;
};

TEST_P(ColumnBatchTest, RowsShowInOrderAtTheColumnsWidthAndLaterRowsStillFollow) {
    const bool shownFirst = GetParam();
    if (shownFirst) {
        window->show();
        ASSERT_TRUE(waitUntil([this] { return window->isVisible(); }));
    }
    QWidget* hidden = fixedRow(30);
    hidden->hide();
    QList<QWidget*> added;
    {
        ColumnBatch batch(column);
        for (const int height : {30, 40, 50}) {
            added.append(fixedRow(height));
            batch.add(added.back());
        }
        batch.add(hidden);
    }
    QWidget* later = fixedRow(25);
    column->addWidget(later);
    if (!shownFirst) {
        window->show();
    }
    // A row added the usual way is placed on a later turn.
    ASSERT_TRUE(waitUntil([later] { return later->isVisible() && later->y() > 0; }));
    EXPECT_TRUE(column->isEnabled());
    EXPECT_TRUE(hidden->isHidden());
    added.append(later);
    int top = 10 + 20 + 4;
    for (QWidget* row : added) {
        EXPECT_TRUE(row->isVisible());
        EXPECT_EQ(row->geometry(), QRect(10, top, 300, row->height()));
        top += row->height() + 4;
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, ColumnBatchTest, ::testing::Values(true, false),
                         [](const auto& row) {
                             return std::string(row.param ? "Shown" : "NotShownYet");
                         });

}  // namespace
