/*
 * Builds two site dropdowns, one for filtering a list and one for a form, whose entries carry the
 * site id as item data. Both preselect an entry first and then listen to activated, which Qt emits
 * for a user's choice but not for setCurrentIndex(), so building a field does not call the owner
 * back.
 */
#include "widgets/cms/cms_site_fields.h"

#include "widgets/app_dropdown_field.h"

#include <QComboBox>
#include <QVariant>

namespace {

void addCmsSiteEntries(QComboBox* box, const std::vector<SiteConfig>& sites) {
    for (const SiteConfig& entry : sites) {
        // A site without a name gets a blank label, and one without an id carries an empty string,
        // which is still a valid QVariant.
        box->addItem(entry.siteName.value_or(QString()), entry.id.value_or(QString()));
    }
}

}  // namespace

AppDropdownField* cmsSiteFilterField(const std::vector<SiteConfig>& sites,
                                     const std::optional<QString>& selected,
                                     std::function<void(std::optional<QString>)> onChosen) {
    auto* field = new AppDropdownField(QStringLiteral("Site"));
    QComboBox* box = field->comboBox();
    // The invalid QVariant marks "all sites" and stays distinct from an empty id; the handler
    // below tells them apart with isValid().
    box->addItem(QStringLiteral("Tüm Siteler"), QVariant());
    addCmsSiteEntries(box, sites);
    const int shown = selected ? box->findData(*selected) : 0;
    // findData() gives -1 for an id that is not listed, which falls back to entry 0, all sites.
    box->setCurrentIndex(shown < 0 ? 0 : shown);
    QObject::connect(box, &QComboBox::activated, field,
                     [box, onChosen = std::move(onChosen)](int index) {
                         const QVariant chosen = box->itemData(index);
                         onChosen(chosen.isValid() ? std::optional<QString>(chosen.toString())
                                                   : std::nullopt);
                     });
    return field;
}

AppDropdownField* cmsFormSiteField(const QString& label, const std::vector<SiteConfig>& sites,
                                   const QString& chosenId,
                                   const std::optional<QString>& noneEntry,
                                   std::function<void(QString)> onChosen) {
    auto* field = new AppDropdownField(label);
    QComboBox* box = field->comboBox();
    if (noneEntry) {
        box->addItem(*noneEntry, QString());
    }
    addCmsSiteEntries(box, sites);
    if (chosenId.isEmpty()) {
        // QComboBox selects its first entry as soon as it gets one, so showing nothing takes an
        // explicit -1.
        box->setCurrentIndex(noneEntry ? 0 : -1);
    } else {
        // An unlisted id gives -1 here and leaves the box blank, instead of showing a site the
        // record does not have.
        box->setCurrentIndex(box->findData(chosenId));
    }
    QObject::connect(box, &QComboBox::activated, field,
                     [box, onChosen = std::move(onChosen)](int index) {
                         onChosen(box->itemData(index).toString());
                     });
    return field;
}
