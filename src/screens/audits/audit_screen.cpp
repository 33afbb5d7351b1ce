/*
 * Hosts the two audit tabs under one title bar and sends the bar's refresh button to the tab in
 * front. Pages are made on demand by a factory, and each is given a callback through which it
 * hands back its own reload; the screen stores one per tab and calls it without knowing how the
 * tab loads. On leaving, a check-in tab in front gives up its rows so that they can be destroyed
 * gradually.
 */
#include "screens/audits/audit_screen.h"

#include <QPointer>
#include <QTabBar>
#include <QVBoxLayout>

#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "screens/audits/audit_category_list_screen.h"
#include "screens/audits/audit_check_in_screen.h"
#include "widgets/app_help_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/fresh_tab_pages.h"
#include "widgets/gradual_teardown.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/tutorial_step.h"

namespace {

// The texts name both tabs and what a tap on a heading does, so they have to follow changes to
// either.
QList<TutorialStep> auditScreenHelp() {
    return {
        {AppIcons::glyph(u"checklist").value_or(0), QStringLiteral("Genel Bakış"),
         QStringLiteral("Bu ekran işletmenizdeki periyodik denetim/kontrol süreçlerini yönetir. "
                        "İki sekmesi vardır: \"Bugün\" günlük kontrolleri, \"Başlıklar\" ise "
                        "denetim başlıklarını (kategorilerini) yönetmenizi sağlar."),
         std::nullopt},
        {AppIcons::glyph(u"today").value_or(0), QStringLiteral("\"Bugün\" Sekmesi"),
         QStringLiteral("O gün yapılması gereken (veya gecikmiş) kontrol maddeleri burada "
                        "listelenir. Her madde için Başarılı/Eksik/Başarısız durumunu seçip "
                        "isteğe bağlı bir not girerek \"Kaydet\" ile işaretleyebilirsiniz. "
                        "Kaydedilen maddeler \"Bugün tamamlandı\" olarak gösterilir."),
         std::nullopt},
        {AppIcons::glyph(u"folder").value_or(0), QStringLiteral("\"Başlıklar\" Sekmesi"),
         QStringLiteral("Denetim başlıklarını buradan yönetirsiniz: yeni başlık ekleyebilir, "
                        "düzenleyebilir, başka bir işletmeye/personele kopyalayabilir veya "
                        "silebilirsiniz. Başlıklar \"İşletme Geneli\" ya da belirli bir personele "
                        "özel olarak tanımlanabilir."),
         std::nullopt},
        {AppIcons::glyph(u"touch_app").value_or(0), QStringLiteral("Detaya Gitme"),
         QStringLiteral("Bir başlığa dokunmak, o başlığın altındaki kontrol maddelerine ve geçmiş "
                        "kayıtlarına götürür; buradan maddeleri düzenleyebilir ve geçmiş denetim "
                        "sonuçlarını inceleyebilirsiniz."),
         std::nullopt},
    };
}

}  // namespace

AuditScreen::AuditScreen(QWidget* parent) : QWidget(parent), m_tabs(new QTabBar) {
    setObjectName(QStringLiteral("auditScreen"));
    m_tabs->setObjectName(QStringLiteral("auditTabs"));
    m_tabs->addTab(QStringLiteral("Bugün"));
    m_tabs->addTab(QStringLiteral("Başlıklar"));
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setExpanding(false);
    // The factory and the callbacks it hands out can outlive a plain pointer's validity; the
    // QPointer turns null with the screen, and a late registration is then dropped.
    QPointer<AuditScreen> self(this);
    m_pages = new FreshTabPages(m_tabs, [self](int index) -> QWidget* {
        if (index == 0) {
            return new AuditCheckInScreen([self](AuditRefresh reload) {
                if (self) {
                    self->m_refreshToday = std::move(reload);
                }
            });
        }
        // Every index but 0 gives the headings tab, the same split refreshActiveTab() makes. A new
        // tab has to be added in both places.
        return new AuditCategoryListScreen([self](AuditRefresh reload) {
            if (self) {
                self->m_refreshHeadings = std::move(reload);
            }
        });
    });

    auto* scaffold = new AppScreenScaffold(QStringLiteral("Denetimler"), m_pages);
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); },
        [this] { refreshActiveTab(); }, QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("auditRefresh"));
    scaffold->addBarAction(refresh);
    scaffold->addBarAction(new AppHelpButton(QStringLiteral("Denetimler"), auditScreenHelp()));
    scaffold->addBarAction(new ThemeToggleButton);
    scaffold->setBottom(m_tabs);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);
    // Comes last, when the pages already sit in the scaffold and the factory is in place.
    m_pages->showTab(0);

    // The check-in rows are thousands of widgets on a large business: once the
    // screen is left they go a few at a time. No other tab is made meanwhile.
    new GradualTeardown(this, [this]() -> QList<QWidget*> {
        // With its signals blocked, the bar no longer reports a tab change, so no page is built
        // during the teardown.
        m_tabs->blockSignals(true);
        // The cast gives null when the headings tab is in front, and the empty list then leaves
        // nothing to take down piecemeal.
        auto* checkIn = qobject_cast<AuditCheckInScreen*>(m_pages->current());
        return checkIn ? checkIn->retire() : QList<QWidget*>();
    });
}

QWidget* AuditScreen::currentTab() const {
    return m_pages->current();
}

QCoro::Task<> AuditScreen::refreshActiveTab() {
    // Copied rather than referenced: a tab created during the wait may overwrite the stored
    // function, and the copy keeps the running one's captures alive until it finishes.
    const AuditRefresh refresh = m_tabs->currentIndex() == 0 ? m_refreshToday : m_refreshHeadings;
    // A tab that has registered no reload leaves the function empty, and calling an empty
    // std::function throws.
    if (!refresh) {
        co_return;
    }
    QCoro::Task<> running = refresh();
    co_await std::move(running);
}
