// A flow row places its items again when one of them changes size, not only
// when the row itself is resized.

#include "widgets/admin/flow_row.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <ostream>

#include "support/run_coroutine.h"
#include "widgets/app_choice_chip.h"

namespace {

// A row of `first` and a short label "b" in a 300 px column, shown.
struct ShownRow {
    explicit ShownRow(QWidget* item) : first(item) {
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        row->addWidget(first);
        row->addWidget(second);
        column->addWidget(row);
        column->addStretch(1);
        host.resize(300, 200);
        host.show();
        QCoreApplication::processEvents();
    }

    QWidget host;
    FlowRow* row = new FlowRow(8, 4, &host);
    QWidget* first;
    QLabel* second = new QLabel(QStringLiteral("b"));
};

struct FlowRowGrowCase {
    const char* name;
    QString grownText;
    bool wraps;  // the second item goes to the next line
};

void PrintTo(const FlowRowGrowCase& c, std::ostream* out) {
    *out << c.name;
}

class FlowRowGrow : public ::testing::TestWithParam<FlowRowGrowCase> {};

TEST_P(FlowRowGrow, ItemsMoveWhenAnEarlierOneGrows) {
    const FlowRowGrowCase& c = GetParam();
    auto* first = new QLabel(QStringLiteral("a"));
    ShownRow shown(first);
    FlowRow* row = shown.row;
    QLabel* second = shown.second;
    ASSERT_EQ(second->y(), 0);
    const int heightBefore = row->height();

    first->setText(c.grownText);
    ASSERT_TRUE(waitUntil([&] {
        return second->x() == 0 || second->x() >= first->sizeHint().width() + 8;
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(first->width(), std::min(first->sizeHint().width(), row->width()));
    if (c.wraps) {
        EXPECT_EQ(second->x(), 0);
        EXPECT_GT(second->y(), 0);
        EXPECT_GT(row->height(), heightBefore);  // the row asked its parent for room
    } else {
        EXPECT_EQ(second->x(), first->sizeHint().width() + 8);
        EXPECT_EQ(second->y(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FlowRow, FlowRowGrow,
    ::testing::Values(FlowRowGrowCase{"StaysOnTheLine", QStringLiteral("biraz daha uzun"), false},
                      FlowRowGrowCase{"WrapsOntoTheNextLine", QString(60, u'x'), true}),
    [](const auto& param) { return std::string(param.param.name); });

// Items measured once are measured again when one changed while the row was
// not shown (no item tells a hidden row of its new size).
struct FlowRowHiddenChangeCase {
    const char* name;
    std::function<QWidget*()> make;
    std::function<void(QWidget*)> change;
};

void PrintTo(const FlowRowHiddenChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class FlowRowHiddenChange : public ::testing::TestWithParam<FlowRowHiddenChangeCase> {};

TEST_P(FlowRowHiddenChange, ItemsAreMeasuredAgainWhenTheRowShows) {
    const FlowRowHiddenChangeCase& c = GetParam();
    ShownRow shown(c.make());
    FlowRow* row = shown.row;
    QWidget* first = shown.first;
    QLabel* second = shown.second;
    const int widthBefore = first->width();
    ASSERT_EQ(second->x(), widthBefore + 8);

    shown.host.hide();
    c.change(first);
    const int grown = first->sizeHint().width();
    ASSERT_GT(grown, widthBefore);
    shown.host.show();
    // Placed again, and given the room its lines need by the layout around it.
    ASSERT_TRUE(waitUntil([&] {
        return first->width() == std::min(grown, row->width()) &&
               row->height() >= row->heightForWidth(row->width());
    }));
    if (grown + 8 + second->sizeHint().width() > row->width()) {
        EXPECT_EQ(second->x(), 0);
        EXPECT_GT(second->y(), 0);
    } else {
        EXPECT_EQ(second->x(), grown + 8);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FlowRow, FlowRowHiddenChange,
    ::testing::Values(
        FlowRowHiddenChangeCase{
            "LabelTextWrapsTheNext", [] { return new QLabel(QStringLiteral("a")); },
            [](QWidget* item) { static_cast<QLabel*>(item)->setText(QString(60, u'x')); }},
        FlowRowHiddenChangeCase{
            "ChipCheckedMakesRoomForItsTick",
            [] { return new AppChoiceChip(QStringLiteral("Video"), false); },
            [](QWidget* item) { static_cast<AppChoiceChip*>(item)->setChecked(true); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FlowRowItems, AnItemDeletedOrTakenAwayLeavesTheRow) {
    auto* first = new QLabel(QString(40, u'x'));
    ShownRow shown(first);
    auto* third = new QLabel(QStringLiteral("c"));
    shown.row->addWidget(third);
    QCoreApplication::processEvents();
    ASSERT_EQ(shown.row->items().size(), 3);

    delete first;
    // Measured and placed again without the deleted one.
    EXPECT_EQ(shown.row->items(), (QList<QWidget*>{shown.second, third}));
    EXPECT_EQ(shown.second->pos(), QPoint(0, 0));
    EXPECT_EQ(shown.row->sizeHint().width(),
              shown.second->sizeHint().width() + third->sizeHint().width() + 16);

    QWidget elsewhere;
    third->setParent(&elsewhere);
    EXPECT_EQ(shown.row->items(), QList<QWidget*>{shown.second});
}

TEST(FlowRowFill, EachLineSharesItsSpareWidthUpToAnItemsMost) {
    // Three 100 px items in a 250 px row: two on the first line, one below.
    FlowRow row(10, 4);
    QList<QWidget*> items;
    for (int i = 0; i < 3; ++i) {
        auto* item = new QWidget;
        item->setMinimumSize(100, 20);
        row.addWidget(item);
        items.append(item);
    }
    items[2]->setMaximumWidth(180);
    row.setFillsLines(true);
    row.resize(250, row.heightForWidth(250));
    row.show();
    QCoreApplication::processEvents();

    // 40 spare pixels of the first line split between its two items.
    EXPECT_EQ(items[0]->geometry(), QRect(0, 0, 120, 20));
    EXPECT_EQ(items[1]->geometry(), QRect(130, 0, 120, 20));
    // Alone on its line the last takes the width, but no more than its most.
    EXPECT_EQ(items[2]->geometry(), QRect(0, 24, 180, 20));

    row.setFillsLines(false);
    EXPECT_EQ(items[0]->width(), 100);
    EXPECT_EQ(items[1]->x(), 110);
}

}  // namespace
