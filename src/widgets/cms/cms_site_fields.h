#pragma once

#include "models/cms/site_config.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AppDropdownField;

// The site filter of a content list: "Site" with "Tüm Siteler" first, then
// one entry per site by its name. `selected` is shown, the first entry when
// it is none or not listed. A choice is told as the site's id, none for all.
AppDropdownField* cmsSiteFilterField(const std::vector<SiteConfig>& sites,
                                     const std::optional<QString>& selected,
                                     std::function<void(std::optional<QString>)> onChosen);

// The site of a content record in its form: one entry per site by its name,
// after `noneEntry` (data: empty) when given. Without `chosenId` the none
// entry is shown (or nothing); a site that is not listed shows nothing. A
// choice is told as the entry's id.
AppDropdownField* cmsFormSiteField(const QString& label, const std::vector<SiteConfig>& sites,
                                   const QString& chosenId,
                                   const std::optional<QString>& noneEntry,
                                   std::function<void(QString)> onChosen);
