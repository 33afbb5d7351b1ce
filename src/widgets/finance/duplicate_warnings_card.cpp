/*
 * Keeps a warning card in step with a list of expense groups it does not own. Each change of the
 * list runs rebuild(), which throws the old content away and, when there are groups, builds a new
 * card from lines(). lines() and groupLine() read the list afresh and cache nothing, so the text
 * follows whatever the list holds at that moment.
 */
#include "widgets/finance/duplicate_warnings_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "util/turkish_format.h"
#include "widgets/app_card.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/elided_label.h"

namespace {

constexpr QRgb kDuplicateAmber = 0xFFFFCB6B;

}  // namespace

DuplicateWarningsCard::DuplicateWarningsCard(const RxList<DuplicateExpenseGroup>& groups,
                                             QWidget* parent)
    : QWidget(parent), m_groups(groups) {
    setObjectName(QStringLiteral("duplicateWarnings"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // The list is held by reference, so it must outlive this card. The direct rebuild() below
    // shows the groups already present without waiting for a change.
    groups.subscribe(this, [this] { rebuild(); });
    rebuild();
}

// A missing vendor and an empty one both become a dash; a missing amount is formatted as 0.0. With
// no vendor and 3 entries the line starts with "—" and ends with "3 kayıt".
QString DuplicateWarningsCard::groupLine(const DuplicateExpenseGroup& group) {
    const QString vendor = group.vendorName.value_or(QString());
    return (vendor.isEmpty() ? QStringLiteral("—") : vendor) + QStringLiteral(" · ") +
           TurkishFormat::moneyOrDash(group.amount.value_or(0.0), 2) + QStringLiteral(" · ") +
           QString::number(group.entries.size()) + QStringLiteral(" kayıt");
}

QStringList DuplicateWarningsCard::lines() const {
    QStringList shown;
    for (const DuplicateExpenseGroup& group : m_groups.items()) {
        shown.append(groupLine(group));
    }
    return shown;
}

void DuplicateWarningsCard::rebuild() {
    // takeAt() hands over the layout item but not its widget, so both are freed here. Hiding comes
    // first because deleteLater() leaves the widget alive until the event loop runs.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    setVisible(!m_groups.items().empty());
    if (m_groups.items().empty()) {
        return;
    }
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new ThemedGlyph(AppIcons::glyph(u"warning_amber").value_or(0), 22,
                                       [] { return QColor::fromRgba(kDuplicateAmber); }));
    auto* title = new ElidedLabel(QStringLiteral("Potansiyel Mükerrer Kayıtlar"),
                                  AppTextStyles::cardTitle(), 1);
    heading->addWidget(title, 1);
    column->addLayout(heading);
    for (const QString& line : lines()) {
        auto* label = new ElidedLabel(line, AppTextStyles::bodyMd(), 2);
        label->setObjectName(QStringLiteral("duplicateLine"));
        column->addWidget(label);
    }
    column->addWidget(new ElidedLabel(
        QStringLiteral("Bu bir öneridir, kayıtlar otomatik silinmez — kontrol edip gerekirse "
                       "elle silin."),
        AppTextStyles::caption(), 0));
    AppCardOptions options;
    options.accent = QColor::fromRgba(kDuplicateAmber);
    m_column->addWidget(new AppCard(body, options));
}
