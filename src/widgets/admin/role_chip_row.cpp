/*
 * Builds one chip per choice and keeps the ticks in step with m_selected. m_chips and m_choices
 * run in parallel, so an index means the same choice in both.
 */
#include "widgets/admin/role_chip_row.h"

#include "widgets/app_choice_chip.h"

RoleChipRow::RoleChipRow(std::vector<Choice> choices, std::optional<QString> selected,
                         OnChange onChange, QWidget* parent)
    : FlowRow(8, parent)
    , m_choices(std::move(choices))
    , m_selected(std::move(selected))
    , m_onChange(std::move(onChange)) {
    for (size_t i = 0; i < m_choices.size(); ++i) {
        auto* chip = new AppChoiceChip(m_choices[i].first, m_choices[i].second == m_selected);
        chip->setObjectName(QStringLiteral("roleChip_") + m_choices[i].first);
        // `clicked` comes only from the user; the setChecked() calls in choose() don't emit it, so
        // they can't lead back here.
        connect(chip, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        m_chips.push_back(chip);
        addWidget(chip);
    }
}

AppChoiceChip* RoleChipRow::chipFor(const QString& label) const {
    for (size_t i = 0; i < m_choices.size(); ++i) {
        if (m_choices[i].first == label) {
            return m_chips[i];
        }
    }
    return nullptr;
}

void RoleChipRow::choose(size_t index) {
    const bool changed = m_choices[index].second != m_selected;
    m_selected = m_choices[index].second;
    // A checkable chip unticks itself when tapped again: the chosen one stays.
    for (size_t i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setChecked(m_choices[i].second == m_selected);
    }
    // Reported last, when the selection and the ticks already agree.
    if (changed && m_onChange) {
        m_onChange(m_selected);
    }
}
