/*
 * Requests a draft of daily targets for a month, lets the user edit the amounts and applies them.
 * prepare() fills m_draft, m_items and m_amountTexts from the reply and may start pollAiComment()
 * in the background; save() sends the edited amounts back. Each change of state sets flags such as
 * m_loading or m_saving and then calls rebuild(), which recreates the body and the buttons from
 * the members. Typed amounts survive this because they are kept in m_amountTexts by date, not in
 * the input fields. The date text links an item, its typed amount and its field.
 */
#include "widgets/finance/target_draft_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "services/finance/target_draft_service.h"
#include "util/date_format.h"
#include "util/decimal.h"
#include "util/mount_guard.h"
#include "util/number_text.h"
#include "util/poller.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_divider.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_tag_badge.h"
#include "widgets/elided_label.h"
#include "widgets/finance/finance_glyphs.h"
#include "widgets/finance/target_amount_text.h"
#include "widgets/glyph_button.h"
#include "widgets/orbit_loader.h"
#include "widgets/snack_bars.h"
#include "widgets/transparent_scroll.h"

namespace {

constexpr int kDraftWidth = 520;
constexpr int kAmountWidth = 110;
const QString kPending = QStringLiteral("PENDING");

// A missing key and a null both give empty text. A value that is not a string is written as JSON,
// so the number 3 gives "3" and can be put straight into a message.
QString draftText(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return {};
    }
    return found->is_string() ? QString::fromStdString(found->get<std::string>())
                              : QString::fromStdString(found->dump());
}

// Accepts a JSON number or a string holding one with a decimal point. Null, booleans and other
// types give none, which callers show as "-" or replace with 0.
std::optional<double> draftNumber(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return std::nullopt;
    }
    if (found->is_number()) {
        return found->get<double>();
    }
    if (found->is_string()) {
        return NumberText::readPoint(QString::fromStdString(found->get<std::string>()));
    }
    return std::nullopt;
}

// A row's amount, read as the target table reads it; nothing when it does not read.
std::optional<double> draftAmountOf(const QString& text) {
    return TargetAmountText::read(text);
}

// A coroutine of its own, so that the service and the job id live in its frame until the answer
// arrives, whatever happens to the dialog meanwhile.
QCoro::Task<Json> draftCommentCheck(QString jobId) {
    TargetDraftService service;
    Json answer = co_await service.aiComment(std::move(jobId));
    co_return answer;
}

}  // namespace

TargetDraftDialog::TargetDraftDialog(QWidget* parent)
    : AdminDialog(QStringLiteral("Hedef Taslağı Hazırla"), kDraftWidth, false, parent),
      m_poller(std::make_unique<Poller>(this, kPollInterval, kPollChecks)) {
    setObjectName(QStringLiteral("targetDraftDialog"));
    setBarrierDismissible(false);
    // A closed dialog polls no more.
    connect(this, &OverlayDialog::dismissed, this, [this] { m_poller->stop(); });
    const DateTime now = DateTime::now();
    // The draft starts at the month after the current one. In December this passes month 13 and
    // relies on DateTime::local() to roll over into January.
    m_month = DateTime::local(now.year(), now.month() + 1, 1);

    auto* intro = new ElidedLabel(
        QStringLiteral("Son 13 haftanın cirosuna, eğilime ve resmî tatillere bakılarak seçilen ay "
                       "için günlük ciro hedefi önerilir. Kaydetmeden önce tutarları "
                       "düzenleyebilirsiniz; dolu mevcut hedefler değişmez."),
        AppTextStyles::bodySm(), 4);
    content()->addWidget(intro);

    auto* monthRow = new QHBoxLayout;
    m_previous = new GlyphButton(FinanceGlyphs::kChevronLeft, 22, AppTokens::textPrimary());
    m_previous->setColorSource([] { return AppTokens::textPrimary(); });
    m_previous->setObjectName(QStringLiteral("draftPreviousMonth"));
    connect(m_previous, &QAbstractButton::clicked, this, [this] { shiftMonth(-1); });
    m_next = new GlyphButton(FinanceGlyphs::kChevronRight, 22, AppTokens::textPrimary());
    m_next->setColorSource([] { return AppTokens::textPrimary(); });
    m_next->setObjectName(QStringLiteral("draftNextMonth"));
    connect(m_next, &QAbstractButton::clicked, this, [this] { shiftMonth(1); });
    m_monthLabel = new ElidedLabel(QString(), AppTextStyles::cardTitle(), 1);
    m_monthLabel->setObjectName(QStringLiteral("draftMonth"));
    m_monthLabel->setAlignment(Qt::AlignCenter);
    monthRow->addWidget(m_previous);
    monthRow->addWidget(m_monthLabel, 1);
    monthRow->addWidget(m_next);
    content()->addLayout(monthRow);

    auto* body = new QWidget;
    body->setAttribute(Qt::WA_TranslucentBackground);
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(8);
    QScrollArea* scroll = makeFittingScroll(body);
    scroll->setMinimumHeight(120);
    content()->addWidget(scroll, 1);
    // The first call fills in the month label and the action buttons; it needs the label, both
    // arrows and m_body to exist.
    rebuild();
}

// Defined here because the Poller type is complete in this file, which destroying the owned
// m_poller requires.
TargetDraftDialog::~TargetDraftDialog() = default;

QString TargetDraftDialog::numberText(double value) {
    return Decimal::fromDouble(value).toTurkishText(3);
}

// Gives null for a date that has no field at the moment, for instance while the loader is shown,
// so callers must test the result.
QLineEdit* TargetDraftDialog::amountField(const QString& date) const {
    const auto found = m_amounts.find(date);
    return found == m_amounts.end() ? nullptr : found->second.data();
}

QString TargetDraftDialog::summaryText() const {
    return m_summary ? m_summary->text() : QString();
}

void TargetDraftDialog::shiftMonth(int delta) {
    m_month = DateTime::local(m_month.year(), m_month.month() + delta, 1);
    // The draft belongs to the month being left, so it is dropped along with its comment state.
    // Without a draft rebuild() offers the prepare button again.
    m_draft.reset();
    m_aiStatus = QStringLiteral("NONE");
    m_aiComment.reset();
    rebuild();
}

QCoro::Task<> TargetDraftDialog::prepare() {
    MountGuard mounted(this);
    const auto guardShown = [this, &mounted] { return mounted && !isDismissed(); };
    // The flag is set before rebuild(), which then shows the loader and disables the month arrows
    // and the prepare button. This keeps m_month fixed while the request runs.
    m_loading = true;
    rebuild();
    try {
        TargetDraftService service;
        const QString key = TargetDraftService::monthKey(m_month);
        const Json reply = co_await service.draft(key);
        m_amounts.clear();
        m_amountTexts.clear();
        std::vector<Json> items;
        if (const auto found = reply.find("items"); found != reply.end() && found->is_array()) {
            for (const Json& item : *found) {
                // Only objects are taken as days, since the code that follows looks up their keys.
                if (!item.is_object()) {
                    continue;
                }
                items.push_back(item);
                // The text is stored under the item's date, with a missing or unreadable amount
                // shown as "0". Building the rows and saving both look it up by the same date.
                m_amountTexts[draftText(item, "date")] =
                    TargetAmountText::shown(draftNumber(item, "amount").value_or(0.0));
            }
        }
        if (guardShown()) {
            m_draft = reply;
            m_items = std::move(items);
            const auto job = reply.find("jobId");
            const bool polls = job != reply.end() && job->is_string();
            // Without a job id there is no comment to wait for, and "NONE" makes buildDraft()
            // leave that part out.
            m_aiStatus = polls ? kPending : QStringLiteral("NONE");
            m_aiComment.reset();
            if (polls) {
                // Not awaited: the task starts at once and goes on in the background, so the draft
                // appears and can be edited before the comment is there.
                pollAiComment(QString::fromStdString(job->get<std::string>()));
            }
        }
    } catch (...) {
        // A failed request throws before m_draft, m_items or the typed amounts are replaced, so an
        // earlier draft is shown again by the rebuild() below.
        if (guardShown()) {
            showApiError(this, std::current_exception(), QStringLiteral("Taslak hazırlanamadı."));
        }
    }
    if (guardShown()) {
        m_loading = false;
        rebuild();
    }
}

QCoro::Task<> TargetDraftDialog::pollAiComment(QString jobId) {
    MountGuard mounted(this);
    // The guard is tested first, so isDismissed() is not called on a dialog that is already gone.
    const auto guardShown = [this, &mounted] { return mounted && !isDismissed(); };
    // Each run takes a new number. When a run fails or runs out of checks, it may write its status
    // only if no later run has started, so an old failure does not cover a newer draft's state.
    const uint64_t generation = ++m_pollGeneration;
    const std::function<QCoro::Task<Json>()> check = [jobId] { return draftCommentCheck(jobId); };
    // The poller calls this function between checks, so it holds a weak pointer and skips the
    // counter once the dialog is destroyed.
    const QPointer<TargetDraftDialog> self(this);
    const std::function<bool(const Json&)> done = [self](const Json& answer) {
        if (self) {
            ++self->m_commentAnswers;
        }
        // Any status other than "PENDING" ends the polling, including a missing one, which reads
        // as empty text.
        return draftText(answer, "status") != kPending;
    };
    bool unavailable = false;
    try {
        // The two functions are named locals, so they stay alive in this coroutine's frame for the
        // whole wait.
        QCoro::Task<PollResult<Json>> polling = m_poller->run<Json>(check, done);
        const PollResult<Json> result = co_await std::move(polling);
        if (result.end == PollEnd::Done && guardShown()) {
            m_aiStatus = draftText(*result.answer, "status");
            const QString comment = draftText(*result.answer, "comment");
            m_aiComment = comment.isEmpty() ? std::nullopt : std::optional<QString>(comment);
            // Rebuilding while the user is editing keeps the typed amounts, since buildItem()
            // fills each new field from m_amountTexts.
            rebuild();
            co_return;
        }
        // Only running out of checks counts as unavailable. A run that ended in another way, such
        // as being stopped, leaves the status as it is.
        unavailable = result.end == PollEnd::Exhausted;
    } catch (...) {
        // A failed check shows no error message: the draft can be used without the comment, so a
        // quiet line in the body is enough.
        unavailable = true;
    }
    if (unavailable && guardShown() && generation == m_pollGeneration && !isDismissed()) {
        m_aiStatus = QStringLiteral("UNAVAILABLE");
        rebuild();
    }
}

QCoro::Task<> TargetDraftDialog::save() {
    MountGuard mounted(this);
    const auto guardShown = [this, &mounted] { return mounted && !isDismissed(); };
    Json items = Json::array();
    bool unreadable = false;
    // The loop goes through every item even after a bad amount, so all unreadable fields are
    // marked in one go. Readable ones lose a mark left from an earlier try.
    for (const Json& item : m_items) {
        const QString date = draftText(item, "date");
        const std::optional<double> amount = draftAmountOf(m_amountTexts[date]);
        if (QLineEdit* field = amountField(date)) {
            field->setToolTip(amount ? QString() : TargetAmountText::kInvalidMessage);
            field->setStyleSheet(amount ? QString()
                                        : QStringLiteral("QLineEdit { color: #FF5370; }"));
        }
        unreadable = unreadable || !amount;
        // The date goes back as the JSON value that was received, or null if the item had none.
        // The 0.0 in place of an unreadable amount is never sent, because the check after the loop
        // returns first.
        items.push_back({{"date", item.contains("date") ? item["date"] : Json()},
                         {"amount", amount.value_or(0.0)}});
    }
    if (unreadable) {
        showSnackBar(this, TargetAmountText::kInvalidMessage, true);
        co_return;
    }
    m_saving = true;
    // With m_saving set, rebuild() disables the fields, the arrows and the buttons, so the amounts
    // cannot change while they are being applied.
    rebuild();
    try {
        TargetDraftService service;
        const Json reply = co_await service.apply(std::move(items));
        if (!guardShown()) {
            co_return;
        }
        const auto count = [&reply](const char* key) {
            // A count missing from the reply is shown as "0", so the message has no gaps.
            const QString text = draftText(reply, key);
            return text.isEmpty() ? QStringLiteral("0") : text;
        };
        showSnackBar(this, count("created") + u" hedef oluşturuldu, " + count("updated") +
                               u" güncellendi, " + count("skipped") +
                               u" atlandı (dolu hedefler korunur).");
        m_saving = false;
        dismiss(true);
        co_return;
    } catch (...) {
        if (guardShown()) {
            showApiError(this, std::current_exception(), QStringLiteral("Taslak kaydedilemedi."));
        }
    }
    // Reached only after a failure. The rebuild enables the fields again with the typed amounts in
    // them, ready for another try.
    if (guardShown()) {
        m_saving = false;
        rebuild();
    }
}

void TargetDraftDialog::refreshSummary() {
    // There is nothing to write to without a summary label, and the figures for the last month
    // come from the draft.
    if (!m_summary || !m_draft) {
        return;
    }
    Decimal total;
    for (const Json& item : m_items) {
        // An amount that cannot be read counts as 0 here, so the total stays usable while a number
        // is half typed; save() is where it is refused. With "1.500", "abc" and "500" the total is
        // 2000.
        const double amount = draftAmountOf(m_amountTexts[draftText(item, "date")]).value_or(0.0);
        total += Decimal::fromDouble(amount);
    }
    const auto figure = [this](const char* key) {
        const std::optional<double> value = draftNumber(*m_draft, key);
        return value ? numberText(*value) : QStringLiteral("-");
    };
    m_summary->setText(u"Taslak toplamı: "_qs + total.toTurkishText(3) +
                       u"   •   Geçen ay hedef: " + figure("lastMonthTarget") +
                       u"   •   Geçen ay ciro: " + figure("lastMonthActual"));
}

void TargetDraftDialog::rebuild() {
    m_monthLabel->setText(DateFormat(QStringLiteral("MMMM yyyy")).format(m_month));
    m_previous->setEnabled(!m_loading && !m_saving);
    m_next->setEnabled(!m_loading && !m_saving);
    clearLayout(m_body);
    // The label and the fields these members point to were part of the cleared body, so the
    // references are dropped with them. m_amountTexts is left alone, as the new fields are filled
    // from it.
    m_summary = nullptr;
    m_amounts.clear();
    if (m_loading) {
        m_body->addWidget(new OrbitLoader, 0, Qt::AlignHCenter);
    } else if (m_draft) {
        m_body->addWidget(buildDraft());
    }
    m_body->addStretch(1);

    clearLayout(actions());
    actions()->addStretch(1);
    auto* close = new AppSecondaryButton(QStringLiteral("Kapat"), std::nullopt,
                                         [this] { dismiss(false); });
    close->setObjectName(QStringLiteral("draftClose"));
    close->setEnabled(!m_saving);
    actions()->addWidget(close);
    // A first draft is offered while none exists or one is loading; after that the choice is
    // between preparing again and saving. During loading the button is present but disabled, also
    // when an older draft is still held.
    if (!m_draft || m_loading) {
        auto* prepareButton =
            new AppPrimaryButton(QStringLiteral("Taslağı Hazırla"), FinanceGlyphs::kAutoAwesome,
                                 [this]() -> QCoro::Task<> { return prepare(); });
        prepareButton->setObjectName(QStringLiteral("draftPrepare"));
        prepareButton->setEnabled(!m_loading);
        actions()->addWidget(prepareButton);
    } else {
        auto* again = new AppSecondaryButton(QStringLiteral("Yeniden Hazırla"), std::nullopt,
                                             [this]() -> QCoro::Task<> { return prepare(); });
        again->setObjectName(QStringLiteral("draftPrepareAgain"));
        again->setEnabled(!m_saving);
        actions()->addWidget(again);
        auto* saveButton =
            new AppPrimaryButton(QStringLiteral("Taslağı Kaydet"), std::nullopt,
                                 [this]() -> QCoro::Task<> { return save(); });
        saveButton->setObjectName(QStringLiteral("draftSave"));
        if (m_saving) {
            // A small loader in place of the label, the button as wide as before.
            saveButton->setMinimumSize(saveButton->sizeHint());
            // The text is cleared after the minimum size was taken from the labelled button; the
            // other way round the button would shrink around the loader.
            saveButton->setText(QString());
            saveButton->setEnabled(false);
            auto* inside = new QHBoxLayout(saveButton);
            inside->setContentsMargins(0, 0, 0, 0);
            auto* progress = new OrbitLoader(16);
            progress->setObjectName(QStringLiteral("draftSaveProgress"));
            inside->addWidget(progress, 0, Qt::AlignCenter);
        }
        actions()->addWidget(saveButton);
    }
}

// Needs m_draft to be set, which rebuild() checks before it calls this.
QWidget* TargetDraftDialog::buildDraft() {
    auto* draft = new QWidget;
    auto* column = new QVBoxLayout(draft);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new AppDivider(1));
    auto* comment = new ElidedLabel(draftText(*m_draft, "comment"), AppTextStyles::bodySm(), 6);
    comment->setObjectName(QStringLiteral("draftComment"));
    column->addWidget(comment);
    m_summary = new ElidedLabel(QString(), AppTextStyles::labelValue(), 3);
    m_summary->setObjectName(QStringLiteral("draftSummary"));
    column->addWidget(m_summary);
    // Has to follow the assignment of m_summary, as it returns at once while that is null.
    refreshSummary();

    // At most one of these parts is shown. "NONE" shows nothing, and so does "READY" without a
    // comment text.
    if (m_aiStatus == kPending) {
        auto* pending = new QHBoxLayout;
        pending->addWidget(new OrbitLoader(16));
        pending->addWidget(new ElidedLabel(
                               QStringLiteral("AI yorumu hazırlanıyor… (taslağı beklemeden "
                                              "kaydedebilirsiniz)"),
                               AppTextStyles::caption(), 2),
                           1);
        column->addLayout(pending);
    } else if (m_aiStatus == u"READY" && m_aiComment) {
        auto* ready = new AppAlertBox(u"AI yorumu: "_qs + *m_aiComment,
                                      QColor::fromRgba(AppColors::kTeal));
        ready->setObjectName(QStringLiteral("draftAiComment"));
        column->addWidget(ready);
    } else if (m_aiStatus == u"UNAVAILABLE") {
        auto* missing = new ElidedLabel(QStringLiteral("AI yorumu alınamadı."),
                                        AppTextStyles::caption(), 1);
        missing->setObjectName(QStringLiteral("draftAiUnavailable"));
        column->addWidget(missing);
    }
    for (const Json& item : m_items) {
        column->addWidget(buildItem(item));
    }
    return draft;
}

// Builds one day's row and registers its input field under the date, so that save() can find and
// mark it.
QWidget* TargetDraftDialog::buildItem(const Json& item) {
    const QString date = draftText(item, "date");
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    const std::optional<DateTime> day = DateTime::parseIso8601(date);
    // A date that does not parse is shown as it was received, so the row can still be told apart.
    head->addWidget(new ElidedLabel(day ? DateFormat(QStringLiteral("dd.MM ddd")).format(*day)
                                        : date,
                                    AppTextStyles::bodyMd(), 1));
    if (item.contains("holiday") && !item["holiday"].is_null()) {
        auto* holiday = new AppTagBadge(draftText(item, "holiday").left(40),
                                        [] { return QColor::fromRgba(AppColors::kAmber); });
        holiday->setObjectName(QStringLiteral("draftHoliday"));
        head->addWidget(holiday);
    }
    head->addStretch(1);
    texts->addLayout(head);
    const std::optional<double> existing = draftNumber(item, "existingAmount");
    // An existing target of 0 is treated like none; the note that it is kept appears only for a
    // value other than 0.
    if (existing && *existing != 0) {
        auto* kept = new ElidedLabel(u"Mevcut hedef: "_qs + numberText(*existing) + u" (korunur)",
                                     AppTextStyles::caption(), 1);
        kept->setObjectName(QStringLiteral("draftExisting"));
        texts->addWidget(kept);
    }
    line->addLayout(texts, 1);
    auto* field = new QLineEdit(m_amountTexts[date]);
    field->setObjectName(QStringLiteral("draftAmount"));
    field->setFixedWidth(kAmountWidth);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setEnabled(!m_saving);
    // textEdited is emitted for the user's typing and not for setText(), so filling the field does
    // not trigger this. Each edit stores the text, removes the error mark and updates the total
    // alone; a full rebuild() would replace the field under the cursor.
    connect(field, &QLineEdit::textEdited, this, [this, date, field](const QString& text) {
        m_amountTexts[date] = text;
        field->setToolTip(QString());
        field->setStyleSheet(QString());
        refreshSummary();
    });
    m_amounts[date] = field;
    line->addWidget(field);
    return row;
}
