/*
 * Fills a combo box from an observed site list and remembers the choice by id, not by index. Each
 * change of the list rebuilds the entries and then restores the remembered id. The list is held by
 * reference and must outlive the field.
 */
#include "widgets/cms/site_choice_field.h"

#include <QComboBox>
#include <QSignalBlocker>

SiteChoiceField::SiteChoiceField(const RxList<SiteConfig>& sites, QWidget* parent)
    : AppDropdownField(QStringLiteral("Web Sitesi"), {}, parent), m_sites(sites) {
    refill();
    m_sites.subscribe(this, [this] { refill(); });
    // QComboBox emits activated for user picks only, so setting the index from code never leads to
    // chosen().
    connect(comboBox(), &QComboBox::activated, this, [this](int index) {
        const QString id = comboBox()->itemData(index).toString();
        m_selected = id;
        Q_EMIT chosen(id);
    });
}

QString SiteChoiceField::siteLabel(const SiteConfig& site) {
    if (site.siteName) {
        return *site.siteName;
    }
    return site.siteUrl.value_or(QString());
}

void SiteChoiceField::refill() {
    QSignalBlocker blocker(comboBox());
    comboBox()->clear();
    for (const SiteConfig& site : m_sites.items()) {
        comboBox()->addItem(siteLabel(site), site.id.value_or(QString()));
    }
    // An id that is no longer listed gives -1 and shows nothing, but m_selected keeps it, so the
    // choice reappears if the site comes back.
    comboBox()->setCurrentIndex(m_selected ? indexOf(*m_selected) : -1);
}

void SiteChoiceField::select(std::optional<QString> id) {
    m_selected = std::move(id);
    QSignalBlocker blocker(comboBox());
    comboBox()->setCurrentIndex(m_selected ? indexOf(*m_selected) : -1);
}

int SiteChoiceField::indexOf(const QString& id) const {
    return comboBox()->findData(id);
}

std::optional<QString> SiteChoiceField::onlySiteId() const {
    if (m_sites.size() != 1) {
        return std::nullopt;
    }
    return m_sites.at(0).id;
}
