// A column that keeps its heights for the widths asked until something in it
// changes, and lays its rows out at their heights even where the room is short.

#include "widgets/kept_height_column.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "support/run_coroutine.h"

namespace {

// A row as tall as its text needs at a width: one line per 10 characters per
// 100 pixels. Counts how often it is measured.
class CountingRow : public QWidget {
public:
    explicit CountingRow(int characters) : m_characters(characters) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void setCharacters(int characters) {
        m_characters = characters;
        updateGeometry();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        ++measured;
        const int perLine = std::max(1, width / 10);
        return 20 * ((m_characters + perLine - 1) / perLine);
    }
    QSize sizeHint() const override { return {100, heightForWidth(100)}; }

    mutable int measured = 0;

private:
    int m_characters;
};

class KeptHeightColumnTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(400, 800);
        auto* outer = new QVBoxLayout(window.get());
        outer->setContentsMargins(0, 0, 0, 0);
        host = new QWidget;
        outer->addWidget(host, 0, Qt::AlignTop);
        column = new KeptHeightColumn(host);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        for (const int characters : {30, 90, 10}) {
            rows.push_back(new CountingRow(characters));
            column->addWidget(rows.back());
        }
        window->show();
        ASSERT_TRUE(waitUntil([this] { return rows.back()->isVisible(); }));
    }

    int measured() const {
        int sum = 0;
        for (const CountingRow* row : rows) {
            sum += row->measured;
        }
        return sum;
    }

    std::unique_ptr<QWidget> window;
    QWidget* host = nullptr;
    KeptHeightColumn* column = nullptr;
    std::vector<CountingRow*> rows;
};

TEST_F(KeptHeightColumnTest, WidthsAskedAgainAreAnsweredWithoutMeasuringTheRows) {
    struct Case {
        int width;
        int height;  // 20 per line of each row, 4 between rows
    };
    const Case cases[] = {{100, 20 * (3 + 9 + 1) + 8}, {300, 20 * (1 + 3 + 1) + 8},
                          {50, 20 * (6 + 18 + 2) + 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(column->heightForWidth(c.width), c.height) << c.width;
    }
    const int afterFirstPass = measured();
    for (int pass = 0; pass < 3; ++pass) {
        for (const Case& c : cases) {
            EXPECT_EQ(column->heightForWidth(c.width), c.height) << c.width;
            EXPECT_EQ(column->minimumHeightForWidth(c.width), c.height) << c.width;
        }
    }
    EXPECT_EQ(measured(), afterFirstPass);
}

TEST_F(KeptHeightColumnTest, HeightsFollowARowThatChangesOrGoes) {
    ASSERT_EQ(column->heightForWidth(100), 20 * (3 + 9 + 1) + 8);
    ASSERT_EQ(column->heightForWidth(300), 20 * (1 + 3 + 1) + 8);

    rows[0]->setCharacters(60);
    EXPECT_EQ(column->heightForWidth(100), 20 * (6 + 9 + 1) + 8);
    EXPECT_EQ(column->heightForWidth(300), 20 * (2 + 3 + 1) + 8);

    delete rows[1];
    rows.erase(rows.begin() + 1);
    EXPECT_EQ(column->heightForWidth(100), 20 * (6 + 1) + 4);
    EXPECT_EQ(column->heightForWidth(300), 20 * (2 + 1) + 4);
}

TEST_F(KeptHeightColumnTest, RowsKeepTheirHeightsWhereTheRoomIsShort) {
    // Laid out at a third of the height its rows need at 100 pixels.
    host->setFixedSize(100, 100);
    column->activate();
    ASSERT_TRUE(waitUntil([this] { return host->size() == QSize(100, 100); }));
    column->setGeometry(host->rect());
    int top = 0;
    for (const CountingRow* row : rows) {
        EXPECT_EQ(row->geometry(), QRect(0, top, 100, row->heightForWidth(100)));
        top += row->height() + 4;
    }
}

// Rows whose height does not follow the width keep at least their minimum:
// a box layout squeezes them below it into the room it was given, as into a
// list's old height.
TEST(KeptHeightColumnMinimum, RowsKeepTheirMinimumWhereTheRoomIsShortAndGrowWhereItIsNot) {
    QWidget host;
    auto* column = new KeptHeightColumn(&host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    std::vector<QWidget*> rows;
    for (int i = 0; i < 3; ++i) {
        auto* row = new QWidget;
        row->setMinimumHeight(30);
        rows.push_back(row);
        column->addWidget(row);
    }
    ASSERT_FALSE(column->hasHeightForWidth());
    struct Case {
        int room;
        int rowHeight;
    };
    // 3 rows of 30 and two gaps of 4 need 98.
    for (const Case c : {Case{50, 30}, Case{98, 30}, Case{98 + 3 * 10, 40}}) {
        column->setGeometry(QRect(0, 0, 100, c.room));
        int top = 0;
        for (const QWidget* row : rows) {
            EXPECT_EQ(row->geometry(), QRect(0, top, 100, c.rowHeight)) << c.room;
            top += c.rowHeight + 4;
        }
    }
}

}  // namespace
