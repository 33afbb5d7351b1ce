/*
 * Builds the small pieces the project pages share and the dialog that shows access data. The
 * Markdown block measures its text at a given width and asks for a new layout when the width or
 * the document size changes. The credentials dialog builds its plain rows once, but its password
 * line again at each change of state: showPassword reads m_revealed, m_reveal and m_loading, and
 * reveal moves the last two steps along, from mask to loader to password or back to the mask.
 */
#include "widgets/projects/project_views.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <QVBoxLayout>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "models/projects/project_records.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_tag_badge.h"
#include "widgets/core/glyph_icon.h"
#include "widgets/core/themed_label.h"
#include "widgets/dialog_host.h"
#include "widgets/orbit_loader.h"
#include "widgets/snack_bars.h"
#include "widgets/theme_events.h"

namespace {

constexpr char32_t kProjectCopyIcon = 0xE14D;  // content_copy

ThemedLabel* projectCredentialLabel(const QString& text) {
    auto* label = new ThemedLabel(text, [] {
        return AppTextStyles::bodyMd().withWeight(700).withColor(AppTokens::textPrimary());
    });
    // One width for every label, so the values of all rows start at the same x.
    label->setFixedWidth(ProjectCredentialsDialog::kLabelWidth);
    return label;
}

QLabel* projectCredentialValue(const QString& text, const char* name) {
    auto* value = new QLabel(text);
    value->setObjectName(QLatin1String(name));
    // QLabel would otherwise detect rich text by itself: a value such as "<b>x</b>" must appear
    // with its tags, not as a bold x.
    value->setTextFormat(Qt::PlainText);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setWordWrap(true);
    return value;
}

AppIconAction* projectCopyButton(std::function<void()> onPressed) {
    auto* copy = new AppIconAction(
        kProjectCopyIcon, [] { return AppTokens::accentReadable(); }, std::move(onPressed),
        QStringLiteral("Kopyala"));
    copy->setObjectName(QStringLiteral("projectCredentialCopy"));
    return copy;
}

}  // namespace

std::vector<FilterParam> projectFilter(const QString& projectId) {
    return {FilterParam{"projectId", "equal", {Json(projectId.toStdString())}}};
}

// Only the start of a line is cut, so marks further on stay: "# \n- Web shop - new" skips the
// first line, which is empty once cut, and gives "Web shop - new". A leading minus goes too, so
// "-5 items" becomes "5 items".
std::optional<QString> projectSubtitle(const std::optional<QString>& description) {
    if (!description) {
        return std::nullopt;
    }
    static const QRegularExpression lead(QStringLiteral("^[#>*\\-\\s]+"));
    for (const QString& line : description->split(u'\n')) {
        QString cleaned = line;
        cleaned.remove(lead);
        cleaned = cleaned.trimmed();
        if (!cleaned.isEmpty()) {
            return cleaned;
        }
    }
    return std::nullopt;
}

AppTagBadge* projectStatusTag(const std::optional<QString>& status) {
    // A missing status compares unequal to the archived one, so it takes the teal branch.
    const bool archived = status == ProjectStatus::kArchived;
    auto* tag = new AppTagBadge(ProjectStatus::label(status),
                                QColor::fromRgba(archived ? AppColors::kWarning : AppColors::kTeal));
    tag->setObjectName(QStringLiteral("projectStatusTag"));
    return tag;
}

ProjectMarkdownBlock::ProjectMarkdownBlock(const QString& markdown, QWidget* parent)
    : MarkdownView(markdown, parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // New text or a changed layout alters the height this block needs, so the parent layout is
    // told to ask for it again.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateGeometry(); });
}

// Measures a clone, since setting the text width on the live document would lay it out again and
// fire documentSizeChanged, which asks for yet another measurement. The width is held at 1 or more
// because a text width of -1 means no wrapping to QTextDocument. At width 300 with a 1 pixel frame
// the text gets 298; a text height of 120.3 is rounded up to 121 and returned as 123.
int ProjectMarkdownBlock::heightForWidth(int width) const {
    std::unique_ptr<QTextDocument> measured(document()->clone());
    measured->setTextWidth(std::max(1, width - 2 * frameWidth()));
    return int(std::ceil(measured->size().height())) + 2 * frameWidth();
}

QSize ProjectMarkdownBlock::sizeHint() const {
    // A block still narrower than 200 is measured at 200, so that a tiny early width does not
    // yield a huge height.
    const int width = std::max(this->width(), 200);
    return {width, heightForWidth(width)};
}

void ProjectMarkdownBlock::resizeEvent(QResizeEvent* event) {
    MarkdownView::resizeEvent(event);
    // A change of height alone is the layout's answer to heightForWidth; asking again then would
    // only repeat the work.
    if (event->oldSize().width() != event->size().width()) {
        updateGeometry();
    }
}

// Delegates so that the new content widget has a name: it goes to AlertDialog and is also filled
// in the constructor below.
ProjectCredentialsDialog::ProjectCredentialsDialog(const QString& title,
                                                   const QList<ProjectCredentialRow>& rows,
                                                   bool hasPassword, ProjectReveal reveal,
                                                   QWidget* parent)
    : ProjectCredentialsDialog(new QWidget, title, rows, hasPassword, std::move(reveal), parent) {}

ProjectCredentialsDialog::ProjectCredentialsDialog(QWidget* content, const QString& title,
                                                   const QList<ProjectCredentialRow>& rows,
                                                   bool hasPassword, ProjectReveal reveal,
                                                   QWidget* parent)
    : AlertDialog(title, content, parent), m_reveal(std::move(reveal)) {
    setObjectName(QStringLiteral("projectCredentialsDialog"));
    // Only the width is capped; the height follows the rows.
    setMaximumPanelSize(QSize(kWidth, QWIDGETSIZE_MAX));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (const ProjectCredentialRow& row : rows) {
        if (!row.value || row.value->isEmpty()) {
            continue;
        }
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("projectCredentialRow"));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(projectCredentialLabel(row.label), 0, Qt::AlignVCenter);
        layout->addWidget(projectCredentialValue(*row.value, "projectCredentialValue"), 1);
        // The button's callback keeps its own copy, because the rows belong to the caller and may
        // be gone when it is pressed.
        const QString value = *row.value;
        layout->addWidget(projectCopyButton([this, value] { copy(value); }), 0, Qt::AlignVCenter);
        column->addWidget(line);
    }
    // Without a stored password m_passwordRow stays null, which changeEvent checks before it
    // rebuilds the line.
    if (hasPassword) {
        m_passwordLine = new QWidget;
        m_passwordLine->setObjectName(QStringLiteral("projectPasswordLine"));
        m_passwordRow = new QHBoxLayout(m_passwordLine);
        m_passwordRow->setContentsMargins(0, 0, 0, 0);
        m_passwordRow->setSpacing(8);
        column->addWidget(m_passwordLine);
        showPassword();
    }
    auto* close =
        new AppSecondaryButton(QStringLiteral("Kapat"), std::nullopt, [this] { dismiss(); });
    close->setObjectName(QStringLiteral("projectCredentialsClose"));
    addButton(close);
}

// Rebuilds the whole line from the current state, the first match winning: a revealed password,
// then a mask alone when there is no reveal, then mask and loader while a request runs, then mask
// and "Göster". Whoever changes m_revealed or m_loading must call this afterwards.
void ProjectCredentialsDialog::showPassword() {
    clearLayout(m_passwordRow);
    m_passwordRow->addWidget(projectCredentialLabel(QStringLiteral("Şifre")), 0, Qt::AlignVCenter);
    if (m_revealed) {
        const QString password = *m_revealed;
        // A password that came back empty is still revealed: it shows the placeholder and gets no
        // copy button, so the placeholder cannot be copied as if it were the password.
        if (password.isEmpty()) {
            m_passwordRow->addWidget(projectCredentialValue(kEmptyPassword, "projectPasswordValue"),
                                     1);
        } else {
            m_passwordRow->addWidget(projectCredentialValue(password, "projectPasswordValue"), 1);
            m_passwordRow->addWidget(projectCopyButton([this, password] { copy(password); }), 0,
                                     Qt::AlignVCenter);
        }
        return;
    }
    // The mask is a fixed text, so its length tells nothing about the password's.
    m_passwordRow->addWidget(projectCredentialValue(kMask, "projectPasswordValue"), 1);
    if (!m_reveal) {
        return;
    }
    if (m_loading) {
        auto* progress = new OrbitLoader(18);
        progress->setObjectName(QStringLiteral("projectPasswordLoading"));
        m_passwordRow->addWidget(progress, 0, Qt::AlignVCenter);
        return;
    }
    auto* show = new QPushButton(QStringLiteral("Göster"));
    show->setObjectName(QStringLiteral("projectPasswordShow"));
    show->setProperty("variant", QStringLiteral("text"));
    show->setCursor(Qt::PointingHandCursor);
    show->setIcon(glyphIcon(AppIcons::kVisibility, 18, AppTokens::accentReadable()));
    connect(show, &QPushButton::clicked, this, [this] { reveal(); });
    m_passwordRow->addWidget(show, 0, Qt::AlignVCenter);
}

// A rebuild loses nothing, as the state lives in members: a theme change during a request shows
// the loader again, and a revealed password stays visible.
void ProjectCredentialsDialog::changeEvent(QEvent* event) {
    AlertDialog::changeEvent(event);
    // The "Göster" glyph is drawn in the theme's colour when the row is built.
    if (isPaletteChange(event) && m_passwordRow) {
        showPassword();
    }
}

// Does nothing without a reveal or while a request runs, so a second call cannot start a parallel
// one. On failure m_revealed is left as it was and the button returns, ready for another try.
QCoro::Task<> ProjectCredentialsDialog::reveal() {
    if (!m_reveal || m_loading) {
        co_return;
    }
    // The dialog may be destroyed while the request is awaited; no member may be touched after the
    // await until this pointer has been checked.
    QPointer<ProjectCredentialsDialog> self(this);
    m_loading = true;
    showPassword();
    std::optional<QString> revealed;
    std::exception_ptr failure;
    try {
        QCoro::Task<QString> asking = m_reveal();
        revealed = co_await asking;
    } catch (...) {
        // Kept rather than reported here, so that one check of the dialog covers both outcomes.
        // Calling m_reveal is inside the try as well, since it may throw before there is a task to
        // await.
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (revealed) {
        m_revealed = std::move(revealed);
    } else {
        showApiError(this, failure, QStringLiteral("Şifre alınamadı."));
    }
    // Cleared before the rebuild; otherwise a failed request would leave the loader in place of
    // the button.
    m_loading = false;
    showPassword();
}

void ProjectCredentialsDialog::copy(const QString& value) {
    QGuiApplication::clipboard()->setText(value);
    showCustomSnackBar(this, QStringLiteral("Panoya kopyalandı."));
}

QCoro::Task<> showProjectCredentialsDialog(QWidget* context, QList<ProjectCredentialRow> rows,
                                           bool hasPassword, ProjectReveal reveal, QString title) {
    auto* dialog = new ProjectCredentialsDialog(title, rows, hasPassword, std::move(reveal));
    co_await DialogHost::open(context, dialog);
}
