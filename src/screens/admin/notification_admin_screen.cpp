/*
 * Composes a notification, has the user confirm it and sends it, and lets administrators manage
 * the senders. m_target decides which choices and search results apply; setTarget(), setChosen(),
 * removeChosen() and searchCandidates() change that state and then call refreshTargetSection(),
 * which rebuilds the widgets from it. The server calls are coroutines holding a MountGuard, tested
 * after an await before the screen is used again, since it may have closed meanwhile. Answers are
 * first stored in members, and a matching refresh method then redraws from them, except for the
 * setup, which only reports its outcome.
 */
#include "screens/admin/notification_admin_screen.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "models/admin/notification_texts.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/admin/add_sender_dialog.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/admin/counted_field.h"
#include "widgets/admin/flow_row.h"
#include "widgets/admin/removable_chip.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_card.h"
#include "widgets/app_divider.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_segmented_control.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/snack_bars.h"
#include "widgets/suitable_width_column.h"
#include "widgets/text_controller.h"
#include "widgets/transparent_scroll.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Follows the order of the segments made in buildCompose(): 0 everybody, 1 users, 2 groups.
// setTarget() holds the reverse mapping, so a new or moved segment means changing all three
// places. Any other index falls back to All.
NotificationTarget consoleTargetAt(int index) {
    return index == 1 ? NotificationTarget::Users
                      : (index == 2 ? NotificationTarget::Groups : NotificationTarget::All);
}

}  // namespace

bool NotificationAdminScreen::canAccess(bool isAdmin, const QStringList& roles) {
    return isAdmin || roles.contains(QStringLiteral("notification-sender"));
}

// The administrator flag is read once here and decides both whether the administration part is
// built and whether senders are loaded. The text controllers belong to the screen, not to the
// fields, so the search text survives when the target section is rebuilt.
NotificationAdminScreen::NotificationAdminScreen(QWidget* parent)
    : QWidget(parent)
    , m_isAdmin(Registry::global().find<SessionContext>().permissions().isGlobalAdmin())
    , m_title(new TextController({}, this))
    , m_message(new TextController({}, this))
    , m_search(new TextController({}, this)) {
    setObjectName(QStringLiteral("notificationAdminScreen"));
    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 8, 24, 24);
    layout->setSpacing(12);
    layout->addWidget(buildCompose());
    if (m_isAdmin) {
        layout->addWidget(buildAdministration());
    }
    layout->addStretch(1);
    QScrollArea* scroll = makeTransparentScroll(suitableWidthColumn(column));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new AppScreenScaffold(QStringLiteral("Bildirim Gönder"), scroll));

    // Both loads start once the screen is in place and run side by side.
    QTimer::singleShot(0, this, [this] {
        loadStatus();
        if (m_isAdmin) {
            loadSenders();
        }
    });
}

QWidget* NotificationAdminScreen::buildCompose() {
    auto* compose = new QWidget;
    auto* column = new QVBoxLayout(compose);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_warning = new AppAlertBox(QStringLiteral(
        "Firebase yapılandırılmamış: yalnızca uygulaması açık olanlara (WebSocket) ulaşır."));
    m_warning->setObjectName(QStringLiteral("pushWarning"));
    // Stays hidden until refreshWarning() has a status to judge by; an unread status is no reason
    // to warn.
    m_warning->hide();
    column->addWidget(m_warning);
    auto* title = new CountedField(m_title, QStringLiteral("Başlık"), 100);
    title->setObjectName(QStringLiteral("notificationTitle"));
    column->addWidget(title);
    auto* message = new CountedField(m_message, QStringLiteral("Mesaj"), 500, 4);
    message->setObjectName(QStringLiteral("notificationMessage"));
    column->addWidget(message);
    m_targets = new AppSegmentedControl(
        {QStringLiteral("Herkes"), QStringLiteral("Kullanıcılar"), QStringLiteral("Gruplar")});
    m_targets->setObjectName(QStringLiteral("notificationTargets"));
    connect(m_targets, &AppSegmentedControl::currentIndexChanged, this,
            [this](int index) { setTarget(consoleTargetAt(index)); });
    column->addWidget(m_targets, 0, Qt::AlignLeft);
    // Only a slot here: refreshTargetSection() fills it once users or groups are the target. The
    // result slot below the button works the same way through refreshResult().
    m_targetSection = new QVBoxLayout;
    m_targetSection->setSpacing(8);
    column->addLayout(m_targetSection);
    m_sendButton = new AppPrimaryButton(
        QStringLiteral("Gönder"), AppIcons::kSend, [this]() -> QCoro::Task<> { return send(); },
        true);
    m_sendButton->setObjectName(QStringLiteral("notificationSend"));
    column->addWidget(m_sendButton);
    m_resultSection = new QVBoxLayout;
    column->addLayout(m_resultSection);
    return compose;
}

QWidget* NotificationAdminScreen::buildAdministration() {
    auto* admin = new QWidget;
    admin->setObjectName(QStringLiteral("notificationAdministration"));
    auto* column = new QVBoxLayout(admin);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new AppDivider);
    column->addWidget(
        new ElidedLabel(QStringLiteral("Yönetim"), AppTextStyles::sectionHeading(), 1));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* setup =
        new AppSecondaryButton(QStringLiteral("Keycloak Kurulumunu Tamamla"), AppIcons::kSettings,
                               [this]() -> QCoro::Task<> { return runSetup(); });
    setup->setObjectName(QStringLiteral("notificationSetup"));
    auto* add = new AppSecondaryButton(QStringLiteral("Gönderici Ekle"), AppIcons::kPersonAdd,
                                       [this]() -> QCoro::Task<> { return addSender(); });
    add->setObjectName(QStringLiteral("notificationAddSender"));
    buttons->addWidget(setup);
    buttons->addWidget(add);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Created only for administrators, so m_senderRows stays null for everybody else;
    // refreshSenders() tests for that.
    m_senderRows = new QVBoxLayout;
    m_senderRows->setSpacing(2);
    column->addLayout(m_senderRows);
    return admin;
}

// Whatever is not Groups yields the list of users, All included. All has no choices of its own, so
// setChosen(), send() and refreshTargetSection() test for it before they use a list.
NotificationAdminScreen::Selection& NotificationAdminScreen::selectionOf(
    NotificationTarget target) {
    return target == NotificationTarget::Groups ? m_groups : m_users;
}

const NotificationAdminScreen::Selection& NotificationAdminScreen::selection(
    NotificationTarget target) const {
    return target == NotificationTarget::Groups ? m_groups : m_users;
}

// Reads the candidate by the current target, so it is right only while m_candidates belongs to
// that target. That is why setTarget() empties the candidates and searchCandidates() drops an
// answer for another target.
QString NotificationAdminScreen::labelOf(const Json& candidate) const {
    return m_target == NotificationTarget::Groups ? NotificationTexts::groupLabel(candidate)
                                                  : NotificationTexts::userLabel(candidate);
}

// Reached both from the segmented control and from code. The candidates go, because they were
// found for the previous target, while m_users and m_groups are left alone.
void NotificationAdminScreen::setTarget(NotificationTarget target) {
    m_target = target;
    m_candidates.clear();
    const int index =
        target == NotificationTarget::Users ? 1 : (target == NotificationTarget::Groups ? 2 : 0);
    // When the user clicked a segment the index already fits and nothing is set. When code calls
    // this, say with Groups, the control moves to 2 with its signals blocked; otherwise
    // currentIndexChanged would call setTarget() a second time.
    if (m_targets->currentIndex() != index) {
        const QSignalBlocker quiet(m_targets);
        m_targets->setCurrentIndex(index);
    }
    refreshTargetSection();
}

// Removes an entry with the same id before it adds one, so an id never appears twice in a list.
// Ticking again also moves the entry to the end: from A, B, C, unticking and reticking A gives B,
// C, A.
void NotificationAdminScreen::setChosen(const Json& candidate, bool chosen) {
    if (m_target == NotificationTarget::All) {
        return;
    }
    const QString id = NotificationTexts::idOf(candidate);
    Selection& chosenOnes = selectionOf(m_target);
    chosenOnes.removeIf([&id](const QPair<QString, QString>& entry) { return entry.first == id; });
    if (chosen) {
        chosenOnes.append({id, labelOf(candidate)});
    }
    refreshTargetSection();
}

// An id that is not in the list removes nothing. The rebuild also unticks the matching candidate
// row, since the rows take their tick from the selection.
void NotificationAdminScreen::removeChosen(const QString& id) {
    selectionOf(m_target).removeIf(
        [&id](const QPair<QString, QString>& entry) { return entry.first == id; });
    refreshTargetSection();
}

// Rebuilds the whole section from m_target, the selection and m_candidates instead of patching
// widgets. Since this replaces the chips and rows, their handlers must not get here directly from
// their own signal; they go through a zero timer.
void NotificationAdminScreen::refreshTargetSection() {
    clearLayout(m_targetSection);
    if (m_target == NotificationTarget::All) {
        return;
    }
    const bool users = m_target == NotificationTarget::Users;
    auto* searchRow = new QHBoxLayout;
    auto* field = new AppFormField(
        m_search, users ? QStringLiteral("Kullanıcı ara") : QStringLiteral("Grup ara"));
    field->setObjectName(QStringLiteral("candidateSearch"));
    if (QLineEdit* line = field->lineEdit()) {
        connect(line, &QLineEdit::returnPressed, this, [this] { searchCandidates(); });
    }
    searchRow->addWidget(field, 1);
    auto* search = new AppIconAction(
        AppIcons::kSearch, [] { return AppTokens::accentReadable(); },
        [this] { searchCandidates(); }, QStringLiteral("Ara"));
    search->setObjectName(QStringLiteral("candidateSearchButton"));
    searchRow->addWidget(search, 0, Qt::AlignTop);
    m_targetSection->addLayout(searchRow);

    const Selection& chosenOnes = selection(m_target);
    if (!chosenOnes.isEmpty()) {
        auto* chips = new FlowRow;
        chips->setObjectName(QStringLiteral("selectionChips"));
        for (const auto& [id, label] : chosenOnes) {
            // The init capture gives the lambda its own copy of the id, because it runs long after
            // the loop variable is gone. The inner timer lambda copies it again for the same
            // reason.
            chips->addWidget(new RemovableChip(label, [this, id = id] {
                // Deferred: the chip goes with the section it sits in.
                QTimer::singleShot(0, this, [this, id] { removeChosen(id); });
            }));
        }
        m_targetSection->addWidget(chips);
    }
    for (const Json& candidate : m_candidates) {
        const QString id = NotificationTexts::idOf(candidate);
        auto* row = new QCheckBox(labelOf(candidate));
        row->setObjectName(QStringLiteral("candidateRow"));
        // The tick comes from the selection by id, not from the candidate, so someone chosen in an
        // earlier search appears ticked in a later one.
        const bool ticked = std::any_of(chosenOnes.begin(), chosenOnes.end(),
                                        [&id](const auto& entry) { return entry.first == id; });
        // Set before toggled is connected. The other way round, showing an existing tick would
        // itself count as a choice, trigger setChosen() and rebuild the section over and over.
        row->setChecked(ticked);
        connect(row, &QCheckBox::toggled, this, [this, candidate](bool on) {
            // Deferred because setChosen() rebuilds the section holding this very check box, which
            // is still emitting its signal. The candidate is captured by value, as m_candidates
            // may be replaced before the timer fires.
            QTimer::singleShot(0, this, [this, candidate, on] { setChosen(candidate, on); });
        });
        m_targetSection->addWidget(row);
    }
}

// On failure m_status stays as it was. After a failed first read it is still empty, so
// statusLoaded() is false and the warning stays hidden.
QCoro::Task<> NotificationAdminScreen::loadStatus() {
    MountGuard guard(this);
    try {
        Json status = co_await m_service.status();
        if (!guard) {
            co_return;
        }
        m_status = std::move(status);
        refreshWarning();
    } catch (const std::exception&) {
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("Durum alınamadı."));
        }
    }
}

// Only a JSON true counts as configured. A missing key, null, the string "true" or an answer that
// is not an object all bring up the warning, provided that some status has been read. The object
// test comes first because value() needs an object.
void NotificationAdminScreen::refreshWarning() {
    const bool configured =
        m_status && m_status->is_object() && m_status->value("fcmConfigured", Json()) == Json(true);
    m_warning->setVisible(m_status.has_value() && !configured);
}

// Catches its own failures, so setSender(), which awaits it, shows its error text only when the
// role change itself failed and not when the reload after it did.
QCoro::Task<> NotificationAdminScreen::loadSenders() {
    MountGuard guard(this);
    try {
        std::vector<Json> senders = co_await m_service.senders();
        if (!guard) {
            co_return;
        }
        m_senders = std::move(senders);
        refreshSenders();
    } catch (const std::exception&) {
        // The list stays as it was; a failed reload is not worth a message.
    }
}

void NotificationAdminScreen::refreshSenders() {
    // loadSenders() is public and can be called for a user who is no administrator, in which case
    // there are no rows to fill.
    if (!m_senderRows) {
        return;
    }
    clearLayout(m_senderRows);
    for (const Json& sender : m_senders) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("senderRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(
            new ElidedLabel(NotificationTexts::userLabel(sender), AppTextStyles::bodyMd(), 1), 1,
            Qt::AlignVCenter);
        const QString id = NotificationTexts::idOf(sender);
        auto* remove = new AppIconAction(
            AppIcons::kRemoveCircle, QColor::fromRgba(AppColors::kDanger),
            [this, id] { setSender(id, false); }, QStringLiteral("Göndericilikten çıkar"));
        remove->setObjectName(QStringLiteral("senderRemove"));
        line->addWidget(remove);
        m_senderRows->addWidget(row);
    }
}

// The target is noted before the wait and compared afterwards. A search begun under users and
// answered after a switch to groups is dropped, even though the screen is still open.
QCoro::Task<> NotificationAdminScreen::searchCandidates() {
    MountGuard guard(this);
    const NotificationTarget target = m_target;
    try {
        std::vector<Json> found;
        if (target == NotificationTarget::Users) {
            found = co_await m_service.searchUsers(m_search->text());
        } else {
            found = co_await m_service.searchGroups(m_search->text());
        }
        // Users found for one target must not become rows of another: a
        // ticked row would land in the other target's choices.
        if (!guard || m_target != target) {
            co_return;
        }
        m_candidates = std::move(found);
        refreshTargetSection();
    } catch (const std::exception&) {
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("Arama başarısız."));
        }
    }
}

// Checks run from cheap to final: texts, target, then the confirmation. The draft is filled only
// after the user confirms, so it carries the fields and choices as they stand at that moment.
QCoro::Task<> NotificationAdminScreen::send() {
    MountGuard guard(this);
    // Trimming serves the test only: a title of blanks is refused, but an accepted text is sent
    // with its spaces as typed.
    if (m_title->text().trimmed().isEmpty() || m_message->text().trimmed().isEmpty()) {
        showCustomSnackBar(this, QStringLiteral("Başlık ve mesaj zorunlu"), true);
        co_return;
    }
    if (m_target != NotificationTarget::All && selection(m_target).isEmpty()) {
        showCustomSnackBar(this, QStringLiteral("Hedef seçilmedi"), true);
        co_return;
    }
    // The count is that of the current target's list: with 3 users and 2 groups chosen and users
    // as the target, the question speaks of 3.
    const QString question =
        m_target == NotificationTarget::All
            ? QStringLiteral("Bildirim TÜM kullanıcılara gönderilecek.")
            : u"Bildirim " + QString::number(selection(m_target).size()) + u" hedefe gönderilecek.";
    const bool confirmed = co_await ConfirmDialog::ask(
        this, new ConfirmDialog(QStringLiteral("Bildirimi gönder"), question,
                                QStringLiteral("Vazgeç"), QStringLiteral("Gönder")));
    // Both must hold: the dialog may have been declined, or the screen may have gone while it was
    // open.
    if (!confirmed || !guard) {
        co_return;
    }
    NotificationDraft draft;
    draft.title = m_title->text();
    draft.body = m_message->text();
    draft.target = m_target;
    // Both lists go into the draft whatever the target, as choices for the other target are kept;
    // draft.target names the one the user picked.
    for (const auto& entry : m_users) {
        draft.userIds.append(entry.first);
    }
    for (const auto& entry : m_groups) {
        draft.groupIds.append(entry.first);
    }
    setSending(true);
    try {
        Json result = co_await m_service.send(draft);
        if (guard) {
            m_lastResult = std::move(result);
            refreshResult();
        }
    } catch (const std::exception&) {
        // m_lastResult is not touched on failure, so the card of an earlier successful send stays
        // in view.
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("Gönderilemedi."));
        }
    }
    // Placed after the try block so that the label and flag are reset on success and on failure
    // alike.
    if (guard) {
        setSending(false);
    }
}

void NotificationAdminScreen::setSending(bool sending) {
    m_sending = sending;
    m_sendButton->setText(sending ? QStringLiteral("Gönderiliyor…") : QStringLiteral("Gönder"));
}

// Clears the slot first, so a new result replaces the earlier card instead of stacking below it.
void NotificationAdminScreen::refreshResult() {
    clearLayout(m_resultSection);
    if (!m_lastResult) {
        return;
    }
    auto* text =
        new ElidedLabel(NotificationTexts::sendResult(*m_lastResult), AppTextStyles::bodyMd(), 0);
    text->setObjectName(QStringLiteral("sendResultText"));
    auto* card = new AppCard(text);
    card->setObjectName(QStringLiteral("sendResult"));
    m_resultSection->addWidget(card);
}

// Takes the id by value: the reload rebuilds the sender rows, and with them goes the button whose
// lambda supplied it. The coroutine must not depend on that copy.
QCoro::Task<> NotificationAdminScreen::setSender(QString userId, bool grant) {
    MountGuard guard(this);
    try {
        co_await m_service.setSender(userId, grant);
        if (guard) {
            // The list is read back from the server rather than edited here, so it shows what the
            // server holds after the change.
            co_await loadSenders();
        }
    } catch (const std::exception&) {
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("Rol güncellenemedi."));
        }
    }
}

QCoro::Task<> NotificationAdminScreen::addSender() {
    MountGuard guard(this);
    const QVariant chosen = co_await DialogHost::open(this, new AddSenderDialog);
    // A choice arrives as a QString. Any other kind of value, such as the empty variant, is taken
    // as no choice and changes nothing.
    if (guard && chosen.typeId() == QMetaType::QString) {
        co_await setSender(chosen.toString(), true);
    }
}

QCoro::Task<> NotificationAdminScreen::runSetup() {
    MountGuard guard(this);
    try {
        const Json result = co_await m_service.completeSetup();
        if (!guard) {
            co_return;
        }
        const auto errors = result.find("errors");
        // The server can answer normally and still report errors. A missing "errors" entry, or one
        // that is not an array, counts as none; an array of 2 gives "Kurulum 2 hata ile bitti".
        const size_t count = errors != result.end() && errors->is_array() ? errors->size() : 0;
        if (count == 0) {
            showCustomSnackBar(this, QStringLiteral("Kurulum tamamlandı"));
        } else {
            showCustomSnackBar(this, u"Kurulum " + QString::number(count) + u" hata ile bitti",
                               true);
        }
    } catch (const std::exception&) {
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("Kurulum başarısız."));
        }
    }
}
