/*
 * Lays out a record as a card: the pending tag and header on top, then label and value lines
 * beside a column of actions, and the AI panel at the bottom. The body is built first and handed
 * to AppCard, after which the constructor picks the panel out of it. The static-style helpers
 * prepare what callers put into the content: the panel's data and the usual edit and delete
 * buttons.
 */
#include "widgets/records/record_card.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "util/date_format.h"
#include "config/app_tokens.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_info_row.h"
#include "widgets/app_primary_button.h"
#include "widgets/records/pending_tag.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

AppCardOptions cardOptions(const RecordCardContent& content) {
    AppCardOptions options;
    options.accent = content.accent;
    return options;
}

}  // namespace

// buildBody runs before the AppCard base exists, so it must work from the content alone and touch
// no member of the card. The panel is then looked up among the direct children of child(), which
// works only while buildBody creates it with the body as its parent; without AI data m_ai is null.
RecordCard::RecordCard(RecordCardContent content, QWidget* parent)
    : AppCard(buildBody(content), cardOptions(content), parent)
    , m_pending(content.pending)
    , m_ai(child()->findChild<AiInfoPanel*>(QString(), Qt::FindDirectChildrenOnly)) {
    setObjectName(QStringLiteral("recordCard"));
}

QWidget* RecordCard::buildBody(const RecordCardContent& content) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (content.pending) {
        column->addWidget(content.pending, 0, Qt::AlignLeft);
    }
    if (content.header) {
        column->addWidget(content.header);
    }

    auto* lines = new QVBoxLayout;
    lines->setSpacing(AppInfoRow::kSpacing * 2);
    // A copy, so the dates can be added after the caller's lines while the content stays
    // unchanged.
    QList<RecordCardContent::Line> shown = content.lines;
    if (content.createTime) {
        shown.append(
            {QStringLiteral("Oluşturma Tarihi"), dateFormatDetailed().format(*content.createTime)});
    }
    if (content.updateTime) {
        shown.append({QStringLiteral("Güncelleme Tarihi"),
                      dateFormatDetailed().format(*content.updateTime)});
    }
    for (const auto& [label, value] : shown) {
        // Made with their parent: a row born parentless carries window data
        // of its own until the layout adopts it.
        const auto color = content.valueColors.constFind(label);
        // Colours are looked up by label, so lines with the same label share one, and the date
        // lines can be coloured through their labels too. A label without an entry passes no
        // colour.
        lines->addWidget(new AppInfoRow(
            label, value,
            color == content.valueColors.cend() ? std::nullopt : std::optional<QColor>(*color),
            body));
    }
    // The stretch takes the spare height when the actions are taller, keeping the lines at the
    // top; the actions column does the same in the opposite case.
    lines->addStretch(1);

    auto* actions = new QVBoxLayout;
    actions->setSpacing(8);
    for (QWidget* action : content.actions) {
        actions->addWidget(action, 0, Qt::AlignRight);
    }
    actions->addStretch(1);

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addLayout(lines, 1);
    row->addLayout(actions, 0);
    // Until this call the nested layouts have no widget above them; here the action widgets become
    // children of the body.
    column->addLayout(row);

    if (content.ai) {
        auto* panel = new AiInfoPanel(*content.ai, body);
        panel->setObjectName(QStringLiteral("recordCardAi"));
        column->addWidget(panel);
    }
    return body;
}

// Gives nothing, and so no panel, when both texts are absent and the record is not marked
// processed. An unset flag counts as false here, but is passed on unset when a text is present; a
// processed record without texts still gets its panel.
std::optional<AiInfoPanelOptions> RecordCard::aiData(const std::optional<QString>& description,
                                                     const std::optional<QString>& comment,
                                                     const std::optional<bool>& processed) {
    if (!AiInfoPanel::isPresent(description) && !AiInfoPanel::isPresent(comment) &&
        !processed.value_or(false)) {
        return std::nullopt;
    }
    AiInfoPanelOptions options;
    options.aiDescription = description;
    options.aiComment = comment;
    options.aiProcessed = processed;
    return options;
}

AppButton* RecordCard::deleteButton(ButtonAction onPressed) {
    auto* button = new AppDangerButton(QStringLiteral("Sil"), AppIcons::glyph(u"delete"),
                                       std::move(onPressed));
    button->setObjectName(QStringLiteral("deleteButton"));
    return button;
}

AppButton* RecordCard::editButton(ButtonAction onPressed) {
    auto* button =
        new AppPrimaryButton(QStringLiteral("Güncelle"), AppIcons::kEdit, std::move(onPressed));
    button->setObjectName(QStringLiteral("editButton"));
    return button;
}

// An empty callback leaves its button out, so a caller hides an action by passing none. The
// leading stretch pushes the icons to the right, delete before edit. The prefix keeps object names
// apart: "note" gives "noteDelete" and "noteEdit". The layout is returned without a parent, so the
// caller has to add it to one.
QHBoxLayout* RecordCard::iconActions(const QString& namePrefix, std::function<void()> onEdit,
                                     std::function<void()> onDelete) {
    auto* actions = new QHBoxLayout;
    actions->setSpacing(4);
    actions->addStretch(1);
    if (onDelete) {
        auto* remove = new AppIconAction(
            AppIcons::kDelete, [] { return QColor::fromRgba(AppColors::kDanger); },
            std::move(onDelete), QStringLiteral("Sil"));
        remove->setObjectName(namePrefix + QStringLiteral("Delete"));
        actions->addWidget(remove);
    }
    if (onEdit) {
        auto* edit = new AppIconAction(
            AppIcons::kEdit, [] { return AppTokens::accentReadable(); }, std::move(onEdit),
            QStringLiteral("Düzenle"));
        edit->setObjectName(namePrefix + QStringLiteral("Edit"));
        actions->addWidget(edit);
    }
    return actions;
}
