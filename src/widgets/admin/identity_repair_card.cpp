/*
 * Builds a card that offers one of two Keycloak repairs and keeps it in step with the shared
 * backfill controller. The kind chosen at construction decides the texts, the observed running
 * flag and last result, and the controller call. Each change of the two observed values runs
 * refresh(), which redraws from what the controller holds at that moment. A press on the button
 * goes through start() into a coroutine that asks first and then awaits the controller. The card
 * learns of the outcome through its subscriptions, not from the awaited call.
 */
#include "widgets/admin/identity_repair_card.h"

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/admin/keycloak_backfill_controller.h"
#include "config/app_icons.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/app_card.h"
#include "widgets/app_tag_badge.h"
#include "widgets/app_warning_button.h"
#include "widgets/elided_label.h"
#include "widgets/orbit_loader.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A free coroutine holding a QPointer rather than a member using `this`, because the card can be
// destroyed while the question is open. The kind and the controller pointer are copied into the
// coroutine's frame, so they can be used without going through the card. The controller must
// outlive the run.
QCoro::Task<> repairAfterConfirmation(QPointer<IdentityRepairCard> card,
                                      IdentityRepairCard::Kind kind,
                                      KeycloakBackfillController* controller) {
    auto* dialog =
        new ConfirmDialog(IdentityRepairCard::title(kind), IdentityRepairCard::confirmation(kind),
                          QStringLiteral("İptal"), QStringLiteral("Başlat"), 460);
    // Control returns to the event loop here until the question is answered, so nothing known
    // about the card before this line holds after it.
    const bool confirmed = co_await ConfirmDialog::ask(card.data(), dialog);
    // A refusal and a card destroyed in the meantime both end here, before the controller is
    // touched.
    if (!confirmed || !card) {
        co_return;
    }
    // The messages go to the card's window while the card is still shown.
    const QPointer<QWidget> context(card.data());
    // The same choice by kind is made in running(), lastResult() and the constructor; they must
    // agree, or a card would start one repair and show the state of the other.
    if (kind == IdentityRepairCard::Kind::BusinessGroups) {
        co_await controller->backfillBusinesses(context);
    } else {
        co_await controller->backfillCorporations(context);
    }
}

}  // namespace

// Used both as the card's heading and as the title of the question. Any kind other than
// BusinessGroups takes the corporation text.
QString IdentityRepairCard::title(Kind kind) {
    return kind == Kind::BusinessGroups ? QStringLiteral("Keycloak Grup Onarımı")
                                        : QStringLiteral("Keycloak Rol Onarımı (Kurum)");
}

// Static, like title(), so the coroutine can build the question from the kind alone.
QString IdentityRepairCard::confirmation(Kind kind) {
    if (kind == Kind::BusinessGroups) {
        return QStringLiteral(
            "Tüm işletmeler taranacak; Keycloak'ta karşılığı olmayanlar için grup/rol ağacı "
            "kurulacak, grubu olanlara ise eksik modül grupları (ör. Sigortacılık, Proje "
            "Yönetimi) eklenecek. Var olan gruplara ve kullanıcı üyeliklerine dokunulmaz.\n\n"
            "İşletme sayısına göre bu işlem birkaç dakika sürebilir. Başlatılsın mı?");
    }
    return QStringLiteral(
        "Tüm kurumlar taranacak ve Keycloak'ta karşılığı olmayanlar için CORP_<id> realm role'ü "
        "sıfırdan kurulacak. Var olan role'lere ve kullanıcı atamalarına dokunulmaz.\n\n"
        "Kurum sayısına göre bu işlem birkaç dakika sürebilir. Başlatılsın mı?");
}

// Creates all widgets first and subscribes last, since refresh() uses m_tags, m_running and
// m_button without checking them. The controller is kept by reference and must outlive the card.
IdentityRepairCard::IdentityRepairCard(Kind kind, KeycloakBackfillController& controller,
                                       QWidget* parent)
    : QWidget(parent), m_kind(kind), m_controller(controller) {
    setObjectName(kind == Kind::BusinessGroups ? QStringLiteral("repairBusinessGroups")
                                               : QStringLiteral("repairCorporationRoles"));
    const bool groups = kind == Kind::BusinessGroups;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new ElidedLabel(title(kind), AppTextStyles::cardTitle(), 1));
    column->addWidget(new ElidedLabel(
        groups ? QStringLiteral(
                     "Başka bir sunucudan aktarılan işletmelerin Keycloak'ta eksik kalan "
                     "BUSINESS_<id> grup ağacını (modüller ve rol alt grupları) tamamlar. Ayrıca "
                     "sonradan eklenen modüllerin (ör. Sigortacılık, Proje Yönetimi) eksik "
                     "gruplarını mevcut işletmelere ekler; yeni bir modül yayınlandıktan sonra "
                     "bir kez çalıştırın. Var olan gruplara dokunulmaz, hiçbir kullanıcı üyeliği "
                     "silinmez.")
               : QStringLiteral(
                     "Başka bir sunucudan aktarılan kurumların Keycloak'ta eksik kalan CORP_<id> "
                     "realm role'ünü tamamlar. Role'ü zaten var olan kurumlara dokunulmaz, hiçbir "
                     "kullanıcı ataması silinmez."),
        AppTextStyles::bodySm(), 0));
    // Left empty here; refresh() fills it once there is a result.
    m_tags = new QHBoxLayout;
    m_tags->setSpacing(6);
    column->addLayout(m_tags);

    auto* actionRow = new QHBoxLayout;
    actionRow->addStretch(1);
    // Spinner and text share one parent widget, so a single setVisible() in refresh() switches
    // both.
    m_running = new QWidget;
    auto* runningRow = new QHBoxLayout(m_running);
    runningRow->setContentsMargins(0, 0, 0, 0);
    runningRow->addWidget(new OrbitLoader(18));
    runningRow->addWidget(
        new ElidedLabel(QStringLiteral("Çalışıyor…"), AppTextStyles::bodySm(), 1));
    actionRow->addWidget(m_running);
    // Starts with an empty action; the refresh() at the end of the constructor gives it the real
    // one if no repair is running.
    m_button = new AppWarningButton(
        groups ? QStringLiteral("Eksik Grupları Oluştur") : QStringLiteral("Eksik Rolleri Oluştur"),
        AppIcons::kBuild, ButtonAction());
    m_button->setObjectName(QStringLiteral("repairStart"));
    actionRow->addWidget(m_button);
    column->addLayout(actionRow);

    AppCardOptions options;
    options.accent = QColor::fromRgba(AppColors::kAmber);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppCard(content, options));

    // The references are needed only to subscribe. The callbacks capture just `this` and look the
    // values up again through running() and lastResult().
    const auto& flag = groups ? controller.businessRunning : controller.corporationRunning;
    const auto& last = groups ? controller.lastBusinessResult : controller.lastCorporationResult;
    flag.subscribe(this, [this] { refresh(); });
    last.subscribe(this, [this] { refresh(); });
    // Draws the present state, so a card created during a run, or after one, shows that at once.
    refresh();
}

bool IdentityRepairCard::running() const {
    return m_kind == Kind::BusinessGroups ? m_controller.businessRunning.get()
                                          : m_controller.corporationRunning.get();
}

// Returns a reference into the controller instead of a copy; an empty optional means there are no
// counts to show.
const std::optional<KeycloakBackfillResult>& IdentityRepairCard::lastResult() const {
    return m_kind == Kind::BusinessGroups ? m_controller.lastBusinessResult.get()
                                          : m_controller.lastCorporationResult.get();
}

// The returned task is deliberately not awaited: a QCoro coroutine starts at once and runs on
// after its task object is gone. That is why the card is passed as a QPointer.
void IdentityRepairCard::start() {
    repairAfterConfirmation(QPointer<IdentityRepairCard>(this), m_kind, &m_controller);
}

// Can be called any number of times, as it sets everything anew instead of adjusting what was
// there.
void IdentityRepairCard::refresh() {
    const bool busy = running();
    m_running->setVisible(busy);
    // An empty action disables the button during a run, so a second repair cannot be started from
    // this card; the next refresh() after the run puts the action back.
    m_button->setOnPressed(busy ? ButtonAction() : ButtonAction([this] { start(); }));
    // Clearing comes before the check for a result, so old tags vanish even when there is none,
    // and repeated calls do not pile tags up.
    clearLayout(m_tags);
    // With created 3, skipped 12 and failed 0 the tags read "3 oluşturuldu", "12 zaten vardı" and
    // "0 hata", the last in grey; from one failure on it takes the danger colour.
    if (const auto& result = lastResult()) {
        const QColor grey = AppTokens::textSecondary();
        m_tags->addWidget(new AppTagBadge(QString::number(result->created) + u" oluşturuldu",
                                          QColor::fromRgba(0xFF69FF47)));
        m_tags->addWidget(
            new AppTagBadge(QString::number(result->skipped) + u" zaten vardı", grey));
        m_tags->addWidget(
            new AppTagBadge(QString::number(result->failed) + u" hata",
                            result->failed >= 1 ? QColor::fromRgba(AppColors::kDanger) : grey));
        m_tags->addStretch(1);
    }
}

// Asks isHidden() and not isVisible(), because isVisible() is also false while a parent is not
// shown, which would hide the answer for a card not yet on screen.
bool IdentityRepairCard::showsRunning() const {
    return !m_running->isHidden();
}

// Walks the layout rather than a separate list. The closing stretch has no widget, so the cast
// yields null and it is skipped.
QStringList IdentityRepairCard::resultTags() const {
    QStringList texts;
    for (int i = 0; i < m_tags->count(); ++i) {
        if (auto* tag = qobject_cast<AppTagBadge*>(m_tags->itemAt(i)->widget())) {
            texts.append(tag->text());
        }
    }
    return texts;
}
