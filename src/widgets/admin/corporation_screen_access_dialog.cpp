/*
 * Lets the user choose which of the offered screens are switched on, and answers with the chosen
 * keys. ask() opens the dialog and waits; each toggle edits m_selectedKeys, which the save button
 * hands over. The check boxes are tied to their keys by object name, so buildList and checkBoxFor
 * must form that name alike.
 */
#include "widgets/admin/corporation_screen_access_dialog.h"

#include "config/corporation_screens.h"
#include "util/layout_sizes.h"
#include "widgets/app_primary_button.h"
#include "widgets/dialog_host.h"

#include <QCheckBox>
#include <QPointer>
#include <QVBoxLayout>

CorporationScreenAccessDialog::CorporationScreenAccessDialog(QStringList screenKeys,
                                                             QStringList enabledKeys,
                                                             QWidget* parent)
    : AlertDialog(QStringLiteral("Ekran Yetkileri"), buildList(screenKeys, enabledKeys), parent)
    , m_selectedKeys(enabledKeys) {
    setObjectName(QStringLiteral("screenAccessDialog"));
    // buildList has already ticked the boxes, so connecting only now keeps those first ticks from
    // reaching the handler.
    for (const QString& key : screenKeys) {
        QCheckBox* box = checkBoxFor(key);
        connect(box, &QCheckBox::toggled, this, [this, key](bool ticked) {
            // The list starts as a copy of enabledKeys and holds no key twice through ticking.
            // With a and b enabled, unticking a and ticking it again gives b, a. An enabled key
            // that was not offered has no box and stays in the list.
            if (ticked && !m_selectedKeys.contains(key)) {
                m_selectedKeys.append(key);
            } else if (!ticked) {
                m_selectedKeys.removeAll(key);
            }
        });
    }
    QPushButton* cancel = textButton(QStringLiteral("İptal"));
    cancel->setObjectName(QStringLiteral("screenAccessCancel"));
    addAction(cancel);
    auto* save = new AppPrimaryButton(QStringLiteral("Kaydet"), std::nullopt,
                                      [this] { dismiss(m_selectedKeys); });
    save->setObjectName(QStringLiteral("screenAccessSave"));
    addButton(save);
}

// Static because it runs while the base class is being constructed, before m_selectedKeys exists.
QWidget* CorporationScreenAccessDialog::buildList(const QStringList& screenKeys,
                                                  const QStringList& enabledKeys) {
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const QString& key : screenKeys) {
        // "&" would mark a shortcut letter ("Varlık & Stok").
        QString label = CorporationScreens::label(key);
        // A key without a label is still offered, under its own name.
        if (label.isEmpty()) {
            label = key;
        }
        auto* box = new QCheckBox(label.replace(QLatin1Char('&'), QStringLiteral("&&")));
        box->setObjectName(QStringLiteral("screen_") + key);
        box->setChecked(enabledKeys.contains(key));
        column->addWidget(box);
    }
    return list;
}

// Gives null for a key that was not offered.
QCheckBox* CorporationScreenAccessDialog::checkBoxFor(const QString& key) const {
    return panel()->findChild<QCheckBox*>(QStringLiteral("screen_") + key);
}

QCoro::Task<std::optional<QStringList>> CorporationScreenAccessDialog::ask(
    QWidget* context, QStringList screenKeys, QStringList enabledKeys) {
    auto* dialog = new CorporationScreenAccessDialog(std::move(screenKeys), std::move(enabledKeys));
    // As wide as getSuitableWidth of the window, and inside it.
    dialog->setMaximumPanelSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    dialog->setPanelWidthRule([](int window) { return int(getSuitableWidth(window)); });
    const QVariant result = co_await DialogHost::open(context, dialog);
    // The type is tested, not the length: an empty list is a real answer, all screens off, while
    // another type means nothing was saved.
    if (result.metaType() != QMetaType::fromType<QStringList>()) {
        co_return std::nullopt;
    }
    co_return result.toStringList();
}
