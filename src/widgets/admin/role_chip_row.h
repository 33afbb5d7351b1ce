#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "widgets/admin/flow_row.h"

class AppChoiceChip;

// Choice chips of which exactly one is chosen: the first offers no role, the
// others one role each. Tapping an unchosen chip chooses it and reports its
// role; tapping the chosen one changes nothing.
class RoleChipRow : public FlowRow {
    Q_OBJECT

public:
    // Each choice: its label and its role (nothing for "no role").
    using Choice = std::pair<QString, std::optional<QString>>;
    using OnChange = std::function<void(std::optional<QString>)>;

    RoleChipRow(std::vector<Choice> choices, std::optional<QString> selected, OnChange onChange,
                QWidget* parent = nullptr);

    std::optional<QString> selected() const { return m_selected; }
    AppChoiceChip* chipFor(const QString& label) const;

private:
    void choose(size_t index);

    std::vector<Choice> m_choices;
    std::vector<AppChoiceChip*> m_chips;
    std::optional<QString> m_selected;
    OnChange m_onChange;
};
