/*
 * Runs a week's shift draft from request to saving. Preparing starts a server job, polls it until
 * the answer is ready and splits that into the whole answer, which feeds the headline and notes,
 * and an editable list of rows, which is what gets saved. The loading and saving flags, the answer
 * and the list are the shared state; after changing them a method calls the refresh step, which
 * sets the buttons anew and rebuilds the rows. The long operations are coroutines, so after each
 * wait they check that the dialog still exists and, when preparing or saving, that it has not been
 * closed.
 */
#include "widgets/personnel/ai_week_draft_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/personnel/work_schedule_controller.h"
#include "util/date_format.h"
#include "util/json_error.h"
#include "util/json_qt.h"
#include "util/mount_guard.h"
#include "widgets/app_button.h"
#include "widgets/app_divider.h"
#include "widgets/app_loader.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"
#include "widgets/transparent_scroll.h"

namespace {

QDate draftToday() {
    return DateField::dayOf(DateTime::now());
}

// A missing key and a value that is no string both give an empty string, so a row with an odd
// field still shows instead of failing.
QString draftText(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string()
               ? JsonQt::toQString(found->get<std::string>())
               : QString();
}

// Only the first ten characters are parsed, so a date with a time part, as in 2025-03-10T00:00:00,
// still reads as 10 March. Text that is no ISO date is shown as it came.
QString draftDay(const Json& item) {
    const QDate day = QDate::fromString(draftText(item, "date").left(10), Qt::ISODate);
    if (!day.isValid()) {
        return draftText(item, "date");
    }
    static const DateFormat format(QStringLiteral("ddd dd.MM"));
    return format.format(DateField::midnightOf(day));
}

// Whole minutes print without a fraction and others keep theirs: 30 gives "30", 22.5 gives "22.5".
// A missing or non-numeric value counts as "0".
QString draftBreak(const Json& item) {
    const auto found = item.find("breakMinutes");
    if (found == item.end() || !found->is_number()) {
        return QStringLiteral("0");
    }
    return found->is_number_integer() ? QString::number(found->get<int64_t>())
                                      : QString::number(found->get<double>());
}

}  // namespace

AiWeekDraftDialog::AiWeekDraftDialog(WorkScheduleController& controller, QWidget* parent)
    : AdminDialog(QStringLiteral("AI ile Haftayı Hazırla"), 520, false, parent)
    , m_controller(controller)
    , m_poller(this, kPollInterval, kPollChecks)
    , m_weekStart(nextMonday(draftToday()))
    , m_weekText(new TextController(QString(), this)) {
    setObjectName(QStringLiteral("aiWeekDraftDialog"));
    setBarrierDismissible(false);
    // A closed dialog can outlive its closing for a while, so the guard on its existence is not
    // enough. This flag tells the coroutines still waiting to leave without touching the
    // interface, and stopping the poller ends the checks.
    connect(this, &OverlayDialog::dismissed, this, [this] {
        m_disposed = true;
        m_poller.stop();
    });

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);
    column->addWidget(new ElidedLabel(
        QStringLiteral("Son 8 haftanın vardiyalarına bakılarak seçtiğiniz hafta için bir TASLAK "
                       "hazırlanır. Kaydetmeden önce satırları inceleyip çıkarabilirsiniz; hedef "
                       "haftada zaten kaydı olan günler ve işletmenin kapalı olduğu resmî "
                       "tatiller (Resmî Tatiller menüsü) atlanır."),
        AppTextStyles::bodyMd(), 0));
    auto* week = new DateField(m_weekText, QStringLiteral("Hedef Hafta"), true);
    week->setObjectName(QStringLiteral("draftWeek"));
    // The week stays fixed while a draft is being prepared or saved. The flags are tested here as
    // well as in the field's enabled state.
    connect(week, &DateField::pickRequested, this, [this] {
        if (!m_loading && !m_saving) {
            pickWeek();
        }
    });
    m_weekField = week;
    column->addWidget(week);

    m_progress = new QWidget;
    m_progress->setObjectName(QStringLiteral("draftProgress"));
    auto* progress = new QHBoxLayout(m_progress);
    progress->setContentsMargins(0, 0, 0, 0);
    auto* loader = new AppLoader;
    loader->setFixedSize(36, 36);
    progress->addWidget(loader);
    progress->addWidget(
        new ElidedLabel(QStringLiteral("AI taslağı hazırlıyor… (bir dakika kadar sürebilir)"),
                        AppTextStyles::bodyMd(), 0),
        1);
    column->addWidget(m_progress);

    m_rowsArea = new QWidget;
    m_rows = new QVBoxLayout(m_rowsArea);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    column->addWidget(m_rowsArea);
    column->addStretch(1);

    // The explanation, week field, progress line and rows scroll together, while the buttons stay
    // outside in the dialog's action row and remain in reach however long the draft is.
    QScrollArea* scroll = makeFittingScroll(body);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(460);
    content()->addWidget(scroll);

    m_close = new AppSecondaryButton(QStringLiteral("Kapat"), std::nullopt, [this] { dismiss(false); });
    m_close->setObjectName(QStringLiteral("draftClose"));
    // The lambda is no coroutine itself; it only hands the task of the member function to the
    // button. Nothing in the running coroutine therefore depends on the lambda's captures.
    m_prepare = new AppPrimaryButton(QStringLiteral("Taslağı Hazırla"), AppIcons::kAutoFixHigh,
                                     [this]() -> QCoro::Task<> { return prepare(); });
    m_prepare->setObjectName(QStringLiteral("draftPrepare"));
    m_reprepare = new AppSecondaryButton(QStringLiteral("Yeniden Hazırla"), std::nullopt,
                                         [this]() -> QCoro::Task<> { return prepare(); });
    m_reprepare->setObjectName(QStringLiteral("draftReprepare"));
    m_save = new AppPrimaryButton(QStringLiteral("Taslağı Kaydet"), std::nullopt,
                                  [this]() -> QCoro::Task<> { return save(); });
    m_save->setObjectName(QStringLiteral("draftSave"));
    actions()->addWidget(m_close);
    actions()->addWidget(m_prepare);
    actions()->addWidget(m_reprepare);
    actions()->addWidget(m_save);
    // Everything is built by now, so this first call can fill the week text and choose which
    // buttons show.
    refresh();
}

// Days of the week run from 1 for Monday to 7 for Sunday, so Monday adds 7 days, Wednesday 5 and
// Sunday 1. The result is later than today in each case.
QDate AiWeekDraftDialog::nextMonday(const QDate& today) {
    return today.addDays(8 - today.dayOfWeek());
}

// The stored Monday can lie in the past: on a Wednesday, picking Thursday stores the Monday two
// days before today. The picker's range begins today, so its opening day is raised to fit.
QDate AiWeekDraftDialog::pickerStart(const QDate& weekStart, const QDate& today) {
    return weekStart < today ? today : weekStart;
}

// Derives the whole interface from the flags, the answer and the list, so callers change state
// first and then call this once. It is the single place that decides which buttons show and which
// are enabled.
void AiWeekDraftDialog::refresh() {
    m_weekText->setText(dateFormat().format(DateField::midnightOf(m_weekStart)) +
                        QStringLiteral(" haftası"));
    m_weekField->setEnabled(!m_loading && !m_saving);
    m_progress->setVisible(m_loading);
    // With no draft, or while one loads, the first prepare button shows; once a draft is there,
    // the prepare-again and save buttons take its place.
    const bool drafted = m_result && !m_loading;
    // Closing stays possible while a draft loads, which stops the polling, but not while rows are
    // being saved.
    m_close->setEnabled(!m_saving);
    m_prepare->setVisible(!drafted);
    m_prepare->setEnabled(!m_loading);
    m_reprepare->setVisible(drafted);
    m_reprepare->setEnabled(!m_saving);
    m_save->setVisible(drafted);
    // A draft with all its rows dropped leaves nothing to apply, so saving is disabled.
    m_save->setEnabled(!m_saving && !m_items.empty());
    rebuildRows();
    // The rows and the progress line change the content's height, so the panel has to be measured
    // again.
    relayout();
}

void AiWeekDraftDialog::rebuildRows() {
    // Taking an item out of the layout passes its ownership here and leaves its widget a child of
    // the rows area, so both have to be deleted.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!m_result) {
        return;
    }
    m_rows->addWidget(new AppDivider);
    // Any source other than "AI", a missing one included, is headed as a draft from past patterns.
    // The count beside it comes from the editable list, so it falls as rows are dropped.
    const QString source = draftText(*m_result, "source");
    auto* headline = new ElidedLabel(
        (source == u"AI" ? QStringLiteral("AI önerisi") : QStringLiteral("Geçmiş desenden taslak")) +
            QStringLiteral(" • ") + QString::number(m_items.size()) + QStringLiteral(" vardiya"),
        AppTextStyles::cardTitle(), 1);
    headline->setObjectName(QStringLiteral("draftHeadline"));
    m_rows->addWidget(headline);
    const QString comment = draftText(*m_result, "comment");
    if (!comment.isEmpty()) {
        auto* note = new ElidedLabel(comment, AppTextStyles::bodySm(), 0);
        note->setObjectName(QStringLiteral("draftComment"));
        m_rows->addWidget(note);
    }
    // An absent, empty or non-array list adds no line. An entry that is no string is shown as its
    // JSON text, so 42 appears as 42.
    const auto skipped = m_result->find("noHistory");
    if (skipped != m_result->end() && skipped->is_array() && !skipped->empty()) {
        QStringList names;
        for (const Json& name : *skipped) {
            names << (name.is_string() ? JsonQt::toQString(name.get<std::string>())
                                       : JsonQt::toQString(name.dump()));
        }
        auto* label = new ElidedLabel(
            QStringLiteral("Geçmişi olmadığı için atlananlar: ") + names.join(QStringLiteral(", ")),
            AppTextStyles::bodySm(), 0);
        label->setObjectName(QStringLiteral("draftSkipped"));
        m_rows->addWidget(label);
    }
    // Reached both when the server proposed nothing and when the last row was dropped; the
    // headline and notes above stay.
    if (m_items.empty()) {
        auto* none = new ElidedLabel(QStringLiteral("Önerilecek vardiya yok."),
                                     AppTextStyles::bodyMd(), 0);
        none->setObjectName(QStringLiteral("draftNone"));
        m_rows->addWidget(none);
        return;
    }
    // Groups in the order their names first occur; rows in list order.
    QStringList order;
    for (const Json& item : m_items) {
        const QString name = draftText(item, "employeeName");
        if (!order.contains(name)) {
            order << name;
        }
    }
    const AppTextStyle bold = AppTextStyles::bodyMd().withWeight(700);
    for (const QString& name : order) {
        auto* group = new ElidedLabel(name, bold, 1);
        group->setObjectName(QStringLiteral("draftGroup"));
        m_rows->addWidget(group);
        // The full list is walked again for each name so that `i` remains the position in
        // `m_items`, which the remove button needs. Rows of one employee come together even when
        // they are scattered in the list; those without a name share one group with an empty
        // title.
        for (size_t i = 0; i < m_items.size(); ++i) {
            const Json& item = m_items[i];
            if (draftText(item, "employeeName") != name) {
                continue;
            }
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("draftRow"));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(8, 0, 0, 0);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(0);
            const bool overnight = item.value("overnight", false) == true;
            auto* when = new ElidedLabel(draftDay(item) + QStringLiteral("   ") +
                                             draftText(item, "start") + QStringLiteral(" – ") +
                                             draftText(item, "end") +
                                             (overnight ? QStringLiteral(" (+1 gün)") : QString()),
                                         AppTextStyles::bodyMd(), 1);
            when->setObjectName(QStringLiteral("draftRowTime"));
            texts->addWidget(when);
            auto* pause = new ElidedLabel(
                QStringLiteral("Mola: ") + draftBreak(item) + QStringLiteral(" dk"),
                AppTextStyles::caption(), 1);
            pause->setObjectName(QStringLiteral("draftRowBreak"));
            texts->addWidget(pause);
            line->addLayout(texts, 1);
            auto* remove = new GlyphButton(AppIcons::kClose, 18, AppTokens::textSecondary());
            remove->setColorSource([] { return AppTokens::textSecondary(); });
            remove->setObjectName(QStringLiteral("draftRowRemove"));
            remove->setToolTip(QStringLiteral("Taslaktan çıkar"));
            remove->setEnabled(!m_saving);
            // The captured position holds only until the list changes. Dropping row 1 of four
            // moves row 2 to position 1, and the refresh after each removal gives the new buttons
            // the right positions.
            connect(remove, &GlyphButton::clicked, this, [this, i] { removeItem(i); });
            line->addWidget(remove);
            m_rows->addWidget(row);
        }
    }
}

// Refuses while saving, because the rows have already been copied for sending and the list on
// screen should match them. A position past the end is ignored.
void AiWeekDraftDialog::removeItem(size_t index) {
    if (m_saving || index >= m_items.size()) {
        return;
    }
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    refresh();
}

QCoro::Task<> AiWeekDraftDialog::pickWeek() {
    MountGuard guard(this);
    // Today is read once, so the opening day and both ends of the range agree even if midnight
    // passes between the steps.
    const QDate today = draftToday();
    const QDate initial = pickerStart(m_weekStart, today);
    // Calendar days: a clock change inside the span moves no end.
    const QDate last = today.addDays(kPickDays);
    QString help = QStringLiteral("Hazırlanacak haftanın herhangi bir günü");
    QCoro::Task<std::optional<QDate>> picking =
        DatePickerDialog::pick(this, initial, today, last, std::move(help));
    const std::optional<QDate> day = co_await std::move(picking);
    // The dialog may have been destroyed while the picker was open, so the guard is tested before
    // any member is used. No chosen day leaves the week as it was.
    if (!guard || !day) {
        co_return;
    }
    // Goes back to the Monday of the chosen week: Thursday subtracts 3 days, Sunday 6 and Monday
    // none.
    m_weekStart = day->addDays(1 - day->dayOfWeek());
    refresh();
}

// Static, with the job id taken by value, so the coroutine holds what it needs and does not reach
// through the dialog. The controller is only pointed to and must outlive the request.
QCoro::Task<Json> AiWeekDraftDialog::fetchDraft(WorkScheduleController* controller, QString jobId) {
    Json answer = co_await controller->service().aiDraftResult(std::move(jobId));
    co_return answer;
}

// Drops the old draft before asking for a new one, so a failure or timeout leaves no draft and the
// first prepare button comes back.
QCoro::Task<> AiWeekDraftDialog::prepare() {
    MountGuard guard(this);
    m_loading = true;
    m_result.reset();
    m_items.clear();
    refresh();
    try {
        const QDate week = m_weekStart;
        const QString jobId = co_await m_controller.startAiDraft(week);
        // The early exits leave the loading flag set, which no longer matters once the dialog is
        // closed or gone.
        if (!guard || m_disposed) {
            co_return;
        }
        WorkScheduleController* controller = &m_controller;
        // The job id is copied into the check because the poller calls it repeatedly.
        std::function<QCoro::Task<Json>()> check = [controller, jobId] {
            return fetchDraft(controller, jobId);
        };
        // Only an object whose status is "READY" ends the polling early. A missing status compares
        // as null, so it counts as not ready yet.
        std::function<bool(const Json&)> ready = [](const Json& answer) {
            return answer.is_object() && answer.value("status", Json()) == "READY";
        };
        QCoro::Task<PollResult<Json>> polling = m_poller.run<Json>(check, ready);
        const PollResult<Json> polled = co_await std::move(polling);
        if (!guard || m_disposed || polled.end == PollEnd::Stopped) {
            co_return;
        }
        // Running out of checks is reported here and then shares the ending below with success and
        // failure.
        if (polled.end == PollEnd::Exhausted) {
            showSnackBar(this, QStringLiteral("Taslak zamanında hazırlanamadı."), true);
        } else {
            const auto items = polled.answer->find("items");
            if (items == polled.answer->end() || !items->is_array()) {
                throw JsonError("a draft without a list of items");
            }
            // Rows are gathered in a local list and the members are set only after each one has
            // proved to be an object. One bad row thus throws into the handler below with the
            // answer and the list both still empty, never half filled.
            std::vector<Json> rows;
            for (const Json& item : *items) {
                if (!item.is_object()) {
                    throw JsonError("a draft row that is no object");
                }
                rows.push_back(item);
            }
            m_result = *polled.answer;
            m_items = std::move(rows);
        }
    } catch (...) {
        if (!guard || m_disposed) {
            co_return;
        }
        showApiError(this, std::current_exception(), QStringLiteral("Taslak hazırlanamadı."));
    }
    // Success, timeout and error all arrive here, so the week field and buttons are released in
    // each case.
    m_loading = false;
    refresh();
}

QCoro::Task<> AiWeekDraftDialog::save() {
    MountGuard guard(this);
    m_saving = true;
    refresh();
    try {
        // A copy is sent, so the list is still there if the call fails and the user can try again
        // with the same rows.
        std::vector<Json> kept = m_items;
        const int64_t made = co_await m_controller.applyAiDraft(std::move(kept));
        if (!guard || m_disposed) {
            co_return;
        }
        showSnackBar(this, QString::number(made) + QStringLiteral(" vardiya oluşturuldu."));
        // The flag is cleared before closing, so whoever handles the result finds the dialog no
        // longer saving. No refresh is needed, as the dialog is going away.
        m_saving = false;
        dismiss(true);
        co_return;
    } catch (...) {
        if (!guard || m_disposed) {
            co_return;
        }
        showApiError(this, std::current_exception(), QStringLiteral("Taslak kaydedilemedi."));
    }
    // Reached only after a failed save; the dialog stays open with its rows and the buttons work
    // again.
    m_saving = false;
    refresh();
}
