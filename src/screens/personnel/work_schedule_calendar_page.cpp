/*
 * Lays out a planner of shifts and leave and turns the user's actions into controller calls,
 * followed by a fresh fetch when something was changed. A data object owned by the page prepares
 * the events, day marks and sums; the page hands them to its widgets and redraws when that object
 * or the controllers report a change. The chosen employee lives in the schedule controller, and
 * both the filter and the summary are drawn from it. The dialogs run as coroutines, so the page
 * may be gone when one answers: a guard taken before the first wait is tested before the page is
 * used again.
 */
#include "screens/personnel/work_schedule_calendar_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>
#include <utility>

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/personnel/employee_controller.h"
#include "controllers/personnel/work_schedule_calendar_data.h"
#include "controllers/personnel/work_schedule_controller.h"
#include "services/core/auth_service.h"
#include "util/clock_timer.h"
#include "util/date_format.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/admin/admin_dialog.h"
#include "widgets/app_button.h"
#include "widgets/app_card.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_help_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_secondary_button.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/personnel/ai_week_draft_dialog.h"
#include "widgets/personnel/employee_card.h"
#include "widgets/personnel/work_schedule_entry_dialog.h"
#include "widgets/planner/calendar_planner_view.h"
#include "widgets/screen_loader.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"
#include "widgets/theme_toggle_button.h"

namespace {

constexpr char32_t kShiftCopyGlyph = 0xE14D;
constexpr char32_t kShiftPersonGlyph = 0xE7FD;
constexpr char32_t kShiftMonthGlyph = 0xE916;
constexpr char32_t kShiftEventGlyph = 0xE878;
// How long showAiWeekDraft waits, after an accepted draft, before the calendar is fetched again.
constexpr std::chrono::milliseconds kShiftAfterDraft{2000};

// The texts state facts that are coded elsewhere, such as five visible days, eight weeks of
// history and the colours of the entries, so a change to one of those needs a change here too.
QList<TutorialStep> calendarTutorial() {
    const QString q = QStringLiteral("\"");
    return {
        {kShiftEventGlyph, QStringLiteral("Takvim Görünümü"),
         QStringLiteral("Bu ekran, personelin çalışma planlarını ve izinlerini bir takvim üzerinde "
                        "gösterir. Her olay ilgili personel adıyla listelenir; mesai kayıtları "
                        "lacivert, izin kayıtları turuncu renkle ayırt edilir. Geniş ekranda 5 "
                        "gün, dar ekranda tek gün görünümü kullanılır."),
         std::nullopt},
        {AppIcons::kAdd, QStringLiteral("Plan Ekleme"),
         QStringLiteral("Takvimde bir zaman aralığına uzun basarak veya sağ alttaki ") + q + u"+" +
             q +
             QStringLiteral(" butonuyla yeni bir plan açabilirsiniz. Açılan pencerede personeli, "
                            "başlangıç/bitiş tarih-saatini seçip kaydedersiniz. Mevcut bir olaya "
                            "dokunarak aynı pencereden düzenleyebilir veya silebilirsiniz."),
         std::nullopt},
        {kShiftMonthGlyph, QStringLiteral("İzin Kaydı"),
         QStringLiteral("Plan penceresindeki ") + q + QStringLiteral("İzin Kaydı mı?") + q +
             QStringLiteral(" anahtarı açılırsa Yıllık/Hastalık/Mazeret izin tipi seçersiniz; "
                            "kapalı kalırsa bunun yerine o mesai için planlanan mola süresini "
                            "(dakika) girersiniz. İsteğe bağlı bir açıklama alanı da bulunur."),
         std::nullopt},
        {kShiftPersonGlyph, QStringLiteral("Personel Filtresi"),
         QStringLiteral("Üstteki ") + q + QStringLiteral("Personel Filtresi") + q +
             QStringLiteral(" ile tek bir personelin planlarına odaklanabilirsiniz. Bir personel "
                            "seçildiğinde, hemen altında o personelin bu haftaki ve bu aydaki "
                            "toplam planlanan çalışma süresini gösteren bir özet çubuğu belirir."),
         std::nullopt},
        {AppIcons::kAutoFixHigh, QStringLiteral("AI ile Haftayı Hazırla"),
         QStringLiteral("AppBar'daki yıldız ikonu, seçtiğiniz haftanın vardiya TASLAĞINI son 8 "
                        "haftanın vardiyalarına bakarak AI'a hazırlatır. Taslak önce önizlenir; "
                        "satırları çıkarıp ") +
             q + QStringLiteral("Taslağı Kaydet") + q +
             QStringLiteral(" derseniz vardiyalar oluşur. Hedef haftada zaten kaydı olan günler "
                            "değişmez."),
         std::nullopt},
        {kShiftCopyGlyph, QStringLiteral("Haftayı Kopyala"),
         QStringLiteral("AppBar'daki ") + q + QStringLiteral("Haftayı Kopyala") + q +
             QStringLiteral(" ikonu, seçtiğiniz bir kaynak haftadaki tüm plan kayıtlarını, gün "
                            "farkı korunarak hedef haftaya toplu olarak kopyalar — tekrarlayan "
                            "vardiya düzenleri için zaman kazandırır."),
         std::nullopt},
    };
}

// The value label comes back through the reference parameter, so the caller's member is set by
// this call and can be used only afterwards. The caption beside it is fixed; showSummary later
// changes the value alone.
QWidget* summaryChip(char32_t icon, const QString& caption, ElidedLabel*& value) {
    auto* chip = new QWidget;
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(6);
    auto* glyph = new GlyphButton(icon, 16, AppTokens::accentReadable());
    glyph->setColorSource([] { return AppTokens::accentReadable(); });
    // The glyph is a button by type but only decoration here, so mouse events pass through it.
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(glyph);
    row->addWidget(new ElidedLabel(caption, AppTextStyles::caption(), 1));
    value = new ElidedLabel(QString(), AppTextStyles::labelValue(), 1);
    row->addWidget(value);
    return chip;
}

// Shared by both rows of the copy dialog and the coroutine that opened it. The shared pointer
// keeps the two days readable after the dialog has closed.
struct CopyWeeks {
    QDate source;
    QDate target;
};

// The formatter works on a point in time, so the day is passed as its midnight.
QString mondayText(const QDate& day) {
    return dateFormat().format(DateField::midnightOf(day));
}

// Qt counts weekdays from Monday = 1 to Sunday = 7. A Wednesday (3) moves by 1 - 3 = -2 days, a
// Sunday (7) by -6, and a Monday stays where it is.
QDate mondayOf(const QDate& day) {
    return day.addDays(1 - day.dayOfWeek());
}

// One row of the copy dialog: a Monday, chosen through any day of its week.
DateField* weekRow(AdminDialog* dialog, const QString& label, std::shared_ptr<CopyWeeks> weeks,
                   bool source) {
    // Used for the row's first text only. The handler below looks the day up again through the
    // shared pointer, since this reference must not be captured beyond the call.
    QDate& value = source ? weeks->source : weeks->target;
    auto* text = new TextController(mondayText(value), dialog);
    auto* field = new DateField(text, label, true);
    QObject::connect(field, &DateField::pickRequested, dialog, [dialog, text, weeks, source] {
        // This coroutine takes everything as parameters because they are copied into its frame.
        // Captures would belong to the temporary lambda, which is destroyed at the end of the
        // statement while the picker is still open.
        [](QPointer<AdminDialog> over, QPointer<TextController> shown,
           std::shared_ptr<CopyWeeks> values, bool isSource) -> QCoro::Task<> {
            // The reference stays valid across the wait because the frame holds its own share of
            // the values.
            QDate& week = isSource ? values->source : values->target;
            const QDate initial = week;
            const QDate first(2020, 1, 1);
            const QDate last(2100, 1, 1);
            QString help = QStringLiteral("Haftanın herhangi bir gününü seçin");
            QCoro::Task<std::optional<QDate>> picking =
                DatePickerDialog::pick(over, initial, first, last, std::move(help));
            const std::optional<QDate> picked = co_await std::move(picking);
            // The dialog or the text may have been destroyed while the picker was open, and an
            // empty pick means it was closed without a choice. In each of these cases the old week
            // stays.
            if (over && shown && picked) {
                // The week is stored as its Monday before it is shown: a picked Thursday becomes
                // the day three days earlier, so the field may show another day than the one
                // clicked.
                week = mondayOf(*picked);
                shown->setText(mondayText(week));
            }
        }(dialog, text, weeks, source);
    });
    return field;
}

}  // namespace

WorkScheduleCalendarPage::WorkScheduleCalendarPage(QWidget* parent)
    : WorkScheduleCalendarPage(Registry::global().find<WorkScheduleController>(),
                               Registry::global().find<EmployeeController>(), parent) {}

// The order matters: widgets first, then the connections and subscriptions that use them, then one
// direct draw of the present state, and the first load last, so that whatever the load reports
// already finds its listeners.
WorkScheduleCalendarPage::WorkScheduleCalendarPage(WorkScheduleController& schedules,
                                                   EmployeeController& employees, QWidget* parent)
    : QWidget(parent)
    , m_controller(schedules)
    , m_employees(employees)
    , m_data(new WorkScheduleCalendarData(schedules, employees, this))
    , m_draftRefetch(new ClockTimer(this)) {
    setObjectName(QStringLiteral("workScheduleCalendarPage"));

    auto* body = new QWidget;
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 4, 16, 16);
    column->setSpacing(8);

    m_filter = new AppDropdownField(QStringLiteral("Personel Filtresi"));
    m_filter->setObjectName(QStringLiteral("scheduleEmployeeFilter"));
    m_filter->comboBox()->setPlaceholderText(QStringLiteral("Tüm Personel"));
    // The activated signal comes from a user's choice alone, not from setCurrentIndex, so
    // refilling the list does not count as choosing. The entry for everyone carries a null value,
    // which becomes an empty optional, meaning no filter.
    connect(m_filter->comboBox(), &QComboBox::activated, this, [this](int index) {
        const QVariant data = m_filter->comboBox()->itemData(index);
        chooseEmployee(data.isNull() ? std::nullopt : std::optional<QString>(data.toString()));
    });
    column->addWidget(m_filter);

    auto* summaryBody = new QWidget;
    auto* summaryRow = new QHBoxLayout(summaryBody);
    summaryRow->setContentsMargins(12, 6, 12, 6);
    summaryRow->setSpacing(12);
    auto* person = new GlyphButton(kShiftPersonGlyph, 20, AppTokens::textPrimary());
    person->setColorSource([] { return AppTokens::textPrimary(); });
    person->setAttribute(Qt::WA_TransparentForMouseEvents);
    summaryRow->addWidget(person);
    m_summaryName = new ElidedLabel(QString(), AppTextStyles::cardTitle(), 1);
    m_summaryName->setObjectName(QStringLiteral("scheduleSummaryName"));
    summaryRow->addWidget(m_summaryName, 1);
    // Each chip call sets the member passed last, so the object names can be given only after both
    // calls.
    summaryRow->addWidget(summaryChip(AppIcons::kSchedule, QStringLiteral("Bu Hafta"), m_summaryWeek));
    summaryRow->addWidget(summaryChip(kShiftMonthGlyph, QStringLiteral("Bu Ay"), m_summaryMonth));
    m_summaryWeek->setObjectName(QStringLiteral("scheduleSummaryWeek"));
    m_summaryMonth->setObjectName(QStringLiteral("scheduleSummaryMonth"));
    m_summary = new AppCard(summaryBody);
    m_summary->setObjectName(QStringLiteral("scheduleSummary"));
    column->addWidget(m_summary);

    // Index 0 is the calendar and index 1 the loader; the isLoading handler below depends on this
    // order of adding.
    m_stack = new QStackedWidget;
    m_loader = new ScreenLoader(this);
    m_view = new CalendarPlannerView;
    auto* calendarCard = new AppCard(m_view);
    m_stack->addWidget(calendarCard);
    m_stack->addWidget(m_loader);
    column->addWidget(m_stack, 1);

    auto* scaffold = new AppScreenScaffold(QStringLiteral("Vardiya Takvimi"), body);
    scaffold->addBarAction(new AppHelpButton(QStringLiteral("Vardiya Takvimi"), calendarTutorial()));
    scaffold->addBarAction(new ThemeToggleButton);
    const auto barColor = [] { return AppTokens::textPrimary(); };
    auto* draft = new AppIconAction(AppIcons::kAutoFixHigh, barColor, [this] { showAiWeekDraft(); },
                                    QStringLiteral("AI ile Haftayı Hazırla"));
    draft->setObjectName(QStringLiteral("scheduleAiDraft"));
    scaffold->addBarAction(draft);
    auto* copy = new AppIconAction(kShiftCopyGlyph, barColor, [this] { showCopyWeekDialog(); },
                                   QStringLiteral("Haftayı Kopyala"));
    copy->setObjectName(QStringLiteral("scheduleCopyWeek"));
    scaffold->addBarAction(copy);
    auto* refresh = new AppIconAction(AppIcons::kRefresh, barColor, [this] { m_data->refresh(); },
                                      QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("scheduleRefresh"));
    scaffold->addBarAction(refresh);
    // The lambda is no coroutine itself: it returns the task of showEntryDialog, so the button
    // receives the whole run of the dialog. Three empty values ask for a new entry without preset
    // times.
    auto* add = new AppButton(AppButton::Variant::Primary, QString(), AppIcons::kAdd,
                              [this]() -> QCoro::Task<> {
                                  return showEntryDialog(std::nullopt, std::nullopt, std::nullopt);
                              });
    add->setObjectName(QStringLiteral("scheduleAdd"));
    add->setToolTip(QStringLiteral("Yeni Plan Ekle"));
    scaffold->setFloatingActionButton(add);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);

    // The planner reports a plain day, while the data object works with a point in time, so the
    // day's midnight is passed on.
    connect(m_view, &CalendarPlannerView::firstVisibleDayChanged, this,
            [this](const QDate& day) { m_data->onDayChange(DateField::midnightOf(day)); });
    connect(m_view, &CalendarPlannerView::eventActivated, this, [this](const CalendarEvent& event) {
        // The pointer form of any_cast gives null for a payload of another type instead of
        // throwing, so an activated event that carries no plan opens nothing. The record is copied
        // into the coroutine and therefore outlives a later replacement of the planner's events.
        if (const auto* record = std::any_cast<EmployeeWorkSchedule>(&event.payload)) {
            showEntryDialog(*record, std::nullopt, std::nullopt);
        }
    });
    connect(m_view, &CalendarPlannerView::slotSelected, this,
            [this](const DateTime& start, const DateTime& end) {
                showEntryDialog(std::nullopt, start, end);
            });
    connect(m_data, &WorkScheduleCalendarData::eventsChanged, this, [this] { showEvents(); });
    // One accepted draft leads to one refetch; the timer does not repeat.
    m_draftRefetch->setSingleShot(true);
    connect(m_draftRefetch, &ClockTimer::timeout, this, [this] { m_data->refetch(); });

    // Every load, whatever started it, swaps the calendar for the loader and back. The current
    // state is applied once directly as well, so a load that is already running is shown from the
    // start.
    m_controller.isLoading.subscribe(this, [this](bool loading) {
        m_stack->setCurrentIndex(loading ? 1 : 0);
    });
    m_stack->setCurrentIndex(m_controller.isLoading.get() ? 1 : 0);
    // A changed employee list can change names in three places: the filter entries, the summary's
    // title and the calendar's events, which syncCalendar brings up to date.
    m_employees.employees().subscribe(this, [this] {
        fillEmployeeFilter();
        showSummary();
        m_data->syncCalendar();
    });
    // Only redraws. The fetch for the new choice is started by chooseEmployee, so code that sets
    // the id directly must ask for one itself.
    m_controller.selectedEmployeeId.subscribe(this, [this] {
        fillEmployeeFilter();
        showSummary();
    });
    // The planner is not touched here: its events arrive through eventsChanged. Only the sums in
    // the summary follow the schedules directly.
    m_controller.schedules.subscribe(this, [this] { showSummary(); });
    // The session is optional: without an AuthService in the registry the page still works, but
    // does not follow a change of business.
    if (AuthService* session = Registry::global().tryFind<AuthService>()) {
        session->selectedBusiness.subscribe(this, [this] { m_data->businessChanged(); });
    }
    fillEmployeeFilter();
    showSummary();
    showEvents();
    m_data->loadInitialData();
}

// Rebuilds the list from the controllers' present state, both when the employees change and when
// the choice does. Signals are blocked meanwhile, so clearing and adding report no passing
// choices.
void WorkScheduleCalendarPage::fillEmployeeFilter() {
    QComboBox* choices = m_filter->comboBox();
    const QSignalBlocker quiet(choices);
    choices->clear();
    choices->addItem(QStringLiteral("Tüm Personeller"), QVariant());
    const std::optional<QString>& selected = m_controller.selectedEmployeeId.get();
    // Stays -1 when nobody is chosen or the chosen employee is not in the list. The box then has
    // no current entry and shows its placeholder text.
    int chosen = -1;
    for (const Employee& employee : m_employees.employees().items()) {
        // The first test is needed because two empty optionals compare equal: without it, an
        // employee without an id would match when nobody is chosen.
        if (selected && employee.id == selected) {
            // The count before adding is the index the next entry will get. The entry for everyone
            // holds 0, so the first employee gets 1.
            chosen = choices->count();
        }
        choices->addItem(EmployeeCard::fullName(employee), employee.id.value_or(QString()));
    }
    choices->setCurrentIndex(chosen);
}

// Without a chosen employee the card is hidden and its old texts are left as they are; they are
// written anew before the card is next painted.
void WorkScheduleCalendarPage::showSummary() {
    const bool shown = m_controller.selectedEmployeeId.get().has_value();
    m_summary->setVisible(shown);
    if (!shown) {
        return;
    }
    m_summaryName->setText(m_data->employeeName(m_controller.selectedEmployeeId.get()));
    m_summaryWeek->setText(m_data->weekSummary());
    m_summaryMonth->setText(m_data->monthSummary());
}

// Events and day marks are replaced together, so the two come from the same state of the data.
void WorkScheduleCalendarPage::showEvents() {
    m_view->setEvents(m_data->events());
    m_view->setDayMarks(m_data->dayMarks());
}

void WorkScheduleCalendarPage::chooseEmployee(const std::optional<QString>& employeeId) {
    // The choice is stored before the fetch, because refetch is given no employee. Storing it also
    // lets the subscribers update the filter and the summary while the fetch runs.
    m_controller.selectedEmployeeId.set(employeeId);
    m_data->refetch();
}

// The message is taken by value because it is used after the wait, when a caller's string could be
// gone. It appears once the fetch has ended, and an empty one gives a silent refetch.
QCoro::Task<> WorkScheduleCalendarPage::refetchAfter(QString message) {
    MountGuard guard(this);
    co_await m_data->refetch();
    if (guard && !message.isEmpty()) {
        showCustomSnackBar(this, message);
    }
}

// One dialog serves three outcomes: closed without a choice, nothing happens; Delete, the record
// is removed; any other whole number, the values are saved. The parameters are copies because they
// are read after the dialog's wait.
QCoro::Task<> WorkScheduleCalendarPage::showEntryDialog(std::optional<EmployeeWorkSchedule> schedule,
                                                        std::optional<DateTime> startTime,
                                                        std::optional<DateTime> endTime) {
    MountGuard guard(this);
    const bool editing = schedule.has_value();
    auto* dialog = new WorkScheduleEntryDialog(
        editing,
        WorkScheduleEntryDialog::initialValues(schedule, m_controller.selectedEmployeeId.get(),
                                               startTime, endTime),
        m_employees.employees().items());
    // The fields are read while the dialog is being dismissed, since it cannot be relied on to
    // exist after the wait. The shared pointer carries the values over to the code below.
    auto values = std::make_shared<WorkScheduleEntryDialog::Values>();
    connect(dialog, &OverlayDialog::dismissed, this,
            [dialog, values] { *values = dialog->values(); });
    const QVariant answer = co_await DialogHost::open(this, dialog);
    // The type is tested first, because toInt gives 0 for an answer that holds no number and that
    // 0 could be taken for a choice.
    if (!guard || answer.typeId() != QMetaType::Int) {
        co_return;
    }
    // The record is read here without a check, so this answer is valid only for a dialog opened
    // with an existing one.
    if (answer.toInt() == WorkScheduleEntryDialog::Delete) {
        try {
            const QString id = schedule->id.value_or(QString());
            co_await m_controller.deleteRecord(id);
        } catch (...) {
            // The dialog has gone: the refusal is told and the window shown afresh.
            if (guard) {
                showApiError(this, std::current_exception(), QStringLiteral("Plan silinemedi."));
                // The language forbids co_await inside a catch block, so the refetch is started
                // here and left to run by itself.
                m_data->refetch();
            }
            co_return;
        }
        if (guard) {
            const QString done = QStringLiteral("Plan silindi.");
            co_await refetchAfter(done);
        }
        co_return;
    }
    // An edit starts from the existing record, so fields the dialog does not cover keep their
    // values. A new entry starts from a record that is explicitly not passive.
    EmployeeWorkSchedule record =
        schedule.value_or(EmployeeWorkSchedule::fromJson(Json{{"passive", false}}));
    WorkScheduleEntryDialog::applyTo(*values, record);
    const auto* session = Registry::global().tryFind<SessionContext>();
    // The record takes the corporation and business selected at the moment of saving, also when it
    // is edited. Without a session both are emptied.
    record.corporationId = session ? session->selectedCorporationId() : std::nullopt;
    record.businessId = session ? session->selectedBusinessId() : std::nullopt;
    try {
        if (editing) {
            co_await m_controller.updateRecord(record);
        } else {
            co_await m_controller.saveRecord(record);
        }
    } catch (...) {
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("Plan kaydedilemedi."));
            m_data->refetch();
        }
        co_return;
    }
    if (guard) {
        const QString done =
            editing ? QStringLiteral("Plan güncellendi.") : QStringLiteral("Plan oluşturuldu.");
        co_await refetchAfter(done);
    }
}

QCoro::Task<> WorkScheduleCalendarPage::showCopyWeekDialog() {
    MountGuard guard(this);
    auto weeks = std::make_shared<CopyWeeks>();
    // The dialog opens with the current week as the source and the week after it as the target,
    // exactly seven days on.
    weeks->source = WorkScheduleCalendarData::weekStart(DateTime::now()).toQDateTime().date();
    weeks->target = weeks->source.addDays(7);
    auto* dialog = new AdminDialog(QStringLiteral("Haftayı Kopyala"), 440);
    dialog->setObjectName(QStringLiteral("copyWeekDialog"));
    dialog->content()->addWidget(new ElidedLabel(
        QStringLiteral("Kaynak haftadaki tüm plan kayıtları, hedef haftaya gün farkı kadar "
                       "kaydırılarak kopyalanır."),
        AppTextStyles::bodyMd(), 0));
    DateField* source = weekRow(dialog, QStringLiteral("Kaynak Hafta"), weeks, true);
    source->setObjectName(QStringLiteral("copySourceWeek"));
    dialog->content()->addWidget(source);
    DateField* target = weekRow(dialog, QStringLiteral("Hedef Hafta"), weeks, false);
    target->setObjectName(QStringLiteral("copyTargetWeek"));
    dialog->content()->addWidget(target);
    auto* cancel = new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt,
                                          [dialog] { dialog->dismiss(false); });
    cancel->setObjectName(QStringLiteral("copyCancel"));
    auto* accept = new AppPrimaryButton(QStringLiteral("Kopyala"), std::nullopt,
                                        [dialog] { dialog->dismiss(true); });
    accept->setObjectName(QStringLiteral("copyAccept"));
    dialog->actions()->addWidget(cancel);
    dialog->actions()->addWidget(accept);
    const QVariant answer = co_await DialogHost::open(this, dialog);
    // Only an explicit true goes on. Cancel gives false, and an answer of another type, such as
    // none at all, also counts as a refusal.
    if (!guard || answer.typeId() != QMetaType::Bool || !answer.toBool()) {
        co_return;
    }
    const QDate from = weeks->source;
    const QDate to = weeks->target;
    const std::optional<int64_t> copied = co_await m_controller.copyWeek(this, from, to);
    // Tests whether a count came back, not whether it is above zero: a copy of 0 records is still
    // reported and followed by a refetch, while an empty result ends here without a message.
    if (guard && copied) {
        const QString done = QString::number(*copied) + QStringLiteral(" kayıt kopyalandı.");
        co_await refetchAfter(done);
    }
}

QCoro::Task<> WorkScheduleCalendarPage::showAiWeekDraft() {
    MountGuard guard(this);
    auto* dialog = new AiWeekDraftDialog(m_controller);
    const QVariant answer = co_await DialogHost::open(this, dialog);
    // The dialog works on the schedule controller itself; the page only learns whether it was
    // accepted. The refetch is then left to the timer, which belongs to the page and goes with it.
    if (guard && answer.typeId() == QMetaType::Bool && answer.toBool()) {
        m_draftRefetch->start(kShiftAfterDraft);
    }
}
