/*
 * Keeps one row widget for each basket line and matches them by the line's key, never by position.
 * Typing goes from a row's field straight to the basket. The basket answers with two signals:
 * linesChanged, on which sync() adds, drops and reorders rows, and quantityRaised, which rewrites
 * a single quantity field. The total row listens to the basket on its own and shares nothing with
 * the rows.
 */
#include "widgets/sales/basket_view.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/sales/basket.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/elided_label.h"
#include "widgets/surface_box.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

AppFormField* basketField(const QString& label, const char* name) {
    AppFormFieldOptions options;
    // Only a hint for on-screen keyboards. It rejects nothing, so the basket can receive any text
    // that is typed.
    options.keyboardType = Qt::ImhFormattedNumbersOnly;
    auto* field = new AppFormField(nullptr, label, options);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

}  // namespace

BasketView::BasketView(Basket& basket, const QString& emptyText, QWidget* parent)
    : QWidget(parent)
    , m_basket(basket)
    , m_rows(new QVBoxLayout)
    , m_empty(new AppEmptyState(emptyText, AppIcons::glyph(u"shopping_cart").value_or(0))) {
    setObjectName(QStringLiteral("basketView"));
    m_empty->setObjectName(QStringLiteral("basketEmpty"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(10);
    column->addWidget(m_empty);
    column->addLayout(m_rows);
    connect(&m_basket, &Basket::linesChanged, this, &BasketView::sync);
    // sync() leaves the fields of existing rows alone, so a quantity raised by the basket itself
    // would not show without this. The line or its row may be missing at that moment, in which
    // case there is nothing to update.
    connect(&m_basket, &Basket::quantityRaised, this, [this](std::uint64_t key) {
        const BasketLine* line = m_basket.line(key);
        QWidget* shown = row(key);
        if (!line || !shown) {
            return;
        }
        if (auto* field = shown->findChild<AppFormField*>(QStringLiteral("basketQuantity"))) {
            field->setText(Basket::fieldText(*line, Basket::Field::Quantity));
        }
    });
    sync();
}

QWidget* BasketView::row(std::uint64_t key) const {
    const auto at = m_rowsByKey.find(key);
    // The stored QPointer turns null if the widget was destroyed elsewhere; that reads as "not
    // shown", and sync() then makes a new row.
    return at == m_rowsByKey.end() ? nullptr : at->second.data();
}

void BasketView::sync() {
    // Rows of lines that are gone leave; the others keep their widgets (and
    // whatever half-typed text they hold) and take the basket's order.
    std::map<std::uint64_t, QPointer<QWidget>> kept;
    for (const BasketLine& line : m_basket.lines()) {
        QWidget* shown = row(line.key);
        kept[line.key] = shown ? shown : makeRow(line.key);
    }
    for (auto& [key, shown] : m_rowsByKey) {
        if (!kept.contains(key) && shown) {
            // Hidden at once because deleteLater() waits for the event loop. Deleting directly
            // would be wrong here: sync() can run from a click on the remove control inside this
            // row.
            shown->hide();
            shown->deleteLater();
        }
    }
    m_rowsByKey = std::move(kept);
    // Each row is taken out and put back at its index. From rows 1, 2, 3 with a basket of 3, 1,
    // row 3 goes to index 0 and row 1 to index 1; the hidden row 2 is pushed behind them until it
    // is deleted.
    int at = 0;
    for (const BasketLine& line : m_basket.lines()) {
        QWidget* shown = m_rowsByKey[line.key];
        m_rows->removeWidget(shown);
        m_rows->insertWidget(at++, shown);
        shown->show();
    }
    m_empty->setVisible(m_basket.isEmpty());
}

QWidget* BasketView::makeRow(std::uint64_t key) {
    // The key must belong to a line in the basket, as the result is dereferenced unchecked. The
    // reference is used only while building; the handlers below capture the key and let the basket
    // look the line up again.
    const BasketLine& line = *m_basket.line(key);
    auto* row = new SurfaceBox([] {
        return SurfaceBox::outlined(AppTokens::cardBg(), AppTokens::cardBorder(), 1, 12);
    });
    row->setObjectName(QStringLiteral("basketLine"));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(14, 10, 8, 4);
    column->setSpacing(6);

    auto* top = new QHBoxLayout;
    auto* name = new ElidedLabel(line.productName.value_or(QString()), AppTextStyles::cardTitle(), 1);
    name->setObjectName(QStringLiteral("basketLineName"));
    top->addWidget(name, 1);
    auto* remove = new AppIconAction(
        AppIcons::kRemoveCircle, QColor::fromRgba(AppColors::kDanger),
        [this, key] { m_basket.remove(key); }, QStringLiteral("Kaldır"));
    remove->setObjectName(QStringLiteral("basketRemove"));
    top->addWidget(remove, 0, Qt::AlignVCenter);
    column->addLayout(top);

    auto* fields = new QHBoxLayout;
    fields->setSpacing(10);
    // The order here is the order on screen, and the first entry must stay the quantity, which is
    // addressed by index below.
    const std::pair<Basket::Field, AppFormField*> editors[] = {
        {Basket::Field::Quantity, basketField(QStringLiteral("Adet"), "basketQuantity")},
        {Basket::Field::UnitPrice, basketField(QStringLiteral("Fiyat"), "basketPrice")},
        {Basket::Field::VatRate, basketField(QStringLiteral("KDV %"), "basketVat")},
    };
    for (const auto& [field, editor] : editors) {
        editor->setText(Basket::fieldText(line, field));
        // Connected after the first text is set. textEdited reports the user's typing but not a
        // programmatic setText on the line edit, so values written by the view do not return to
        // the basket as edits.
        connect(editor->lineEdit(), &QLineEdit::textEdited, this,
                [this, key, field = field](const QString& text) {
                    m_basket.setFieldText(key, field, text);
                });
        fields->addWidget(editor, 1);
    }
    // Equipment is sold once.
    editors[0].second->setEnabled(!line.isEquipment());
    column->addLayout(fields);
    return row;
}

BasketTotalRow::BasketTotalRow(Basket& basket, QWidget* parent)
    : QWidget(parent), m_amount(new ElidedLabel(basket.totalText(), AppTextStyles::cardTitle(), 1)) {
    setObjectName(QStringLiteral("basketTotalRow"));
    m_amount->setObjectName(QStringLiteral("basketTotal"));
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->addWidget(new ElidedLabel(QStringLiteral("Toplam"), AppTextStyles::cardTitle(), 1), 1);
    row->addWidget(m_amount, 1);
    // Capturing the basket by reference is sound because the connection ends when either the
    // basket or this row is destroyed.
    connect(&basket, &Basket::totalChanged, this,
            [this, &basket] { m_amount->setText(basket.totalText()); });
}
