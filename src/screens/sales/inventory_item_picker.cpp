/*
 * Lets the user pick one inventory item from a sheet at the bottom of the window.
 * showInventoryItemPicker() waits for the items to be loaded, opens the sheet and turns its result
 * into an optional item. Inside the sheet, rebuild() filters the controller's records by the
 * search text and replaces all rows; it runs at construction, on each change of the text and on
 * each notice from the records. Tapping a row dismisses the sheet with that item, the close button
 * with no value.
 */
#include "screens/sales/inventory_item_picker.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "config/app_curves.h"
#include "config/app_icons.h"
#include "config/app_metrics.h"
#include "config/app_text_styles.h"
#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "controllers/inventory/inventory_item_controller.h"
#include "util/registry.h"
#include "util/turkish_format.h"
#include "widgets/admin/focus_hint.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_form_field.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/ink_response.h"
#include "widgets/surface_box.h"
#include "widgets/transparent_scroll.h"

namespace {

constexpr char32_t kStockGlyph = 0xE1A1;  // inventory_2

// Missing text becomes empty, which no search that is not blank can match.
QString lowered(const std::optional<QString>& text) {
    return text.value_or(QString()).toLower();
}

// Passed to the panel as a function, not as a finished decoration, so the colours can be read
// again from the tokens whenever it is called.
BoxDecoration sheetPanel() {
    return SurfaceBox::outlined(AppTokens::cardBg(), AppTokens::formBorder(), 1,
                                AppMetrics::kBottomSheetRadius);
}

// Asks for more height than any window has, so the dialog gives it all the
// room its insets leave: the sheet's share of the window, down to the bottom.
class PickerSheetPanel : public SurfaceBox {
public:
    PickerSheetPanel() : SurfaceBox(&sheetPanel) {}
    // Only the height is overridden; the width hint remains that of the contents.
    QSize sizeHint() const override { return QSize(SurfaceBox::sizeHint().width(), QWIDGETSIZE_MAX); }
};

// The text column takes the spare width, and name and caption are elided to one line, so a long
// name does not push the quantity out of the row. The row knows nothing of the sheet: what a tap
// does comes in through onTap.
QWidget* itemRow(const InventoryItem& item, std::function<void()> onTap) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("inventoryPickerRow"));
    row->setCursor(Qt::PointingHandCursor);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(14);
    line->addWidget(new ThemedGlyph(kStockGlyph, 24, [] { return AppTokens::accentReadable(); }));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new ElidedLabel(item.name.value_or(QString()), AppTextStyles::bodyMd(), 1);
    name->setObjectName(QStringLiteral("inventoryPickerName"));
    texts->addWidget(name);
    auto* caption = new ElidedLabel(inventoryItemCaption(item), AppTextStyles::caption(), 1);
    caption->setObjectName(QStringLiteral("inventoryPickerCaption"));
    texts->addWidget(caption);
    line->addLayout(texts, 1);
    auto* quantity = new ElidedLabel(inventoryItemQuantityText(item), AppTextStyles::labelValue(), 1);
    quantity->setObjectName(QStringLiteral("inventoryPickerQuantity"));
    line->addWidget(quantity, 0, Qt::AlignVCenter);
    InkResponse::attachTap(row, AppTokens::accentReadable(), std::move(onTap));
    return row;
}

}  // namespace

// Keeps the order of the input and returns copies, so the result does not depend on the
// controller's list afterwards. An item without a passive flag counts as active, and passive items
// are left out even when they match the search.
std::vector<InventoryItem> pickableInventoryItems(const std::vector<InventoryItem>& items,
                                                  const QString& search) {
    const QString wanted = search.trimmed().toLower();
    std::vector<InventoryItem> kept;
    for (const InventoryItem& item : items) {
        if (item.passive.value_or(false)) {
            continue;
        }
        // One matching field is enough: with the search " ab1 ", an item whose SKU is "XAB12" is
        // kept whatever its name and barcode are. A blank search keeps every active item.
        if (!wanted.isEmpty() && !lowered(item.name).contains(wanted) &&
            !lowered(item.sku).contains(wanted) && !lowered(item.barcode).contains(wanted)) {
            continue;
        }
        kept.push_back(item);
    }
    return kept;
}

// The barcode goes before the SKU, and empty text counts as missing: an empty barcode with the SKU
// "A-7" gives "SKU: A-7". With neither, the caption says that there is no barcode.
QString inventoryItemCaption(const InventoryItem& item) {
    if (item.barcode && !item.barcode->isEmpty()) {
        return QStringLiteral("Barkod: ") + *item.barcode;
    }
    if (item.sku && !item.sku->isEmpty()) {
        return QStringLiteral("SKU: ") + *item.sku;
    }
    return QStringLiteral("Barkodsuz");
}

QString inventoryItemQuantityText(const InventoryItem& item) {
    const double quantity = item.currentQuantity.value_or(0);
    // Infinity and NaN have no meaningful digits to format, so they are shown as zero, as a
    // missing quantity is.
    if (!std::isfinite(quantity)) {
        return QStringLiteral("0");
    }
    // Whole numbers, half away from zero, without "-0".
    return TurkishFormat::numberUpToOrPlain(quantity, 0);
}

// The search field and the scroll area must exist before the first rebuild(), which reads one and
// fills the other; the subscription and that first call therefore come last. The controller is
// kept by reference and must outlive the sheet.
InventoryItemPickerSheet::InventoryItemPickerSheet(InventoryItemController& controller,
                                                   QWidget* parent)
    : OverlayDialog(parent), m_controller(controller) {
    setObjectName(QStringLiteral("inventoryItemPicker"));
    setBarrierLabel(QStringLiteral("Ürün Seç"));
    DialogTransition transition;
    transition.durationMs = 250;
    transition.fadeCurve = AppCurves::easeOutCubic();
    setTransition(transition);
    setMaximumPanelSize(QSize(720, QWIDGETSIZE_MAX));
    // Asks for the full width of the window; the maximum set above puts the limit at 720.
    setPanelWidthRule([](int windowWidth) { return windowWidth; });

    auto* panel = new PickerSheetPanel;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 0, 12, 0);
    const AppTextTheme theme = AppTextTheme::build(isDarkNow());
    auto* title = new ElidedLabel(QStringLiteral("Ürün Seç"),
                                  theme.style(AppTextTheme::Role::TitleLarge), 1);
    title->setObjectName(QStringLiteral("inventoryPickerTitle"));
    header->addWidget(title, 1);
    auto* close = new GlyphButton(AppIcons::kClose, 22, AppTokens::textSecondary());
    // The colour given to the constructor is a fixed value; the source lets the button ask for the
    // current one.
    close->setColorSource([] { return AppTokens::textSecondary(); });
    close->setObjectName(QStringLiteral("inventoryPickerClose"));
    close->setToolTip(QStringLiteral("Kapat"));
    connect(close, &QAbstractButton::clicked, this, [this] { dismiss(); });
    header->addWidget(close);
    column->addLayout(header);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(20, 0, 20, 0);
    searchRow->setSpacing(10);
    searchRow->addWidget(
        new ThemedGlyph(AppIcons::kSearch, 22, [] { return AppTokens::textSecondary(); }), 0,
        Qt::AlignTop | Qt::AlignHCenter);
    m_search = new AppFormField(nullptr, QStringLiteral("Ürün Ara"));
    m_search->setObjectName(QStringLiteral("inventoryPickerSearch"));
    FocusHint::attach(m_search->lineEdit(), QStringLiteral("Ürün adı, SKU veya barkod"));
    // Filtering works on records already in memory, so it runs on every change of the text without
    // a delay.
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, [this] { rebuild(); });
    searchRow->addWidget(m_search, 1);
    column->addLayout(searchRow);

    // The rows sit on the sheet's own surface; each rebuild swaps the content.
    m_scroll = makeTransparentScroll(new QWidget);
    m_scroll->setObjectName(QStringLiteral("inventoryPickerList"));
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list takes all height left under the header and the search row.
    column->addWidget(m_scroll, 1);
    setPanel(panel);

    m_controller.subscribeRecords(this, [this] { rebuild(); });
    rebuild();
}

// The inset is worked out again for each new height, before the base class handles the resize. If
// the share were 0.8, a height of 1000 would give a top inset of 200.
void InventoryItemPickerSheet::resizeEvent(QResizeEvent* event) {
    // Anchored to the bottom edge: the top inset leaves the sheet its share.
    setInsets(QMargins(0, height() - qRound(height() * kHeightShare), 0, 0));
    OverlayDialog::resizeEvent(event);
}

// The line edit is also the timer's context, so the call is dropped if the field is destroyed
// before it runs.
void InventoryItemPickerSheet::showEvent(QShowEvent* event) {
    OverlayDialog::showEvent(event);
    // Queued: the dialog host hands focus to the panel after showing it.
    QTimer::singleShot(0, m_search->lineEdit(),
                       [edit = m_search->lineEdit()] { edit->setFocus(Qt::OtherFocusReason); });
}

void InventoryItemPickerSheet::rebuild() {
    // m_shown holds copies of the items on display, in row order, and is replaced together with
    // the rows.
    m_shown = pickableInventoryItems(m_controller.records.items(), m_search->text());
    auto* rows = new QWidget;
    rows->setAttribute(Qt::WA_TranslucentBackground);
    auto* list = new QVBoxLayout(rows);
    list->setContentsMargins(0, 0, 0, 12);
    list->setSpacing(0);
    if (m_shown.empty()) {
        auto* empty = new AppEmptyState(QStringLiteral("Ürün bulunamadı."), AppIcons::kSearch);
        empty->setObjectName(QStringLiteral("inventoryPickerEmpty"));
        list->addWidget(empty, 1);
    }
    for (const InventoryItem& item : m_shown) {
        // The item is captured by value: m_shown is overwritten by the next rebuild, and a
        // reference into it would not outlast that.
        list->addWidget(itemRow(item, [this, item] { dismiss(QVariant::fromValue(item)); }));
    }
    // Takes up the spare height, so that a few rows stay at the top instead of spreading over the
    // sheet.
    list->addStretch(1);
    // The old rows may be inside their own tap handler: let them go later.
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    // QScrollArea deletes the widget it still holds when it is given another, hence the
    // takeWidget() before. From here on it owns the new rows.
    m_scroll->setWidget(rows);
    m_rows = rows;
}

QCoro::Task<std::optional<InventoryItem>> showInventoryItemPicker(QWidget* context) {
    // The calling widget may be destroyed while the items load, so it is followed by a QPointer
    // and not by the raw pointer.
    QPointer<QWidget> caller(context);
    auto& controller = Registry::global().find<InventoryItemController>();
    QCoro::Task<std::vector<InventoryItem>> loading = controller.ensureLoaded(context);
    co_await std::move(loading);
    // If the caller has gone or is no longer visible after the wait, no sheet is opened and the
    // result is the same as for a cancelled choice.
    if (!caller || !caller->isVisible()) {
        co_return std::nullopt;
    }
    auto* sheet = new InventoryItemPickerSheet(controller);
    const QVariant picked = co_await DialogHost::open(caller, sheet);
    // A sheet closed without a choice returns a variant of another type. Checking the type first
    // matters because value() would turn that into a default-constructed item, which would look
    // like a real choice.
    if (picked.metaType() != QMetaType::fromType<InventoryItem>()) {
        co_return std::nullopt;
    }
    co_return picked.value<InventoryItem>();
}
