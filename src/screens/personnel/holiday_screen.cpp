/*
 * Lists the public holidays of one year as cards and lets the user add, edit, delete or seed them.
 * Changes go to the service first, and load() then fetches the year again, so the cards are drawn
 * from the service's answer and not from the dialog. load() stores the answer in m_holidays, and
 * rebuild() draws the whole screen state from that list, the year and the running loads. Once
 * retire() has set m_retired the cards belong to the teardown, so rebuild() and load() return
 * early and the other coroutines test the flag after each wait.
 */
#include "screens/personnel/holiday_screen.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <memory>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "util/date_format.h"
#include "util/json_fields.h"
#include "util/json_qt.h"
#include "util/mount_guard.h"
#include "widgets/admin/admin_dialog.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_button.h"
#include "widgets/app_card.h"
#include "widgets/app_form_field.h"
#include "widgets/app_loader.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_switch.h"
#include "widgets/app_tag_badge.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/gradual_teardown.h"
#include "widgets/snack_bars.h"
#include "widgets/staged_build.h"
#include "widgets/suitable_width_column.h"
#include "widgets/text_controller.h"
#include "widgets/transparent_scroll.h"

namespace {

constexpr char32_t kHolidayPreviousGlyph = 0xE5CB;
constexpr char32_t kHolidayNextGlyph = 0xE5CC;
// On the cards the busy glyph marks a day on which the business is closed, the free glyph one on
// which it is open.
constexpr char32_t kHolidayBusyGlyph = 0xE615;
constexpr char32_t kHolidayFreeGlyph = 0xE614;

// A missing key and a value that is not a string both come back as an empty string, so callers
// treat empty as absent.
QString holidayText(const Json& holiday, const char* key) {
    const Json* value = JsonFields::find(holiday, key);
    return value && value->is_string() ? JsonQt::toQString(value->get<std::string>()) : QString();
}

// Closed only when it says so; the edit dialog starts a record without the
// flag switched on, as it does a new one.
std::optional<bool> holidayClosedFlag(const Json& holiday) {
    const Json* value = JsonFields::find(holiday, "closed");
    return value && value->is_boolean() ? std::optional<bool>(value->get<bool>()) : std::nullopt;
}

QString holidayDayText(const QDate& day) {
    return dateFormatWithDay().format(DateField::midnightOf(day));
}

// The edit dialog's values; the dialog shows them and changes them in place.
struct HolidayDraft {
    QString name;
    QDate day;
    bool closed = true;
};

// Builds the dialog over a shared draft. The handlers write each change into the draft at once,
// not on saving, so the draft also holds changes the user then cancels; edit() ignores it in that
// case. Each handler keeps its own reference, so the draft lives as long as anything can still
// write to it.
AdminDialog* holidayDialog(bool isNew, std::shared_ptr<HolidayDraft> draft) {
    auto* dialog = new AdminDialog(
        isNew ? QStringLiteral("Resmî Tatil Ekle") : QStringLiteral("Resmî Tatili Düzenle"), 440);
    dialog->setObjectName(QStringLiteral("holidayDialog"));
    // The text controllers are children of the dialog and are destroyed with it, so they need no
    // owner of their own.
    auto* nameText = new TextController(draft->name, dialog);
    auto* name = new AppFormField(nameText, QStringLiteral("Ad (ör. Ramazan Bayramı 1. Gün)"));
    name->setObjectName(QStringLiteral("holidayName"));
    QObject::connect(nameText, &TextController::textChanged, dialog,
                     [draft](const QString& text) { draft->name = text; });
    dialog->content()->addWidget(name);

    auto* dayText = new TextController(holidayDayText(draft->day), dialog);
    auto* day = new DateField(dayText, QStringLiteral("Tarih"), true);
    day->setObjectName(QStringLiteral("holidayDate"));
    QObject::connect(day, &DateField::pickRequested, dialog, [dialog, dayText, draft]() {
        // This coroutine is a lambda without captures, and what it needs comes in as parameters.
        // Captures would live in the lambda object, which is gone at the end of this statement,
        // while parameters are copied into the coroutine's frame and last across the wait.
        [](QPointer<AdminDialog> over, QPointer<TextController> text,
           std::shared_ptr<HolidayDraft> values) -> QCoro::Task<> {
            const QDate initial = values->day;
            const QDate first = HolidayScreen::firstHolidayDay();
            const QDate last = HolidayScreen::lastHolidayDay();
            const std::optional<QDate> picked =
                co_await DatePickerDialog::pick(over, initial, first, last);
            // The dialog may be closed while the picker is open; the QPointers are null then, and
            // the pick is dropped. A cancelled picker leaves both the day and its text as they
            // were.
            if (over && text && picked) {
                values->day = *picked;
                text->setText(holidayDayText(*picked));
            }
        }(dialog, dayText, draft);
    });
    dialog->content()->addWidget(day);

    auto* closedRow = new QWidget;
    auto* row = new QHBoxLayout(closedRow);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->addWidget(new ElidedLabel(QStringLiteral("İşletme kapalı"), AppTextStyles::bodyMd(), 1));
    texts->addWidget(new ElidedLabel(QStringLiteral("Açıksa AI taslağı o gün vardiya üretmez"),
                                     AppTextStyles::caption(), 0));
    row->addLayout(texts, 1);
    auto* closed = new AppSwitch(draft->closed);
    closed->setObjectName(QStringLiteral("holidayClosed"));
    QObject::connect(closed, &AppSwitch::toggled, dialog, [draft](bool on) { draft->closed = on; });
    row->addWidget(closed);
    dialog->content()->addWidget(closedRow);

    // The two buttons differ only in the value they dismiss with; edit() reads it as the dialog's
    // answer and saves on true.
    auto* cancel = new AppSecondaryButton(QStringLiteral("Vazgeç"), std::nullopt,
                                          [dialog] { dialog->dismiss(false); });
    cancel->setObjectName(QStringLiteral("holidayCancel"));
    auto* save = new AppPrimaryButton(QStringLiteral("Kaydet"), std::nullopt,
                                      [dialog] { dialog->dismiss(true); });
    save->setObjectName(QStringLiteral("holidaySave"));
    dialog->actions()->addWidget(cancel);
    dialog->actions()->addWidget(save);
    return dialog;
}

}  // namespace

// Starts on the current year. The fixed parts are built once here; what depends on the year or the
// list is left to rebuild().
HolidayScreen::HolidayScreen(QWidget* parent)
    : QWidget(parent),
      m_year(DateField::dayOf(DateTime::now()).year()),
      m_cardBuild(new StagedBuild(this)) {
    setObjectName(QStringLiteral("holidayScreen"));
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 96);
    column->setSpacing(12);
    // Holds the content at no less than its layout's minimum size, so a long list scrolls where it
    // would otherwise be squeezed into the view.
    column->setSizeConstraint(QLayout::SetMinimumSize);

    auto* yearRow = new QHBoxLayout;
    auto* previous = new GlyphButton(kHolidayPreviousGlyph, 22, AppTokens::textPrimary());
    previous->setColorSource([] { return AppTokens::textPrimary(); });
    previous->setObjectName(QStringLiteral("holidayPreviousYear"));
    previous->setToolTip(QStringLiteral("Önceki yıl"));
    connect(previous, &GlyphButton::clicked, this, [this] { moveYear(-1); });
    m_yearLabel = new ElidedLabel(QString(), AppTextStyles::sectionHeading(), 1);
    m_yearLabel->setObjectName(QStringLiteral("holidayYear"));
    auto* next = new GlyphButton(kHolidayNextGlyph, 22, AppTokens::textPrimary());
    next->setColorSource([] { return AppTokens::textPrimary(); });
    next->setObjectName(QStringLiteral("holidayNextYear"));
    next->setToolTip(QStringLiteral("Sonraki yıl"));
    connect(next, &GlyphButton::clicked, this, [this] { moveYear(1); });
    auto* seedButton = new AppSecondaryButton(QStringLiteral("Sabit tatilleri ekle"), std::nullopt,
                                              [this]() -> QCoro::Task<> { return seed(); });
    seedButton->setObjectName(QStringLiteral("holidaySeed"));
    yearRow->addWidget(previous);
    yearRow->addWidget(m_yearLabel);
    yearRow->addWidget(next);
    yearRow->addStretch(1);
    yearRow->addWidget(seedButton);
    column->addLayout(yearRow);

    column->addWidget(new AppAlertBox(QStringLiteral(
        "Sabit tarihli resmî tatiller (Yılbaşı, 23 Nisan, 1 Mayıs…) tek tuşla eklenir. Dinî "
        "bayramlar ve arifeler her yıl değiştiği için elle girilmelidir.")));

    m_loader = new AppLoader;
    m_loader->setMinimumHeight(120);
    column->addWidget(m_loader);
    m_empty = new ElidedLabel(QStringLiteral("Bu yıl için tatil kaydı yok."),
                              AppTextStyles::bodyMd(), 0);
    m_empty->setObjectName(QStringLiteral("holidayEmpty"));
    m_empty->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_empty);
    // The cards have a layout to themselves, so rebuild() can empty it completely without touching
    // the loader and the empty text above.
    m_cards = new QVBoxLayout;
    m_cards->setSpacing(8);
    column->addLayout(m_cards);
    column->addStretch(1);

    auto* scaffold = new AppScreenScaffold(QStringLiteral("Resmî Tatiller"),
                                           makeTransparentScroll(suitableWidthColumn(content)));
    auto* add = new AppButton(AppButton::Variant::Primary, QString(), AppIcons::kAdd,
                              [this]() -> QCoro::Task<> { return edit(std::nullopt); });
    add->setObjectName(QStringLiteral("holidayAdd"));
    add->setToolTip(QStringLiteral("Resmî Tatil Ekle"));
    scaffold->setFloatingActionButton(add);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);

    // Both calls use the label, the loader, the empty text and the card layout, so they have to
    // follow the creation of all of them. load() runs up to its first wait inside the constructor,
    // and the answer arrives later through the event loop.
    rebuild();
    load();
    // A long year's cards go a few a turn once the screen is left.
    new GradualTeardown(this, [this] { return retire(); });
}

// Called by the teardown to get the widgets it is to remove. The flag is set and the pending
// slices are cancelled before the cards are collected, so that no card is added after the
// collection.
QList<QWidget*> HolidayScreen::retire() {
    m_retired = true;
    m_cardBuild->cancel();
    return GradualTeardown::widgetsIn(m_cards);
}

// Brings every changing part in line with m_year, m_loads and m_holidays. It throws away all cards
// and builds them again, so it can be called after any change, in any state before retirement.
void HolidayScreen::rebuild() {
    if (m_retired) {
        return;
    }
    m_yearLabel->setText(QString::number(m_year));
    const bool busy = m_loads.isRunning();
    m_loader->setVisible(busy);
    // The empty text waits until no load is running; before that an empty list only means that the
    // answer has not come yet.
    m_empty->setVisible(!busy && m_holidays.empty());
    // Cards of a list shown before (another year, an earlier answer) never
    // join this one.
    m_cardBuild->cancel();
    // takeAt hands the layout item over to the caller, and deleting the item does not delete its
    // widget, so both are deleted, the widget first while the item can still name it.
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The list changes only with a rebuild, which drops the slices left.
    m_cardBuild->addSlices(int(m_holidays.size()), kCardsPerTurn, [this](int begin, int end) {
        // The range is half open: a slice from 0 to 10 builds the cards of holidays 0 to 9, and
        // the next one starts at 10.
        for (int i = begin; i < end; ++i) {
            m_cards->addWidget(cardFor(m_holidays[size_t(i)]));
        }
    });
}

// Builds one card from the raw record. The closed flag decides the glyph, the colour, the object
// name and the text of the badge together; a record without the flag is shown as open.
QWidget* HolidayScreen::cardFor(const Json& holiday) {
    const bool closed = holidayClosedFlag(holiday).value_or(false);
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(16, 12, 8, 12);
    row->setSpacing(12);
    auto* icon = new GlyphButton(closed ? kHolidayBusyGlyph : kHolidayFreeGlyph, 26,
                                 QColor::fromRgba(closed ? 0xFFD32F2F : 0xFF43A047));
    icon->setObjectName(closed ? QStringLiteral("holidayClosedIcon")
                               : QStringLiteral("holidayOpenIcon"));
    // The button class serves only as a picture here; letting mouse events through keeps it from
    // acting as a button.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new ElidedLabel(holidayText(holiday, "name"), AppTextStyles::cardTitle(), 1));
    // If the service class finds no day in the record, the card shows its raw date text, so the
    // entry can still be recognised and edited.
    const std::optional<QDate> day = HolidayService::day(holiday);
    texts->addWidget(new ElidedLabel(day ? holidayDayText(*day) : holidayText(holiday, "date"),
                                     AppTextStyles::bodySm(), 1));
    row->addLayout(texts, 1);
    auto* chip = new AppTagBadge(closed ? QStringLiteral("Kapalı") : QStringLiteral("Açık"),
                                 QColor::fromRgba(closed ? 0xFFD32F2F : 0xFF43A047));
    chip->setObjectName(QStringLiteral("holidayChip"));
    row->addWidget(chip);
    auto* editButton = new GlyphButton(AppIcons::kEdit, 20, AppTokens::textSecondary());
    editButton->setColorSource([] { return AppTokens::textSecondary(); });
    editButton->setObjectName(QStringLiteral("holidayEdit"));
    editButton->setToolTip(QStringLiteral("Düzenle"));
    // The handler holds its own copy of the record. A reference into m_holidays would dangle as
    // soon as a load replaced the list.
    connect(editButton, &GlyphButton::clicked, this, [this, holiday] { edit(holiday); });
    row->addWidget(editButton);
    auto* deleteButton = new GlyphButton(AppIcons::kDelete, 20, QColor::fromRgba(0xFFE53935));
    deleteButton->setObjectName(QStringLiteral("holidayDelete"));
    deleteButton->setToolTip(QStringLiteral("Sil"));
    connect(deleteButton, &GlyphButton::clicked, this, [this, holiday] { remove(holiday); });
    row->addWidget(deleteButton);
    auto* card = new AppCard(body);
    card->setObjectName(QStringLiteral("holidayCard"));
    // The fixed vertical policy keeps a card at the height of its content, so spare room goes to
    // the stretch below the list.
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return card;
}

// Fetches the holidays of m_year. Every call takes a ticket, and only the latest ticket may change
// the list or report an error. Pressing next twice, for example, starts two loads; the answer to
// the first is dropped, whichever of the two arrives first.
QCoro::Task<> HolidayScreen::load() {
    if (m_retired) {
        co_return;
    }
    MountGuard guard(this);
    // Only the year asked for last fills the list: two quick year changes
    // would otherwise show the first year's holidays under the second.
    const uint64_t ticket = m_loads.begin();
    // Comes after begin(), so that rebuild() sees a running load and shows the loader.
    rebuild();
    const int year = m_year;
    std::optional<std::vector<Json>> holidays;
    // The exception is kept and handled later, so a failed load passes through the same end() and
    // ticket check as a successful one.
    std::exception_ptr failure;
    try {
        holidays = co_await m_service.list(year);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || m_retired) {
        co_return;
    }
    // Has to come before the last rebuild(), which would otherwise still count this load as
    // running and leave the loader up.
    m_loads.end();
    if (m_loads.isLatest(ticket)) {
        if (holidays) {
            m_holidays = std::move(*holidays);
        } else {
            // Reached only by the latest load; the failure of one that a newer load has overtaken
            // is not reported.
            showApiError(this, failure, QStringLiteral("Tatiller alınamadı."));
        }
    }
    rebuild();
}

// The year moves before load() starts, because load() reads m_year at its beginning. The buttons
// are not blocked in between, so loads can overlap; the tickets sort that out.
void HolidayScreen::moveYear(int by) {
    m_year += by;
    load();
}

// Serves both adding and editing: without a holiday it starts an empty draft on the first of
// January of the year shown. The record is taken by value, since it is needed again after the
// dialog for its id.
QCoro::Task<> HolidayScreen::edit(std::optional<Json> holiday) {
    MountGuard guard(this);
    auto draft = std::make_shared<HolidayDraft>();
    if (holiday) {
        draft->name = holidayText(*holiday, "name");
        draft->day = HolidayService::day(*holiday).value_or(QDate(m_year, 1, 1));
        draft->closed = holidayClosedFlag(*holiday).value_or(true);
    } else {
        draft->day = QDate(m_year, 1, 1);
    }
    // The day stays as it is, inside the picker's span or not: only a pick
    // changes it (the picker opens on the nearest day of its span).
    AdminDialog* dialog = holidayDialog(!holiday, draft);
    const QVariant answer = co_await DialogHost::open(this, dialog);
    // Only an answer that is a bool and true counts as saving. A dialog that ends with any other
    // value is treated as cancelled.
    if (!guard || m_retired || answer.typeId() != QMetaType::Bool || !answer.toBool()) {
        co_return;
    }
    std::optional<QString> id;
    if (holiday) {
        const QString text = holidayText(*holiday, "id");
        // An empty text becomes nullopt, so a new holiday and a record without a usable id reach
        // the service in the same way, without an id.
        id = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    try {
        const DateTime day = DateField::midnightOf(draft->day);
        const QString name = draft->name.trimmed();
        const bool closed = draft->closed;
        co_await m_service.save(id, day, name, closed);
        if (!guard || m_retired) {
            co_return;
        }
        // The screen follows the saved day. If 2026 is shown and the holiday is saved for a day in
        // 2027, the year becomes 2027 and the reload shows the new entry; otherwise it would
        // vanish from view.
        if (draft->day.year() != m_year) {
            m_year = draft->day.year();
        }
        // load() deals with the failure of its own request, so a failed fetch does not appear here
        // as a failed save.
        co_await load();
    } catch (...) {
        if (guard && !m_retired) {
            showApiError(this, std::current_exception(), QStringLiteral("Tatil kaydedilemedi."));
        }
    }
}

// Asks first, naming the holiday, and then deletes by id. The record is a copy, so it stays valid
// even if the list is reloaded while the question is open.
QCoro::Task<> HolidayScreen::remove(Json holiday) {
    MountGuard guard(this);
    auto* dialog = new ConfirmDialog(
        QStringLiteral("Tatili sil"),
        QStringLiteral("\"") + holidayText(holiday, "name") + QStringLiteral("\" silinsin mi?"),
        QStringLiteral("Vazgeç"), QStringLiteral("Sil"), 420, nullptr, AppButton::Variant::Danger);
    const bool confirmed = co_await ConfirmDialog::ask(this, dialog);
    if (!guard || m_retired || !confirmed) {
        co_return;
    }
    try {
        const QString id = holidayText(holiday, "id");
        co_await m_service.remove(id);
        // The page is tested again after the request, as it may have been left during that wait
        // too.
        if (guard && !m_retired) {
            co_await load();
        }
    } catch (...) {
        if (guard && !m_retired) {
            showApiError(this, std::current_exception(), QStringLiteral("Tatil silinemedi."));
        }
    }
}

// Asks the service to add the fixed holidays and tells the user how many it added. Zero is not an
// error: it gets its own message, saying that they were there already.
QCoro::Task<> HolidayScreen::seed() {
    MountGuard guard(this);
    try {
        // Fixed at the press. If the user moves to another year during the request, the seeding
        // still applies to this one, while the reload below shows the year then selected.
        const int year = m_year;
        const int64_t added = co_await m_service.seedFixed(year);
        if (!guard || m_retired) {
            co_return;
        }
        if (added == 0) {
            showSnackBar(this, QStringLiteral("Sabit tatiller zaten ekli."));
        } else {
            showCustomSnackBar(this,
                               QString::number(added) + QStringLiteral(" sabit resmî tatil eklendi."));
        }
        co_await load();
    } catch (...) {
        if (guard && !m_retired) {
            showApiError(this, std::current_exception(), QStringLiteral("Tatiller eklenemedi."));
        }
    }
}
