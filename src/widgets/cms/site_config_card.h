#pragma once

#include "models/cms/site_config.h"
#include "widgets/records/record_card.h"

#include <functional>

class ElidedLabel;

// The card of one web site: its logo (an image icon without one), its id
// ("No ID"), its name ("Başlıksız") with the edit and delete icons, its
// address as a link when it has one, and its update time as a tag.
class SiteConfigCard : public RecordCard {
    Q_OBJECT

public:
    using Action = std::function<void(const SiteConfig&)>;

    SiteConfigCard(const SiteConfig& site, Action onEdit, Action onDelete,
                   QWidget* parent = nullptr);

    // The link, none when the site has no address.
    ElidedLabel* link() const { return m_link; }
    // Opens the site's address in the browser, over http or https only.
    void openLink() const;

private:
    SiteConfig m_site;
    ElidedLabel* m_link = nullptr;
};
