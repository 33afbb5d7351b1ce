/*
 * Shows the records of a chosen category and date range as a pivot table whose rows, columns and
 * measures the user picks, and exports it to Excel. The controller holds the state; widgets only
 * call it, and its observable values bring changes back through the subscriptions made in
 * buildBody(). These lead to showRange(), showChooser() and showTable(), each of which redraws its
 * part from the current state. For the table, PivotGridModel flattens a PivotResult into rows of
 * finished cells, and showTable() then gives the view the matching spans and sizes. A user without
 * any category gets a locked page, and none of those widgets exist.
 */
#include "screens/reports/pivot_tables_screen.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <stdexcept>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "config/pivot_fetches.h"
#include "controllers/reports/pivot_tables_controller.h"
#include "platform/file_dialogs.h"
#include "util/mount_guard.h"
#include "util/pivot/pivot_xlsx.h"
#include "util/registry.h"
#include "util/turkish_format.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_help_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_segmented_control.h"
#include "widgets/core/themed_label.h"
#include "widgets/reports/pivot_field_chooser.h"
#include "widgets/snack_bars.h"
#include "widgets/theme_events.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

namespace {

// Looks the icon up by name and uses the fallback when the icon font table has no such name, so a
// missing glyph never leaves an icon blank.
char32_t pivotGlyph(QStringView name, char32_t fallback) {
    return AppIcons::glyph(name).value_or(fallback);
}

QLabel* pivotIcon(char32_t glyph, int size) {
    auto* icon = new QLabel(AppIcons::text(glyph));
    icon->setStyleSheet(QStringLiteral("font-family: \"%1\"; font-size: %2px;")
                            .arg(QString::fromLatin1(AppIcons::kFontFamily))
                            .arg(size));
    return icon;
}

// The texts quote labels that stand elsewhere, such as "Tarih Seç" on the button made in
// buildBody(); a label renamed there has to be renamed here.
QList<TutorialStep> pivotHelp() {
    return {
        {pivotGlyph(u"category", AppIcons::kListAlt), QStringLiteral("Kategori Seçimi"),
         QStringLiteral("Üstteki sekmelerden PDKS, Finans, Demirbaş Arıza ve Malzeme İstek "
                        "kategorilerinden birini seçin. Her kategori, kendine özgü "
                        "satır/sütun/değer alanları sunar."),
         std::nullopt},
        {pivotGlyph(u"drag_indicator", AppIcons::kListAlt), QStringLiteral("Alanları Sürükleyin"),
         QStringLiteral("\"Kullanılabilir Alanlar\" ve \"Kullanılabilir Ölçüler\" havuzlarındaki "
                        "kutucukları Satır, Sütun veya Değer kutularına sürükleyip bırakın. Birden "
                        "fazla alan ekleyebilir, kutucukları başka bir kutucuğun üzerine bırakarak "
                        "sıralarını değiştirebilir veya kapatma (×) simgesiyle kaldırabilirsiniz. "
                        "Tablo bu seçimlere göre anlık olarak yeniden hesaplanır."),
         std::nullopt},
        {pivotGlyph(u"date_range", AppIcons::kSchedule), QStringLiteral("Tarih Aralığı"),
         QStringLiteral("\"Tarih Seç\" ile verinin kapsayacağı tarih aralığını "
                        "değiştirebilirsiniz. Yenile butonu, seçili kategori ve aralık için veriyi "
                        "sunucudan tekrar çeker."),
         std::nullopt},
    };
}

QString pivotShownDay(const DateTime& value) {
    return TurkishFormat::date(value);
}

// Reduces dimension and measure definitions alike to the key and label the chooser needs, in the
// order given.
template <typename Def>
std::vector<PivotFieldRef> pivotRefsOf(const std::vector<Def>& defs) {
    std::vector<PivotFieldRef> refs;
    for (const Def& def : defs) {
        refs.push_back({def.key, def.label});
    }
    return refs;
}

// The accent is read at the moment of the call. Cells that store the result keep the old tint
// after a theme change until setResult() runs again.
QColor pivotTint(qreal opacity) {
    return AppColors::withOpacity(AppTokens::accentReadable().rgba(), opacity);
}

}  // namespace

// ---- the grid ----

void PivotGridModel::setResult(const PivotResult& result) {
    // Turns the result into a flat grid: one or two heading rows, a row per row key and a row of
    // totals. The reset brackets the whole change, so the view never reads half-built rows.
    beginResetModel();
    m_rows.clear();
    m_spans.clear();
    const int m = static_cast<int>(result.measures.size());
    const int keys = static_cast<int>(result.columnKeys.size());
    // One column for the row keys, then a block of m columns for each column key and one more
    // block for the totals. Two column keys and three measures give 1 + (2 + 1) * 3 = 10. Without
    // measures the grid has no columns and no rows.
    m_columns = m == 0 ? 0 : 1 + (keys + 1) * m;
    if (m_columns > 0) {
        const QColor heading = pivotTint(0.10);
        const QColor total = pivotTint(0.22);
        const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
        const Qt::Alignment centre = Qt::AlignCenter;
        // Several measures need two heading rows: column keys above, measure labels below. With a
        // single measure the column key heads its only column, and the measure's label does not
        // appear.
        if (m > 1) {
            std::vector<PivotCell> band(static_cast<size_t>(m_columns));
            band[0] = {QString(), heading, true};
            for (int k = 0; k <= keys; ++k) {
                // The first column of block k. With three measures the blocks start at columns 1,
                // 4 and 7; the last one, where k equals keys, is the total.
                const int first = 1 + k * m;
                const bool isTotal = k == keys;
                for (int i = 0; i < m; ++i) {
                    // Every cell of the block gets the tint, including those the span will cover;
                    // the first one is then overwritten with the caption.
                    band[static_cast<size_t>(first + i)] = {QString(), isTotal ? total : heading,
                                                            true};
                }
                band[static_cast<size_t>(first)] = {
                    isTotal ? QStringLiteral("Toplam") : result.columnKeys[k],
                    isTotal ? total : heading, true, false, false, centre};
                // Only recorded here, because spans are a matter of the view; showTable() applies
                // them. They arise only with more than one measure, so no span is a single cell
                // wide.
                m_spans.push_back({0, first, m});
            }
            m_rows.push_back(std::move(band));
            std::vector<PivotCell> labels{{QString(), heading, true}};
            for (int k = 0; k <= keys; ++k) {
                for (const PivotMeasureDef& measure : result.measures) {
                    labels.push_back({measure.label, k == keys ? total : heading, true, true,
                                      false, right});
                }
            }
            m_rows.push_back(std::move(labels));
        } else {
            std::vector<PivotCell> header{{QString(), heading, true}};
            for (const QString& key : result.columnKeys) {
                header.push_back({key, heading, true, false, false, right});
            }
            header.push_back({QStringLiteral("Toplam"), total, true, false, false, right});
            m_rows.push_back(std::move(header));
        }
        // The nesting has to match the headings: measure i of column key k lands in column 1 + k *
        // m + i. With two measures, the second measure of the second key is in column 1 + 1 * 2 +
        // 1 = 4. The row's own totals close it, which brings it to m_columns cells.
        for (const QString& rowKey : result.rowKeys) {
            std::vector<PivotCell> row{{rowKey, std::nullopt, true}};
            for (const QString& columnKey : result.columnKeys) {
                for (const PivotMeasureDef& measure : result.measures) {
                    row.push_back({PivotTablesScreen::formatValue(
                                       result.cell(rowKey, columnKey, measure.key)),
                                   std::nullopt, false, false, false, right});
                }
            }
            for (const PivotMeasureDef& measure : result.measures) {
                row.push_back({PivotTablesScreen::formatValue(result.rowTotal(rowKey, measure.key)),
                               total, true, false, false, right});
            }
            m_rows.push_back(std::move(row));
        }
        // Built in the same column order as the rows above. The grand totals come last, under the
        // column of row totals.
        std::vector<PivotCell> totals{{QStringLiteral("Toplam"), total, true, false, true}};
        for (const QString& columnKey : result.columnKeys) {
            for (const PivotMeasureDef& measure : result.measures) {
                totals.push_back(
                    {PivotTablesScreen::formatValue(result.columnTotal(columnKey, measure.key)),
                     total, true, false, true, right});
            }
        }
        for (const PivotMeasureDef& measure : result.measures) {
            totals.push_back({PivotTablesScreen::formatValue(result.grandTotal(measure.key)), total,
                              true, false, true, right});
        }
        m_rows.push_back(std::move(totals));
    }
    endResetModel();
}

// at() throws std::out_of_range for a position outside the grid, and a negative index becomes a
// huge one through the cast. Every row therefore has to hold m_columns cells.
const PivotCell& PivotGridModel::cellAt(int row, int column) const {
    return m_rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
}

// A table has no children, so a valid parent gives 0 here and in columnCount(), as Qt's model
// contract asks.
int PivotGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PivotGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant PivotGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const PivotCell& cell = cellAt(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cell.text;
    case Qt::TextAlignmentRole:
        return QVariant(static_cast<int>(cell.alignment));
    case Qt::BackgroundRole:
        // A cell without a tint answers with an invalid QVariant, which leaves the view's own
        // background in place.
        return cell.background ? QVariant(*cell.background) : QVariant();
    case Qt::ForegroundRole:
        // The accent is asked for at each paint, unlike the background, which was fixed in
        // setResult().
        return cell.accent ? QVariant(AppTokens::accentReadable()) : QVariant();
    case Qt::FontRole: {
        // Plain cells return nothing, so that they keep the font of the view.
        if (!cell.bold && !cell.small) {
            return {};
        }
        QFont font;
        font.setBold(cell.bold);
        if (cell.small) {
            // 11.5 * 0.75 is 8.625 points; the floating-point setter keeps the fraction that
            // setPointSize() would lose.
            font.setPointSizeF(11.5 * 0.75);
        }
        return font;
    }
    default:
        return {};
    }
}

// ---- the screen ----

PivotTablesScreen::PivotTablesScreen(QWidget* parent)
    : QWidget(parent), m_controller(std::make_unique<PivotTablesController>()) {
    setObjectName(QStringLiteral("pivotTablesScreen"));
    // The registry gets only a borrowed pointer, while m_controller stays the owner. If lend()
    // does not take the controller, onInit() is called here instead. Either way this comes before
    // hasAnyCategory() decides which page to build.
    m_registered = Registry::global().lend(*m_controller);
    if (!m_registered) {
        m_controller->onInit();
    }

    QWidget* body = m_controller->hasAnyCategory() ? buildBody() : buildLocked();
    auto* scaffold = new AppScreenScaffold(QStringLiteral("Pivot Tablolar"), body);
    auto* exportButton = new AppIconAction(
        pivotGlyph(u"table_chart", AppIcons::kListAlt), [] { return AppTokens::textPrimary(); },
        [this] { exportWorkbook(); }, QStringLiteral("Excel'e Aktar"));
    exportButton->setObjectName(QStringLiteral("pivotExport"));
    scaffold->addBarAction(exportButton);
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); },
        [this] { m_controller->fetchData(this); }, QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("pivotRefresh"));
    scaffold->addBarAction(refresh);
    scaffold->addBarAction(new AppHelpButton(QStringLiteral("Pivot Tablolar"), pivotHelp()));
    scaffold->addBarAction(new ThemeToggleButton);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);

    // The locked page fetches nothing. The timer has the screen as its context object, so it does
    // not fire if the screen is deleted first.
    if (m_controller->hasAnyCategory()) {
        // After the first frame.
        QTimer::singleShot(0, this, [this] { m_controller->fetchData(this); });
    }
}

PivotTablesScreen::~PivotTablesScreen() {
    // Another screen may have put its own controller in the registry since, and that one must
    // stay. Ours has to go now: m_controller is destroyed right after this body, and the registry
    // would be left with a dangling pointer.
    if (m_registered && Registry::global().tryFind<PivotTablesController>() == m_controller.get()) {
        Registry::global().remove<PivotTablesController>();
    }
}

// Sets none of the member widgets. m_model stays null, which changeEvent() relies on to leave this
// page alone.
QWidget* PivotTablesScreen::buildLocked() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    QLabel* lock = pivotIcon(pivotGlyph(u"lock", AppIcons::kClose), 48);
    lock->setAlignment(Qt::AlignCenter);
    column->addWidget(lock);
    auto* text = new QLabel(QStringLiteral("Bu işletmede görüntüleyebileceğiniz bir pivot kategorisi yok."));
    text->setObjectName(QStringLiteral("pivotLockedText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch(1);
    return page;
}

// Creates the widgets first, then subscribes, then fills them once by hand. The subscriptions call
// the show functions, which use the widgets without null checks, so they must not be moved up.
QWidget* PivotTablesScreen::buildBody() {
    PivotTablesController& c = *m_controller;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(14);

    const std::vector<PivotCategoryConfig>& categories = c.categories();
    // A choice of one needs no control: the label becomes a heading and m_segments stays null,
    // which the subscription to selectedCategory checks for.
    if (categories.size() == 1) {
        auto* heading = new QLabel(categories.front().label);
        heading->setObjectName(QStringLiteral("pivotCategoryHeading"));
        heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
        column->addWidget(heading);
    } else {
        QStringList labels;
        // Stays 0, the first category, if no key matches the selected one.
        int current = 0;
        for (size_t i = 0; i < categories.size(); ++i) {
            labels << categories[i].label;
            if (categories[i].key == c.selectedCategory.get().key) {
                current = static_cast<int>(i);
            }
        }
        m_segments = new AppSegmentedControl(labels, current);
        m_segments->setObjectName(QStringLiteral("pivotCategories"));
        connect(m_segments, &AppSegmentedControl::currentIndexChanged, this, [this](int index) {
            const std::vector<PivotCategoryConfig>& all = m_controller->categories();
            // The labels were added in the order of categories(), so the index leads back to the
            // key. The check keeps out -1 and indexes past the end.
            if (index >= 0 && index < static_cast<int>(all.size())) {
                m_controller->selectCategory(all[static_cast<size_t>(index)].key, this);
            }
        });
        // The control keeps its natural width instead of being squeezed, so on a narrow screen the
        // strip scrolls sideways.
        auto* strip = new QScrollArea;
        strip->setWidget(m_segments);
        strip->setWidgetResizable(false);
        strip->setFrameShape(QFrame::NoFrame);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setFixedHeight(AppSegmentedControl::kHeight + 14);
        strip->setStyleSheet(QStringLiteral("background: transparent;"));
        strip->viewport()->setAutoFillBackground(false);
        column->addWidget(strip);
    }

    auto* dateBar = new QHBoxLayout;
    dateBar->addWidget(pivotIcon(pivotGlyph(u"date_range", AppIcons::kSchedule), 20));
    m_rangeLabel = new QLabel;
    m_rangeLabel->setObjectName(QStringLiteral("pivotRange"));
    dateBar->addWidget(m_rangeLabel);
    // Nothing here updates the range label: the controller's dateRange does that through its
    // subscription.
    auto* choose = new AppPrimaryButton(QStringLiteral("Tarih Seç"), std::nullopt,
                                        [this]() -> QCoro::Task<> {
                                            return m_controller->pickDateRange(this);
                                        });
    choose->setObjectName(QStringLiteral("pivotChooseRange"));
    dateBar->addWidget(choose);
    dateBar->addStretch(1);
    column->addLayout(dateBar);

    // Each action only calls the controller. A shelf it changes comes back through the shelf
    // subscriptions below, which refresh the chooser and the table together.
    PivotChooserActions actions;
    actions.placeField = [this](const QString& key, int at, const QString& shelf) {
        m_controller->placeDimensionField(key, at, shelf);
    };
    actions.removeRowField = [this](const QString& key) { m_controller->removeRowField(key); };
    actions.removeColumnField = [this](const QString& key) {
        m_controller->removeColumnField(key);
    };
    actions.placeMeasure = [this](const QString& key, int at) {
        m_controller->placeMeasure(key, at);
    };
    actions.removeMeasure = [this](const QString& key) { m_controller->removeMeasure(key); };
    actions.reset = [this] { m_controller->resetFieldSelection(); };
    m_chooser = new PivotFieldChooserSection(std::move(actions));
    column->addWidget(m_chooser);

    // Holds the loader, the empty message and the grid, of which showTable() picks one at a time.
    m_tableStates = new QStackedWidget;
    m_tableStates->setObjectName(QStringLiteral("pivotTableStates"));
    m_loader = new AppLoader;
    m_loader->setObjectName(QStringLiteral("pivotLoading"));
    m_empty = new AppEmptyState(
        QStringLiteral("Bu tarih aralığında ve seçili alanlarla veri bulunamadı."), AppIcons::kInbox);
    m_empty->setObjectName(QStringLiteral("pivotEmpty"));
    // Given a parent of its own, because a QTableView does not take ownership of its model.
    m_model = new PivotGridModel(this);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("pivotGrid"));
    m_table->setModel(m_model);
    // The headings are ordinary rows of the model, which lets them be spanned and tinted; the
    // view's own headers would only add numbers.
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // showTable() makes the grid as tall as all its rows, so it never needs to scroll vertically
    // by itself.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableStates->addWidget(m_loader);
    m_tableStates->addWidget(m_empty);
    m_tableStates->addWidget(m_table);
    // The text is composed once, here; showTable() only decides whether it is visible. The colour
    // comes from a function so that it can be asked for again.
    m_cutNotice = new ThemedLabel(cutNoticeText(), [] {
        return AppTextStyles::bodySm().withColor(
            AppTokens::readable(QColor::fromRgba(AppColors::kWarning)));
    });
    m_cutNotice->setObjectName(QStringLiteral("pivotCutNotice"));
    column->addWidget(m_cutNotice);
    column->addWidget(m_tableStates);
    column->addStretch(1);

    c.dateRange.subscribe(this, [this] { showRange(); });
    // Brings the control into line when the category changes by another way than a tap. After a
    // tap it sets the index that is already there.
    c.selectedCategory.subscribe(this, [this] {
        if (m_segments) {
            const std::vector<PivotCategoryConfig>& all = m_controller->categories();
            for (size_t i = 0; i < all.size(); ++i) {
                if (all[i].key == m_controller->selectedCategory.get().key) {
                    m_segments->setCurrentIndex(static_cast<int>(i));
                }
            }
        }
    });
    // Goes through pointers, so that the subscriptions attach to the controller's own shelves and
    // not to copies.
    for (const Rx<QStringList>* shelf : {&c.rowShelf, &c.columnShelf, &c.valueShelf}) {
        shelf->subscribe(this, [this] {
            showChooser();
            showTable();
        });
    }
    // Records, the cut flag and the loading flag change separately. showTable() reads all of them
    // on each call, so whichever changes last settles the page, in any order.
    c.records.subscribe(this, [this] { showTable(); });
    c.recordsCut.subscribe(this, [this] { showTable(); });
    c.isLoading.subscribe(this, [this] { showTable(); });
    showRange();
    showChooser();
    showTable();
    return makeTransparentScroll(page);
}

void PivotTablesScreen::showRange() {
    const PivotDateRange range = m_controller->dateRange.get();
    m_rangeLabel->setText(QStringLiteral("Tarih Aralığı: ") + pivotShownDay(range.start) +
                          QStringLiteral(" - ") + pivotShownDay(range.end));
}

void PivotTablesScreen::showChooser() {
    // The five lists are the unused dimensions, the row fields, the column fields, the unused
    // measures and the chosen measures. They all have the same type, so the compiler would not
    // notice two of them swapped.
    const PivotTablesController& c = *m_controller;
    m_chooser->setFields(pivotRefsOf(c.availableDimensionFields()), pivotRefsOf(c.rowFieldDefs()),
                         pivotRefsOf(c.columnFieldDefs()), pivotRefsOf(c.availableMeasureFields()),
                         pivotRefsOf(c.measureFieldDefs()));
}

void PivotTablesScreen::showTable(bool keepHeight) {
    // Hidden while loading, because the flag may still speak of the records being replaced.
    m_cutNotice->setVisible(!m_controller->isLoading.get() && m_controller->recordsCut.get());
    if (m_controller->isLoading.get()) {
        m_tableStates->setCurrentWidget(m_loader);
        return;
    }
    const PivotResult result = m_controller->pivotResult();
    // A single empty side is enough to leave no table. Clearing the model as well keeps cells of
    // the previous result from lingering behind the message.
    if (result.rowKeys.isEmpty() || result.columnKeys.isEmpty() || result.measures.empty()) {
        m_tableStates->setCurrentWidget(m_empty);
        m_model->setResult({});
        return;
    }
    m_model->setResult(result);
    // Spans belong to the view, so the former ones are dropped before the model's are applied.
    // With one measure the model has none, and this call alone removes those of an earlier table
    // with several.
    m_table->clearSpans();
    for (const PivotGridModel::Span& span : m_model->spans()) {
        m_table->setSpan(span.row, span.column, 1, span.columns);
    }
    // Set again for each result, since the number of columns changes with the chosen fields.
    m_table->setColumnWidth(0, kKeyColumnWidth);
    for (int column = 1; column < m_model->columnCount(); ++column) {
        m_table->setColumnWidth(column, kValueColumnWidth);
    }
    for (int row = 0; row < m_model->rowCount(); ++row) {
        m_table->setRowHeight(row, kRowHeight);
    }
    if (!keepHeight) {
        // Adds up the frame, every row and room for the horizontal scroll bar. Three row keys and
        // one measure make 1 + 3 + 1 = 5 rows; with two measures a second heading row makes it 6.
        int height = 2 * m_table->frameWidth();
        for (int row = 0; row < m_model->rowCount(); ++row) {
            height += m_table->rowHeight(row);
        }
        // The page scrolls vertically; the grid only sideways.
        m_table->setFixedHeight(height + m_table->horizontalScrollBar()->sizeHint().height());
    }
    // Switched to last, when cells, spans and sizes are in place.
    m_tableStates->setCurrentWidget(m_table);
}

// m_model is null on the locked page and until buildBody() has made it, so it is checked before
// m_tableStates is used. While the loader or the empty message shows, there is nothing to retint;
// the next showTable() takes the new colours anyway.
void PivotTablesScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event) && m_model && m_controller->hasAnyCategory() &&
        m_tableStates->currentWidget() == m_table) {
        // The tints follow the theme. The height stays: the rows keep theirs,
        // and the scroll bar's size hint is not yet restyled at this point.
        showTable(true);
    }
}

QString PivotTablesScreen::formatValue(const PivotNumber& value) {
    if (value.isInteger()) {
        return TurkishFormat::integer(value.toInteger());
    }
    const double number = value.toDouble();
    // Whole numbers get no decimals and others exactly two: 12.0 is shown without any, 12.5 with
    // two. Negative whole numbers count too, since fmod gives -0.0, which equals 0.
    const int decimals = std::fmod(number, 1.0) == 0 ? 0 : 2;
    return TurkishFormat::numberUpToOrPlain(number, decimals, decimals);
}

QString PivotTablesScreen::cutNoticeText() {
    const PivotFetches::Paging& paging = PivotFetches::paging();
    // The limit is the page size times the number of pages a fetch may read; 10 pages of 500 would
    // give 5,000. Taking it from the paging settings keeps the text true when they change.
    const QString most =
        TurkishFormat::number(static_cast<double>(paging.pageSize * paging.maxPages), 0);
    return u"Bu aralıkta " + most + u" kayıttan fazlası var; tablo yalnızca en yeni " + most +
           u" kaydı içeriyor. Daha kısa bir tarih aralığı seçin.";
}

QString PivotTablesScreen::exportFileName(const QString& categoryKey, const DateTime& start,
                                          const DateTime& end) {
    // The first ten characters of an ISO date are the day, which drops the time and its colons.
    // Key "finance" from 1 to 31 March 2024 gives "pivot-finance-2024-03-01_2024-03-31.xlsx".
    // Lower case applies to the whole name, the key included.
    return (u"pivot-" + categoryKey + u'-' + start.toIso8601().left(10) + u'_' +
            end.toIso8601().left(10) + u".xlsx")
        .toLower();
}

QCoro::Task<> PivotTablesScreen::exportWorkbook() {
    MountGuard guard(this);
    // Computed anew from the controller, with the same test for emptiness as in showTable(), so a
    // grid that would show the empty message is not exported.
    const PivotResult result = m_controller->pivotResult();
    if (result.rowKeys.isEmpty() || result.columnKeys.isEmpty() || result.measures.empty()) {
        showCustomSnackBar(this, QStringLiteral("Dışa aktarılacak veri yok."), true);
        co_return;
    }
    // Category and range are copied along with the result, so the file's content and its suggested
    // name describe the same moment.
    const PivotCategoryConfig category = m_controller->selectedCategory.get();
    const PivotDateRange range = m_controller->dateRange.get();
    std::exception_ptr failure;
    bool written = false;
    try {
        // Works on the result itself, not on the texts formatted for the grid. The bytes are
        // complete before the dialog opens, so changing fields meanwhile does not affect the file.
        const QByteArray bytes = buildPivotXlsx(result, category.label);
        FileDialogOptions options;
        options.title = QStringLiteral("Pivot Excel Çıktısı");
        options.suggestedName = exportFileName(category.key, range.start, range.end);
        options.nameFilters = {QStringLiteral("Excel (*.xlsx)")};
        // No value from saveBytes() leaves written false without a failure, and the user then sees
        // neither message.
        written = (co_await FileDialogs::saveBytes(options, bytes)).has_value();
    } catch (...) {
        failure = std::current_exception();
    }
    // The screen may have been closed while the dialog was open; the messages below need it as
    // their parent.
    if (!guard) {
        co_return;
    }
    if (failure) {
        showApiError(this, failure, QStringLiteral("Excel oluşturulamadı."));
    } else if (written) {
        showCustomSnackBar(this, QStringLiteral("Excel dosyası kaydedildi."));
    }
}
