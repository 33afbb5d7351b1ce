/*
 * Searches the selected business's stored files and shows the hits as cards, with a storage
 * integrity report beneath them for global administrators. The coroutines store what MediaService
 * answers in members, and rebuild() redraws hits and report from those members, so it has to
 * follow a change of state. Searches are numbered so that overlapping ones settle on the newest.
 * The coroutines hold a MountGuard across their waits, because the page may be closed before an
 * answer comes. A tapped hit gets its address from MediaController and is handed to the external
 * opener.
 */
#include "screens/media/media_search_screen.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/media/media_controller.h"
#include "services/media/media_service.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/turkish_format.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/counted_field.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_card.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_section_header.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/elided_label.h"
#include "widgets/external_url_opener.h"
#include "widgets/linear_progress_bar.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"
#include "widgets/transparent_scroll.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr char32_t kDocument = 0xE873;
constexpr int kQueryLimit = 100;

}  // namespace

// Builds the fixed widgets once and leaves what depends on a search or a report hidden for
// rebuild() to show. Session and controller are held as references from the registry, so they must
// outlive the page.
MediaSearchScreen::MediaSearchScreen(QWidget* parent)
    : QWidget(parent)
    , m_session(Registry::global().find<SessionContext>())
    , m_controller(Registry::global().find<MediaController>())
    , m_query(new TextController(QString(), this)) {
    setObjectName(QStringLiteral("mediaSearchScreen"));
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 24);
    column->setSpacing(8);

    auto* queryRow = new QHBoxLayout;
    m_field = new CountedField(m_query, QStringLiteral("Dosya adı, etiket veya içerik (OCR)"),
                               kQueryLimit);
    m_field->setObjectName(QStringLiteral("mediaSearchQuery"));
    connect(m_field->field()->lineEdit(), &QLineEdit::returnPressed, this, [this] { search(); });
    queryRow->addWidget(m_field, 1);
    auto* go = new AppIconAction(
        AppIcons::kSearch, [] { return AppTokens::accentReadable(); }, [this] { search(); },
        QStringLiteral("Ara"));
    go->setObjectName(QStringLiteral("mediaSearchGo"));
    queryRow->addWidget(go, 0, Qt::AlignTop);
    column->addLayout(queryRow);

    m_progress = new LinearProgressBar(3);
    // The search brings one answer and no progress on the way, so the bar carries no value; only
    // its visibility changes.
    m_progress->setValue(std::nullopt);
    m_progress->hide();
    column->addWidget(m_progress);
    m_noResults = new QLabel(QStringLiteral("Sonuç bulunamadı."));
    m_noResults->setObjectName(QStringLiteral("mediaSearchNoResults"));
    m_noResults->hide();
    column->addWidget(m_noResults);
    // rebuild() empties and refills this layout, and hitCards() reads the cards back from it, so
    // no separate card list has to be kept in step.
    m_hits = new QVBoxLayout;
    m_hits->setSpacing(4);
    column->addLayout(m_hits);

    // A widget of its own, so that heading, counts, problems and the top margin disappear together
    // when there is no report.
    m_integritySection = new QWidget;
    m_integritySection->setObjectName(QStringLiteral("mediaIntegrity"));
    m_integrityColumn = new QVBoxLayout(m_integritySection);
    m_integrityColumn->setContentsMargins(0, 12, 0, 0);
    m_integritySection->hide();
    column->addWidget(m_integritySection);
    column->addStretch(1);

    auto* scaffold = new AppScreenScaffold(QStringLiteral("Dosya Ara"), makeTransparentScroll(content));
    scaffold->setShowBack(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);

    // Stays last: the coroutine starts running inside this call, and its rebuild() uses the
    // widgets made above.
    if (m_session.permissions().isGlobalAdmin()) {
        loadIntegrity();
    }
}

QString MediaSearchScreen::tagsText(const Json& tags) {
    if (tags.is_null()) {
        return QString();
    }
    if (tags.is_string()) {
        return QString::fromStdString(tags.get<std::string>());
    }
    if (tags.is_array()) {
        QStringList items;
        for (const Json& item : tags) {
            // Strings are taken as they are because dump() would keep their JSON quotes. The list
            // ["fatura", 2024] gives "fatura, 2024"; an empty list gives an empty text.
            items.append(item.is_string() ? QString::fromStdString(item.get<std::string>())
                                          : QString::fromStdString(item.dump()));
        }
        return items.join(u", "_qs);
    }
    return QString::fromStdString(tags.dump());
}

// A missing part adds no line, so the result can be empty, and rebuild() then leaves the label
// out. The tag "fatura" with the snippet "Toplam 120" gives two lines.
QString MediaSearchScreen::hitSubtitle(const MediaSearchHit& hit) {
    QStringList lines;
    const QString tags = tagsText(hit.tags);
    if (!tags.isEmpty()) {
        lines.append(u"Etiket: "_qs + tags);
    }
    if (hit.snippet && !hit.snippet->isEmpty()) {
        lines.append(*hit.snippet);
    }
    return lines.join(u'\n');
}

QCoro::Task<> MediaSearchScreen::search() {
    const QString text = m_query->text().trimmed();
    const std::optional<QString> business = m_session.selectedBusinessId();
    // Returns before the number goes up, so a blank query neither disturbs a running search nor
    // clears the hits on show.
    if (text.isEmpty() || !business) {
        co_return;
    }
    MountGuard guard(this);
    // The number is taken before the wait and kept in the coroutine. If search 2 starts while 1 is
    // pending, 1 comes back with mine == 1 against a generation of 2 and its answer is dropped.
    const uint64_t mine = ++m_searchGeneration;
    m_searching = true;
    rebuild();
    std::exception_ptr failure;
    std::vector<MediaSearchHit> hits;
    try {
        MediaService media(m_session);
        hits = co_await media.searchContent(*business, text);
    } catch (const std::exception&) {
        // Kept for later instead of being shown here, so the error of an overtaken search or a
        // closed page stays silent.
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    // Only the latest search speaks, and ends the progress bar.
    if (mine == m_searchGeneration) {
        m_searching = false;
        // A failure leaves m_results and m_searched untouched: earlier hits remain, and a failed
        // first search is not reported as one without results.
        if (failure) {
            showApiError(this, failure, QStringLiteral("Arama başarısız."));
        } else {
            m_results = std::move(hits);
            m_searched = true;
        }
    }
    // Also runs for an overtaken search, where it redraws the current state; the bar stays up
    // because m_searching is still true.
    rebuild();
}

// Independent of the search numbering. On failure m_integrity keeps its value, so a first load
// that fails leaves the section hidden.
QCoro::Task<> MediaSearchScreen::loadIntegrity() {
    MountGuard guard(this);
    try {
        MediaService media(m_session);
        MediaIntegrityReport report = co_await media.integrity();
        if (guard) {
            m_integrity = std::move(report);
            rebuild();
        }
    } catch (const std::exception&) {
        if (guard) {
            showApiError(this, std::current_exception(),
                         QStringLiteral("Bütünlük özeti alınamadı."));
        }
    }
}

// The id is taken by value: a rebuild() during the wait can remove the card whose callback passed
// it.
QCoro::Task<> MediaSearchScreen::openHit(QString fileId) {
    MountGuard guard(this);
    const std::optional<QString> address =
        co_await m_controller.getDownloadUrl(fileId, QPointer<QWidget>(this));
    if (!guard || !address) {
        co_return;
    }
    if (!ExternalUrlOpener::openWebLink(QUrl(*address))) {
        showCustomSnackBar(this, QStringLiteral("Link açılamadı."), true);
    }
}

QList<AppCard*> MediaSearchScreen::hitCards() const {
    QList<AppCard*> cards;
    for (int i = 0; i < m_hits->count(); ++i) {
        // Items without an AppCard are skipped; the order is that of m_results.
        if (auto* card = qobject_cast<AppCard*>(m_hits->itemAt(i)->widget())) {
            cards.append(card);
        }
    }
    return cards;
}

void MediaSearchScreen::rebuild() {
    m_progress->setVisible(m_searching);
    // m_searched keeps the text away before the first completed search, and m_searching while a
    // new one runs.
    m_noResults->setVisible(m_searched && m_results.empty() && !m_searching);
    clearLayout(m_hits);
    for (const MediaSearchHit& hit : m_results) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        line->addWidget(new ThemedGlyph(kDocument, 22, [] { return AppTokens::accentReadable(); }), 0,
                      Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(new ElidedLabel(hit.originalName.value_or(hit.fileId),
                                         AppTextStyles::cardTitle(), 1));
        const QString subtitle = hitSubtitle(hit);
        if (!subtitle.isEmpty()) {
            // With a snippet the label may take three lines, one more than for tags alone.
            auto* lines = new ElidedLabel(subtitle, AppTextStyles::bodySm(),
                                          hit.snippet && !hit.snippet->isEmpty() ? 3 : 2);
            lines->setObjectName(QStringLiteral("mediaHitSubtitle"));
            texts->addWidget(lines);
        }
        line->addLayout(texts, 1);
        // Copied for the callback, since `hit` refers into m_results, which the next search
        // replaces.
        const QString fileId = hit.fileId;
        auto* card = new AppCard(row, [this, fileId] { openHit(fileId); });
        card->setObjectName(QStringLiteral("mediaHit"));
        m_hits->addWidget(card);
    }

    // Cleared on each redraw, as a new search also comes through here and would otherwise repeat
    // the report's rows.
    clearLayout(m_integrityColumn);
    m_integritySection->setVisible(m_integrity.has_value());
    if (!m_integrity) {
        return;
    }
    m_integrityColumn->addWidget(new AppSectionHeader(QStringLiteral("Seafile Bütünlük Kontrolü")));
    const auto count = &TurkishFormat::integer;
    auto* counts = new ElidedLabel(u"Kontrol edilen: "_qs + count(m_integrity->checked) +
                                       u"  •  Sağlam: " + count(m_integrity->ok) +
                                       u"  •  Sorunlu: " + count(m_integrity->problems),
                                   AppTextStyles::bodyMd(), 2);
    counts->setObjectName(QStringLiteral("mediaIntegrityCounts"));
    m_integrityColumn->addWidget(new AppCard(counts));
    for (const MediaIntegrityProblem& problem : m_integrity->problemList) {
        // The file's name, or its id where the name is missing, stands on the first line; status
        // and message follow on the second.
        auto* box =
            new AppAlertBox(problem.originalName.value_or(problem.fileId) + u'\n' +
                                problem.statusLabel() + u": " + problem.message.value_or(QString()),
                            QColor::fromRgba(AppColors::kDanger));
        box->setObjectName(QStringLiteral("mediaIntegrityProblem"));
        m_integrityColumn->addWidget(box);
    }
}
