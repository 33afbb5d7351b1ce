#pragma once

#include "widgets/ai_info_panel.h"
#include "widgets/app_card.h"
#include "widgets/button_action.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

#include "util/date_time.h"

class AppButton;
class QHBoxLayout;
class PendingTag;

// What a record card shows, from the top: the pending tag, the header (when
// given), then a row with the record's "label: value" lines at the left and
// its buttons stacked at the right, then the read-only AI panel when the
// record has AI data.
struct RecordCardContent {
    using Line = QPair<QString, std::optional<QString>>;

    PendingTag* pending = nullptr;
    QWidget* header = nullptr;
    QList<Line> lines{};
    // The colour of a line's value, by its label; the others take the theme's.
    QHash<QString, QColor> valueColors{};
    // "Oluşturma Tarihi" and "Güncelleme Tarihi" follow the lines, each only
    // when set, in the detailed date format.
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    QList<QWidget*> actions{};
    std::optional<AiInfoPanelOptions> ai{};
    // The strip down the card's left edge (none: no strip).
    std::optional<QColor> accent{};
};

// The card of one record in a record list.
class RecordCard : public AppCard {
    Q_OBJECT

public:
    explicit RecordCard(RecordCardContent content, QWidget* parent = nullptr);

    PendingTag* pendingTag() const { return m_pending; }
    AiInfoPanel* aiPanel() const { return m_ai; }

    // The AI panel of a record with AI data (a description or a comment that
    // is not blank, or processed), read-only; none otherwise.
    // The buttons most cards carry: "Sil" (danger, bin icon) and "Güncelle"
    // (primary, pen icon).
    static AppButton* deleteButton(ButtonAction onPressed);
    static AppButton* editButton(ButtonAction onPressed);
    // The compact form of the two: a right-aligned row of a red bin ("Sil")
    // and a pen ("Düzenle") icon, each only when its action is given, named
    // `<prefix>Delete` and `<prefix>Edit`.
    static QHBoxLayout* iconActions(const QString& namePrefix, std::function<void()> onEdit,
                                    std::function<void()> onDelete);

    static std::optional<AiInfoPanelOptions> aiData(const std::optional<QString>& description,
                                                    const std::optional<QString>& comment,
                                                    const std::optional<bool>& processed);

private:
    static QWidget* buildBody(const RecordCardContent& content);

    PendingTag* m_pending = nullptr;
    AiInfoPanel* m_ai = nullptr;
};
