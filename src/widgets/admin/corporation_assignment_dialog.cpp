/*
 * Shows a check box per offered corporation and keeps the ticked ones in m_selectedList, which
 * starts as the list handed in. Whenever the offered list changes, rebuild() makes the boxes anew
 * and ticks them from m_selectedList, so choices survive the change. The save button closes with
 * that list, and ask() turns the result into an optional for the caller.
 */
#include "widgets/admin/corporation_assignment_dialog.h"

#include "util/layout_sizes.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/app_primary_button.h"
#include "widgets/dialog_host.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A free function, since the base constructor takes this widget before the dialog's own members
// exist.
QWidget* makeCorporationLines() {
    auto* lines = new QWidget;
    lines->setObjectName(QStringLiteral("corporationLines"));
    auto* column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    return lines;
}

}  // namespace

CorporationAssignmentDialog::CorporationAssignmentDialog(std::vector<Corporation> present,
                                                         const RxList<Corporation>& offered,
                                                         QWidget* parent)
    : AlertDialog(QStringLiteral("Şirket Yetkileri"), makeCorporationLines(), parent)
    , m_selectedList(std::move(present)) {
    setObjectName(QStringLiteral("corporationAssignmentDialog"));
    // The layout is fetched back by object name, which must stay the same as in
    // makeCorporationLines; otherwise findChild returns null and the call to layout() fails.
    m_lines = qobject_cast<QVBoxLayout*>(
        panel()->findChild<QWidget*>(QStringLiteral("corporationLines"))->layout());
    rebuild(offered.items());
    offered.subscribe(this, [this](const std::vector<Corporation>& items) { rebuild(items); });

    QPushButton* cancel = textButton(QStringLiteral("İptal"));
    cancel->setObjectName(QStringLiteral("corporationAssignmentCancel"));
    addAction(cancel);
    // The list is read at the click, not when the button is made, so it holds the latest ticks.
    auto* save = new AppPrimaryButton(QStringLiteral("Kaydet"), std::nullopt,
                                      [this] { dismiss(QVariant::fromValue(m_selectedList)); });
    save->setObjectName(QStringLiteral("corporationAssignmentSave"));
    addButton(save);
}

void CorporationAssignmentDialog::rebuild(const std::vector<Corporation>& offered) {
    clearLayout(m_lines);
    // Selected corporations that are not on offer get no box but stay in m_selectedList, and so
    // are saved too.
    for (const Corporation& corporation : offered) {
        QString name = corporation.name && !corporation.name->isEmpty()
                           ? *corporation.name
                           : QStringLiteral("İsimsiz Şirket");
        // A check box reads a single ampersand as a shortcut mark, so "A & B" is passed as "A &&
        // B" to show as written.
        auto* box = new QCheckBox(name.replace(QLatin1Char('&'), QStringLiteral("&&")));
        box->setObjectName(QStringLiteral("corporation_") + corporation.id.value_or(QString()));
        // Set before the signal is connected, so the initial tick does not run setTicked.
        box->setChecked(std::find(m_selectedList.begin(), m_selectedList.end(), corporation) !=
                        m_selectedList.end());
        // The corporation is captured by copy, as the offered list may change while the box lives.
        connect(box, &QCheckBox::toggled, this,
                [this, corporation](bool ticked) { setTicked(corporation, ticked); });
        m_lines->addWidget(box);
    }
    relayout();
}

void CorporationAssignmentDialog::setTicked(const Corporation& corporation, bool ticked) {
    const auto found = std::find(m_selectedList.begin(), m_selectedList.end(), corporation);
    // Adding only when absent keeps duplicates out. With A and B selected, unticking A and ticking
    // it again gives B, A.
    if (ticked && found == m_selectedList.end()) {
        m_selectedList.push_back(corporation);
    } else if (!ticked && found != m_selectedList.end()) {
        m_selectedList.erase(found);
    }
}

// Gives null when no box carries that id.
QCheckBox* CorporationAssignmentDialog::checkBoxFor(const QString& corporationId) const {
    return panel()->findChild<QCheckBox*>(QStringLiteral("corporation_") + corporationId);
}

QCoro::Task<std::optional<std::vector<Corporation>>> CorporationAssignmentDialog::ask(
    QWidget* context, std::vector<Corporation> present, const RxList<Corporation>& offered) {
    auto* dialog = new CorporationAssignmentDialog(std::move(present), offered);
    // As wide as getSuitableWidth of the window, and inside it.
    dialog->setMaximumPanelSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    dialog->setPanelWidthRule([](int window) { return int(getSuitableWidth(window)); });
    const QVariant answer = co_await DialogHost::open(context, dialog);
    // Only the save button yields this type. Saving with nothing ticked answers an empty list,
    // which callers must keep apart from nullopt, the answer when the dialog was closed without
    // saving.
    if (answer.metaType() != QMetaType::fromType<std::vector<Corporation>>()) {
        co_return std::nullopt;
    }
    co_return answer.value<std::vector<Corporation>>();
}
