// The pivot tables screen against the test application server with real
// boxes: the categories a user sees, drag and drop between the pools and
// shelves (synthetic drag events: a real drag loop blocks offscreen), the
// grid, overlapping fetches and the workbook export.

#include "screens/reports/pivot_tables_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

#include "config/pivot_fetches.h"
#include "controllers/reports/pivot_tables_controller.h"
#include "models/core/business.h"
#include "models/personnel/attendance_report.h"
#include "platform/qsettings_preferences.h"
#include "services/core/auth_service.h"
#include "support/background_work.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/recording_file_dialogs.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_log.h"
#include "support/zip_reader.h"
#include "util/clock.h"
#include "util/registry.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_segmented_control.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/date_range_picker_dialog.h"
#include "widgets/elided_label.h"
#include "widgets/reports/pivot_field_chooser.h"

namespace {

// Works on its own copy, so the caller's record stays as it was while the business and the passive
// flag are added.
Json pivotInB1(Json record) {
    record["businessId"] = "b1";
    record["passive"] = false;
    return record;
}

// The amount is given without a sign; the type alone makes it income ("Gelir") or expense
// ("Gider"), which the tables show as a negative figure.
Json ledgerEntry(const char* id, const char* type, double amount, const char* date) {
    return pivotInB1({{"id", id}, {"type", type}, {"amount", amount}, {"date", date}});
}

// Signed in to b1; the clock stands on 20 April 2024, so the default range
// runs from 21 March.
class PivotTablesScreenTest : public OfflineFixture, public ScreenTestWindow {
protected:
    PivotTablesScreenTest() : ScreenTestWindow(1200, 900) {}

    void SetUp() override {
        signIn();
        auth.selectedBusiness.set(Business{.id = u"b1"_qs, .name = u"Merkez"_qs});
        // Tests start as an administrator. Those that need fewer categories call allow() again
        // before they open the screen.
        allow({}, {u"admin"_qs});
    }
    void TearDown() override {
        // The opposite order to a normal run: the screens go first and the held answers after
        // them, so a late answer finds its screen closed. The wait then proves that such work
        // still comes to an end.
        qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        server.releaseHeld();
        EXPECT_TRUE(waitForBackgroundWork());
    }

    // Sets the permissions and the administrator flag together, so they cannot disagree. Leaving
    // out the roles takes the flag away again.
    void allow(QStringList groups, QStringList roles = {}) {
        auth.permissions.set(UserPermissions::fromClaims(groups, roles));
        auth.isAdmin.set(roles.contains(u"admin"_qs));
    }

    // The small example behind many figures below: income of 100 in March and 50 in April, expense
    // of 30 in March. With the expense negative, the total is 120.
    void seedFinanceExample() {
        server.seed("/business-revenue-tracking",
                    {ledgerEntry("t1", "Gelir", 100, "2024-03-25T10:00:00.000"),
                     ledgerEntry("t2", "Gelir", 50, "2024-04-05T10:00:00.000"),
                     ledgerEntry("t3", "Gider", 30, "2024-03-26T10:00:00.000")});
    }

    // Opens the screen on the finance category and waits for its records.
    PivotTablesScreen* openFinance() {
        // With rights to finance alone the screen opens on that category by itself and no
        // selection is needed. The records are seeded before it opens because opening starts the
        // fetch.
        allow({u"/BUSINESS_b1/FinanceManager/Admin"_qs});
        seedFinanceExample();
        auto* screen = show(new PivotTablesScreen);
        EXPECT_TRUE(waitUntil([screen] { return screen->controller().records().size() == 3; }));
        return screen;
    }

    template <typename T>
    static T* find(QWidget* screen, const QString& name) {
        // Looks the widget up by its object name and gives null when there is none, which some
        // tests use to show that a widget is absent.
        return screen->findChild<T*>(name);
    }

    // Gives null when the key is not on that area. Chips can be replaced when a shelf changes, so
    // a pointer should not be kept across a drop that is accepted.
    static PivotFieldChip* chipOn(PivotFieldDropArea* area, const char* key) {
        for (PivotFieldChip* chip : area->chips()) {
            if (chip->field().key == QString::fromUtf8(key)) {
                return chip;
            }
        }
        return nullptr;
    }

    // Enter, move and drop as a drag over `target` delivers them: the enter
    // goes up to the first widget that takes it, which gets the drop.
    static void dragOnto(QWidget* target, const PivotDragPayload& payload) {
        ASSERT_NE(target, nullptr);
        // The events merely borrow the data, so it is owned here until the drop has been handled.
        const std::unique_ptr<QMimeData> data(payload.toMimeData());
        // Near the lower left corner, a few pixels inside the widget, so that a drag over a shelf
        // aims at its free space and a drag over a chip at the chip.
        const QPoint at(4, target->height() - 4);
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // Lets the chooser finish its changes after the drop before a test reads the chips.
        QCoreApplication::processEvents();
    }

    // Writes rows, columns and values as one line, for example "type | month | totalAmount". An
    // empty row shelf leaves nothing before the first bar, so the line starts with a space.
    static QString shelves(const PivotTablesController& c) {
        return c.rowShelf().join(u',') + u" | " + c.columnShelf().join(u',') + u" | " +
               c.valueShelf().join(u',');
    }

    // The members below depend on this order: the clock exists before it is put in place, the
    // preferences before the service that uses them, and each object before the override that
    // hands it out. They are torn down in reverse, so an override never points at something
    // already destroyed.
    ManualClock clock{DateTime::local(2024, 4, 20, 12).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    QTemporaryDir settingsFolder;
    QSettingsPreferences preferences{settingsFolder.filePath("prefs.ini")};
    AuthService auth{secureStore, preferences};
    Registry::ScopedOverride<AuthService> authOverride{auth};
    // Stands in for the system's file dialogs: it records what was asked and answers from
    // saveChoices, so no real dialog opens.
    RecordingFileDialogs fileDialogs;
    Registry::ScopedOverride<FileDialogs> dialogsOverride{fileDialogs};
};

const PivotDragPayload kTypeField{u"type"_qs, PivotPoolType::Dimension};

struct ReorderCase {
    const char* name;
    const char* dragged;
    const char* ontoChip;  // none: the shelf's free space
    // The keys expected on the row shelf after the drop, starting from type, month, category.
    QStringList rows;
};

class PivotReorder : public PivotTablesScreenTest,
                     public ::testing::WithParamInterface<ReorderCase> {};

TEST_P(PivotReorder, ADropOnAChipLandsInFrontOfItAndOnTheShelfAtTheEnd) {
    PivotTablesScreen* screen = openFinance();
    PivotTablesController& c = screen->controller();
    c.rowShelf.set({u"type"_qs, u"month"_qs, u"category"_qs});
    // Month stands on the column shelf by default. Clearing it keeps the field from being on two
    // shelves at once.
    c.columnShelf.set({});
    PivotFieldDropArea* rows = screen->chooser()->rowShelf();
    const ReorderCase& step = GetParam();
    // The cast gives both branches the common type QWidget*. Without a chip the shelf itself is
    // the target.
    QWidget* target = step.ontoChip ? static_cast<QWidget*>(chipOn(rows, step.ontoChip)) : rows;
    dragOnto(target, {QString::fromUtf8(step.dragged), PivotPoolType::Dimension});
    EXPECT_EQ(c.rowShelf(), step.rows);
    QStringList shown;
    // The controller's list and the chips shown are checked apart, as a right order in the
    // controller does not prove that the shelf was redrawn.
    for (PivotFieldChip* chip : screen->chooser()->rowShelf()->chips()) {
        shown << chip->field().key;
    }
    EXPECT_EQ(shown, step.rows);
}

// The dragged field is taken out first and then put in front of the target. For type onto
// category, the list shrinks to month, category and becomes month, type, category. Free space
// means the end, and a chip dropped onto itself changes nothing.
INSTANTIATE_TEST_SUITE_P(
    , PivotReorder,
    ::testing::Values(
        ReorderCase{"FirstOntoLast", "type", "category",
                    {u"month"_qs, u"type"_qs, u"category"_qs}},
        ReorderCase{"LastOntoFirst", "category", "type",
                    {u"category"_qs, u"type"_qs, u"month"_qs}},
        ReorderCase{"FirstOntoFreeSpace", "type", nullptr,
                    {u"month"_qs, u"category"_qs, u"type"_qs}},
        ReorderCase{"ChipOntoItself", "month", "month", {u"type"_qs, u"month"_qs, u"category"_qs}},
        ReorderCase{"LastOntoItsOwnFreeSpace", "category", nullptr,
                    {u"type"_qs, u"month"_qs, u"category"_qs}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PivotTablesScreenTest, AFieldMovedFromRowsToColumnsLeavesTheRowsAndTheTableEmpties) {
    PivotTablesScreen* screen = openFinance();
    PivotTablesController& c = screen->controller();
    // The default layout of the finance category, from which the steps below start.
    EXPECT_EQ(shelves(c), u"type | month | totalAmount"_qs);
    auto* states = find<QStackedWidget>(screen, u"pivotTableStates"_qs);
    EXPECT_EQ(states->currentWidget()->objectName(), u"pivotGrid"_qs);

    dragOnto(screen->chooser()->columnShelf(), kTypeField);

    // A field stands on one shelf at a time: type leaves the rows and joins the columns after
    // month.
    EXPECT_EQ(shelves(c), u" | month,type | totalAmount"_qs);
    EXPECT_TRUE(screen->chooser()->rowShelf()->emptyLabel()->isVisible());
    EXPECT_EQ(screen->chooser()->rowShelf()->emptyLabel()->text(), u"Satır alanı sürükleyin"_qs);
    // With no field left on the row shelf there is no table to build, so the stack turns to its
    // empty page although the records are still there.
    EXPECT_EQ(states->currentWidget()->objectName(), u"pivotEmpty"_qs);

    // Back into the pool: off both shelves.
    dragOnto(screen->chooser()->fieldPool(), kTypeField);
    EXPECT_EQ(shelves(c), u" | month | totalAmount"_qs);
    EXPECT_NE(chipOn(screen->chooser()->fieldPool(), "type"), nullptr);
}

TEST_F(PivotTablesScreenTest, EachDropTargetTakesOnlyChipsOfItsOwnPool) {
    PivotTablesScreen* screen = openFinance();
    PivotTablesController& c = screen->controller();
    const QString before = shelves(c);
    PivotFieldChooserSection* chooser = screen->chooser();
    const PivotDragPayload measure{u"count"_qs, PivotPoolType::Measure};
    const PivotDragPayload field{u"category"_qs, PivotPoolType::Dimension};
    // The key belongs to a measure but the payload says dimension. The measure pool has to go by
    // the pool named in the payload, not by the key.
    const PivotDragPayload amountAsField{u"totalAmount"_qs, PivotPoolType::Dimension};
    // The chips are tried as well as the shelves, because a chip is a drop target of its own.
    // Their pointers are taken before the first drop, which relies on refused drops leaving the
    // chips in place.
    const std::vector<std::pair<QWidget*, PivotDragPayload>> refused{
        {chooser->rowShelf(), measure},
        {chooser->columnShelf(), measure},
        {chipOn(chooser->rowShelf(), "type"), measure},
        {chooser->fieldPool(), measure},
        {chooser->valueShelf(), field},
        {chipOn(chooser->valueShelf(), "totalAmount"), field},
        {chooser->measurePool(), amountAsField}};
    for (const auto& [target, payload] : refused) {
        dragOnto(target, payload);
        EXPECT_EQ(shelves(c), before) << target->objectName().toStdString() << " "
                                      << payload.key.toStdString();
    }
    // A measure is taken on the value shelf, at the end.
    dragOnto(chooser->valueShelf(), measure);
    EXPECT_EQ(shelves(c), u"type | month | totalAmount,count"_qs);
}

// Turns the grid into one text for each row, cells split by a bar and header included, so that a
// whole table can be compared at a glance. The corner cell is empty, so the header starts with a
// bar.
QStringList pivotGridRows(const PivotGridModel* grid) {
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int col = 0; col < grid->columnCount(); ++col) {
            cells << grid->cellAt(r, col).text;
        }
        rows << cells.join(u'|');
    }
    return rows;
}

TEST_F(PivotTablesScreenTest, TheFinanceExampleFillsTheGridWithItsTotals) {
    PivotTablesScreen* screen = openFinance();
    const QStringList rows = pivotGridRows(screen->gridModel());
    // The expense is seeded as 30 and shown as -30. March is 100 - 30 = 70, April is 50 + 0 = 50,
    // and both the last row and the last column add up to 120. A cell without records shows 0.
    EXPECT_EQ(rows, (QStringList{u"|2024-03|2024-04|Toplam"_qs, u"Gelir|100|50|150"_qs,
                                 u"Gider|-30|0|-30"_qs, u"Toplam|70|50|120"_qs}));
    EXPECT_TRUE(screen->gridModel()->cellAt(3, 3).accent);
    EXPECT_EQ(screen->table()->columnWidth(0), PivotTablesScreen::kKeyColumnWidth);
    EXPECT_EQ(screen->table()->columnWidth(3), PivotTablesScreen::kValueColumnWidth);
}

// The grid and the workbook show one set of figures: an average's totals are
// the averages of their records.
TEST_F(PivotTablesScreenTest, AveragesTotalAsAveragesInTheGridAndTheWorkbook) {
    PivotTablesScreen* screen = openFinance();
    screen->controller().valueShelf.set({u"averageAmount"_qs});
    // Each total goes back to the records: income (100 + 50) / 2 = 75, March (100 - 30) / 2 = 35,
    // and the corner (100 + 50 - 30) / 3 = 40. Averaging the row totals 75 and -30 would wrongly
    // give 22.5.
    EXPECT_EQ(pivotGridRows(screen->gridModel()),
              (QStringList{u"|2024-03|2024-04|Toplam"_qs, u"Gelir|100|50|75"_qs,
                           u"Gider|-30|0|-30"_qs, u"Toplam|35|50|40"_qs}));

    QTemporaryDir target;
    const QString path = target.filePath(u"out.xlsx"_qs);
    // The path the recorded save dialog will answer with; it has to be set before the export asks.
    fileDialogs.saveChoices = {path};
    runCoroutine(screen->exportWorkbook());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray sheet = readZip(file.readAll()).at(5).data;
    // The sheet has its header in row 1 and the row keys in column A, so D2 is the income total,
    // B3 the March expense, B4 the March total and D4 the corner: the same figures as in the grid
    // above.
    for (const char* cell :
         {R"(<c r="D2" s="2"><v>75.0</v></c>)", R"(<c r="B3" s="3"><v>-30.0</v></c>)",
          R"(<c r="B4" s="2"><v>35.0</v></c>)", R"(<c r="D4" s="2"><v>40.0</v></c>)"}) {
        EXPECT_TRUE(sheet.contains(cell)) << cell;
    }
}

// ---- sources ----

TEST_F(PivotTablesScreenTest, ARefusedSourceReadIsShownAsAnErrorNotAnEmptyTable) {
    allow({u"/BUSINESS_b1/StockManager/Viewer"_qs});
    server.script("POST", "/inventory-request/grid",
                  ScriptedResponse::json(403, Json{{"message", "Talepleri görme yetkiniz yok."}}));
    auto* screen = show(new PivotTablesScreen);
    ASSERT_TRUE(waitUntil([this] { return !snackBarLog(&window).isEmpty(); }));
    ASSERT_TRUE(waitUntil([screen] { return !screen->controller().isLoading(); }));
    EXPECT_EQ(screen->controller().selectedCategory().key, u"malzemeIstek"_qs);
    // Exactly one bar, with the server's own words, so that a missing right is not taken for a
    // period without records.
    EXPECT_EQ(snackBarLog(&window), QStringList{u"!Talepleri görme yetkiniz yok."_qs});
}

TEST_F(PivotTablesScreenTest, TheLoaderStaysWhileLaterPagesComeAndACutSourceIsTold) {
    // Two pages of two records limit a read to four, one less than the five seeded below, so the
    // source has to be cut.
    const PivotFetches::ScopedPaging small({.pageSize = 2, .maxPages = 2});
    allow({u"/BUSINESS_b1/AssetManager/Viewer"_qs});
    std::vector<Json> faults;
    for (const char* id : {"f1", "f2", "f3", "f4", "f5"}) {
        faults.push_back(pivotInB1(
            {{"id", id}, {"department", "Mutfak"}, {"reportedDate", "2024-04-10T08:00:00.000"}}));
    }
    server.seed("/asset-fault", faults);
    // The second page waits until let go.
    server.script("POST", "/asset-fault/grid",
                  ScriptedResponse::json(200, Json::array({faults[0], faults[1]})));
    server.script(
        "POST", "/asset-fault/grid",
        ScriptedResponse::held(ScriptedResponse::json(200, Json::array({faults[2], faults[3]}))));
    auto* screen = show(new PivotTablesScreen);
    // The second request goes out after the first page has come in, so at this point there are
    // records but the read is not finished.
    ASSERT_TRUE(
        waitUntil([this] { return server.requestsTo("POST", "/asset-fault/grid").size() == 2; }));
    auto* states = find<QStackedWidget>(screen, u"pivotTableStates"_qs);
    EXPECT_EQ(states->currentWidget()->objectName(), u"pivotLoading"_qs);
    auto* notice = find<ElidedLabel>(screen, u"pivotCutNotice"_qs);
    ASSERT_NE(notice, nullptr);
    // Whether records are missing is not known until the last page, so the notice must wait.
    EXPECT_FALSE(notice->isVisible());

    server.releaseHeld();
    ASSERT_TRUE(waitUntil([screen] { return !screen->controller().isLoading(); }));
    EXPECT_EQ(states->currentWidget()->objectName(), u"pivotGrid"_qs);
    EXPECT_EQ(screen->controller().records().size(), 4u);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(),
              u"Bu aralıkta 4 kayıttan fazlası var; tablo yalnızca en yeni 4 kaydı içeriyor. "
              u"Daha kısa bir tarih aralığı seçin."_qs);
}

// The three types and the total make four groups, each with two measures below it. The header cell
// of a group spans both value columns, 240 wide together.
TEST_F(PivotTablesScreenTest, TwoMeasuresOverThreeColumnKeysGiveFourBandCellsOf240) {
    server.seed("/business-revenue-tracking",
                {ledgerEntry("t1", "Gelir", 100, "2024-03-25T10:00:00.000"),
                 ledgerEntry("t2", "Gelir", 50, "2024-04-05T10:00:00.000"),
                 ledgerEntry("t3", "Diğer", 30, "2024-03-26T10:00:00.000"),
                 ledgerEntry("t4", "Gider", 20, "2024-04-06T10:00:00.000")});
    allow({u"/BUSINESS_b1/FinanceManager/Admin"_qs});
    auto* screen = show(new PivotTablesScreen);
    ASSERT_TRUE(waitUntil([screen] { return screen->controller().records().size() == 4; }));
    PivotTablesController& c = screen->controller();
    c.rowShelf.set({u"month"_qs});
    c.columnShelf.set({u"type"_qs});
    c.valueShelf.set({u"totalAmount"_qs, u"count"_qs});

    QTableView* table = screen->table();
    QStringList band;
    // Column 0 holds the row keys, so the groups start at 1 and each takes two columns, one for
    // each measure.
    for (int column = 1; column < screen->gridModel()->columnCount(); column += 2) {
        EXPECT_EQ(table->columnSpan(0, column), 2);
        // A cell's rect stops short of the grid line at its right edge.
        const int width = table->visualRect(table->model()->index(0, column)).width() +
                          (table->showGrid() ? 1 : 0);
        band << screen->gridModel()->cellAt(0, column).text + u' ' + QString::number(width);
    }
    EXPECT_EQ(band, (QStringList{u"Diğer 240"_qs, u"Gelir 240"_qs, u"Gider 240"_qs,
                                 u"Toplam 240"_qs}));
    // With more than one measure a second header row names them below each group.
    EXPECT_EQ(screen->gridModel()->cellAt(1, 1).text, u"Toplam Tutar"_qs);
    EXPECT_TRUE(screen->gridModel()->cellAt(1, 1).small);
}

TEST(PivotFormatValue, TurkishWholeValuesWithoutDecimalsOthersWithTwo) {
    // What counts is the value and not its kind: the real number 12.0 is written like the integer
    // 12. Any fraction brings two rounded decimals, so 1234.567 becomes 1.234,57 and -3.456
    // becomes -3,46.
    const std::vector<std::pair<PivotNumber, QString>> cases{
        {PivotNumber::integer(12), u"12"_qs},
        {PivotNumber::real(12.0), u"12"_qs},
        {PivotNumber::real(12.5), u"12,50"_qs},
        {PivotNumber::real(1234.567), u"1.234,57"_qs},
        {PivotNumber::real(-3.456), u"-3,46"_qs},
        {PivotNumber::integer(-7), u"-7"_qs},
        {PivotNumber::real(1234567.0), u"1.234.567"_qs},
        {PivotNumber::real(34730.5), u"34.730,50"_qs},
        {PivotNumber::integer(-1234567), u"-1.234.567"_qs}};
    for (const auto& [value, shown] : cases) {
        EXPECT_EQ(PivotTablesScreen::formatValue(value), shown) << shown.toStdString();
    }
}

TEST_F(PivotTablesScreenTest, OneCategoryShowsItsLabelWithoutSegments) {
    allow({u"/BUSINESS_b1/AssetManager/Viewer"_qs});
    auto* screen = show(new PivotTablesScreen);
    ASSERT_TRUE(waitUntil([this] { return !server.requestsTo("POST", "/asset-fault/grid").empty(); }));
    EXPECT_EQ(find<QLabel>(screen, u"pivotCategoryHeading"_qs)->text(), u"Demirbaş Arıza"_qs);
    // With one category there is nothing to choose, so the control is not hidden but absent.
    EXPECT_EQ(find<AppSegmentedControl>(screen, u"pivotCategories"_qs), nullptr);
    EXPECT_EQ(shelves(screen->controller()), u"department | priority | count"_qs);
}

TEST_F(PivotTablesScreenTest, WithoutACategoryItShowsTheLockTextAndFetchesNothing) {
    allow({u"/BUSINESS_b1/CmsManager/Admin"_qs});
    // Drops what was logged before the screen opens, so the counts below belong to the screen.
    server.clearLog();
    auto* screen = show(new PivotTablesScreen);
    QCoreApplication::processEvents();
    // Waiting for the background work makes the zero meaningful, as a request sent late would be
    // counted too.
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_EQ(find<QLabel>(screen, u"pivotLockedText"_qs)->text(),
              u"Bu işletmede görüntüleyebileceğiniz bir pivot kategorisi yok."_qs);
    EXPECT_EQ(server.requestCount(), 0u);
    // A fetch asked for directly has to stop as well, not just the one made on opening.
    runCoroutine(screen->controller().fetchData(screen));
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(PivotTablesScreenTest, ReselectingTheCategoryAndResettingSendNothing) {
    allow({}, {u"admin"_qs});
    auto* screen = show(new PivotTablesScreen);
    ASSERT_TRUE(waitUntil([&screen] { return !screen->controller().isLoading(); }));
    ASSERT_TRUE(waitForBackgroundWork());
    PivotTablesController& c = screen->controller();
    auto* segments = find<AppSegmentedControl>(screen, u"pivotCategories"_qs);
    ASSERT_NE(segments, nullptr);
    EXPECT_EQ(segments->segments(), (QStringList{u"PDKS"_qs, u"Finans"_qs, u"Demirbaş Arıza"_qs,
                                                 u"Malzeme İstek"_qs}));
    // Differs from the default, so it serves as a mark: if selecting the same category again reset
    // the shelves, it would be gone.
    c.rowShelf.set({u"employee"_qs});
    // Cleared once the opening fetch has ended, so none of its requests can slip into the count.
    server.clearLog();

    c.selectCategory(u"pdks"_qs, screen);
    EXPECT_EQ(c.rowShelf(), QStringList{u"employee"_qs});
    // Brings back the default fields from the records already loaded, without asking the server
    // again.
    find<QPushButton>(screen, u"pivotChooserReset"_qs)->click();
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_EQ(shelves(c), u"month,day | employee | totalHours"_qs);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(PivotTablesScreenTest, ASlowFinanceAnswerNeverLandsUnderAttendanceFields) {
    allow({}, {u"admin"_qs});
    seedFinanceExample();
    // A record of another type than the ledger entries, so a mix-up between the categories shows
    // in the type of what is held.
    server.seed("/daily-attendance-summary",
                {pivotInB1({{"id", "s1"}, {"employeeId", "e1"},
                            {"reportDate", "2024-04-02T00:00:00.000"}, {"netWorkMinutes", 480}})});
    auto* screen = show(new PivotTablesScreen);
    PivotTablesController& c = screen->controller();
    ASSERT_TRUE(waitUntil([&c] { return !c.isLoading(); }));
    c.selectCategory(u"finans"_qs, screen);
    ASSERT_TRUE(waitUntil([&c] { return !c.isLoading(); }));
    ASSERT_EQ(c.records().size(), 3u);

    // The next finance fetch gets this answer, and not before it is let go. It holds a single
    // entry, the same number of records as attendance will have, so a count alone could not tell
    // them apart.
    server.script("POST", "/business-revenue-tracking/grid",
                  ScriptedResponse::held(ScriptedResponse::json(
                      200, Json::array({ledgerEntry("t9", "Gelir", 5, "2024-04-01T10:00:00.000")}))));
    // Counted beforehand, so the wait below is for the new request and not for those of the
    // earlier loads.
    const size_t asked = server.requestsTo("POST", "/business-revenue-tracking/grid").size();
    c.fetchData(screen);
    ASSERT_TRUE(waitUntil([this, asked] {
        return server.requestsTo("POST", "/business-revenue-tracking/grid").size() == asked + 1;
    }));
    // Leaves finance while its request is still open, which starts a fetch for attendance beside
    // it.
    c.selectCategory(u"pdks"_qs, screen);
    ASSERT_TRUE(waitUntil([&c] { return !c.records().empty(); }));
    // The finance answer arrives last and belongs to a category no longer selected, so it has to
    // be dropped.
    server.releaseHeld();
    ASSERT_TRUE(waitForBackgroundWork());

    EXPECT_EQ(c.selectedCategory().key, u"pdks"_qs);
    ASSERT_EQ(c.records().size(), 1u);
    // The cast throws std::bad_any_cast if the record is of any other type, such as a ledger
    // entry.
    EXPECT_NO_THROW(std::any_cast<const DailyAttendanceSummary&>(c.records().front()));
    EXPECT_FALSE(c.isLoading());
    EXPECT_EQ(screen->gridModel()->cellAt(1, 0).text, u"2024-04 / 02"_qs);
}

TEST_F(PivotTablesScreenTest, AfterTheScreenClosesTheRegistryNoLongerFindsItsController) {
    allow({u"/BUSINESS_b1/FinanceManager/Admin"_qs});
    auto* screen = show(new PivotTablesScreen);
    EXPECT_EQ(Registry::global().tryFind<PivotTablesController>(), &screen->controller());
    // The load is finished before the screen is deleted, so this test is about the registry and
    // not about answers that come late.
    ASSERT_TRUE(waitUntil([screen] { return !screen->controller().isLoading(); }));
    delete screen;
    EXPECT_EQ(Registry::global().tryFind<PivotTablesController>(), nullptr);

    // A new opening starts afresh.
    auto* again = show(new PivotTablesScreen);
    // The registry must hand out the controller of the second screen, not a trace of the first.
    EXPECT_EQ(Registry::global().tryFind<PivotTablesController>(), &again->controller());
}

TEST_F(PivotTablesScreenTest, APickedRangeRunsToTheEndOfItsLastDayAndIsFetched) {
    PivotTablesScreen* screen = openFinance();
    EXPECT_EQ(find<QLabel>(screen, u"pivotRange"_qs)->text(),
              u"Tarih Aralığı: 21.03.2024 - 20.04.2024"_qs);
    // Takes the place of the records seeded on opening; the expense of 26 March would otherwise
    // count as a third record in the new range. The entries of 31 March at 20:00 and 1 April at
    // 00:00 lie on either side of its end.
    server.seed("/business-revenue-tracking",
                {ledgerEntry("t1", "Gelir", 100, "2024-03-25T10:00:00.000"),
                 ledgerEntry("t4", "Gelir", 70, "2024-03-31T20:00:00.000"),
                 ledgerEntry("t5", "Gelir", 10, "2024-04-01T00:00:00.000")});
    // With the log cleared, the first request found below is the one made for the picked range.
    server.clearLog();
    find<AppPrimaryButton>(screen, u"pivotChooseRange"_qs)->click();
    auto* picker = waitForDialog<DateRangePickerDialog>();
    ASSERT_NE(picker, nullptr);
    // The first click on the calendar sets the start of the range and the second its end. The
    // signal is sent directly, so no day cell has to be found with the mouse.
    Q_EMIT picker->calendar()->clicked(QDate(2024, 3, 1));
    Q_EMIT picker->calendar()->clicked(QDate(2024, 3, 31));
    picker->okButton()->click();
    ASSERT_TRUE(waitUntil([this] {
        return !server.requestsTo("POST", "/business-revenue-tracking/grid").empty();
    }));
    ASSERT_TRUE(waitUntil([screen] { return !screen->controller().isLoading(); }));

    const Json filters =
        server.requestsTo("POST", "/business-revenue-tracking/grid").at(0).json()["filters"];
    // The picked last day stands for midnight at its start, so the end is moved to its last
    // millisecond; otherwise the evening of 31 March would be lost.
    EXPECT_EQ(filters.at(2)["filterValue"],
              Json::array({"2024-03-01T00:00:00.000", "2024-03-31T23:59:59.999"}));
    EXPECT_EQ(find<QLabel>(screen, u"pivotRange"_qs)->text(),
              u"Tarih Aralığı: 01.03.2024 - 31.03.2024"_qs);
    // The evening of the last day is in; the next midnight is not.
    EXPECT_EQ(screen->controller().records().size(), 2u);
    // 100 from 25 March and 70 from the evening of 31 March.
    EXPECT_EQ(screen->gridModel()->cellAt(1, 1).text, u"170"_qs);
}

// ---- export ----

TEST_F(PivotTablesScreenTest, ExportWritesTheWorkbookUnderTheSuggestedName) {
    PivotTablesScreen* screen = openFinance();
    QTemporaryDir target;
    const QString path = target.filePath(u"out.xlsx"_qs);
    fileDialogs.saveChoices = {path};
    runCoroutine(screen->exportWorkbook());

    ASSERT_EQ(fileDialogs.saved.size(), 1);
    EXPECT_EQ(fileDialogs.saved[0].title, u"Pivot Excel Çıktısı"_qs);
    // Built from the category's key and the first and last day of the range, the default one here.
    EXPECT_EQ(fileDialogs.saved[0].suggestedName, u"pivot-finans-2024-03-21_2024-04-20.xlsx"_qs);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<ZipReadEntry> entries = readZip(file.readAll());
    ASSERT_EQ(entries.size(), 6u);
    // The entries are read by position, so the order in which the workbook's parts are written
    // matters to this test: the list of sheets is the third and the sheet itself the sixth.
    EXPECT_TRUE(entries[2].data.contains(R"(<sheet name="Finans")"));
    EXPECT_TRUE(entries[5].data.contains(R"(<c r="D4" s="2"><v>120.0</v></c>)"));
    EXPECT_EQ(snackBarLog(&window).last(), u"Excel dosyası kaydedildi."_qs);
}

TEST_F(PivotTablesScreenTest, ExportOfAnEmptyTableSaysSoAndOpensNoDialog) {
    PivotTablesScreen* screen = openFinance();
    // Without a value field there are no figures to write, although the records are loaded.
    screen->controller().valueShelf.set({});
    runCoroutine(screen->exportWorkbook());
    // The check for data has to come before the dialog, so that nobody picks a file for nothing.
    EXPECT_TRUE(fileDialogs.saved.isEmpty());
    EXPECT_EQ(snackBarLog(&window).last(), u"!Dışa aktarılacak veri yok."_qs);
}

TEST_F(PivotTablesScreenTest, ACancelledOrFailedSaveTellsTheRightThing) {
    PivotTablesScreen* screen = openFinance();
    clearSnackBars(&window);
    // An empty choice stands for a cancelled dialog. That is the user's own wish and no failure,
    // so no bar may appear.
    fileDialogs.saveChoices = {std::nullopt};
    runCoroutine(screen->exportWorkbook());
    EXPECT_TRUE(snackBarLog(&window).isEmpty());

    QTemporaryDir target;
    // The folder does not exist, so the file cannot be opened for writing and the export has to
    // report it.
    fileDialogs.saveChoices = {target.filePath(u"missing-folder/out.xlsx"_qs)};
    runCoroutine(screen->exportWorkbook());
    EXPECT_EQ(snackBarLog(&window).last(), u"!Excel oluşturulamadı."_qs);
}

TEST(PivotExportFileName, LowerCasesTheKeyAndTakesTheDaysOfTheRange) {
    // The capital A of the key becomes small, and the time at the end of the range is left out of
    // the name.
    EXPECT_EQ(PivotTablesScreen::exportFileName(u"demirbasAriza"_qs, DateTime::local(2024, 3, 1),
                                                DateTime::local(2024, 3, 31, 23, 59, 59, 999)),
              u"pivot-demirbasariza-2024-03-01_2024-03-31.xlsx"_qs);
}

}  // namespace
