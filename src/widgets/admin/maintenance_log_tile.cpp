/*
 * Lays out one run of a job as a card whose head stays in view and whose details open and close on
 * a left press. The order of construction matters: buildHead() sets the row that later takes the
 * arrow, and buildDetails() finds out whether there is anything to open, which decides if an arrow
 * is made. The log is read only during construction, so a tile does not follow later changes to
 * it. After that, setExpanded() alone changes the open state.
 */
#include "widgets/admin/maintenance_log_tile.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "models/core/run_status.h"
#include "util/turkish_format.h"
#include "widgets/admin/maintenance_task_card.h"
#include "widgets/admin/padded_card_options.h"
#include "widgets/app_card.h"
#include "widgets/app_info_row.h"
#include "widgets/app_tag_badge.h"
#include "widgets/apply_text_style.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/elided_label.h"
#include "widgets/surface_box.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// Puts a heading over a framed text. `error` changes only the border colour and the object name,
// which tells the two streams apart.
QWidget* logOutputBlock(const QString& title, const QString& text, bool error) {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new ElidedLabel(title, AppTextStyles::labelKey(), 1));
    // The frame and the text follow a switch of the theme.
    auto* frame = new SurfaceBox([error] {
        return SurfaceBox::outlined(
            AppTokens::formFieldBg(),
            error ? QColor::fromRgba(AppColors::kDanger) : AppTokens::border(), 1, 6);
    });
    auto* inside = new QVBoxLayout(frame);
    inside->setContentsMargins(8, 8, 8, 8);
    auto* output = new QLabel(text);
    output->setObjectName(error ? QStringLiteral("logStderr") : QStringLiteral("logStdout"));
    // A QLabel guesses the format by default and could render output containing tags as rich text;
    // plain text shows it character for character.
    output->setTextFormat(Qt::PlainText);
    output->setWordWrap(true);
    output->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(11);
    applyTextStyle(output, AppTextStyle::toned(mono, AppTextTone::Primary));
    inside->addWidget(output);
    column->addWidget(frame);
    return block;
}

// Missing and empty text both count as absent; text made only of spaces or line breaks counts as
// present.
bool logPresent(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

}  // namespace

// The match is exact and case-sensitive. A missing status equals neither text, so it gets amber
// like any other value.
QColor MaintenanceLogTile::statusColor(const std::optional<QString>& status) {
    if (status == u"SUCCESS") {
        return QColor::fromRgba(AppColors::kSuccess);
    }
    if (status == u"FAILED") {
        return QColor::fromRgba(AppColors::kDanger);
    }
    return QColor::fromRgba(AppColors::kAmber);
}

// A run of 12300 ms is divided to 12.3 and written with one decimal. Only the presence of a
// duration is tested, so 0 ms is still shown, while a missing one drops the whole "·" part. A
// missing user becomes "?".
QString MaintenanceLogTile::triggerLine(const MaintenanceLog& log) {
    QString line = log.triggeredBy.value_or(QStringLiteral("?")) + u" tarafından tetiklendi";
    if (log.durationMs) {
        line += u" · " + TurkishFormat::number(double(*log.durationMs) / 1000.0, 1) + u"sn";
    }
    return line;
}

MaintenanceLogTile::MaintenanceLogTile(const MaintenanceLog& log, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("maintenanceLogTile"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_head = buildHead(log);
    column->addWidget(m_head);
    m_details = buildDetails(log);
    // Matches the initial m_expanded of false, so the tile starts collapsed without a call to
    // setExpanded().
    m_details->hide();
    column->addWidget(m_details);
    // Reliable only after buildDetails() has run, as that is where the flag is set.
    if (m_hasDetails) {
        // Tells that the tile opens, as the expansion tiles' arrow does.
        m_arrow = new ThemedGlyph(AppIcons::kExpandMore, 20, [this] {
            return m_expanded ? AppTokens::accentReadable() : AppTokens::textSecondary();
        });
        m_arrow->setObjectName(QStringLiteral("logExpandArrow"));
        // Appended after the start time, which takes all the spare width, so the arrow ends up at
        // the right edge.
        m_headRow->addWidget(m_arrow, 0, Qt::AlignVCenter);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new AppCard(content, paddedCardOptions(QMargins(14, 10, 14, 10), QMargins())));
    setCursor(Qt::PointingHandCursor);
}

// Besides returning the head, it stores the status tag, both labels and the row, which the
// accessors and the constructor use afterwards.
QWidget* MaintenanceLogTile::buildHead(const MaintenanceLog& log) {
    auto* head = new QWidget;
    auto* column = new QVBoxLayout(head);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_status = new AppTagBadge(runStatusLabel(log.status), statusColor(log.status));
    row->addWidget(m_status);
    // Uses the job card's formatting, so times read the same in both places and a missing start
    // gives "—".
    m_start = new ElidedLabel(MaintenanceTaskCard::shownTime(log.startTime),
                              AppTextStyles::bodyMd().withWeight(600), 1);
    row->addWidget(m_start, 1);
    m_headRow = row;
    column->addLayout(row);
    m_trigger = new ElidedLabel(triggerLine(log), AppTextStyles::caption(), 1);
    column->addWidget(m_trigger);
    return head;
}

// Adds a block for each piece of information the log has and sets m_hasDetails as a side effect.
// With none of them it returns an empty widget, never null, so callers can use m_details
// unchecked.
QWidget* MaintenanceLogTile::buildDetails(const MaintenanceLog& log) {
    auto* details = new QWidget;
    details->setObjectName(QStringLiteral("logDetails"));
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (logPresent(log.errorMessage)) {
        column->addWidget(new AppInfoRow(QStringLiteral("Hata"), log.errorMessage,
                                         QColor::fromRgba(AppColors::kDanger)));
        m_hasDetails = true;
    }
    // Tests whether there is a code, not its value: a run that ended with 0 and printed nothing
    // still has details to open.
    if (log.exitCode) {
        column->addWidget(
            new AppInfoRow(QStringLiteral("Çıkış Kodu"), QString::number(*log.exitCode)));
        m_hasDetails = true;
    }
    if (logPresent(log.stdoutText)) {
        column->addWidget(logOutputBlock(QStringLiteral("stdout"), *log.stdoutText, false));
        m_hasDetails = true;
    }
    if (logPresent(log.stderrText)) {
        column->addWidget(logOutputBlock(QStringLiteral("stderr"), *log.stderrText, true));
        m_hasDetails = true;
    }
    return details;
}

// The flag follows the argument even for a tile without details, but then the block stays hidden
// and there is no arrow to turn, hence the null check.
void MaintenanceLogTile::setExpanded(bool expanded) {
    m_expanded = expanded;
    m_details->setVisible(expanded && m_hasDetails);
    if (m_arrow) {
        m_arrow->setGlyph(expanded ? AppIcons::kExpandLess : AppIcons::kExpandMore);
        m_arrow->setColor(expanded ? AppTokens::accentReadable() : AppTokens::textSecondary());
    }
}

void MaintenanceLogTile::mousePressEvent(QMouseEvent* event) {
    // The output blocks take their own presses (for selecting text).
    if (event->button() == Qt::LeftButton) {
        setExpanded(!m_expanded);
    }
    // The base class ignores the event, so the press also travels on to the parent widget.
    QWidget::mousePressEvent(event);
}

QString MaintenanceLogTile::startText() const {
    return m_start->text();
}

QString MaintenanceLogTile::triggerText() const {
    return m_trigger->text();
}
