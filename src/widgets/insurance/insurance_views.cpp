/*
 * Supplies the pieces that insurance pages share: a list row, a due badge, a permission gate, the
 * opening of a stored document and the filling of a policy form from parsed data. The row is put
 * together by two helpers that read the same content, one for the body and one for the card's
 * options. The other functions stand alone, except that the form draft accepts only the policy
 * types listed here. What is missing or does not read is left out of a row or draft instead of
 * failing it.
 */
#include "widgets/insurance/insurance_views.h"

#include "config/app_colors.h"
#include "models/insurance/insurance_values.h"
#include "util/json_error.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "services/insurance/insurance_authz.h"
#include "services/media/media_service.h"
#include "util/date_format.h"
#include "widgets/admin/flow_row.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_tag_badge.h"
#include "widgets/core/themed_label.h"
#include "widgets/external_url_opener.h"
#include "widgets/snack_bars.h"
#include "util/session_context.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Takes the content by a reference it may change, because the edit and delete callbacks are moved
// out of it; afterwards those two must not be used again. The chips and actions are handed over to
// the row's layouts, so the same widgets cannot serve a second row.
QWidget* insuranceRowBody(InsuranceRowCardContent& content) {
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    auto* title = new ThemedLabel(content.title, [] {
        return AppTextStyles::cardTitle().withWeight(600).withColor(AppTokens::textPrimary());
    });
    title->setObjectName(QStringLiteral("insuranceRowTitle"));
    lines->addWidget(title);
    if (content.subtitle) {
        auto* subtitle = new ThemedLabel(*content.subtitle, [] {
            return AppTextStyles::caption().withColor(AppTokens::textSecondary());
        });
        subtitle->setObjectName(QStringLiteral("insuranceRowSubtitle"));
        lines->addWidget(subtitle);
    }
    if (!content.chips.isEmpty()) {
        auto* chips = new FlowRow(6, 4);
        chips->setObjectName(QStringLiteral("insuranceRowChips"));
        for (QWidget* chip : content.chips) {
            chips->addWidget(chip);
        }
        lines->addWidget(chips);
    }
    // Only the text column stretches, which pushes the amount and the buttons to the right edge.
    row->addLayout(lines, 1);

    if (content.amount) {
        // Copied out because the style function runs again after `content` is gone.
        const std::optional<QColor> colour = content.amountColor;
        auto* amount = new ThemedLabel(*content.amount, [colour] {
            // The colour's readable tone, asked again on a theme switch.
            return AppTextStyles::bodyMd().withWeight(700).withColor(
                colour ? AppTokens::readable(*colour) : AppTokens::textPrimary());
        });
        amount->setObjectName(QStringLiteral("insuranceRowAmount"));
        row->addWidget(amount, 0, Qt::AlignVCenter);
    }
    for (QWidget* action : content.actions) {
        row->addWidget(action, 0, Qt::AlignVCenter);
    }
    // An empty callback tests false, so a row without a handler gets no button at all.
    if (content.onEdit) {
        auto* edit = new AppIconAction(
            AppIcons::kEdit, [] { return AppTokens::accentReadable(); }, std::move(content.onEdit),
            QStringLiteral("Düzenle"));
        edit->setObjectName(QStringLiteral("insuranceRowEdit"));
        row->addWidget(edit, 0, Qt::AlignVCenter);
    }
    if (content.onDelete) {
        auto* remove = new AppIconAction(
            AppIcons::kDelete, [] { return QColor::fromRgba(AppColors::kDanger); },
            std::move(content.onDelete), QStringLiteral("Sil"));
        remove->setObjectName(QStringLiteral("insuranceRowDelete"));
        row->addWidget(remove, 0, Qt::AlignVCenter);
    }
    return body;
}

// Reads just accentColor and onTap, which insuranceRowBody does not move from. That matters
// because the constructor below calls both helpers in one argument list, where C++ leaves the
// order of evaluation open.
AppCardOptions insuranceRowOptions(const InsuranceRowCardContent& content) {
    AppCardOptions options;
    options.accent = content.accentColor;
    options.onTap = content.onTap;
    return options;
}

}  // namespace

InsuranceRowCard::InsuranceRowCard(InsuranceRowCardContent content, QWidget* parent)
    : AppCard(insuranceRowBody(content), insuranceRowOptions(content), parent) {
    setObjectName(QStringLiteral("insuranceRowCard"));
}

// The order decides: a renewed policy shows its badge even without days or when overdue. Otherwise
// -3 gives "Vadesi Geçti · 3g", 0 and 7 give "Yaklaşıyor" and 8 gives "Zamanı Var".
std::optional<InsuranceDueBadge::Look> InsuranceDueBadge::look(std::optional<int> daysLeft,
                                                               bool renewed) {
    if (renewed) {
        return Look{QStringLiteral("Yenilendi"), QColor::fromRgba(AppColors::kTeal)};
    }
    if (!daysLeft) {
        return std::nullopt;
    }
    const int days = *daysLeft;
    if (days < 0) {
        // Widened before the sign is turned, since negating the smallest int would overflow.
        return Look{QStringLiteral("Vadesi Geçti · %1g").arg(-qint64(days)),
                    QColor::fromRgba(AppColors::kDanger)};
    }
    if (days > 7) {
        return Look{QStringLiteral("Zamanı Var · %1g").arg(days),
                    QColor::fromRgba(AppColors::kTeal)};
    }
    return Look{QStringLiteral("Yaklaşıyor · %1g").arg(days),
                QColor::fromRgba(AppColors::kWarning)};
}

// Callers must test for null before placing the badge; the text and colour come from look(), so
// both entry points agree.
AppTagBadge* InsuranceDueBadge::make(std::optional<int> daysLeft, bool renewed) {
    const std::optional<Look> shown = look(daysLeft, renewed);
    if (!shown) {
        return nullptr;
    }
    auto* badge = new AppTagBadge(shown->text, shown->color);
    badge->setObjectName(QStringLiteral("insuranceDueBadge"));
    return badge;
}

// The builder runs only after the check passes, so a page is not even constructed for other users.
// The right is read once per call; a widget already returned does not change when the right or the
// selected business does.
QWidget* insuranceFinanceGate(const std::function<QWidget*()>& builder) {
    if (InsuranceAuthz::canEdit(sessionBusinessId())) {
        return builder();
    }
    auto* state = new AppEmptyState(QStringLiteral("Bu ekranı görüntüleme yetkiniz yok."),
                                    AppIcons::glyphOrSearch(u"lock"));
    state->setObjectName(QStringLiteral("insuranceFinanceGate"));
    return state;
}

// The id is taken by value because the coroutine goes on after the caller's expression has ended,
// when a reference could dangle. `context` may be destroyed during the wait, hence the guarded
// pointer.
QCoro::Task<> openInsuranceMedia(QWidget* context, QString fileId) {
    QPointer<QWidget> shownOver(context);
    // Lives in the coroutine's frame, so it outlasts the request awaited below.
    MediaService media;
    QCoro::Task<std::optional<QString>> asking = media.getDownloadUrl(fileId);
    const std::optional<QString> address = co_await asking;
    // Strict mode makes a malformed address invalid instead of repairing it. No address and a
    // refused opening both fall through to the same message.
    if (address && ExternalUrlOpener::openWebLink(QUrl(*address, QUrl::StrictMode))) {
        co_return;
    }
    if (shownOver) {
        showCustomSnackBar(shownOver, QStringLiteral("Belge açılamadı."), true);
    }
}

// Built on the first call and kept, so the returned reference stays valid. policyDraftFromParse
// compares against these texts exactly; changing a spelling here also changes which parsed types
// are accepted.
const QStringList& insurancePolicyTypes() {
    static const QStringList types{
        QStringLiteral("Kasko"),  QStringLiteral("Trafik"), QStringLiteral("Konut"),
        QStringLiteral("DASK"),   QStringLiteral("Sağlık"), QStringLiteral("Hayat"),
        QStringLiteral("İşyeri"), QStringLiteral("Nakliyat"), QStringLiteral("Diğer")};
    return types;
}

namespace {

// A missing key and a JSON null both give nullptr. Otherwise the pointer leads into `parse` and
// holds only as long as that object does.
const Json* insuranceDraftValue(const Json& parse, const char* key) {
    const auto it = parse.find(key);
    return it == parse.end() || it->is_null() ? nullptr : &*it;
}

// Present, and not a text that is blank.
bool insuranceDraftFilled(const Json* value) {
    return value && !(value->is_string() &&
                      QString::fromStdString(value->get<std::string>()).trimmed().isEmpty());
}

// A value that is not a string is written as its JSON text, so the number 123 becomes "123".
QString insuranceDraftText(const Json& value) {
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

}  // namespace

// Each field passes the check of its own kind and is left out when it fails, so one bad value does
// not spoil the rest. Input that is no object gives an empty draft.
Json policyDraftFromParse(const Json& parse) {
    Json draft = Json::object();
    if (!parse.is_object()) {
        return draft;
    }
    for (const char* key : {"policyNo"}) {
        if (const Json* value = insuranceDraftValue(parse, key); insuranceDraftFilled(value)) {
            draft[key] = *value;
        }
    }
    // The string test has to come before get(), and a type outside the list is dropped, not mapped
    // to "Diğer".
    if (const Json* type = insuranceDraftValue(parse, "policyType");
        type && type->is_string() &&
        insurancePolicyTypes().contains(QString::fromStdString(type->get<std::string>()))) {
        draft["policyType"] = *type;
    }
    for (const char* key : {"startDate", "dueDate"}) {
        if (const Json* value = insuranceDraftValue(parse, key)) {
            // Parsing and formatting again brings a date to the one form the draft uses. The try
            // sits inside the loop so that a bad startDate still lets dueDate through.
            try {
                if (const auto day = formatInsuranceDate(parseInsuranceDate(*value))) {
                    draft[key] = day->toStdString();
                }
            } catch (const JsonError&) {
                // a list that is no date fills nothing
            }
        }
    }
    if (const Json* premium = insuranceDraftValue(parse, "premium")) {
        if (const std::optional<Decimal> amount = parseInsuranceAmount(*premium)) {
            draft["premium"] = amount->toDouble();
        }
    }
    for (const char* key : {"accountId", "insurerAccountId"}) {
        if (const Json* value = insuranceDraftValue(parse, key); insuranceDraftFilled(value)) {
            draft[key] = *value;
        }
    }
    if (parse.contains("accountId")) {
        return draft;
    }
    QStringList insured;
    // Either value is enough for a note; with both, a taxNumber of 123 is joined as the name, " ·
    // " and 123.
    for (const char* key : {"insuredName", "taxNumber"}) {
        if (const Json* value = insuranceDraftValue(parse, key)) {
            insured.append(insuranceDraftText(*value));
        }
    }
    if (!insured.isEmpty()) {
        const QString note = QStringLiteral("PDF'teki sigortalı (cari eşleşmedi): ") +
                             insured.join(QStringLiteral(" · "));
        draft["notes"] = note.toStdString();
    }
    return draft;
}

QString insuranceDayText(const std::optional<QDate>& day) {
    return day ? dateFormat().format(*day) : QStringLiteral("-");
}
