/*
 * Runs a record screen that shows one face at a time: a loader, the list or the form. The mode
 * cell and the first-load and busy flags decide which, and setting the mode rebuilds the face
 * through a subscription made in `start`. Opening, submitting and closing a record therefore
 * prepare their data first and change the mode last. List rows are built in slices from the
 * controller's records. Once `retire` has run the page stays inert, and the flows that wait on a
 * load check for that, and for the page still being there, before they touch it again.
 */
#include "widgets/records/record_page.h"

#include "widgets/centred_view.h"
#include "widgets/column_batch.h"
#include "widgets/core/glyph_icon.h"
#include "widgets/core/themed_label.h"
#include "widgets/kept_height_column.h"

#include "config/app_icons.h"
#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "controllers/core/record_controller_base.h"
#include "util/layout_sizes.h"
#include "util/mount_guard.h"
#include "widgets/alert_dialog.h"
#include "widgets/animated_desktop_icon.h"
#include "widgets/animations/reveal_in.h"
#include "widgets/animations/staggered_list_item.h"
#include "widgets/app_button.h"
#include "widgets/app_card.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_form.h"
#include "widgets/app_form_field.h"
#include "widgets/app_help_button.h"
#include "widgets/app_new_button.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_secondary_button.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/gradual_teardown.h"
#include "widgets/glyph_button.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/snack_bars.h"
#include "widgets/staged_build.h"
#include "widgets/text_controller.h"
#include "widgets/theme_events.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/window_size_watcher.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr QRgb kRecordWarningColor = 0xFFF44336;
// How far a new face rises into place, as a share of the page's height.
constexpr qreal kRecordFaceRise = 0.03;

// With no horizontal bar, content wider than the viewport could not be reached, so the faces cap
// their column's width instead of fixing it. Content and viewport paint no background, which lets
// the page behind show through.
QScrollArea* recordScroller(QWidget* content, const char* name) {
    auto* scroller = new QScrollArea;
    scroller->setObjectName(QLatin1String(name));
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(content);
    content->setAutoFillBackground(false);  // setWidget turns it on
    scroller->viewport()->setAutoFillBackground(false);
    return scroller;
}

// Shows the search box's hint only while the box has the focus: unfocused and
// empty, its label rests where the hint would be.
class RecordSearchHint : public QObject {
public:
    // Child of the line edit it watches, so it needs no other owner and goes when the box goes.
    RecordSearchHint(QLineEdit* line, QString hint) : QObject(line), m_hint(std::move(hint)) {
        line->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* line = qobject_cast<QLineEdit*>(watched);
        if (line && event->type() == QEvent::FocusIn) {
            line->setPlaceholderText(m_hint);
        } else if (line && event->type() == QEvent::FocusOut) {
            line->setPlaceholderText(QString());
        }
        // The event is passed on, since the line edit must still handle its own focus change.
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_hint;
};

}  // namespace

RecordPage::RecordPage(RecordControllerBase& controller, RecordPageTexts texts, QWidget* parent)
    : RecordPage(controller, std::move(texts), RecordPageOptions{}, parent) {}

RecordPage::RecordPage(RecordControllerBase& controller, RecordPageTexts texts,
                       RecordPageOptions options, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_texts(std::move(texts))
    , m_options(std::move(options))
    , m_search(new TextController(QString(), this))
    , m_rowBuild(new StagedBuild(this)) {
    // Typing replaces only the rows, not the face, so the search box keeps its focus and cursor.
    connect(m_search, &TextController::textChanged, this, [this] { refreshListRows(); });
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("recordPageBody"));
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    buildFrame(body);

    WindowSizeWatcher::attach(this, [this](QSize window) {
        if (m_retired) {
            return;
        }
        // Stored before `showFace`, because the loader sizes its icon from it. The other faces
        // need only their column's cap changed, so they are not rebuilt on a resize.
        m_windowSize = window;
        if (m_face == Face::Loader) {
            showFace();
        }
        applyWidths();
    });
    // Hundreds of cards on a large business: once the screen is left they go
    // a few a turn.
    new GradualTeardown(this, [this] { return retire(); });
}

RecordPage::~RecordPage() = default;

// For a screen that holds record pages: one teardown on the screen retires each page found
// anywhere inside it when the teardown asks, and hands over their rows together.
void RecordPage::consentThroughPages(QWidget* screen) {
    new GradualTeardown(screen, [screen] {
        QList<QWidget*> pieces;
        for (RecordPage* page : screen->findChildren<RecordPage*>()) {
            pieces += page->retire();
        }
        return pieces;
    });
}

// Ends the page's work for good, as nothing here sets the flag back. Pending slices are cancelled
// first, so no row joins the list after its widgets were handed out. Empty when no rows are held.
QList<QWidget*> RecordPage::retire() {
    m_retired = true;
    m_rowBuild->cancel();
    return m_listRows ? GradualTeardown::widgetsIn(m_listRows->layout()) : QList<QWidget*>();
}

// The mode is read and set through here, never through either cell directly. With the controller's
// cell, a mode outlives the page and is shared by whatever else uses that controller.
Rx<PageMode>& RecordPage::modeCell() const {
    return m_options.modeHolder == RecordPageModeHolder::Page ? m_ownMode
                                                              : m_controller.pageMode;
}

QString RecordPage::searchText() const {
    return m_search->text();
}

// The form to match rows against: "  ABC " becomes "abc". QString lowers without regard to the
// locale, so "IŞIK" becomes "işik" with a dotted i; a row's text has to be lowered the same way to
// match.
QString RecordPage::searchQuery() const {
    return m_search->text().trimmed().toLower();
}

char32_t RecordPage::emptyListIcon() const {
    return AppIcons::kSearch;
}

QCoro::Task<> RecordPage::loadList() {
    return m_controller.grid(this);
}

void RecordPage::buildFrame(QWidget* body) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // A hosted page is only its body: no title bar, refresh, help or theme button, and
    // `m_scaffold` is left unset.
    if (m_options.frame == RecordPageFrame::Hosted) {
        root->addWidget(body);
        return;
    }
    m_scaffold = new AppScreenScaffold(m_texts.title, body);
    auto* refresh = new GlyphButton(AppIcons::kRefresh, 22, AppTokens::textSecondary());
    refresh->setColorSource([] { return AppTokens::textSecondary(); });
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setToolTip(m_texts.refreshTooltip);
    connect(refresh, &QAbstractButton::clicked, this, [this] { reload(); });
    m_scaffold->addBarAction(refresh);
    m_scaffold->addBarAction(
        new AppHelpButton(m_texts.tutorialTitle.value_or(m_texts.title), m_texts.tutorial));
    m_scaffold->addBarAction(new ThemeToggleButton);
    root->addWidget(m_scaffold);
}

AppForm* RecordPage::form() const {
    return m_form;
}

// The page owns these texts, not the form, so what was typed survives a rebuild of the form, as on
// a theme change. Being listed here is also what gets a text emptied in `closeForm`.
TextController* RecordPage::formText() {
    auto* text = new TextController(QString(), this);
    m_formTexts.push_back(text);
    return text;
}

void RecordPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event each time the page appears again; only the first one starts it.
    if (!m_started && !m_retired) {
        start();
    }
}

void RecordPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The faces take their colours from the theme when they are built.
    if (m_started && isPaletteChange(event)) {
        // With no previous face, `showFace` builds the same face anew in the new colours without
        // the rise that marks a change of face.
        m_face = Face::None;
        showFace();
    }
}

void RecordPage::start() {
    m_started = true;
    const PageMode mode = modeCell()();
    if (mode == PageMode::Update || mode == PageMode::Delete) {
        // The record being edited is gone with the page that showed it.
        modeCell().set(PageMode::List);
    }
    // Subscribed after the leftover mode was reset, so that reset does not build a face ahead of
    // the one below.
    modeCell().subscribe(this, [this] { showFace(); });
    // The loader and the form show no rows, so a change of the records passes them by; the next
    // list face reads the records as they are then.
    m_controller.subscribeRecords(this, [this] {
        if (m_face == Face::List) {
            showFace();
        }
    });
    // Set before `showFace`, which picks the loader by it. A page that opens in its form without
    // this option gets its list from the reload in `closeForm`.
    m_firstLoad = modeCell()() == PageMode::List || m_options.opensLoadingInForm;
    showFace();
    if (m_firstLoad) {
        firstLoad();
    }
}

QCoro::Task<> RecordPage::firstLoad() {
    MountGuard guard(this);
    // QCoro tasks run as soon as they are called, so the list is already loading while the load
    // beside it is awaited.
    QCoro::Task<> list = loadList();
    std::exception_ptr besideError;
    try {
        QCoro::Task<> beside = loadBesideFirstList();
        co_await beside;
    } catch (...) {
        // Kept for later: C++ allows no `co_await` inside a catch block, and the list is still to
        // be awaited before the error is told.
        besideError = std::current_exception();
    }
    co_await list;
    if (!guard || m_retired) {
        co_return;
    }
    if (besideError) {
        showApiError(this, besideError, m_texts.besideLoadFailedMessage);
    }
    // Still behind the loader; the list face comes only after the extras are in.
    co_await loadListExtras();
    if (!guard || m_retired) {
        co_return;
    }
    m_firstLoad = false;
    showFace();
}

// A form mode wins over loading and busy, so a page in Update mode that turns busy keeps its form.
// The loader stands in for the list only.
RecordPage::Face RecordPage::wantedFace() const {
    if (modeCell()() != PageMode::List) {
        return Face::Form;
    }
    return m_firstLoad || m_busy ? Face::Loader : Face::List;
}

void RecordPage::setBusy(bool busy) {
    // An unchanged value must not rebuild the face. While a form is open the flag is only stored,
    // and `wantedFace` reads it once the mode is List again.
    if (busy == m_busy) {
        return;
    }
    m_busy = busy;
    if (m_started && modeCell()() == PageMode::List) {
        showFace();
    }
}

// Builds the wanted face from scratch, even when it is of the same kind as the one showing. A
// caller thus loses what only the old widgets held, such as the scroll position.
void RecordPage::showFace() {
    if (m_retired) {
        return;
    }
    m_rowBuild->cancel();  // the rows of the face going
    const Face face = wantedFace();
    // Only `buildFormFace` sets it again, so no one reaches the form of a face that is on its way
    // out.
    m_form = nullptr;
    QWidget* widget = face == Face::Loader ? buildLoader()
                      : face == Face::List ? buildListFace()
                                           : buildFormFace();
    if (m_faceWidget) {
        // Later: the face may be going because one of its own buttons was pressed.
        m_faceWidget->hide();
        m_faceWidget->deleteLater();
    }
    m_faceWidget = widget;
    m_body->addWidget(widget, 1);
    widget->show();  // now, not when the layout gets round to it
    // The rise marks a change of kind, so the first face and a list replaced by a list appear in
    // place. On a page 800 pixels high the new face starts 24 pixels off.
    if (face != m_face && m_face != Face::None) {
        RevealOptions switchIn;
        switchIn.durationMs = m_options.switchMs;
        switchIn.from = RevealFrom::Up;
        switchIn.distance = height() * kRecordFaceRise;
        RevealIn::attach(widget, switchIn);
    }
    m_face = face;
    applyWidths();
}

QWidget* RecordPage::buildLoader() {
    // The window size may not be known yet; the icon is still asked for with at least one pixel
    // below.
    const int size = int(getResponsiveLoaderSize(QSizeF(m_windowSize)));
    // The icon's room for its glow may be wider than a narrow window.
    auto* holder = new CentredView(new AnimatedDesktopIcon(std::max(size, 1)));
    holder->setObjectName(QStringLiteral("recordLoader"));
    return holder;
}

QWidget* RecordPage::buildListFace() {
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 16);
    rows->setSpacing(0);

    const bool searches = m_options.searchHint.has_value();
    // Two orders: header, search box, add button and rows when the page searches or asks for it,
    // else add button, header and rows.
    const bool headerFirst = searches || m_options.addButtonAfterHeader;
    if (headerFirst) {
        // The header and the search box lead; the add button follows them.
        if (QWidget* header = buildListHeader()) {
            rows->addWidget(header);
        }
        if (searches) {
            rows->addWidget(buildSearchBox());
        }
    }
    if (offersCreate()) {
        auto* add = new AppNewButton([this] { openCreate(); }, m_texts.newButton);
        add->button()->setObjectName(QStringLiteral("newRecordButton"));
        RevealOptions fade;
        fade.durationMs = kFadeInMs;
        fade.from = RevealFrom::None;
        RevealIn::attach(add, fade);
        rows->addWidget(add);
    }

    if (!headerFirst) {
        if (QWidget* header = buildListHeader()) {
            rows->addWidget(header);
        }
    }
    auto* cards = new QWidget;
    cards->setObjectName(QStringLiteral("recordListRows"));
    // Rows keep their heights: a slice added to a long list neither measures
    // the rows before it again nor squeezes them into the list's old height
    // first.
    auto* cardRows = new KeptHeightColumn(cards);
    cardRows->setContentsMargins(0, 0, 0, 0);
    cardRows->setSpacing(0);
    rows->addWidget(cards);
    // Must be set before `fillListRows`, which takes the place for its rows from here.
    m_listRows = cards;
    fillListRows();
    rows->addStretch(1);
    m_column = column;
    QScrollArea* scroller = recordScroller(centred(column), "recordList");
    // The rows are held through a QPointer, so the callback yields null once they are deleted
    // rather than a dangling pointer.
    m_rowBuild->buildAheadOf(scroller, [cards = QPointer<QWidget>(cards)] { return cards.data(); });
    listFaceBuilt(scroller);
    return scroller;
}

QWidget* RecordPage::buildSearchBox() {
    // Bound to the page's own text: built again with the list face, the box
    // shows the text that filters the rows.
    auto* box = new AppFormField(m_search, m_texts.searchLabel);
    box->setObjectName(QStringLiteral("recordSearch"));
    // Reads the hint unchecked: call this only when `searchHint` is set, as `buildListFace` does.
    new RecordSearchHint(box->lineEdit(), *m_options.searchHint);
    box->lineEdit()->addAction(glyphIcon(AppIcons::kSearch, 18, AppTokens::textSecondary()),
                               QLineEdit::TrailingPosition);
    return box;
}

void RecordPage::fillListRows() {
    // Hundreds of cards come a slice a turn: the first ones show at once and
    // the window keeps answering while the rest follow.
    m_rowBuild->cancel();
    const int count = int(m_controller.recordCount());
    // Shared by all slices of one fill, as each runs in its own turn. It counts the rows really
    // made: if the second of three records gives no row, the others get the places 0 and 1 and the
    // stagger has no gap.
    auto shown = std::make_shared<int>(0);
    const QPointer<QWidget> target = m_listRows;
    const auto build = [this, target, shown, count](int begin, int end) {
        // Slices may come turns later, when the list they were meant for is deleted or the page
        // has been left.
        if (!target || m_retired) {
            return;
        }
        auto* rows = qobject_cast<QVBoxLayout*>(target->layout());
        ColumnBatch batch(rows);
        // `count` was taken when the fill began; the second test keeps the index valid if the
        // records have shrunk since.
        for (int i = begin; i < end && size_t(i) < m_controller.recordCount(); ++i) {
            if (QWidget* row = buildListRow(size_t(i))) {
                StaggeredListItem::apply(row, (*shown)++);
                batch.add(row);
            }
        }
        // Only the last slice can tell that nothing was shown. A search that matches none of 200
        // records gets its message from the slice ending at 200, not from an earlier one.
        const std::optional<QString> empty =
            end == count && *shown == 0 ? emptyListMessage() : std::nullopt;
        if (empty) {
            auto* state = new AppEmptyState(*empty, emptyListIcon());
            state->setObjectName(QStringLiteral("emptyState"));
            batch.add(state);
        }
    };
    // No records means no slices, so the build runs once directly; with `end` and `count` both 0
    // it goes straight to the empty message.
    if (count == 0) {
        build(0, 0);
        return;
    }
    m_rowBuild->addSlices(count, kRowsPerTurn, build);
}

bool RecordPage::listRowsAllBuilt() const {
    return !m_rowBuild->isRunning();
}

void RecordPage::refreshListRows() {
    // Nothing to redo outside the list face: a list built later filters by the current text
    // anyway.
    if (m_retired || m_face != Face::List || !m_listRows) {
        return;
    }
    QLayout* rows = m_listRows->layout();
    // `takeAt` hands over the layout item but leaves the widget a child of the list, so the two
    // are disposed of separately. The row is hidden at once and deleted later, since one of its
    // own buttons may have led here.
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    fillListRows();
}

// For a form whose parts depend on something that changed. The face stays a form, so it is
// replaced without the rise.
void RecordPage::refreshForm() {
    if (m_face == Face::Form) {
        showFace();
    }
}

QString RecordPage::formTitle(PageMode mode) const {
    return mode == PageMode::Create   ? m_texts.createTitle
           : mode == PageMode::Update ? m_texts.updateTitle
                                      : m_texts.deleteTitle;
}

// The page's own inputs come between the title, or the delete warning, and the buttons. The mode
// is read once, so the title, the inputs and the buttons agree on it.
QWidget* RecordPage::buildFormFace() {
    const PageMode mode = modeCell()();
    auto* form = new AppForm;
    form->setObjectName(QStringLiteral("recordForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);

    const AppTextTheme theme = AppTextTheme::build(isDarkNow());
    const QString title = formTitle(mode);
    auto* titleLabel = new ElidedLabel(title, theme.style(AppTextTheme::Role::HeadlineSmall), 0);
    titleLabel->setObjectName(QStringLiteral("formTitle"));
    titleLabel->setAlignment(Qt::AlignHCenter);
    column->addWidget(titleLabel);
    column->addSpacing(8);
    if (mode == PageMode::Delete) {
        auto* warning = new ThemedLabel(
            deleteWarning(),
            [] {
                return AppTextTheme::build(isDarkNow())
                    .style(AppTextTheme::Role::BodyMedium)
                    .withColor(AppTokens::readable(QColor::fromRgba(kRecordWarningColor)));
            },
            0);
        warning->setObjectName(QStringLiteral("deleteWarning"));
        warning->setAlignment(Qt::AlignHCenter);
        column->addWidget(warning);
        column->addSpacing(8);
    }
    // Lives only for this call: `buildForm` may use it but must not keep a reference to it, for
    // instance in a signal handler.
    RecordFormBuilder builder(column, mode);
    buildForm(builder);
    column->addSpacing(8);
    column->addWidget(buildFormButtons(mode));

    auto* card = new AppCard(form, AppCardOptions{});
    card->setObjectName(QStringLiteral("recordFormCard"));
    RevealOptions fade;
    fade.durationMs = kFadeInMs;
    fade.from = RevealFrom::None;
    RevealIn::attach(card, fade);

    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 16);
    holderLayout->addWidget(card);
    holderLayout->addStretch(1);
    m_column = holder;
    m_form = form;
    return recordScroller(centred(holder), "recordFormScroller");
}

QWidget* RecordPage::buildFormButtons(PageMode mode) {
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addStretch(1);
    // Both buttons return the task of their action instead of dropping it, so the button has
    // something to follow until the action is done.
    auto* cancel = new AppSecondaryButton(m_texts.cancelButton, std::nullopt,
                                          [this] { return returnToList(); });
    cancel->setObjectName(QStringLiteral("cancelButton"));
    row->addWidget(cancel);
    const auto confirm = [this] { return submit(); };
    AppButton* submitButton =
        mode == PageMode::Delete
            ? static_cast<AppButton*>(
                  new AppDangerButton(m_texts.deleteButton, std::nullopt, confirm))
            : new AppPrimaryButton(
                  mode == PageMode::Create ? m_texts.createButton : m_texts.updateButton,
                  std::nullopt, confirm);
    submitButton->setObjectName(QStringLiteral("submitButton"));
    row->addWidget(submitButton);
    return buttons;
}

QWidget* RecordPage::centred(QWidget* column) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    // The column takes the width up to its cap; the sides share the rest.
    row->addStretch(1);
    // In 1002 pixels the column gets 1000 while it has no cap; capped at 600 it leaves 402, or 201
    // on each side.
    row->addWidget(column, 1000);
    row->addStretch(1);
    return content;
}

// Runs after each new face, whose column has no cap yet, and on each window change. Until the
// window's size is known it does nothing.
void RecordPage::applyWidths() {
    if (m_column && m_windowSize.width() > 0) {
        // A cap rather than a fixed width: the window must stay free to shrink.
        m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_column->setMaximumWidth(int(getSuitableWidth(m_windowSize.width())));
    }
}

void RecordPage::showErrorDialog(const QString& title, const QString& text) {
    if (m_retired) {
        return;
    }
    AlertDialog::showMessage(this, title, text);
}

void RecordPage::openCreate() {
    if (m_retired || !canOpenForm()) {
        return;
    }
    // Before the mode is set: setting it builds the form, which should find the new record's texts
    // in place.
    startCreate();
    modeCell().set(PageMode::Create);
}

QCoro::Task<> RecordPage::openRecord(QString id, PageMode mode) {
    if (m_retired || !canOpenForm()) {
        co_return;
    }
    // The load is already running when it is handed over; `openLoaded` only waits for its outcome.
    QCoro::Task<bool> load = loadForEdit(std::move(id), mode);
    co_await openLoaded(std::move(load), mode);
}

// The common end of opening a record, fetched or listed. The list stays up during the load, and
// the mode changes only when a record was found; an error or a missing record is told and leaves
// the page where it was.
QCoro::Task<> RecordPage::openLoaded(QCoro::Task<bool> load, PageMode mode) {
    MountGuard guard(this);
    bool found = false;
    try {
        found = co_await load;
    } catch (...) {
        if (guard && !m_retired) {
            showApiError(this, std::current_exception());
        }
        co_return;
    }
    // A page left meanwhile keeps the mode it was left in.
    if (!guard || m_retired) {
        co_return;
    }
    if (found) {
        modeCell().set(mode);
        co_return;
    }
    // Not found is an answer rather than an error; for RecordCrudPage that is a record which is
    // gone or marked passive.
    showErrorDialog(mode == PageMode::Update ? m_texts.editFailedTitle : m_texts.deleteFailedTitle,
                    m_texts.recordChangedText);
}

QCoro::Task<> RecordPage::submit() {
    MountGuard guard(this);
    // Taken once: the cell could change during the waits below, and the checks, the request and
    // the message must all be about the same mode.
    const PageMode mode = modeCell()();
    if (m_retired || mode == PageMode::List) {
        co_return;
    }
    // A delete checks nothing: a record whose stored fields would fail the
    // checks must still be deletable.
    if (mode != PageMode::Delete) {
        if (m_form && !m_form->validate()) {
            co_return;
        }
        // The page's last word before sending. A false ends the submit without a message from
        // here, so the hook has to tell the user why.
        const bool ready = co_await readyToSubmit(mode);
        if (!guard || m_retired || !ready) {
            co_return;
        }
    }
    bool success = false;
    std::exception_ptr error;
    try {
        success = co_await submitRecord(mode);
    } catch (...) {
        error = std::current_exception();
    }
    if (!guard || m_retired) {
        co_return;
    }
    // An error and an empty result both leave the form open with its texts, so the user can try
    // again; only a success closes it.
    if (m_options.messages == RecordMessageStyle::Messages) {
        if (error) {
            showApiError(this, error, m_texts.failureMessage);
        } else if (success) {
            // A delete falls back to the general success text when it has none of its own; with
            // neither set, the form closes without a message.
            const std::optional<QString>& told =
                mode == PageMode::Delete && m_texts.deleteSuccessMessage
                    ? m_texts.deleteSuccessMessage
                    : m_texts.successMessage;
            if (told) {
                // Told before closing, because `closeForm` waits for the list to load again.
                showCustomSnackBar(this, *told);
            }
            co_await closeForm(true);
        } else if (m_texts.noRecordMessage) {
            showCustomSnackBar(this, *m_texts.noRecordMessage, true);
        }
        co_return;
    }
    if (error) {
        try {
            // An `exception_ptr` cannot be looked into; rethrowing is the way to reach the
            // exception's text. This dialog does not end the submit: `success` is still false, so
            // the general message at the end follows it.
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            showErrorDialog(m_texts.submitFailedTitle,
                            m_texts.submitErrorLead + QString::fromUtf8(e.what()));
        } catch (...) {
            // Nothing to tell about it beyond the general message.
        }
    }
    if (success) {
        co_await closeForm(true);
        co_return;
    }
    showErrorDialog(m_texts.submitFailedTitle, m_texts.submitFailedText);
}

QCoro::Task<> RecordPage::returnToList() {
    co_await closeForm(false);
}

// Empties the form and the current record, then goes back to the list and loads it again. `saved`
// only tells `formClosed` whether a submit or a cancel led here.
QCoro::Task<> RecordPage::closeForm(bool saved) {
    if (m_retired) {
        co_return;
    }
    MountGuard guard(this);
    if (m_form) {
        m_form->clearValidation();
    }
    // These texts outlive the form; left filled, a form opened again without a record would show
    // the closed one's values.
    for (TextController* text : m_formTexts) {
        text->clear();
    }
    dropCurrent();
    // Brings up the list at once with the records already held; fresh ones replace them through
    // the record subscription when the reload delivers.
    modeCell().set(PageMode::List);
    QCoro::Task<> list = reload();
    // Called while the reload is under way, so the hook must not count on the new records being
    // there.
    formClosed(saved);
    co_await list;
    if (guard && !m_retired) {
        co_await loadListExtras();
    }
}

// Used by the refresh button and after a form closes. It fetches the list alone: what
// `loadBesideFirstList` brought is kept, and `loadListExtras` is up to the caller.
QCoro::Task<> RecordPage::reload() {
    if (m_retired) {
        co_return;  // nothing would show what it brings
    }
    QCoro::Task<> list = loadList();
    co_await list;
}
