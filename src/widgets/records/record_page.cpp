#include "widgets/records/record_page.h"

#include "widgets/centred_view.h"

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
#include "widgets/app_help_button.h"
#include "widgets/app_new_button.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_secondary_button.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"
#include "widgets/theme_events.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/window_size_watcher.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr QRgb kRecordWarningColor = 0xFFF44336;
// How far a new face rises into place, as a share of the page's height.
constexpr qreal kRecordFaceRise = 0.03;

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

}  // namespace

RecordPage::RecordPage(RecordControllerBase& controller, RecordPageTexts texts, QWidget* parent)
    : RecordPage(controller, std::move(texts), RecordPageOptions{}, parent) {}

RecordPage::RecordPage(RecordControllerBase& controller, RecordPageTexts texts,
                       RecordPageOptions options, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_texts(std::move(texts)), m_options(options) {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("recordPageBody"));
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    buildFrame(body);

    WindowSizeWatcher::attach(this, [this](QSize window) {
        m_windowSize = window;
        if (m_face == Face::Loader) {
            showFace();
        }
        applyWidths();
    });
}

RecordPage::~RecordPage() = default;

void RecordPage::buildFrame(QWidget* body) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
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
    m_scaffold->addBarAction(new AppHelpButton(m_texts.title, m_texts.tutorial));
    m_scaffold->addBarAction(new ThemeToggleButton);
    root->addWidget(m_scaffold);
}

AppForm* RecordPage::form() const {
    return m_form;
}

TextController* RecordPage::formText() {
    auto* text = new TextController(QString(), this);
    m_formTexts.push_back(text);
    return text;
}

void RecordPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_started) {
        start();
    }
}

void RecordPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The faces take their colours from the theme when they are built.
    if (m_started && isPaletteChange(event)) {
        m_face = Face::None;
        showFace();
    }
}

void RecordPage::start() {
    m_started = true;
    const PageMode mode = m_controller.pageMode();
    if (mode == PageMode::Update || mode == PageMode::Delete) {
        // The record being edited is gone with the page that showed it.
        m_controller.pageMode.set(PageMode::List);
    }
    m_controller.pageMode.subscribe(this, [this] { showFace(); });
    m_controller.subscribeRecords(this, [this] {
        if (m_face == Face::List) {
            showFace();
        }
    });
    m_firstLoad = m_controller.pageMode() == PageMode::List;
    showFace();
    if (m_firstLoad) {
        firstLoad();
    }
}

QCoro::Task<> RecordPage::firstLoad() {
    MountGuard guard(this);
    co_await m_controller.grid(this);
    if (!guard) {
        co_return;
    }
    co_await loadListExtras();
    if (!guard) {
        co_return;
    }
    m_firstLoad = false;
    showFace();
}

RecordPage::Face RecordPage::wantedFace() const {
    if (m_controller.pageMode() != PageMode::List) {
        return Face::Form;
    }
    return m_firstLoad || m_busy ? Face::Loader : Face::List;
}

void RecordPage::setBusy(bool busy) {
    if (busy == m_busy) {
        return;
    }
    m_busy = busy;
    if (m_started && m_controller.pageMode() == PageMode::List) {
        showFace();
    }
}

void RecordPage::showFace() {
    const Face face = wantedFace();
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
    if (face != m_face && m_face != Face::None) {
        RevealOptions switchIn;
        switchIn.durationMs = kSwitchMs;
        switchIn.from = RevealFrom::Up;
        switchIn.distance = height() * kRecordFaceRise;
        RevealIn::attach(widget, switchIn);
    }
    m_face = face;
    applyWidths();
}

QWidget* RecordPage::buildLoader() {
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

    if (offersCreate()) {
        auto* add = new AppNewButton([this] { openCreate(); }, m_texts.newButton);
        add->button()->setObjectName(QStringLiteral("newRecordButton"));
        RevealOptions fade;
        fade.durationMs = kFadeInMs;
        fade.from = RevealFrom::None;
        RevealIn::attach(add, fade);
        rows->addWidget(add);
    }

    if (QWidget* header = buildListHeader()) {
        rows->addWidget(header);
    }
    auto* cards = new QWidget;
    cards->setObjectName(QStringLiteral("recordListRows"));
    auto* cardRows = new QVBoxLayout(cards);
    cardRows->setContentsMargins(0, 0, 0, 0);
    cardRows->setSpacing(0);
    rows->addWidget(cards);
    m_listRows = cards;
    fillListRows();
    rows->addStretch(1);
    m_column = column;
    QScrollArea* scroller = recordScroller(centred(column), "recordList");
    listFaceBuilt(scroller);
    return scroller;
}

void RecordPage::fillListRows() {
    auto* rows = qobject_cast<QVBoxLayout*>(m_listRows->layout());
    int shown = 0;
    const size_t count = m_controller.recordCount();
    for (size_t i = 0; i < count; ++i) {
        if (QWidget* row = buildListRow(i)) {
            StaggeredListItem::apply(row, shown++);
            rows->addWidget(row);
        }
    }
    const std::optional<QString> empty = shown == 0 ? emptyListMessage() : std::nullopt;
    if (empty) {
        auto* state = new AppEmptyState(*empty, AppIcons::kSearch);
        state->setObjectName(QStringLiteral("emptyState"));
        rows->addWidget(state);
    }
}

void RecordPage::refreshListRows() {
    if (m_face != Face::List || !m_listRows) {
        return;
    }
    QLayout* rows = m_listRows->layout();
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    fillListRows();
}

QString RecordPage::formTitle(PageMode mode) const {
    return mode == PageMode::Create   ? m_texts.createTitle
           : mode == PageMode::Update ? m_texts.updateTitle
                                      : m_texts.deleteTitle;
}

QWidget* RecordPage::buildFormFace() {
    const PageMode mode = m_controller.pageMode();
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
        auto* warning = new ElidedLabel(deleteWarning(),
                                        theme.style(AppTextTheme::Role::BodyMedium)
                                            .withColor(QColor::fromRgba(kRecordWarningColor)),
                                        0);
        warning->setObjectName(QStringLiteral("deleteWarning"));
        warning->setAlignment(Qt::AlignHCenter);
        column->addWidget(warning);
        column->addSpacing(8);
    }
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
    row->addWidget(column, 1000);
    row->addStretch(1);
    return content;
}

void RecordPage::applyWidths() {
    if (m_column && m_windowSize.width() > 0) {
        // A cap rather than a fixed width: the window must stay free to shrink.
        m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_column->setMaximumWidth(int(getSuitableWidth(m_windowSize.width())));
    }
}

void RecordPage::showErrorDialog(const QString& title, const QString& text) {
    AlertDialog::showMessage(this, title, text);
}

void RecordPage::openCreate() {
    if (!canOpenForm()) {
        return;
    }
    startCreate();
    m_controller.pageMode.set(PageMode::Create);
}

QCoro::Task<> RecordPage::openRecord(QString id, PageMode mode) {
    if (!canOpenForm()) {
        co_return;
    }
    QCoro::Task<bool> load = loadForEdit(std::move(id), mode);
    co_await openLoaded(std::move(load), mode);
}

QCoro::Task<> RecordPage::openLoaded(QCoro::Task<bool> load, PageMode mode) {
    MountGuard guard(this);
    bool found = false;
    try {
        found = co_await load;
    } catch (...) {
        if (guard) {
            showApiError(this, std::current_exception());
        }
        co_return;
    }
    if (!guard) {
        co_return;
    }
    if (found) {
        m_controller.pageMode.set(mode);
        co_return;
    }
    showErrorDialog(mode == PageMode::Update ? m_texts.editFailedTitle : m_texts.deleteFailedTitle,
                    m_texts.recordChangedText);
}

QCoro::Task<> RecordPage::submit() {
    MountGuard guard(this);
    const PageMode mode = m_controller.pageMode();
    if (mode == PageMode::List) {
        co_return;
    }
    // A delete checks nothing: a record whose stored fields would fail the
    // checks must still be deletable.
    if (mode != PageMode::Delete) {
        if (m_form && !m_form->validate()) {
            co_return;
        }
        const bool ready = co_await readyToSubmit(mode);
        if (!guard || !ready) {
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
    if (!guard) {
        co_return;
    }
    if (m_options.messages == RecordMessageStyle::Messages) {
        if (error) {
            showApiError(this, error, m_texts.failureMessage);
        } else if (success) {
            if (m_texts.successMessage) {
                showCustomSnackBar(this, *m_texts.successMessage);
            }
            co_await returnToList();
        } else if (m_texts.noRecordMessage) {
            showCustomSnackBar(this, *m_texts.noRecordMessage, true);
        }
        co_return;
    }
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            showErrorDialog(m_texts.submitFailedTitle,
                            m_texts.submitErrorLead + QString::fromUtf8(e.what()));
        } catch (...) {
            // Nothing to tell about it beyond the general message.
        }
    }
    if (success) {
        co_await returnToList();
        co_return;
    }
    showErrorDialog(m_texts.submitFailedTitle, m_texts.submitFailedText);
}

QCoro::Task<> RecordPage::returnToList() {
    MountGuard guard(this);
    if (m_form) {
        m_form->clearValidation();
    }
    for (TextController* text : m_formTexts) {
        text->clear();
    }
    dropCurrent();
    m_controller.pageMode.set(PageMode::List);
    co_await reload();
    if (guard) {
        co_await loadListExtras();
    }
}

QCoro::Task<> RecordPage::reload() {
    co_await m_controller.grid(this);
}
