#pragma once

#include <QString>

#include <optional>

#include "models/cms/site_config.h"
#include "util/observable.h"
#include "widgets/app_dropdown_field.h"

// "Web Sitesi": one entry per site of a site list (its name, else its
// address), following the list as it changes. Nothing is chosen at first; a
// choice of the user is told through `chosen`.
class SiteChoiceField : public AppDropdownField {
    Q_OBJECT

public:
    explicit SiteChoiceField(const RxList<SiteConfig>& sites, QWidget* parent = nullptr);

    std::optional<QString> selectedId() const { return m_selected; }
    // Shows `id` as chosen (nothing when it is not listed); tells no one.
    void select(std::optional<QString> id);
    // The index of the entry of `id`, or -1.
    int indexOf(const QString& id) const;
    // The id of the only site listed, when the list holds just one with an id:
    // a choice the user need not make.
    std::optional<QString> onlySiteId() const;

    static QString siteLabel(const SiteConfig& site);

Q_SIGNALS:
    void chosen(const QString& id);

private:
    void refill();

    const RxList<SiteConfig>& m_sites;
    std::optional<QString> m_selected;
};
