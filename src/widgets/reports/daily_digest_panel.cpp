/*
 * Shows the daily digests of the businesses as a card of swipeable pages, driven by a controller.
 * Changes of its loading flag, error flag and lists lead to rebuild(), which replaces the content
 * with a loader, a failure card, nothing or the digest card. The page index goes another way:
 * swipes write it to the controller, and showEdition() turns the pages and updates the bar from it
 * without a rebuild. The page in view is built at once and the others through a StagedBuild, which
 * must be cancelled before the card it fills is cleared. The user's rights for a business decide
 * what its page holds.
 */
#include "widgets/reports/daily_digest_panel.h"

#include <QCoroTask>
#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/reports/daily_digest_controller.h"
#include "models/personnel/attendance_status.h"
#include "models/report/daily_digest.h"
#include "services/reports/daily_digest_service.h"
#include "util/date_format.h"
#include "util/registry.h"
#include "util/turkish_format.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/animations/digital_fade_in.h"
#include "widgets/app_card.h"
#include "widgets/app_divider.h"
#include "widgets/app_loader.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_tag_badge.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/ink_response.h"
#include "widgets/page_dots.h"
#include "widgets/reports/revenue_details_dialog.h"
#include "widgets/snack_bars.h"
#include "widgets/staged_build.h"
#include "widgets/surface_box.h"
#include "widgets/swipe_page_view.h"
#include "widgets/theme_events.h"
#include "widgets/transparent_scroll.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kDigestFadeInMs = 340;
constexpr int kDigestSectionGap = 14;

// Glyphs of the icon font beyond the named table.
constexpr char32_t kDigestInsights = 0xF092;
constexpr char32_t kDigestChevronLeft = 0xE5CB;
constexpr char32_t kDigestChevronRight = 0xE5CC;
constexpr char32_t kDigestSparkle = 0xE65F;
constexpr char32_t kDigestStorefront = 0xEA12;

// Looks in the local table first, then in AppIcons. A name neither knows gives the inbox glyph, so
// a misspelt name shows up only as a wrong icon.
char32_t digestGlyph(const char* name) {
    static const std::map<std::string, char32_t> extra{{"insights", kDigestInsights},
                                                      {"chevron_left", kDigestChevronLeft},
                                                      {"chevron_right", kDigestChevronRight},
                                                      {"auto_awesome", kDigestSparkle},
                                                      {"storefront", kDigestStorefront}};
    if (const auto found = extra.find(name); found != extra.end()) {
        return found->second;
    }
    return AppIcons::glyph(QString::fromLatin1(name)).value_or(AppIcons::kInbox);
}

QColor digestTagColour(bool good) {
    // fromRgba keeps the alpha of the constants; the QColor constructor that takes a QRgb would
    // ignore it.
    return QColor::fromRgba(good ? DailyDigestPanel::kGood : DailyDigestPanel::kBad);
}

AppTagBadge* digestTag(const QString& label, bool good, const char* objectName) {
    const QColor colour = digestTagColour(good);
    auto* tag = new AppTagBadge(label, [colour] { return colour; });
    tag->setObjectName(QString::fromLatin1(objectName));
    return tag;
}

ElidedLabel* digestLabel(const QString& text, const AppTextStyle& style, const char* objectName,
                         int lines = 1) {
    auto* label = new ElidedLabel(text, style, lines);
    label->setObjectName(QString::fromLatin1(objectName));
    return label;
}

// A framed block of the page, optionally with the accent down its left edge.
SurfaceBox* digestFrame(QWidget* content, bool accentEdge) {
    // The style is a function, not a value, so the fill and the border are computed from the
    // tokens of the moment and not fixed when the frame is built.
    auto* frame = new SurfaceBox([] {
        QColor fill = AppTokens::accentReadable();
        fill.setAlphaF(0.04);
        return SurfaceBox::outlined(fill, AppTokens::border(), 1, 8);
    });
    if (accentEdge) {
        frame->setOverlayPainter([](QPainter& painter, const QRectF& box) {
            painter.fillRect(QRectF(box.left(), box.top(), 3, box.height()),
                             AppTokens::accentReadable());
        });
    }
    auto* layout = new QVBoxLayout(frame);
    // The accent edge covers the first 3 px, so the left margin grows from 12 to 14, which leaves
    // 11 px between the edge and the content.
    layout->setContentsMargins(accentEdge ? 14 : 12, 10, 12, 10);
    layout->addWidget(content);
    return frame;
}

QHBoxLayout* digestRow(QWidget* holder, int spacing = 8) {
    auto* row = new QHBoxLayout(holder);
    // A new Qt layout takes its margins from the style. They are zeroed so that only the enclosing
    // frame or card sets the distance to the edge.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

QVBoxLayout* digestColumn(QWidget* holder, int spacing = 6) {
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

ThemedGlyph* digestAccentGlyph(const char* name, int size) {
    return new ThemedGlyph(digestGlyph(name), size, [] { return AppTokens::accentReadable(); });
}

// An icon and an upper-case title opening a section of the audits.
QWidget* digestSectionHeader(const char* icon, const QString& title) {
    auto* header = new QWidget;
    QHBoxLayout* row = digestRow(header, 6);
    row->addWidget(digestAccentGlyph(icon, 16));
    row->addWidget(digestLabel(title, AppTextStyles::labelKey(), "dailyDigestSectionTitle"), 1);
    return header;
}

// A name in semi-bold with an optional detail line under it.
QWidget* digestLineItem(const QString& title, const QString& detail) {
    auto* item = new QWidget;
    QVBoxLayout* column = digestColumn(item, 2);
    column->addWidget(digestLabel(title, AppTextStyles::bodyMd().withWeight(600),
                                  "dailyDigestLineTitle"));
    // A detail of blanks counts as none. issueDetail() answers an empty string for an issue with
    // nothing to tell, and that row is then the name alone.
    if (!detail.trimmed().isEmpty()) {
        column->addWidget(
            digestLabel(detail, AppTextStyles::bodySm(), "dailyDigestLineDetail", 2));
    }
    return item;
}

QWidget* digestCountLine(const QString& title, int64_t count) {
    auto* line = new QWidget;
    QHBoxLayout* row = digestRow(line);
    row->addWidget(digestLabel(title, AppTextStyles::bodyMd(), "dailyDigestCountTitle"), 1);
    // The counts are of open problems, so zero is the good case: 0 gets the good colour, 3 the bad
    // one.
    row->addWidget(digestTag(QString::number(count), count <= 0, "dailyDigestCountTag"));
    return line;
}

QString digestBusinessName(const Business& business, const QString& fallback) {
    // An empty name is treated like a missing one; the caller picks the fallback that fits its
    // sentence.
    return business.name && !business.name->isEmpty() ? *business.name : fallback;
}

// A free function with a QPointer, since the panel may be deleted while the request runs; the
// answer is then dropped. The controller is a plain pointer and has to stay valid until
// requeueAi() ends.
QCoro::Task<> digestRequeue(QPointer<DailyDigestPanel> panel, DailyDigestController* controller,
                            int index) {
    const bool queued = co_await controller->requeueAi(index);
    if (!panel) {
        co_return;
    }
    if (queued) {
        showSnackBar(panel,
                     QStringLiteral(
                         "AI yorumu yeniden kuyruğa alındı. Birkaç dakika sonra yenileyin."));
    } else {
        showSnackBar(panel, QStringLiteral("AI kuyruğuna gönderilemedi."), true);
    }
}

QCoro::Task<RevenueDetails> digestFetchDetails(QString businessId, std::optional<DateTime> date) {
    // The service lives in the coroutine's frame, so it lasts until the fetch has ended. The
    // parameters are taken by value for the same reason: references could dangle once the
    // coroutine suspends.
    DailyDigestService service;
    RevenueDetails details = co_await service.fetchRevenueDetails(std::move(businessId), date);
    co_return details;
}

}  // namespace

// Takes the controller from the global registry, so one has to be registered before the panel is
// made.
DailyDigestPanel::DailyDigestPanel(QWidget* parent)
    : DailyDigestPanel(Registry::global().find<DailyDigestController>(), parent) {}

DailyDigestPanel::DailyDigestPanel(DailyDigestController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_column(digestColumn(this, 0))
    , m_pageBuild(new StagedBuild(this)) {
    // The subscriptions come before load(), so that the change of isLoading it makes already
    // reaches rebuild(). That in turn needs m_column and m_pageBuild, which the initialiser list
    // has set. The controller is held by reference and must outlive the panel.
    m_controller.isLoading.subscribe(this, [this] { rebuild(); });
    m_controller.hasError.subscribe(this, [this] { rebuild(); });
    m_controller.businesses.subscribe(this, [this] { rebuild(); });
    m_controller.digests.subscribe(this, [this] { rebuild(); });
    m_controller.currentIndex.subscribe(this, [this] { showEdition(); });
    // A load that starts shows the loader at once: the card of what is held
    // would be thrown away unseen.
    m_controller.load();
    // m_shown is set by rebuild(). If load() changed nothing that called it, the panel would stay
    // blank, so what the controller holds now is drawn here.
    if (!m_shown) {
        rebuild();
    }
}

bool DailyDigestPanel::isBuilding() const {
    // True while pages outside the view still wait for their turn; the page in view is there as
    // soon as the card is.
    return m_pageBuild->isRunning();
}

QString DailyDigestPanel::dateHeadline(const DateTime& date) {
    // Static, so the pattern is set up once and shared by all the pages.
    static const DateFormat headline(QStringLiteral("d MMMM yyyy, dddd"));
    return headline.format(date);
}

QString DailyDigestPanel::issueDetail(const AttendanceIssue& issue) {
    QStringList parts;
    if (issue.complianceStatus) {
        parts << AttendanceStatus::label(issue.complianceStatus).value_or(QString());
    }
    // Missing, zero and negative minutes are left out. Minutes of 12 late, none early and 30
    // missing give "12 dk geç · 30 dk eksik", after the status label if there is one.
    if (issue.lateMinutes.value_or(0) > 0) {
        parts << QString::number(*issue.lateMinutes) + u" dk geç";
    }
    if (issue.earlyExitMinutes.value_or(0) > 0) {
        parts << QString::number(*issue.earlyExitMinutes) + u" dk erken çıkış";
    }
    if (issue.missingMinutes.value_or(0) > 0) {
        parts << QString::number(*issue.missingMinutes) + u" dk eksik";
    }
    return parts.join(u" · ");
}

void DailyDigestPanel::rebuild() {
    // Each list that changes during a load calls rebuild(). Without this return the loader would
    // be replaced by a new one each time. The change of isLoading to false gets past it and draws
    // the result.
    if (m_controller.isLoading() && m_view == View::Loading) {
        return;  // the lists fill while the loader turns
    }
    m_shown = true;
    // Has to come before the clearing: the waiting steps hold layouts inside the old card and
    // would add pages to them after they are gone.
    m_pageBuild->cancel();
    clearLayout(m_column);
    // These point into the card just cleared. showEdition(), goToPage() and changeEvent() test
    // them for null, which is also how they do nothing while the loader or the failure card shows.
    m_pages = nullptr;
    m_previous = nullptr;
    m_next = nullptr;
    m_editionName = nullptr;
    m_pageLine = nullptr;
    m_dots = nullptr;
    if (m_controller.isLoading()) {
        m_view = View::Loading;
        m_column->addWidget(buildLoading());
    } else if (m_controller.hasError()) {
        // The error is asked before the lists, so a failed load shows the failure card even if
        // businesses are still held.
        m_view = View::Failed;
        m_column->addWidget(buildFailure());
    } else if (m_controller.businesses.isEmpty()) {
        // No business means no card at all: the panel stays empty rather than showing a message.
        m_view = View::Nothing;
    } else {
        m_view = View::Digests;
        m_column->addWidget(buildDigestCard());
    }
    // The four views differ in height, so the parent layout has to ask for the size hint again.
    updateGeometry();
}

QWidget* DailyDigestPanel::buildLoading() const {
    auto* loader = new AppLoader;
    loader->setObjectName(QStringLiteral("dailyDigestLoading"));
    loader->setFixedHeight(kLoadingHeight);
    return new AppCard(loader);
}

QWidget* DailyDigestPanel::buildFailure() {
    auto* content = new QWidget;
    QHBoxLayout* row = digestRow(content, 10);
    row->addWidget(digestAccentGlyph("insights", 22));
    row->addWidget(digestLabel(QStringLiteral("Bugünkü özet hazırlanamadı."),
                               AppTextStyles::bodyMd(), "dailyDigestFailure", 2),
                   1);
    DailyDigestController* controller = &m_controller;
    // Nothing may follow load() in this handler: a load that starts makes rebuild() clear the card
    // this button sits in.
    auto* retry = new AppSecondaryButton(QStringLiteral("Tekrar Dene"), std::nullopt,
                                         [controller] { controller->load(); });
    retry->setObjectName(QStringLiteral("dailyDigestRetry"));
    row->addWidget(retry);
    return new AppCard(content);
}

QWidget* DailyDigestPanel::buildDigestCard() {
    auto* content = new QWidget;
    QVBoxLayout* column = digestColumn(content, 8);

    auto* header = new QWidget;
    QHBoxLayout* headerRow = digestRow(header);
    headerRow->addWidget(digestAccentGlyph("insights", 22));
    headerRow->addWidget(
        digestLabel(QStringLiteral("Günlük Özet"), AppTextStyles::cardTitle(), "dailyDigestTitle"),
        1);
    auto* refresh = new GlyphButton(AppIcons::kRefresh, 20, AppTokens::accentReadable());
    refresh->setColorSource([] { return AppTokens::accentReadable(); });
    refresh->setObjectName(QStringLiteral("dailyDigestRefresh"));
    refresh->setToolTip(QStringLiteral("Özeti Yenile"));
    DailyDigestController* controller = &m_controller;
    connect(refresh, &QAbstractButton::clicked, this, [controller] { controller->load(); });
    headerRow->addWidget(refresh);
    column->addWidget(header);

    // With one business there is nothing to turn to, so the bar is left out and its pointers stay
    // null.
    if (m_controller.businesses.size() > 1) {
        column->addWidget(buildEditionBar());
    }
    column->addWidget(new AppDivider(1));

    auto* pages = new SwipePageView;
    pages->setObjectName(QStringLiteral("dailyDigestPages"));
    // The pages scroll inside themselves, so the card keeps this height whatever a digest holds.
    pages->setFixedHeight(kPageViewHeight);
    const int count = int(m_controller.businesses.size());
    // The index may be left from a longer list: 5 with three businesses gives page 2. The upper
    // bound is never below 0, since rebuild() comes here only with at least one business.
    const int start = std::clamp(m_controller.currentIndex(), 0, count - 1);
    // The page in view now, the others one per turn after it: each is a
    // whole column of sections.
    std::vector<QVBoxLayout*> holders;
    // Every page gets its empty holder first, so the page count and the order are right from the
    // start, and a step built later only fills its own holder.
    for (int i = 0; i < count; ++i) {
        auto* holder = new QWidget;
        holders.push_back(digestColumn(holder, 0));
        pages->addPage(holder);
    }
    holders[size_t(start)]->addWidget(buildPage(start));
    // Goes round from the page in view: with four pages and a start at 2, the turns build 3, 0 and
    // 1. The next page is thus ready first, as the likeliest swipe target after it.
    for (int step = 1; step < count; ++step) {
        const int i = (start + step) % count;
        m_pageBuild->add([this, holder = holders[size_t(i)], i] { holder->addWidget(buildPage(i)); });
    }
    // Done before pageChanged is connected, so placing the start page is not written back to the
    // controller as if the user had swiped.
    pages->jumpToPage(start);
    connect(pages, &SwipePageView::pageChanged, this,
            [controller](int index) { controller->currentIndex.set(index); });
    m_pages = pages;
    column->addWidget(pages);
    // m_pages is set and already at the start page, so this call turns nothing and only fills in
    // the name, the page line, the dots and the chevrons.
    showEdition();

    auto* card = new AppCard(content);
    DigitalFadeIn::attach(card, kDigestFadeInMs);
    return card;
}

QWidget* DailyDigestPanel::buildEditionBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("dailyDigestEditionBar"));
    QHBoxLayout* row = digestRow(bar);
    m_previous = new GlyphButton(digestGlyph("chevron_left"), 24, AppTokens::accentReadable());
    m_previous->setObjectName(QStringLiteral("dailyDigestPrevious"));
    m_previous->setColorSource([] { return AppTokens::accentReadable(); });
    m_previous->setToolTip(QStringLiteral("Önceki İşletme"));
    // The chevrons do not set the index themselves. They turn the pages, and pageChanged then sets
    // it, so a click and a swipe end on the same path.
    connect(m_previous, &QAbstractButton::clicked, this,
            [this] { goToPage(m_controller.currentIndex() - 1); });
    row->addWidget(m_previous);

    auto* centre = new QWidget;
    QVBoxLayout* lines = digestColumn(centre, 2);
    // The name and the page line start empty; showEdition() fills them once the pages are there
    // too.
    m_editionName = digestLabel(QString(), AppTextStyles::bodyMd().withWeight(600),
                                "dailyDigestEditionName");
    m_editionName->setAlignment(Qt::AlignHCenter);
    lines->addWidget(m_editionName);
    m_pageLine = digestLabel(QString(), AppTextStyles::caption(), "dailyDigestPageLine");
    m_pageLine->setAlignment(Qt::AlignHCenter);
    lines->addWidget(m_pageLine);
    // The number of dots is fixed here. It stays right because a change of the businesses builds
    // the whole card again.
    m_dots = new PageDots(int(m_controller.businesses.size()));
    lines->addWidget(m_dots, 0, Qt::AlignHCenter);
    row->addWidget(centre, 1);

    m_next = new GlyphButton(digestGlyph("chevron_right"), 24, AppTokens::accentReadable());
    m_next->setObjectName(QStringLiteral("dailyDigestNext"));
    m_next->setColorSource([] { return AppTokens::accentReadable(); });
    m_next->setToolTip(QStringLiteral("Sonraki İşletme"));
    connect(m_next, &QAbstractButton::clicked, this,
            [this] { goToPage(m_controller.currentIndex() + 1); });
    row->addWidget(m_next);
    return bar;
}

void DailyDigestPanel::showEdition() {
    const int count = int(m_controller.businesses.size());
    // The index can change while no business is held; the clamp below would then get an upper
    // bound of -1.
    if (count == 0) {
        return;
    }
    const int index = std::clamp(m_controller.currentIndex(), 0, count - 1);
    // After a swipe the pages are already where the index says, and the test keeps a second turn
    // from starting. When the index was changed from elsewhere, this is what brings the pages
    // along.
    if (m_pages && m_pages->currentPage() != index) {
        m_pages->animateToPage(index, kTurnMs);
    }
    // The name stands for the whole bar: its name, line, dots and chevrons are made together and
    // cleared together.
    if (!m_editionName) {
        return;
    }
    const Business& business = m_controller.businesses.at(size_t(index));
    m_editionName->setText(digestBusinessName(business, QStringLiteral("İşletme")));
    // The index counts from 0 and the line from 1: index 0 of three shows "Sayfa 1 / 3", with the
    // previous chevron off and the next one on.
    m_pageLine->setText(u"Sayfa " + QString::number(index + 1) + u" / " + QString::number(count));
    m_dots->setCurrent(index, AppTokens::accentReadable());
    // A disabled chevron draws in the muted colour by itself.
    m_previous->setEnabled(index >= 1);
    m_next->setEnabled(index < count - 1);
}

void DailyDigestPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The dots took the accent as it was.
    if (isPaletteChange(event) && m_dots) {
        m_dots->setCurrent(m_dots->current(), AppTokens::accentReadable());
    }
}

void DailyDigestPanel::goToPage(int index) {
    if (!m_pages || m_pages->count() == 0) {
        return;
    }
    // Clamped, so a step past either end stays on the first or last page: -1 becomes 0. The empty
    // case has returned above, as the upper bound would be -1.
    m_pages->animateToPage(std::clamp(index, 0, m_pages->count() - 1), kTurnMs);
}

QWidget* DailyDigestPanel::buildPage(int index) {
    const Business& business = m_controller.businesses.at(size_t(index));
    // The digests are matched to the businesses by position. The list may be shorter or hold an
    // empty entry; either way only this page shows the failure line, and the others keep their
    // digests.
    const bool hasDigest =
        size_t(index) < m_controller.digests.size() && m_controller.digests.at(size_t(index));
    if (!hasDigest) {
        return buildFailedPage(business);
    }
    const DailyDigestResponse& digest = *m_controller.digests.at(size_t(index));
    // A business without an id is asked about with an empty string in the rights checks below.
    const QString businessId = business.id.value_or(QString());

    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 8, 8);
    column->setSpacing(12);
    // Without a day of its own the digest is yesterday's.
    const DateTime day =
        digest.date.value_or(DateTime::now().addMicroseconds(-int64_t{24} * 3600 * 1000000));
    // The day before is reckoned in microseconds, and int64_t{24} makes the product 64-bit: 24 *
    // 3600 * 1000000 is 86,400,000,000, more than a 32-bit int can hold.
    column->addWidget(
        digestLabel(dateHeadline(day), AppTextStyles::caption(), "dailyDigestDateHeadline"));
    const bool finance = m_controller.canViewFinance(businessId);
    // The commentary needs the finance right as the revenue does, but it appears without revenue
    // too, with a waiting text and the requeue button while none is ready.
    if (finance) {
        if (digest.revenue) {
            column->addWidget(buildRevenueLead(digest, business));
        }
        column->addWidget(buildCommentary(digest, index));
    }
    // Null means the user may see no section of the audits, and the page then ends without an
    // empty frame.
    if (QWidget* audits = buildAudits(digest, businessId)) {
        column->addWidget(audits);
    }
    // Takes up the free height, so that a short digest stays at the top of the page instead of
    // being spread over it.
    column->addStretch(1);
    QScrollArea* scroll = makeTransparentScroll(content);
    scroll->setObjectName(QStringLiteral("dailyDigestPage"));
    return scroll;
}

QWidget* DailyDigestPanel::buildFailedPage(const Business& business) const {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("dailyDigestPage"));
    auto* column = digestColumn(page, 8);
    // This stretch and the one at the end share the free height and keep the icon and the line in
    // the middle.
    column->addStretch(1);
    column->addWidget(digestAccentGlyph("insights", 32), 0, Qt::AlignHCenter);
    auto* line = digestLabel(
        digestBusinessName(business, QStringLiteral("Bu işletme")) + u" için özet hazırlanamadı.",
        AppTextStyles::bodyMd(), "dailyDigestPageFailed", 2);
    line->setAlignment(Qt::AlignHCenter);
    column->addWidget(line);
    column->addStretch(1);
    return page;
}

QWidget* DailyDigestPanel::buildRevenueLead(const DailyDigestResponse& digest,
                                            const Business& business) {
    // The caller must have checked that the digest has revenue; it is dereferenced here without a
    // test.
    const RevenueSummary& revenue = *digest.revenue;
    auto* content = new QWidget;
    QHBoxLayout* row = digestRow(content, 12);
    row->addWidget(digestAccentGlyph("trending_up", 26));
    auto* texts = new QWidget;
    QVBoxLayout* lines = digestColumn(texts, 2);
    lines->addWidget(
        digestLabel(QStringLiteral("AYLIK DURUM"), AppTextStyles::labelKey(), "dailyDigestLeadLabel"));
    lines->addWidget(digestLabel(TurkishFormat::moneyOrDash(revenue.amount, 0),
                                 AppTextStyles::cardTitle().withPixelSize(22),
                                 "dailyDigestRevenueAmount"));
    lines->addWidget(digestLabel(QStringLiteral("Son 30 gün gelir − gider"),
                                 AppTextStyles::caption(), "dailyDigestLeadNote"));
    row->addWidget(texts, 1);
    // No change is known without a value, so the tag is left out. A change of exactly 0 counts as
    // good.
    if (revenue.percentChange) {
        const double change = *revenue.percentChange;
        row->addWidget(
            digestTag(TurkishFormat::signedPercent(change, 1), change >= 0, "dailyDigestPercentTag"));
    }
    row->addWidget(new ThemedGlyph(digestGlyph("chevron_right"), 22,
                                   [] { return AppTokens::textSecondary(); }));
    SurfaceBox* frame = digestFrame(content, false);
    frame->setObjectName(QStringLiteral("dailyDigestRevenueLead"));
    // The details are fetched by business id. Without one the frame gets neither the hand cursor
    // nor the tap, though the chevron is still drawn.
    if (business.id && !business.id->isEmpty()) {
        // Id and date are copied for the handler: the digest and the business are references into
        // the controller's lists, which a reload may replace before the tap.
        const QString id = *business.id;
        const std::optional<DateTime> date = digest.date;
        frame->setCursor(Qt::PointingHandCursor);
        frame->setInk(InkResponse::attachTap(frame, AppTokens::accentReadable(),
                                             [this, id, date] { showRevenueDetails(id, date); }));
    }
    return frame;
}

QWidget* DailyDigestPanel::buildCommentary(const DailyDigestResponse& digest, int index) {
    auto* content = new QWidget;
    QHBoxLayout* row = digestRow(content, 10);
    row->addWidget(digestAccentGlyph("auto_awesome", 20), 0, Qt::AlignTop);
    // A commentary of blanks counts as not ready, so the waiting text shows instead of an empty
    // block.
    const bool ready = digest.aiCommentary && !digest.aiCommentary->trimmed().isEmpty();
    AppTextStyle italic = AppTextStyles::bodyMd();
    italic.font.setItalic(true);
    // Server text: shown as plain text, never as markup.
    row->addWidget(digestLabel(ready ? *digest.aiCommentary
                                     : QStringLiteral("AI yorumu henüz hazır değil."),
                               italic, "dailyDigestCommentary", 0),
                   1);
    auto* requeueButton = new GlyphButton(AppIcons::kRefresh, 18, AppTokens::accentReadable());
    requeueButton->setColorSource([] { return AppTokens::accentReadable(); });
    requeueButton->setPadding(4);
    requeueButton->setObjectName(QStringLiteral("dailyDigestRequeue"));
    requeueButton->setToolTip(QStringLiteral("AI yorumunu yeniden kuyruğa gönder"));
    // The index is enough to name the digest, because a change of either list builds the page and
    // this button again.
    connect(requeueButton, &QAbstractButton::clicked, this, [this, index] { requeue(index); });
    row->addWidget(requeueButton, 0, Qt::AlignTop);
    return digestFrame(content, true);
}

void DailyDigestPanel::requeue(int index) {
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // Task object. Its outcome reaches the user as a snack bar.
    digestRequeue(this, &m_controller, index);
}

QWidget* DailyDigestPanel::buildAudits(const DailyDigestResponse& digest,
                                       const QString& businessId) {
    const bool finance = m_controller.canViewFinance(businessId);
    const bool personnel = m_controller.canViewPersonnel(businessId);
    // The asset and stock counts need both the right and a value. The value is part of the flag,
    // so the dereferences further down rest on it.
    const bool assetShown =
        m_controller.canViewAsset(businessId) && digest.activeAssetFaults.has_value();
    const bool stockShown =
        m_controller.canViewStock(businessId) && digest.activeInventoryRequests.has_value();
    // Personnel and finance count by the right alone, since their sections have a text for missing
    // data. A user with only the asset right and no fault count gets no audits at all.
    if (!finance && !personnel && !assetShown && !stockShown) {
        return nullptr;
    }
    auto* content = new QWidget;
    QVBoxLayout* column = digestColumn(content, 6);
    auto* heading = new QWidget;
    QHBoxLayout* headingRow = digestRow(heading);
    headingRow->addWidget(digestAccentGlyph("checklist", 20));
    headingRow->addWidget(
        digestLabel(QStringLiteral("DENETİMLER"), AppTextStyles::cardTitle(), "dailyDigestAudits"),
        1);
    column->addWidget(heading);

    bool first = true;
    // Puts the gap before each section but the first, whichever that is: without the personnel
    // right the business section opens the list with no gap. It captures by reference and may be
    // used only within this function.
    const auto openSection = [&](const char* icon, const QString& title) {
        if (!first) {
            column->addSpacing(kDigestSectionGap);
        }
        first = false;
        column->addWidget(digestSectionHeader(icon, title));
    };
    if (personnel) {
        openSection("badge", QStringLiteral("PERSONEL"));
        // The line tells an empty list apart from a section that failed to appear; the loop below
        // then adds nothing.
        if (digest.attendanceIssues.empty()) {
            column->addWidget(digestLabel(QStringLiteral("Bugün devamsızlık/gecikme kaydı yok."),
                                          AppTextStyles::bodySm(), "dailyDigestNoIssues"));
        }
        for (const AttendanceIssue& issue : digest.attendanceIssues) {
            column->addWidget(digestLineItem(issue.employeeName.value_or(QStringLiteral("—")),
                                             issueDetail(issue)));
        }
    }
    if (finance) {
        openSection("storefront", QStringLiteral("İŞLETME"));
        const std::optional<TaxDebtStatus>& tax = digest.taxDebt;
        // Tells three cases apart: no tax data or no connection, a known debt state, and a
        // connection that gave no state.
        if (!tax || !tax->connected) {
            column->addWidget(digestLabel(QStringLiteral("İVD bağlantısı yok."),
                                          AppTextStyles::bodySm(), "dailyDigestTaxState"));
        } else if (tax->hasDebt) {
            // The branch has tested that hasDebt holds a value, and here the value itself is read:
            // true gives "Vergi borcu var." in the bad colour, false "Vergi borcu yok." in the
            // good one.
            column->addWidget(digestTag(*tax->hasDebt ? QStringLiteral("Vergi borcu var.")
                                                      : QStringLiteral("Vergi borcu yok."),
                                        !*tax->hasDebt, "dailyDigestTaxTag"),
                              0, Qt::AlignLeft);
        } else {
            column->addWidget(digestLabel(QStringLiteral("Durum belirlenemedi."),
                                          AppTextStyles::bodySm(), "dailyDigestTaxState"));
        }
    }
    if (assetShown || stockShown) {
        // Assets and stock share one heading, so it is opened when either is shown, and each line
        // is then added by its own flag.
        openSection("build", QStringLiteral("OPERASYON"));
        if (assetShown) {
            column->addWidget(
                digestCountLine(QStringLiteral("Aktif demirbaş arıza"), *digest.activeAssetFaults));
        }
        if (stockShown) {
            column->addWidget(digestCountLine(QStringLiteral("Aktif sipariş (malzeme)"),
                                              *digest.activeInventoryRequests));
        }
    }
    return digestFrame(content, false);
}

RevenueDetailsDialog* DailyDigestPanel::showRevenueDetails(const QString& businessId,
                                                           const std::optional<DateTime>& date) {
    // The host is looked up first: calling digestFetchDetails() already starts the request, and
    // without a host there would be no dialog to show its result. Callers have to expect null in
    // that case.
    DialogHost* host = DialogHost::of(this);
    if (!host) {
        return nullptr;
    }
    // The dialog receives the running task, not the finished details, so it can be shown before
    // the answer is there.
    auto* dialog = new RevenueDetailsDialog(digestFetchDetails(businessId, date));
    host->show(dialog);
    return dialog;
}
