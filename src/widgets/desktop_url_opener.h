#pragma once

#include "widgets/external_url_opener.h"

// Opens links with the desktop's handler for their scheme.
class DesktopUrlOpener : public ExternalUrlOpener {
public:
    bool open(const QUrl& url) override;
};
