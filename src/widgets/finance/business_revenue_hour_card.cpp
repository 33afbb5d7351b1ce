/*
 * Builds a card that edits one shared hour in place. The tap handler goes to the base class as an
 * option, and the body is then put into the surface the base has made. The label field and the
 * buttons' handlers share ownership of the hour, so they all work on the object the caller holds.
 */
#include "widgets/finance/business_revenue_hour_card.h"

#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "widgets/app_button.h"
#include "widgets/app_form_field.h"
#include "widgets/app_info_row.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/records/pending_tag.h"
#include "widgets/records/record_card.h"
#include "widgets/surface_box.h"
#include "widgets/text_controller.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Tests presence, not value: an hour of 0 shows "0", and only an absent one shows "?".
std::optional<QString> hourNumber(const std::optional<int64_t>& value) {
    return value ? QString::number(*value) : QStringLiteral("?");
}

AppCardOptions hourCardOptions(const BusinessRevenueHourCard::HourRef& hour,
                               const BusinessRevenueHourCard::Action& onTap) {
    AppCardOptions options;
    // The option stays empty without an action, since a wrapper around an empty function would
    // look like a real handler and throw when called.
    if (onTap) {
        options.onTap = [hour, onTap] { onTap(hour); };
    }
    return options;
}

}  // namespace

// The base is initialised before the members, so the options copy the pointer before it is moved
// into m_hour. From then on the parameter is empty and the code must read m_hour.
BusinessRevenueHourCard::BusinessRevenueHourCard(HourRef hour, Action onRemove, Action onTap,
                                                 QWidget* parent)
    : AppCard(nullptr, hourCardOptions(hour, onTap), parent), m_hour(std::move(hour)) {
    setObjectName(QStringLiteral("revenueHourCard"));
    surface()->layout()->addWidget(buildBody(onRemove, bool(onTap)));
}

QWidget* BusinessRevenueHourCard::buildBody(const Action& onRemove, bool tappable) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_pending =
        new PendingTag(BoxScope::Business, QStringLiteral("BusinessRevenueHour"), m_hour->id);
    column->addWidget(m_pending, 0, Qt::AlignLeft);
    // An hour without an id gets no "Id" row, though its pending tag is still made.
    if (m_hour->id) {
        column->addWidget(new AppInfoRow(QStringLiteral("Id"), m_hour->id));
    }
    auto* time = new QHBoxLayout;
    time->setSpacing(8);
    auto* figures = new QVBoxLayout;
    figures->setSpacing(0);
    figures->addWidget(new AppInfoRow(QStringLiteral("Saat"), hourNumber(m_hour->hour)));
    figures->addWidget(new AppInfoRow(QStringLiteral("Dakika"), hourNumber(m_hour->minute)));
    time->addLayout(figures, 1);
    if (tappable) {
        // Tells that a press on the card picks the time.
        auto* pick =
            new ThemedGlyph(AppIcons::kSchedule, 20, [] { return AppTokens::accentReadable(); });
        pick->setObjectName(QStringLiteral("revenueHourPick"));
        pick->setToolTip(QStringLiteral("Saati seç"));
        time->addWidget(pick, 0, Qt::AlignVCenter);
    }
    column->addLayout(time);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* label = new TextController(m_hour->label.value_or(QString()), this);
    // Connected after the controller has its first text, so an absent label stays absent until the
    // text changes. Clearing the field later stores an empty string, not an absent label.
    connect(label, &TextController::textChanged, this,
            [hour = m_hour](const QString& text) { hour->label = text; });
    m_label = new AppFormField(label, QStringLiteral("Etiket"));
    m_label->setObjectName(QStringLiteral("revenueHourLabel"));
    row->addWidget(m_label, 1);
    // Unlike the tap action, this one is called without a test, so the caller must pass a function
    // that can be called.
    m_remove = RecordCard::deleteButton([onRemove, hour = m_hour] { onRemove(hour); });
    m_remove->setObjectName(QStringLiteral("revenueHourRemove"));
    row->addWidget(m_remove, 0, Qt::AlignTop);
    column->addLayout(row);
    return body;
}
