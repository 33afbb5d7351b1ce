/*
 * Builds the dashboard: a scaffold with bar actions and a scrolled, centred column of panels made
 * by the screen factories. The frame, the title and the empty column are ready when the
 * constructor ends, while the panels are queued as separate steps of a staged build that append to
 * the column. If the selected corporation or business changes during the build, the remaining
 * steps are dropped. The built signal is emitted in either case, so it tells that no more panels
 * will come, not that each one exists.
 */
#include "screens/core/main_panel.h"

#include "widgets/transparent_scroll.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "config/screen_keys.h"
#include "screens/screen_factories.h"
#include "services/core/auth_service.h"
#include "widgets/animations/glitch_text.h"
#include "widgets/animations/reveal_group.h"
#include "widgets/app_help_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_section_header.h"
#include "widgets/core/full_width_slot.h"
#include "widgets/glyph_button.h"
#include "widgets/staged_build.h"
#include "widgets/theme_toggle_button.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QList<TutorialStep> dashboardHelp() {
    const auto icon = [](const char* name) {
        // A name without a glyph gives 0, so the help entry is still made.
        return AppIcons::glyph(QString::fromLatin1(name)).value_or(0);
    };
    return {
        {icon("dashboard"), u"Genel Bakış"_qs,
         u"Ana Panel, giriş yaptığınızda karşınıza çıkan başlangıç ekranıdır. "
         u"Günlük Özet "
         u"panelinde o güne ait önemli bilgileri, Haftalık Karşılaştırma "
         u"panelinde geçen haftaya "
         u"göre değişimleri ve öneri kartlarını görürsünüz."_qs,
         std::nullopt},
        {icon("notifications_active"), u"Finans Hatırlatmaları"_qs,
         u"Finans Hatırlatmaları paneli, bağlı entegrasyonlarınıza (GİB e-Arşiv, "
         u"İVD vb.) göre "
         u"yaklaşan ödeme veya vergi hatırlatmalarını listeler; hiçbir "
         u"entegrasyon bağlı değilse "
         u"bu panel görünmez."_qs,
         QColor::fromRgba(AppColors::kAmber)},
        {icon("checklist"), u"Denetim Özeti"_qs,
         u"Denetim Özeti paneli, size atanmış veya sizin oluşturduğunuz güncel "
         u"denetim (audit) "
         u"kayıtlarını hızlıca gösterir."_qs,
         std::nullopt},
        {icon("table_chart"), u"Pivot Tablolar"_qs,
         u"Yan menüdeki 'Pivot Tablolar' sekmesinden PDKS, Finans, Demirbaş "
         u"Arıza ve Malzeme "
         u"İstek verilerini özetleyen tablolara ulaşabilirsiniz."_qs,
         QColor::fromRgba(AppColors::kTeal)},
    };
}

// The panels are queued in this order, and each is appended below the earlier ones, so the list
// also sets their order on the page.
const QStringList& dashboardPanelKeys() {
    static const QStringList keys{PanelKeys::kExchangeRatesPanel, PanelKeys::kDailyDigestPanel,
                                  PanelKeys::kWeeklyDigestPanel,  PanelKeys::kFinanceRemindersPanel,
                                  PanelKeys::kInsightsPanel,      PanelKeys::kAuditMinePanel};
    return keys;
}

}  // namespace

MainPanel::MainPanel(AuthService& session, const ScreenFactories& factories, QWidget* parent)
    : QWidget(parent), m_session(session), m_build(new StagedBuild(this)) {
    setObjectName(QStringLiteral("mainPanel"));
    // buildBody also sets m_group, which addPanel appends to, so it has to run before the first
    // step does.
    m_scaffold = new AppScreenScaffold(QStringLiteral("Ana Panel"), buildBody());

    auto* help = new AppHelpButton(QStringLiteral("Ana Panel Yardımı"), dashboardHelp());
    help->setObjectName(QStringLiteral("mainPanelHelp"));
    m_scaffold->addBarAction(help);
    m_scaffold->addBarAction(new ThemeToggleButton);
    auto* signOut =
        new GlyphButton(AppIcons::glyph(u"logout").value_or(0), 22, AppTokens::textPrimary());
    // The constructor took the colour of the moment; the source is a function, so the colour can
    // be read again later.
    signOut->setColorSource([] { return AppTokens::textPrimary(); });
    signOut->setObjectName(QStringLiteral("mainPanelSignOut"));
    signOut->setToolTip(QStringLiteral("Çıkış Yap"));
    AuthService* target = &m_session;
    connect(signOut, &QAbstractButton::clicked, this, [target] { target->logout(); });
    m_scaffold->addBarAction(signOut);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    // The subscription serves later changes of the user, and the direct call below sets the title
    // for the present one.
    m_session.user.subscribe(this, [this] { showTitle(); });
    showTitle();

    // A panel built whole takes a long turn at large data: one per turn keeps
    // the window answering while they come.
    const ScreenFactories* source = &factories;
    // Steps may run after the constructor has returned, so each holds its own copy of the key and
    // a pointer to the factories, which must outlive the build.
    for (const QString& key : dashboardPanelKeys()) {
        m_build->add([this, source, key] { addPanel(*source, key); });
    }
    connect(m_build, &StagedBuild::finished, this, &MainPanel::built);
    // The main layout builds a new frame for another selection; this one must
    // not go on adding panels meanwhile.
    const auto selection = [this] {
        return std::pair(m_session.selectedCorporationId(), m_session.selectedBusinessId());
    };
    // `builtFor` is taken once, here, while `selection()` is read again at each notification.
    // Built for corporation 3 and business 8, a move to business 9 compares 3/9 with 3/8 and
    // cancels; a notification that leaves both ids as they were lets the build go on. Once the
    // build is over, the isRunning check makes later changes do nothing.
    const auto giveUp = [this, selection, builtFor = selection()] {
        if (m_build->isRunning() && selection() != builtFor) {
            m_build->cancel();
            // Emitted by hand so that whoever waits for the end of the build hears of a cancelled
            // one too.
            Q_EMIT built();
        }
    };
    m_session.selectedBusiness.subscribe(this, giveUp);
    m_session.selectedCorporationId.subscribe(this, giveUp);
}

bool MainPanel::isBuilt() const {
    // A cancelled build counts as built as well, so m_panels may then hold fewer panels than there
    // are keys.
    return !m_build->isRunning();
}

void MainPanel::addPanel(const ScreenFactories& factories, const QString& key) {
    m_group->addSpacing(kPanelGap);
    // A key with no registered factory gives null and adds no panel. The panel is made without a
    // parent and passed to the slot that holds it; its object name is its key, by which it can be
    // found.
    if (QWidget* panel = factories.createIfRegistered(key, nullptr)) {
        panel->setObjectName(key);
        m_group->addWidget(new FullWidthSlot(panel));
        m_panels.append(panel);
    }
}

QString MainPanel::titleFor(const std::optional<QString>& name,
                            const std::optional<QString>& lastName, bool hasUser) {
    const QString first = hasUser ? name.value_or(QString()) : QStringLiteral("Kullanıcı");
    const QString last = hasUser ? lastName.value_or(QString()) : QString();
    // Trimming removes the joining space when one part is missing: "Ada" without a last name gives
    // "Ada ", then "Ada". The word "Kullanıcı" stands in only when there is no user; a user with
    // neither name gives an empty title.
    return QString(first + u' ' + last).trimmed();
}

QString MainPanel::title() const {
    const std::optional<User>& user = m_session.user();
    return user ? titleFor(user->name, user->lastName, true)
                : titleFor(std::nullopt, std::nullopt, false);
}

void MainPanel::showTitle() {
    // A scrambling title scrambles its first text only; a new name gets a new
    // one.
    auto* text = new GlitchText(title(), AppTextStyles::cardTitle());
    text->setObjectName(QStringLiteral("mainPanelTitle"));
    m_scaffold->setTitleWidget(text);
}

QWidget* MainPanel::buildBody() {
    auto* group = new RevealGroup;
    m_group = group;
    group->addWidget(new FullWidthSlot(new AppSectionHeader(QStringLiteral("Ana Panel"))));

    auto* content = new QWidget;
    content->setMaximumWidth(kMaxBodyWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kBodyPadding, kBodyPadding, kBodyPadding, kBodyPadding);
    column->addWidget(group);
    // Takes the spare height, so that the panels stay at the top while there are only a few.
    column->addStretch(1);

    auto* centred = new QWidget;
    auto* row = new QHBoxLayout(centred);
    row->setContentsMargins(0, 0, 0, 0);
    // Centred, at most 1200 wide: the side stretches take what the body leaves.
    row->addStretch(1);
    // The 1 : 1000 : 1 stretches give the body nearly all the width until it meets its maximum. At
    // 1002 wide the sides get about 1 each; at 1600 the body stops at 1200 and the other 400 is
    // split into 200 on each side.
    row->addWidget(content, 1000);
    row->addStretch(1);

    // The panels lie over the page's moving background.
    QScrollArea* scroll = makeTransparentScroll(centred);
    scroll->setObjectName(QStringLiteral("mainPanelScroll"));
    return scroll;
}
